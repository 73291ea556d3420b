#pragma once
#include <string>
#include <vector>

namespace zintor::modem {

// The FIFO from which zinmodem takes control commands, one per line, from any number of writers
// one after another.
struct ControlPipe {
  int fd = -1;
  int keep = -1;      // a writer of our own, so that the last writer leaving is no hang-up
  bool made = false;  // the FIFO was made here, and goes at the end
  std::string path;
  std::string partial;  // a line not yet ended
};

// Opens the FIFO at `path`, making it when nothing is there. False with `error` on failure.
bool OpenControlPipe(ControlPipe& pipe, const std::string& path, std::string& error);

// The complete lines that have arrived; never waits.
std::vector<std::string> ReadControlLines(ControlPipe& pipe);

void CloseControlPipe(ControlPipe& pipe);

}  // namespace zintor::modem
