/*
 * Starts the zinmodem helper as a child process and takes the device path it prints as the first
 * line of its standard output. Tests then steer it through a control FIFO and read back what it
 * heard from its log file and what it reported from its error file; all three files sit in the
 * folder given to the constructor. Stop is called on a failed start and by the destructor. It
 * sends SIGTERM, then SIGKILL after 2 s, reaps the child, and resets the ids so a second call does
 * nothing.
 */
#include "tests/e2e/ModemProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "tests/e2e/PtySession.h"
#include "tests/e2e/TempFolder.h"

extern char** environ;

namespace zintor::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Reads one line from `fd` by poll() up to the deadline; empty when none came.
std::string ReadFirstLine(int fd, Clock::time_point deadline) {
  std::string text;
  while (text.find('\n') == std::string::npos) {
    // Rounding up keeps a fraction of a millisecond from counting as none: 0.4 ms left becomes a 1
    // ms poll, not an early give-up.
    const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return {};
    pollfd p{fd, POLLIN, 0};
    // A poll timeout or interruption just loops, and the deadline check above ends the wait.
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buf[256];
    const ssize_t n = read(fd, buf, sizeof buf);
    // End of file means the child closed its output or died without a full line.
    if (n <= 0) return {};
    text.append(buf, static_cast<std::size_t>(n));
  }
  // Bytes read past the first newline are dropped.
  return text.substr(0, text.find('\n'));
}

// Waits up to `timeout` for the process behind `pidfd` to end.
bool WaitForEnd(int pidfd, milliseconds timeout) {
  pollfd p{pidfd, POLLIN, 0};
  return poll(&p, 1, static_cast<int>(timeout.count())) > 0;
}

}  // namespace

ModemProcess::ModemProcess(const std::filesystem::path& folder, std::vector<std::string> options)
    : control_(folder / "modem.ctl"), log_(folder / "modem.log"), errors_(folder / "modem.err") {
  // argv below points into these strings, so args must outlive posix_spawn.
  std::vector<std::string> args{Binary("zinmodem"), "--control", control_.string(), "--log",
                                log_.string()};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // O_CLOEXEC keeps both ends out of the child, except the write end that the dup2 action installs
  // as its descriptor 1.
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Without this close, the parent's own write end would keep the pipe open, and a child that died
  // silently would leave the read waiting until the deadline.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    throw std::runtime_error(std::string("cannot start zinmodem: ") + std::strerror(rc));
  }
  // This may be -1; Stop then skips the 2 s grace and kills at once.
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  device_ = ReadFirstLine(out[0], Clock::now() + seconds(5));
  close(out[0]);
  if (device_.empty()) {
    // A throwing constructor gets no destructor, so the child must be stopped here.
    Stop();
    throw std::runtime_error("zinmodem printed no device path: " + Errors());
  }
}

ModemProcess::~ModemProcess() {
  Stop();
}

void ModemProcess::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  if (pidfd_ < 0 || !WaitForEnd(pidfd_, seconds(2))) kill(pid_, SIGKILL);
  int status;
  // Retried only on EINTR, so the child is reaped.
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  if (pidfd_ >= 0) close(pidfd_);
  pid_ = -1;
  pidfd_ = -1;
}

void ModemProcess::Control(std::string_view command) const {
  // zinmodem keeps the FIFO open for reading, so opening it for writing does not block.
  const int fd = open(control_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  // With O_NONBLOCK, opening a FIFO for writing fails rather than blocks when no reader has it
  // open.
  if (fd < 0) throw std::runtime_error("cannot open zinmodem's control FIFO");
  const std::string line = std::string(command) + "\n";
  const ssize_t n = write(fd, line.data(), line.size());
  close(fd);
  if (n != static_cast<ssize_t>(line.size())) throw std::runtime_error("control write failed");
}

std::vector<HeardCommand> ModemProcess::Heard() const {
  std::vector<HeardCommand> heard;
  // Each log line is "<seconds> <command>"; lines without a blank are skipped.
  std::istringstream in(ReadFile(log_));
  std::string line;
  while (std::getline(in, line)) {
    const auto blank = line.find(' ');
    if (blank == std::string::npos) continue;
    // The command is everything after the first blank, so commands containing blanks stay whole.
    heard.push_back({std::stod(line.substr(0, blank)), line.substr(blank + 1)});
  }
  return heard;
}

std::string ModemProcess::Errors() const {
  return ReadFile(errors_);
}

}  // namespace zintor::e2e
