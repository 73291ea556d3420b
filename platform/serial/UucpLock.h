#pragma once
#include <optional>
#include <string>
#include <vector>

namespace zintor {

// The folders that may hold UUCP lock files, in the order they are tried: /var/lock, then
// /run/lock.
std::vector<std::string> DefaultLockFolders();

// A port's UUCP lock: the file LCK..<name> in the lock folder, holding the owner's PID, which
// serial programs (terminal programs, gettys, fax and caller-ID daemons) take before they use a
// port and respect when another holds it. The file is removed by Release, by the destructor, at
// exit() and when a signal ends the program.
class UucpLock {
 public:
  enum class State {
    Taken,     // the file is ours
    Held,      // another program holds the port
    NoFolder,  // no lock folder, or one this process may not write: go on without the file
  };
  struct Outcome {
    State state = State::NoFolder;
    long holder = 0;   // Held: the PID the file names; 0 when it names none
    std::string file;  // the lock file's path, when there is a folder
  };

  // The first of `folders` that exists is the lock folder.
  explicit UucpLock(std::vector<std::string> folders);
  ~UucpLock();
  UucpLock(const UucpLock&) = delete;
  UucpLock& operator=(const UucpLock&) = delete;

  // Takes the lock for the device at `resolvedPath` (symbolic links followed). The file is
  // created whole or not at all (see CreateKeptFile). A file whose process has gone (or that this
  // process left behind in an earlier life under the same PID) is removed, once a second reading
  // finds the same gone PID, and the lock taken. Call it holding the device's own flock: then no
  // other zintor is taking the same file at the same time.
  Outcome Take(const std::string& resolvedPath);
  // The live process the device's lock file names, if any; touches nothing.
  std::optional<long> LiveHolder(const std::string& resolvedPath) const;
  // Removes the file if this lock holds it.
  void Release();

 private:
  std::vector<std::string> folders_;
  int handle_ = -1;
};

}  // namespace zintor
