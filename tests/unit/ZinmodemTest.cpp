// The serial driver talking to a real zinmodem process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>

#include "platform/serial/PosixSerialLine.h"
#include "platform/time/SystemClock.h"
#include "tests/unit/PtyPair.h"
#include "tools/modem/EscapedText.h"

namespace zintor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::FatalFrom;
using test::WaitUntil;

// zinmodem is built next to the test program.
std::string ZinmodemPath() {
  return (fs::read_symlink("/proc/self/exe").parent_path() / "zinmodem").string();
}

class Zinmodem : public ::testing::Test {
 protected:
  void SetUp() override {
    char dirTemplate[] = "/tmp/zinmodem-test-XXXXXX";
    ASSERT_NE(::mkdtemp(dirTemplate), nullptr);
    dir = dirTemplate;
    ASSERT_TRUE(fs::exists(ZinmodemPath())) << ZinmodemPath();
  }

  void TearDown() override {
    line.Close();
    Stop(SIGTERM);
    fs::remove_all(dir);
  }

  // Starts zinmodem with a control FIFO and a log in the test's folder and `extra` options. With
  // -v among them, its reports come after the device on the same pipe.
  void Start(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {ZinmodemPath(), "--control",      Control(), "--log",
                                     Log(),          "--result-delay", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      if (std::find(args.begin(), args.end(), "-v") != args.end()) ::dup2(out[1], STDERR_FILENO);
      const int null = ::open("/dev/null", O_RDONLY);
      ::dup2(null, STDIN_FILENO);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    output = out[0];
    ::fcntl(output, F_SETFL, O_NONBLOCK);
    // The first line is the device.
    std::string first;
    WaitUntil(output, [&] {
      char c;
      while (first.find('\n') == std::string::npos && ::read(output, &c, 1) == 1) first += c;
      return first.find('\n') != std::string::npos;
    });
    ASSERT_NE(first.find('\n'), std::string::npos) << "zinmodem printed no device";
    device = first.substr(0, first.find('\n'));
  }

  // Waits until zinmodem, started with -v, has reported `what`.
  bool Reported(const std::string& what) {
    return WaitUntil(output, [&] {
      char chunk[256];
      ssize_t n;
      while ((n = ::read(output, chunk, sizeof chunk)) > 0) reports.append(chunk, n);
      return reports.find(what) != std::string::npos;
    });
  }

  std::string Control() const { return dir + "/control"; }
  std::string Log() const { return dir + "/modem.log"; }

  void Tell(const std::string& command) const {
    const int fd = ::open(Control().c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    const std::string text = command + "\n";
    EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
  }

  // What the driver receives until `ending` has come (or 5 s pass).
  std::string ReceiveUntil(const std::string& ending) {
    std::string got;
    WaitUntil(line.PollFd(), [&] {
      got += line.TakeBytes();
      return got.size() >= ending.size() &&
             got.compare(got.size() - ending.size(), ending.size(), ending) == 0;
    });
    return got;
  }

  // Ends zinmodem with `signal` (unless it has ended) and returns its exit status.
  int Stop(int signal) {
    if (child <= 0) return -1;
    if (signal != 0) ::kill(child, signal);
    // Its standard output closes as it exits.
    const bool ended = WaitUntil(output, [&] {
      char c;
      return ::read(output, &c, 1) == 0;
    });
    if (!ended) {
      ::kill(child, SIGKILL);
      ADD_FAILURE() << "zinmodem did not end";
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(output);
    child = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::string dir;
  pid_t child = -1;
  int output = -1;
  std::string device;
  std::string reports;  // what zinmodem reported with -v
  SystemClock clock;
  PosixSerialLine line{clock, test::kFlockOnly};
};

TEST_F(Zinmodem, InitialisesRingsDialsAndHangsUpThroughTheDriver) {
  Start();
  line.Open(device, device + ":2400,N,8,1");
  line.SendLine("ATZ");
  EXPECT_EQ(ReceiveUntil("OK\r\n"), "ATZ\r\r\nOK\r\n");

  Tell("ring");
  EXPECT_EQ(ReceiveUntil("RING\r\n"), "\r\nRING\r\n");

  line.SendLine("ATDT555,,,246");
  line.SendLine("+++++");
  line.SendLine("ATH");
  EXPECT_EQ(ReceiveUntil("NO CARRIER\r\n"),
            "ATDT555,,,246\r\r\nOK\r\nATH\r\r\nOK\r\n\r\nNO CARRIER\r\n");

  std::ifstream log(Log());
  const std::regex entry(R"(\d+\.\d{3} (.*))");
  std::vector<std::string> commands;
  for (std::string text; std::getline(log, text);) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m, entry)) << text;
    commands.push_back(m[1]);
  }
  EXPECT_EQ(commands, (std::vector<std::string>{"ATZ", "ATDT555,,,246", "+++++", "ATH"}));
}

TEST_F(Zinmodem, RefusesItsCommandAndSendsTheChosenResult) {
  Start({"--refuse", "AT&F", "--result", "BUSY"});
  line.Open(device, device + ":9600,N,8,1");
  line.SendLine("AT&F");
  EXPECT_EQ(ReceiveUntil("ERROR\r\n"), "AT&F\r\r\nERROR\r\n");
  line.SendLine("ATD1");
  line.SendLine("+++");
  line.SendLine("ATH");
  EXPECT_EQ(ReceiveUntil("BUSY\r\n"), "ATD1\r\r\nOK\r\nATH\r\r\nOK\r\n\r\nBUSY\r\n");
}

TEST_F(Zinmodem, AnswersTheNextDialsWithTheResultsItIsToldInTurn) {
  Start();
  line.Open(device, device + ":2400,N,8,1");
  line.SendLine("ATE0");
  ReceiveUntil("OK\r\n");
  Tell("result BUSY,NO DIAL TONE,NO CARRIER");
  Tell("send told\\r\\n");  // sent once the line before it has been obeyed
  ReceiveUntil("told\r\n");
  // A call up to the final result `result`.
  const auto call = [&](const std::string& result) {
    line.SendLine("ATD1");
    line.SendLine("+++");
    line.SendLine("ATH");
    return ReceiveUntil(result + "\r\n");
  };
  const std::string ended = "\r\nOK\r\n\r\nOK\r\n\r\n";
  EXPECT_EQ(call("BUSY"), ended + "BUSY\r\n");
  EXPECT_EQ(call("NO DIAL TONE"), ended + "NO DIAL TONE\r\n");
  EXPECT_EQ(call("NO CARRIER"), ended + "NO CARRIER\r\n");
  EXPECT_EQ(call("NO CARRIER"), ended + "NO CARRIER\r\n") << "the last result stands";
}

TEST_F(Zinmodem, PlaysAGsmModemThatNamesTheCallerAndTakesMessages) {
  Start({"--gsm", "--caller-id", "5551234,JOHN DOE", "--ring-gap", "0.05"});
  line.Open(device, device + ":2400,N,8,1");
  line.SendLine("ATE0");
  ReceiveUntil("OK\r\n");
  const std::string ring = "\r\nRING\r\n\r\n+CLIP: \"5551234\",129,,,\"JOHN DOE\",0\r\n";
  Tell("ring 2");
  EXPECT_EQ(ReceiveUntil(ring + ring), ring + ring);

  // The first message fails, the second goes.
  Tell("sms-result 500,sent");
  Tell("send told\\r\\n");  // sent once the line before it has been obeyed
  ReceiveUntil("told\r\n");
  line.SendLine("AT+CMGF=1");
  EXPECT_EQ(ReceiveUntil("OK\r\n"), "\r\nOK\r\n");
  const auto message = [&](const std::string& answer) {
    line.SendLine("AT+CMGS=\"5550001\"");
    ReceiveUntil("> ");
    line.SendLine("Zintor: 2 rings\x1A");  // the CR after it is an empty command line
    return ReceiveUntil(answer);
  };
  EXPECT_EQ(message("+CMS ERROR: 500\r\n"), "\r\n+CMS ERROR: 500\r\n");
  EXPECT_EQ(message("OK\r\n"), "\r\n+CMGS: 1\r\n\r\nOK\r\n");

  std::ifstream log(Log());
  std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find(" Zintor: 2 rings\\x1A\n"), std::string::npos) << all;
}

TEST_F(Zinmodem, TimedRingsStartWithTheFirstCommandAndStopAfterTheirCount) {
  Start({"--ring-every", "0.1", "--rings", "2"});
  line.Open(device, device + ":2400,N,8,1");
  line.SendLine("AT");
  EXPECT_EQ(ReceiveUntil("RING\r\n\r\nRING\r\n"), "AT\r\r\nOK\r\n\r\nRING\r\n\r\nRING\r\n");
  // Nothing more comes in three ring periods.
  std::string more;
  WaitUntil(
      line.PollFd(),
      [&] {
        more += line.TakeBytes();
        return !more.empty();
      },
      300ms);
  EXPECT_EQ(more, "");
}

TEST_F(Zinmodem, AnnouncesTheCallerAfterTheFirstRingOfEachSeries) {
  Start({"--caller-id", "5551234,JOHN DOE", "--caller-id-compact", "--ring-gap", "0.2"});
  line.Open(device, device + ":2400,N,8,1");
  line.SendLine("AT#CID=1");
  EXPECT_EQ(ReceiveUntil("OK\r\n"), "AT#CID=1\r\r\nOK\r\n");
  const std::string ring = "\r\nRING\r\n";
  // Two rings with a block between them, its lines after DATE and TIME being `lines`.
  const auto ringsAround = [&](const std::string& lines) {
    const std::string got = ReceiveUntil(lines + ring);
    const std::regex block(R"(\r\nRING\r\n\r\nDATE=\d{4}\r\nTIME=\d{4}\r\n)");
    std::smatch m;
    return std::regex_search(got, m, block) && m.position() == 0 &&
           got.substr(m.length()) == lines + ring;
  };
  // The block comes between the first and the second ring of a series, and only there.
  Tell("ring 2");
  EXPECT_TRUE(ringsAround("NMBR=5551234\r\nNAME=JOHN DOE\r\n"));
  Tell("ring 2");
  EXPECT_EQ(ReceiveUntil(ring + ring), ring + ring);
  // A caller told on the control pipe rings next, whatever the series.
  Tell("caller-id 555;ATZ1234");
  Tell("ring 2");
  EXPECT_TRUE(ringsAround("NMBR=555;ATZ1234\r\n"));
  // A call ends the series: the next ring starts another, with the standing caller.
  line.SendLine("ATD1");
  line.SendLine("+++");
  line.SendLine("ATH");
  ReceiveUntil("NO CARRIER\r\n");
  Tell("ring 2");
  EXPECT_TRUE(ringsAround("NMBR=5551234\r\nNAME=JOHN DOE\r\n"));
  // Another form, from now on; one that names the caller in the RING sends it in its place.
  Tell("caller-id-format elsa");
  Tell("caller-id 5559876");
  Tell("ring 2");
  EXPECT_EQ(ReceiveUntil(ring + ring), "\r\nRING;5559876;35655023\r\n" + ring);
}

TEST_F(Zinmodem, TheLastCloseOfTheDeviceDropsDtrSoTheNextClientMeetsAFreshModem) {
  Start({"--result-delay", "0.5", "-v"});
  // A client sets the modem up, dials and is killed mid-call, without reading any answer.
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  const std::string setup = "ATE0V0\rATDT5551234\r";
  ASSERT_EQ(::write(fd, setup.data(), setup.size()), static_cast<ssize_t>(setup.size()));
  const pid_t client = ::fork();
  ASSERT_GE(client, 0);
  if (client == 0) {
    for (;;) ::pause();
  }
  ::close(fd);  // the client holds the device's last description
  ::kill(client, SIGKILL);
  ::waitpid(client, nullptr, 0);
  ASSERT_TRUE(Reported("DTR drops")) << reports;

  // The next one finds it on hook in command mode, with echo and words, and nothing left over.
  line.Open(device, device + ":2400,N,8,1");
  line.SendLine("AT");
  EXPECT_EQ(modem::EscapeBytes(ReceiveUntil("OK\r\n")), modem::EscapeBytes("AT\r\r\nOK\r\n"));
  line.SendLine("ATH");
  line.SendLine("AT");
  EXPECT_EQ(modem::EscapeBytes(ReceiveUntil("AT\r\r\nOK\r\n")),
            modem::EscapeBytes("ATH\r\r\nOK\r\nAT\r\r\nOK\r\n"));
}

TEST_F(Zinmodem, AVanishedModemIsADeviceIoError) {
  Start();
  line.Open(device, device + ":2400,N,8,1");
  line.SendLine("AT");
  ReceiveUntil("OK\r\n");
  Tell("vanish");
  const auto error =
      FatalFrom([&] { WaitUntil(line.PollFd(), [&] { return line.BytesWaiting() == 99999; }); });
  ASSERT_TRUE(error) << "the device did not go";
  EXPECT_EQ(error->message, "Device I/O error");
  EXPECT_EQ(error->object, device);
}

TEST_F(Zinmodem, EndsCleanlyOnQuitAndOnSigtermRemovingWhatItMade) {
  const std::string link = dir + "/modem";
  Start({"--link", link});
  EXPECT_EQ(fs::read_symlink(link), device);
  EXPECT_TRUE(fs::is_fifo(Control()));
  Tell("quit");
  EXPECT_EQ(Stop(0), 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
  EXPECT_FALSE(fs::exists(Control()));

  Start({"--link", link});
  EXPECT_EQ(Stop(SIGTERM), 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

TEST(ZinmodemCommandLine, ExplainsItselfAndRejectsBadOptions) {
  const auto run = [](const std::string& args, std::string& out) {
    out.clear();
    FILE* p = ::popen((ZinmodemPath() + " " + args + " 2>&1").c_str(), "r");
    if (p == nullptr) return -1;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = ::pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string out;
  // The first of --help and --version answers, whatever comes after it.
  const struct {
    const char* args;
    const char* start;
  } answers[] = {
      {"--help", "Usage: zinmodem"},
      {"--help --version", "Usage: zinmodem"},
      {"--version --help", "zinmodem 1.1\n"},
      {"--version --no-such-option", "zinmodem 1.1\n"},
      {"--ring-every 5 --version", "zinmodem 1.1\n"},
  };
  for (const auto& a : answers) {
    EXPECT_EQ(run(a.args, out), 0) << a.args;
    EXPECT_EQ(out.rfind(a.start, 0), 0u) << a.args << ": " << out;
  }
  EXPECT_EQ(run("--result OK", out), 2);
  EXPECT_NE(out.find("--result"), std::string::npos);
  EXPECT_EQ(run("--ring-every 0", out), 2) << "a timer that never rings is refused";
  EXPECT_NE(out.find("--ring-every: seconds above 0"), std::string::npos) << out;
}

}  // namespace
}  // namespace zintor
