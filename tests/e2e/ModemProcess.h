#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// zinmodem run for a test: its device path, its control FIFO and its command log.
namespace zintor::e2e {

// One line of zinmodem's log: when the command was heard (the monotonic clock, the same one as
// std::chrono::steady_clock) and the command as it logs it.
struct HeardCommand {
  double seconds = 0;
  std::string command;
};

class ModemProcess {
 public:
  // Starts zinmodem with its FIFO, log and error output in `folder`, and waits for the device
  // path it prints first.
  ModemProcess(const std::filesystem::path& folder, std::vector<std::string> options = {});
  // Ends zinmodem (SIGTERM, then SIGKILL if it does not go) and reaps it.
  ~ModemProcess();
  ModemProcess(const ModemProcess&) = delete;
  ModemProcess& operator=(const ModemProcess&) = delete;

  const std::string& device() const { return device_; }
  // Sends one control command ("ring", "result BUSY", "vanish", ...).
  void Control(std::string_view command) const;
  // The commands heard so far, in order.
  std::vector<HeardCommand> Heard() const;
  // What zinmodem wrote on its standard error, for failure messages.
  std::string Errors() const;

 private:
  void Stop();

  std::filesystem::path control_;
  std::filesystem::path log_;
  std::filesystem::path errors_;
  std::string device_;
  pid_t pid_ = -1;
  int pidfd_ = -1;
};

}  // namespace zintor::e2e
