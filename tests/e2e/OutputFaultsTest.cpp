// zintor run as a service whose standard descriptors are not what a service manager gives:
// closed (as some init scripts and cron jobs start daemons), a pipe that nobody reads, a reader
// that has gone. Whatever becomes of its output, the modem hears only its commands, each page is
// made and logged as a whole record, and SIGTERM still ends it with the port free.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/LockFiles.h"
#include "tests/e2e/ModemProcess.h"
#include "tests/e2e/ZintorSession.h"

namespace zintor::e2e {
namespace {

enum class Output {
  kClosed,      // >&-
  kFullPipe,    // a pipe already full whose reader never reads
  kReaderGone,  // a pipe whose reader has closed it
};

struct OutputFault {
  const char* name;
  Output output;
  bool inputClosed;  // <&-
  bool errorClosed;  // 2>&-; otherwise standard error goes where the output goes (/dev/null
                     // when that is closed)
};

// zintor /W /R2 in `folder` with the standard descriptors the fault asks for.
class ZintorOnOutput {
 public:
  ZintorOnOutput(const TempFolder& folder, const OutputFault& fault) {
    int out[2] = {-1, -1};
    if (fault.output != Output::kClosed) {
      if (pipe2(out, O_CLOEXEC) != 0) return;
      readEnd_ = out[0];
      if (fault.output == Output::kReaderGone) {
        close(readEnd_);
        readEnd_ = -1;
      } else {
        Fill(out[1]);
      }
    }
    const std::string program = Binary("zintor");
    const std::string folderName = folder.str();
    std::vector<std::string> envTexts;
    for (const char* name : {"PATH", "TZ", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
      if (const char* value = getenv(name)) envTexts.push_back(std::string(name) + "=" + value);
    }
    std::vector<char*> envp;
    for (auto& text : envTexts) envp.push_back(text.data());
    envp.push_back(nullptr);
    char w[] = "/W", r[] = "/R2";
    char* argv[] = {const_cast<char*>(program.c_str()), w, r, nullptr};

    pid_ = fork();
    if (pid_ == 0) {
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      signal(SIGPIPE, SIG_DFL);
      const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
      dup2(null, 0);
      dup2(out[1] >= 0 ? out[1] : null, 1);
      dup2(out[1] >= 0 ? out[1] : null, 2);
      if (fault.inputClosed) close(0);
      if (fault.output == Output::kClosed) close(1);
      if (fault.errorClosed) close(2);
      if (chdir(folderName.c_str()) != 0) _exit(126);
      execve(argv[0], argv, envp.data());
      _exit(127);
    }
    if (out[1] >= 0) close(out[1]);
    pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  }
  ~ZintorOnOutput() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {readEnd_, pidfd_}) {
      if (fd >= 0) close(fd);
    }
  }
  ZintorOnOutput(const ZintorOnOutput&) = delete;
  ZintorOnOutput& operator=(const ZintorOnOutput&) = delete;

  // Looks at `condition` again whenever zintor ends and at least every 10 ms, up to `timeout`.
  bool WaitUntil(const std::function<bool()>& condition, milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      pollfd end{pidfd_, POLLIN, 0};
      poll(&end, 1, 10);
    }
    return true;
  }
  // Ends zintor by SIGTERM; its wait status, or -1 when it did not end within 5 s.
  int Terminate() {
    kill(pid_, SIGTERM);
    pollfd end{pidfd_, POLLIN, 0};
    if (poll(&end, 1, 5000) != 1) return -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    ended_ = true;
    return status;
  }
  // Everything waiting in the pipe, read without blocking.
  std::string Drain() {
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = read(readEnd_, buffer, sizeof buffer)) > 0;)
      got.append(buffer, static_cast<std::size_t>(n));
    return got;
  }

 private:
  // Makes the pipe as small as it goes and fills it.
  void Fill(int writeEnd) {
    fcntl(writeEnd, F_SETPIPE_SZ, 4096);
    fcntl(readEnd_, F_SETFL, O_NONBLOCK);
    const int flags = fcntl(writeEnd, F_GETFL);
    fcntl(writeEnd, F_SETFL, flags | O_NONBLOCK);
    const std::string filler(512, '.');
    while (write(writeEnd, filler.data(), filler.size()) > 0) {
    }
    fcntl(writeEnd, F_SETFL, flags);
  }

  pid_t pid_ = -1;
  int pidfd_ = -1;
  int readEnd_ = -1;
  bool ended_ = false;
};

void PrintTo(const OutputFault& f, std::ostream* out) {
  *out << f.name;
}

class OutputFaults : public testing::TestWithParam<OutputFault> {};

TEST_P(OutputFaults, NeitherStopAPageNorItsRecord) {
  const OutputFault& fault = GetParam();
  TempFolder folder;
  ModemProcess modem(folder.path(), {"--ring-every", "1"});
  folder.Write("pager.dat",
               SettingsFile({modem.device(), "9600", "555", "2463", "Pager.log", " 0 ", "ATZ"}));
  ZintorOnOutput z(folder, fault);
  std::string log;
  ASSERT_TRUE(z.WaitUntil(
      [&] {
        log = folder.Read("Pager.log");
        return !log.empty();
      },
      seconds(40)))
      << "no page was logged; the modem heard: " << modem.Errors();
  EXPECT_TRUE(OnlyWholeRecords(log)) << log;
  const auto heard = modem.Heard();
  ASSERT_GE(heard.size(), 2u);
  EXPECT_EQ(heard[0].command, "ATZ") << "nothing but commands reaches the modem";
  EXPECT_EQ(heard[1].command, "ATDT5552463");

  if (fault.output == Output::kFullPipe) {
    // Once the reader reads again, the next line tells how many it missed.
    z.Drain();
    std::string more;
    ASSERT_TRUE(z.WaitUntil(
        [&] {
          more += z.Drain();
          return more.find("RINGS") != std::string::npos;
        },
        seconds(10)))
        << more;
    EXPECT_NE(more.find(" event lines dropped: the output took no more\n"), std::string::npos)
        << more;
  }

  const int status = z.Terminate();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
  if (const auto lockFolder = MachineLockFolder()) {
    EXPECT_FALSE(std::filesystem::exists(PtsLockFile(*lockFolder, modem.device())));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutputFaults,
    testing::Values(OutputFault{"OutputClosed", Output::kClosed, false, false},
                    OutputFault{"InputAndOutputClosed", Output::kClosed, true, false},
                    OutputFault{"AllThreeClosed", Output::kClosed, true, true},
                    OutputFault{"AFullPipeNobodyReads", Output::kFullPipe, false, false},
                    OutputFault{"AReaderThatHasGone", Output::kReaderGone, false, false}),
    [](const testing::TestParamInfo<OutputFault>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace zintor::e2e
