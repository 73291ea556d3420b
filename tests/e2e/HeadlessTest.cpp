// zintor run as a service runs it: /W with standard input from /dev/null and standard output
// into a pipe. Two rings make a page; zintor writes a line per event, stamped with the local
// time unless its output is the journal's; SIGTERM ends it with the port free for the next one.
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <regex>
#include <sstream>

#include "tests/e2e/ModemProcess.h"
#include "tests/e2e/ZintorSession.h"

namespace zintor::e2e {
namespace {

struct OutputLine {
  std::string stamp;  // "2026-12-13 03:15:07", or empty
  std::string text;
};

// The program's output as lines, each split into its stamp (when it has one) and its text.
std::vector<OutputLine> Lines(const std::string& output) {
  static const std::regex kStamped(R"((\d{4}-\d\d-\d\d \d\d:\d\d:\d\d) (.*))");
  std::vector<OutputLine> lines;
  std::istringstream in(output);
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_match(line, m, kStamped)) {
      lines.push_back({m[1], m[2]});
    } else {
      lines.push_back({"", line});
    }
  }
  return lines;
}

std::vector<std::string> Texts(const std::string& output) {
  std::vector<std::string> texts;
  for (const auto& line : Lines(output)) texts.push_back(line.text);
  return texts;
}

// A stamp's local time as seconds since the epoch; -1 when it does not parse.
std::time_t StampTime(const std::string& stamp) {
  std::tm t{};
  if (strptime(stamp.c_str(), "%Y-%m-%d %H:%M:%S", &t) == nullptr) return -1;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

Launch Headless(const TempFolder& folder, std::vector<std::string> args) {
  Launch launch = ZintorIn(folder, std::move(args));
  launch.noTerminal = true;
  launch.term.clear();
  return launch;
}

testing::AssertionResult WaitForLine(PtySession& z, const std::string& text,
                                     milliseconds timeout = seconds(5)) {
  return z.WaitUntil(
      [&] {
        const auto texts = Texts(z.output());
        return std::find(texts.begin(), texts.end(), text) != texts.end();
      },
      "the line \"" + text + "\" in: " + z.output(), timeout);
}

// Waits up to `timeout` for the page's record in the call log (written in one write, so whole
// once there), and puts the log into `log`.
testing::AssertionResult WaitForRecord(PtySession& z, const TempFolder& folder, std::string& log,
                                       milliseconds timeout) {
  return z.WaitUntil(
      [&] {
        log = folder.Read("Pager.log");
        return !log.empty();
      },
      "the page's record in the call log; the output: " + z.output(), timeout);
}

TEST(Headless, APageAsStampedLinesThenSigtermFreesThePort) {
  TempFolder folder;
  ModemProcess modem(folder.path());
  folder.Write("pager.dat",
               SettingsFile({modem.device(), "9600", "555,,,", "2463", "Pager.log", " 0 ", "ATZ"}));
  PtySession z(Headless(folder, {"/W", "/R2"}));
  ASSERT_TRUE(WaitForLine(z, std::string(kWaitingText))) << modem.Errors();
  modem.Control("ring");
  ASSERT_TRUE(WaitForLine(z, "RINGS 1 of 2"));
  modem.Control("ring");
  std::string log;
  ASSERT_TRUE(WaitForRecord(z, folder, log, seconds(30)));
  ASSERT_NE(RecordTime(log), -1) << log;
  const std::string recordLine = log.substr(42, 39);

  // The waiting text comes back after the page's line.
  ASSERT_TRUE(z.WaitUntil([&] { return Lines(z.output()).size() >= 9; }, "nine lines"));
  z.Signal(SIGTERM);
  ASSERT_TRUE(z.WaitForExit());
  EXPECT_TRUE(WIFSIGNALED(z.waitStatus()) && WTERMSIG(z.waitStatus()) == SIGTERM)
      << "status " << z.waitStatus();

  const std::vector<OutputLine> lines = Lines(z.output());
  EXPECT_EQ(
      Texts(z.output()),
      (std::vector<std::string>{"Sending;ATZ", std::string(kWaitingText), "RINGS 1 of 2",
                                "RINGS 2 of 2", "Pausing For  0  Seconds", "CALLING ; 555,,,2463",
                                "NO CARRIER", recordLine, std::string(kWaitingText)}))
      << z.output();
  for (const auto& line : lines) EXPECT_FALSE(line.stamp.empty()) << line.text;
  // The stamps are the local time: the page's line carries the record's own instant.
  ASSERT_EQ(lines.size(), 9u);
  const std::time_t stamped = StampTime(lines[7].stamp);
  ASSERT_NE(stamped, -1) << lines[7].stamp;
  EXPECT_EQ(RecordTime(log), stamped) << lines[7].stamp << " " << log;

  // The port is free: the next zintor takes it. A JOURNAL_STREAM handed down from a parent whose
  // output was the journal names another stream than this output: the lines keep their stamps.
  Launch next = Headless(folder, {"/W"});
  next.env = {{"JOURNAL_STREAM", "8:12345"}};
  PtySession again(next);
  ASSERT_TRUE(WaitForLine(again, std::string(kWaitingText))) << modem.Errors();
  again.Signal(SIGTERM);
  ASSERT_TRUE(again.WaitForExit());
  EXPECT_EQ(Texts(again.output()),
            (std::vector<std::string>{"Sending;ATZ", std::string(kWaitingText)}));
  for (const auto& line : Lines(again.output())) EXPECT_FALSE(line.stamp.empty()) << line.text;
  EXPECT_EQ(folder.Read("Pager.log"), log) << "no page more";
}

// Under systemd: told on the socket NOTIFY_SOCKET names, one datagram per message, that zintor is
// ready once it waits for rings, its status texts, that it is alive at half of WATCHDOG_USEC, and
// that it stops, also when SIGTERM ends it.
TEST(Headless, TellsTheServiceManagerOnItsSocket) {
  TempFolder folder;
  ModemProcess modem(folder.path());
  folder.Write("pager.dat",
               SettingsFile({modem.device(), "9600", "555,,,", "2463", "Pager.log", " 0 ", "ATZ"}));
  const std::string socketPath = (folder.path() / "notify").string();
  const int listener = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un at{};
  at.sun_family = AF_UNIX;
  std::memcpy(at.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  std::vector<std::string> told;
  const auto receive = [&] {
    char buffer[512];
    for (ssize_t n; (n = recv(listener, buffer, sizeof buffer, 0)) > 0;)
      told.emplace_back(buffer, static_cast<std::size_t>(n));
  };
  const auto count = [&](const std::string& message) {
    return std::count(told.begin(), told.end(), message);
  };

  Launch launch = Headless(folder, {"/W"});
  launch.env = {{"NOTIFY_SOCKET", socketPath}, {"WATCHDOG_USEC", "200000"}};
  PtySession z(launch);
  ASSERT_TRUE(z.WaitUntil(
      [&] {
        receive();
        return count("WATCHDOG=1") >= 3;
      },
      "three WATCHDOG=1"))
      << testing::PrintToString(told);
  z.Signal(SIGTERM);
  ASSERT_TRUE(z.WaitForExit());
  receive();
  close(listener);
  ASSERT_GE(told.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(told.begin(), told.begin() + 4),
            (std::vector<std::string>{"STATUS=Sending;ATZ", "STATUS=" + std::string(kWaitingText),
                                      "READY=1", "WATCHDOG=1"}));
  EXPECT_EQ(told.back(), "STOPPING=1");
  EXPECT_EQ(count("READY=1"), 1);
}

// Caller ID switched on in the initialisation: the modem names the caller between the first and
// the second ring, and Data's %N dials the caller's digits.
TEST(Headless, APageDialsTheDigitsOfTheCallerOfItsRings) {
  TempFolder folder;
  ModemProcess modem(folder.path());
  folder.Write("pager.dat", SettingsFile({modem.device(), "9600", "555,,,", "2463%N", "Pager.log",
                                          " 0 ", "AT+VCID=1"}));
  PtySession z(Headless(folder, {"/W", "/R2"}));
  ASSERT_TRUE(WaitForLine(z, std::string(kWaitingText))) << modem.Errors();
  modem.Control("caller-id 5551234 JOHN DOE");
  modem.Control("ring 2");
  // The ninth line, the waiting text, comes once the page is logged.
  ASSERT_TRUE(
      z.WaitUntil([&] { return Lines(z.output()).size() >= 9; }, "nine lines", seconds(30)));
  z.Signal(SIGTERM);
  ASSERT_TRUE(z.WaitForExit());
  const std::string log = folder.Read("Pager.log");
  ASSERT_NE(RecordTime(log), -1) << log;

  const auto heard = modem.Heard();
  ASSERT_EQ(heard.size(), 4u) << modem.Errors();
  EXPECT_EQ(heard[0].command, "AT+VCID=1");
  EXPECT_EQ(heard[1].command, "ATDT555,,,24635551234");
  EXPECT_EQ(heard[2].command, "+++++");
  EXPECT_EQ(heard[3].command, "ATH");

  // The first ring's line names the caller only if the block came before zintor read that ring.
  std::vector<std::string> texts = Texts(z.output());
  ASSERT_EQ(texts.size(), 9u) << z.output();
  EXPECT_EQ(texts[2].rfind("RINGS 1 of 2", 0), 0u) << texts[2];
  texts.erase(texts.begin() + 2);
  EXPECT_EQ(texts,
            (std::vector<std::string>{"Sending;AT+VCID=1", std::string(kWaitingText),
                                      "RINGS 2 of 2 from 5551234 JOHN DOE",
                                      "Pausing For  0  Seconds", "CALLING ; 555,,,24635551234",
                                      "NO CARRIER", log.substr(42, 39), std::string(kWaitingText)}))
      << z.output();
  EXPECT_EQ(log.size(), 83u) << "the record is the same";
}

// A paging service whose line is busy: three dials 30 s apart, each wait shown, then a record
// that says the page did not get through. A ring during the waits belongs to the page.
TEST(Headless, BusyLineIsDialledThriceThenRecordedNotReached) {
  TempFolder folder;
  ModemProcess modem(folder.path(), {"--result", "BUSY"});
  folder.Write("pager.dat",
               SettingsFile({modem.device(), "9600", "555,,,", "2463", "Pager.log", " 0 ", "ATZ"}));
  PtySession z(Headless(folder, {"/W", "/R1"}));
  ASSERT_TRUE(WaitForLine(z, std::string(kWaitingText))) << modem.Errors();
  modem.Control("ring");
  ASSERT_TRUE(WaitForLine(z, "BUSY - again in 30 s (2 of 3)", seconds(20))) << z.output();
  modem.Control("ring");
  std::string log;
  ASSERT_TRUE(WaitForRecord(z, folder, log, seconds(120)));
  ASSERT_TRUE(z.WaitUntil([&] { return Lines(z.output()).size() >= 12; }, "12 lines"));
  z.Signal(SIGTERM);
  ASSERT_TRUE(z.WaitForExit());

  const std::regex kNotReached(
      "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\r\n"
      "Pager NOT reached on \\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d \\(BUSY\\)\r\n");
  ASSERT_TRUE(std::regex_match(log, kNotReached)) << log;
  const std::string calling = "CALLING ; 555,,,2463";
  EXPECT_EQ(Texts(z.output()),
            (std::vector<std::string>{
                "Sending;ATZ", std::string(kWaitingText), "RINGS 1 of 1", "Pausing For  0  Seconds",
                calling, "BUSY - again in 30 s (2 of 3)", calling, "BUSY - again in 30 s (3 of 3)",
                calling, "BUSY", log.substr(42, log.size() - 44), std::string(kWaitingText)}))
      << z.output();
  std::vector<double> dials;
  for (const auto& heard : modem.Heard()) {
    if (heard.command == "ATDT555,,,2463") dials.push_back(heard.seconds);
  }
  ASSERT_EQ(dials.size(), 3u) << modem.Errors();
  for (std::size_t i = 1; i < dials.size(); ++i) {
    EXPECT_NEAR(dials[i] - dials[i - 1], 42.5, 1.0) << "dial, 12 s, the result, 30 s";
  }
}

// --sms on a GSM modem: the page is a text message; the first is refused by the network and
// sent again 30 s later; the record is the usual one.
TEST(Headless, APageByTextMessageIsSentAgainAfterARefusal) {
  TempFolder folder;
  ModemProcess modem(folder.path(), {"--gsm", "--sms-result", "500,sent"});
  folder.Write("pager.dat", SettingsFile({modem.device(), "9600", "+15551234", "2463", "Pager.log",
                                          " 0 ", "ATZ"}));
  PtySession z(Headless(folder, {"/W", "/R1", "--sms"}));
  ASSERT_TRUE(WaitForLine(z, std::string(kWaitingText))) << modem.Errors();
  modem.Control("ring");
  std::string log;
  ASSERT_TRUE(WaitForRecord(z, folder, log, seconds(60)));
  ASSERT_NE(RecordTime(log), -1) << log;
  ASSERT_TRUE(z.WaitUntil([&] { return Lines(z.output()).size() >= 10; }, "10 lines"));
  z.Signal(SIGTERM);
  ASSERT_TRUE(z.WaitForExit());

  const std::string sending = "SENDING TEXT ; +15551234";
  EXPECT_EQ(Texts(z.output()),
            (std::vector<std::string>{"Sending;ATZ", std::string(kWaitingText), "RINGS 1 of 1",
                                      "Pausing For  0  Seconds", sending,
                                      "+CMS ERROR: 500 - again in 30 s (2 of 3)", sending, "SENT",
                                      log.substr(42, 39), std::string(kWaitingText)}))
      << z.output();
  std::vector<std::string> messages;
  for (const auto& heard : modem.Heard()) {
    if (heard.command.rfind("Zintor: ", 0) == 0) messages.push_back(heard.command);
  }
  ASSERT_EQ(messages.size(), 2u) << modem.Errors();
  EXPECT_TRUE(std::regex_match(
      messages[1], std::regex(R"(Zintor: 1 rings at \d\d-\d\d-\d{4} \d\d:\d\d:\d\d 2463.*)")))
      << messages[1];
}

// The stamps are the local time of the zone TZ names, read from the system's zone files: also
// in a statically linked zintor.
TEST(Headless, StampsInTheTimeZoneTzNames) {
  if (access("/usr/share/zoneinfo/Asia/Kolkata", R_OK) != 0) GTEST_SKIP() << "no zone files";
  TempFolder folder;
  ModemProcess modem(folder.path());
  folder.Write("pager.dat",
               SettingsFile({modem.device(), "9600", "555", "2463", "Pager.log", " 0 ", "ATZ"}));
  Launch launch = Headless(folder, {"/W"});
  launch.env = {{"TZ", "Asia/Kolkata"}};  // 5 h 30 min ahead of UTC all year round
  const std::time_t before = std::time(nullptr);
  PtySession z(launch);
  ASSERT_TRUE(WaitForLine(z, "Sending;ATZ")) << modem.Errors();
  const std::time_t after = std::time(nullptr);
  z.Signal(SIGTERM);
  ASSERT_TRUE(z.WaitForExit());

  const std::string stamp = Lines(z.output()).front().stamp;
  std::tm t{};
  ASSERT_NE(strptime(stamp.c_str(), "%Y-%m-%d %H:%M:%S", &t), nullptr) << z.output();
  const std::time_t stamped = timegm(&t) - (5 * 60 + 30) * 60;
  EXPECT_GE(stamped, before) << stamp;
  EXPECT_LE(stamped, after) << stamp;
}

}  // namespace
}  // namespace zintor::e2e
