#pragma once
#include <cstdint>
#include <string_view>

namespace zintor {

// Keeps the terminal in raw mode while the program runs and gives it back on every way out:
// destruction, exit(), and every signal that ends the process (as the first of EndingSignals'
// steps). Giving back writes the restore bytes, then the saved settings. SIGTSTP gives the
// terminal back before the program stops, SIGCONT takes it again, and both SIGCONT and SIGWINCH
// ask for a repaint. One guard per process at a time.
class TerminalGuard {
 public:
  // `in`: the keyboard, put in raw mode; `out`: where restore bytes go. Either may be -1 (not a
  // terminal); with both -1 the guard does nothing.
  TerminalGuard(int in, int out);
  ~TerminalGuard();
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

  // The bytes that hand the terminal back, written before the settings are restored. At most
  // 96 bytes; kept ready for a signal handler.
  void SetRestoreBytes(std::string_view bytes);
  // The bytes that take it again when the program is continued after a stop (at most 96).
  void SetResumeBytes(std::string_view bytes);

  // Lends the terminal to a child program (its keys interrupt only the child) and takes it back.
  void Release();
  void Retake();

  // The erase character of the terminal's own settings (127 when it has none).
  std::uint8_t EraseChar() const { return erase_; }
  // Readable after a resize or a continue; TakeRepaint() empties it and tells whether it was.
  int RepaintFd() const;
  bool TakeRepaint();

 private:
  bool active_ = false;
  std::uint8_t erase_ = 127;
};

}  // namespace zintor
