/*
 * Drives PosixTerminal against a pseudo-terminal whose master side plays the terminal emulator,
 * checking both the termios modes and the exact bytes written at each stage. Construction makes
 * the terminal raw and sends the mode and query sequences. Present and Bell write output, Suspend
 * and Resume lend the terminal to a child program and take it back, and destruction, signals or
 * exit restore the modes and the cursor. Pipe-based tests cover running without a terminal, and
 * running on its own where redirected keys and screen output are dropped. Expected frames come
 * from a separate TerminalWriter, so the tests track its byte format instead of repeating it.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/process/FatalError.h"
#include "platform/terminal/PosixTerminal.h"
#include "platform/terminal/TerminalWriter.h"
#include "platform/time/SystemClock.h"

namespace zintor {
namespace {

using namespace std::chrono_literals;

// Keypad transmit and ESC-prefixed Alt (xterm's meta mode saved) at the start, off at the end.
const std::string kModesOn = "\x1b[?1h\x1b=\x1b[?1036s\x1b[?1036h";
const std::string kModesOff = "\x1b[?1l\x1b>\x1b[?1036r";
// The keyboard protocol's, the cursor style's and the device attributes' queries.
const std::string kQueries = "\x1b[?u\x1bP$q q\x1b\\\x1b[c";

// A pseudo-terminal pair of 25x80: the program's side and the side a terminal emulator reads.
struct Pty {
  // -1 marks a closed side, so the destructor closes only descriptors still open.
  int master = -1, slave = -1;
  Pty() {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    // ADD_FAILURE rather than ASSERT, since a constructor cannot return from the test; the
    // descriptors then stay -1.
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) ADD_FAILURE() << "openpty";
  }
  ~Pty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
  void CloseMaster() {
    close(master);
    master = -1;
  }
  // Everything the program wrote, waiting up to `seconds` for the first byte.
  std::string Read(double seconds = 0.5) {
    std::string out;
    // Seconds become milliseconds for poll: 0.5 waits up to 500 ms for the first byte, and Read(0)
    // only collects what is already there.
    int timeout = static_cast<int>(seconds * 1000);
    pollfd p{master, POLLIN, 0};
    while (poll(&p, 1, timeout) > 0) {
      char buffer[4096];
      const ssize_t n = read(master, buffer, sizeof buffer);
      // Stops on end of input or a read error, keeping what was gathered.
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
      // After the first chunk only 20 ms more is allowed, so the read ends soon after the program
      // stops writing instead of waiting the full time again.
      timeout = 20;
    }
    return out;
  }
  void Type(std::string_view bytes) const {
    // An ASSERT in a helper returns only from the helper; the calling test goes on.
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  termios Modes() const {
    termios t{};
    // Reads the slave side, whose modes are the ones PosixTerminal changes.
    tcgetattr(slave, &t);
    return t;
  }
};

// Compares only the input, output and local flags and VMIN/VTIME, the fields raw mode touches
// here; control flags, speeds and other control characters are ignored.
bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

// One yellow-on-blue cell and a visible cursor at row 3, column 5; that cursor is where the
// "\x1b[3;5H" in the restore bytes below comes from.
ScreenImage Sample() {
  ScreenImage image;
  image.at(3, 4) = Cell{'Z', 0x1E};
  image.cursorVisible = true;
  image.cursorRow = 3;
  image.cursorCol = 5;
  return image;
}

std::string Frame(const ScreenImage& image) {
  // Monochrome is chosen from NO_COLOR and TERM, so the expected frame follows the colour choice
  // the test environment gives, with or without colour.
  TerminalWriter writer({.monochrome = MonochromeTerminal(getenv("NO_COLOR"), getenv("TERM"))});
  return writer.Frame(image);
}

TEST(PosixTerminal, RawFromConstructionToDestruction) {
  Pty pty;
  const termios before = pty.Modes();
  {
    SystemClock clock;
    PosixTerminal term(clock, pty.slave, pty.slave);
    const termios raw = pty.Modes();
    // Raw means no line editing, no echo and no signal keys; VMIN 0 lets a read return at once
    // with no bytes.
    EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(raw.c_iflag & (IXON | ICRNL));
    EXPECT_EQ(raw.c_cc[VMIN], 0);
    EXPECT_TRUE(term.Interactive());
    // Drains the start-up bytes so the next Read holds only what Suspend writes.
    pty.Read();
    term.Suspend();
    EXPECT_TRUE(SameModes(pty.Modes(), before)) << "cooked for a child program";
    // No frame was drawn, so the restore bytes carry no cursor position or style, only attribute
    // reset, cursor shown and modes off.
    EXPECT_EQ(pty.Read(), "\x1b[0m\x1b[?25h" + kModesOff);
    term.Resume();
    EXPECT_FALSE(pty.Modes().c_lflag & ICANON);
    // Resume sends the modes again and hides the cursor but does not repeat the queries.
    EXPECT_EQ(pty.Read(), kModesOn + "\x1b[?25l");
  }
  EXPECT_TRUE(SameModes(pty.Modes(), before));
}

TEST(PosixTerminal, PresentWritesChangesAndExitRestores) {
  Pty pty;
  SystemClock clock;
  auto term = std::make_unique<PosixTerminal>(clock, pty.slave, pty.slave);
  // Start-up writes the modes first, then the three queries.
  EXPECT_EQ(pty.Read(), kModesOn + kQueries);
  const ScreenImage image = Sample();
  term->Present(image);
  EXPECT_EQ(pty.Read(), Frame(image));
  term->Present(image);
  // Presenting the same image again writes nothing; the short 50 ms read only confirms the
  // silence.
  EXPECT_EQ(pty.Read(0.05), "");
  term->Bell();
  EXPECT_EQ(pty.Read(), "\a");
  term.reset();
  // Destruction restores with the cursor put at the sample's 3;5 and the steady block style 2,
  // since no style was reported.
  EXPECT_EQ(pty.Read(), "\x1b[0m\x1b[3;5H\x1b[2 q\x1b[?25h" + kModesOff);
}

TEST(PosixTerminal, ChildStartsAtTheCursorNextCarriesOn) {
  Pty pty;
  SystemClock clock;
  auto term = std::make_unique<PosixTerminal>(clock, pty.slave, pty.slave);
  pty.Read();
  // After a frame the cursor is where the program put it, so the restore goes there first.
  const std::string atCursor = "\x1b[0m\x1b[3;5H\x1b[2 q\x1b[?25h" + kModesOff;
  // After a child ran, the cursor stands wherever the child left it, so no position is sent.
  const std::string whereItStands = "\x1b[0m\x1b[2 q\x1b[?25h" + kModesOff;
  term->Present(Sample());
  pty.Read();
  term->Suspend();
  EXPECT_EQ(pty.Read(), atCursor);
  term->Resume();
  pty.Read();
  term->Suspend();
  EXPECT_EQ(pty.Read(), whereItStands) << "a second child, no frame between";
  term->Resume();
  pty.Read();
  term->Present(Sample());
  pty.Read();
  term->Suspend();
  EXPECT_EQ(pty.Read(), atCursor) << "a frame puts the cursor back in the program's hands";
  term->Resume();
  pty.Read();
  term.reset();
  EXPECT_EQ(pty.Read(), whereItStands) << "the end right after a child";
}

TEST(PosixTerminal, ProtocolIsUsedOnlyWhenTheTerminalAnswers) {
  Pty pty;
  SystemClock clock;
  auto term = std::make_unique<PosixTerminal>(clock, pty.slave, pty.slave);
  pty.Read();
  // "\r" arrives as Enter because raw mode turns off carriage-return translation.
  pty.Type("q\r");
  term->WaitForInput(nullptr, 1s);
  EXPECT_EQ(term->TakeKey(), KeyCode{'q'});
  EXPECT_EQ(term->TakeKey(), key::kEnter);
  EXPECT_EQ(term->TakeKey(), std::nullopt);
  // Without an answer to the protocol query, the terminal sends no enabling sequence.
  EXPECT_EQ(pty.Read(0.05), "") << "no protocol without an answer";
  pty.Type("\x1b[?0u");  // the answer: the terminal knows the protocol
  std::string answer;
  // Up to 100 waits of 10 ms give the answer time to be taken in; the loop ends as soon as the
  // enabling bytes appear.
  for (int i = 0; i < 100 && answer.empty(); ++i) {
    term->WaitForInput(nullptr, 10ms);
    // The answer is swallowed as a reply, never handed out as keys.
    EXPECT_EQ(term->TakeKey(), std::nullopt);
    answer = pty.Read(0);
  }
  EXPECT_EQ(answer, "\x1b[>27u");
  term.reset();
  // With the protocol on, destruction first turns it off, then restores as usual; there is no
  // cursor position because no frame was drawn.
  EXPECT_EQ(pty.Read(), "\x1b[<u\x1b[0m\x1b[?25h" + kModesOff);
}

TEST(PosixTerminal, ResizeRepaintsAtOnceWhileWaiting) {
  Pty pty;
  SystemClock clock;
  PosixTerminal term(clock, pty.slave, pty.slave);
  const ScreenImage image = Sample();
  term.Present(image);
  pty.Read();
  winsize ws{};
  ws.ws_row = 10;
  ws.ws_col = 40;
  // Setting the size on the master changes what the slave reports; raise then sends SIGWINCH to
  // this process, as a real resize would.
  ioctl(pty.master, TIOCSWINSZ, &ws);
  raise(SIGWINCH);
  term.WaitForInput(nullptr, 1s);
  TerminalWriter small({.monochrome = MonochromeTerminal(getenv("NO_COLOR"), getenv("TERM"))});
  small.SetSize(10, 40);
  // The wait itself repaints the last frame whole at the new size, without another Present.
  EXPECT_EQ(pty.Read(), small.Frame(image));
}

TEST(PosixTerminal, ClosedTerminalEndsTheRunOnceWithoutSpin) {
  Pty pty;
  SystemClock clock;
  PosixTerminal term(clock, pty.slave, pty.slave);
  // With the master closed, reads on the slave side fail.
  pty.CloseMaster();
  term.WaitForInput(nullptr, 1s);
  try {
    // The first failed read raises the device error once; after that the terminal counts as gone.
    term.TakeKey();
    ADD_FAILURE() << "no error";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.code, err::kDeviceIoError);
  }
  EXPECT_FALSE(term.Interactive());
  // Once gone, TakeKey hands out Esc, a key that can end the run.
  EXPECT_EQ(term.TakeKey(), key::kEsc);
  const auto start = std::chrono::steady_clock::now();
  term.WaitForInput(nullptr, 100ms);
  // The wait still lasts its full timeout (90 ms allows for timer slack), so a loop around it does
  // not spin on the dead terminal.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
}

TEST(PosixTerminal, WithoutATerminalOnlyTheTextIsWritten) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  // Two keys then end of input, since the write end is closed.
  ASSERT_EQ(write(in[1], "ab", 2), 2);
  close(in[1]);
  SystemClock clock;
  {
    PosixTerminal term(clock, in[0], out[1]);
    EXPECT_FALSE(term.Interactive());
    term.Present(Sample());
    // Only echoed text reaches a non-terminal: the frame and the bell write nothing, byte 1 goes
    // out as its glyph, and true ends the line.
    term.Echo("Calls: \x01", false);
    term.Echo(" ok", true);
    term.Bell();
    EXPECT_EQ(term.TakeKey(), KeyCode{'a'});
    EXPECT_EQ(term.TakeKey(), KeyCode{'b'});
    EXPECT_EQ(term.TakeKey(), std::nullopt);
    // Nothing can end a wait for keys any more: the program ends instead of waiting for ever.
    EXPECT_THROW(term.WaitForInput(nullptr, std::nullopt), FatalError);
  }
  close(out[1]);
  char buffer[64];
  const ssize_t n = read(out[0], buffer, sizeof buffer);
  // n can be -1 on failure; clamping to 0 keeps the string length valid.
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0))),
            "Calls: \u263A ok\n");
  close(in[0]);
  close(out[0]);
}

// A program left to run on its own (a service) takes no keys from a pipe or a file, not even their
// end, and without its text stream writes nothing of the screen.
TEST(PosixTerminal, OnItsOwnReadsNoRedirectedKeysWritesNoText) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(write(in[1], "\x1bq", 2), 2);
  close(in[1]);
  SystemClock clock;
  {
    PosixTerminal term(clock, in[0], out[1]);
    term.SetTextStream(false);
    term.IgnoreRedirectedKeys();
    term.Present(Sample());
    term.Echo("Calls", true);
    const auto start = std::chrono::steady_clock::now();
    // The full 100 ms passes with no key, so the pipe's end of input is not taken as a reason to
    // stop.
    term.WaitForInput(nullptr, 100ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
    EXPECT_EQ(term.TakeKey(), std::nullopt);
    term.DiscardKeys();
  }
  close(out[1]);
  char buffer[64];
  // 0 means end of file: the write end is closed and nothing was ever written.
  EXPECT_EQ(read(out[0], buffer, sizeof buffer), 0) << "nothing written";
  // Both bytes are still in the pipe, so DiscardKeys read none of them either.
  EXPECT_EQ(read(in[0], buffer, sizeof buffer), 2) << "the keys are still there, unread";
  close(in[0]);
  close(out[0]);
}

TEST(PosixTerminal, ReadsKeysFromATerminalWhenOnItsOwn) {
  Pty pty;
  SystemClock clock;
  PosixTerminal term(clock, pty.slave, pty.slave);
  // Ignoring redirected keys leaves a real terminal's keys readable.
  term.IgnoreRedirectedKeys();
  pty.Read();
  pty.Type("q");
  term.WaitForInput(nullptr, 1s);
  EXPECT_EQ(term.TakeKey(), KeyCode{'q'});
}

// Lets the terminal take in what the far side typed, up to a `z` typed after it.
bool TakeInUpToZ(PosixTerminal& term) {
  // Bytes arrive in order, so seeing 'z' proves every answer typed before it was taken in; 5
  // seconds bounds the wait.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < deadline) {
    term.WaitForInput(nullptr, 100ms);
    while (const auto key = term.TakeKey()) {
      // Any other key is skipped.
      if (*key == 'z') return true;
    }
  }
  return false;
}

// The cursor style the terminal reported in the start-up window is the one the end gives back;
// without a report (or with one after the window) the end gives the steady block.
TEST(PosixTerminal, EndGivesBackTheCursorStyleItReported) {
  // Each answer list ends or starts with the device-attributes reply, which closes the start-up
  // window; a cursor-style report after it is too late, as the last case shows.
  const struct {
    const char* what;
    std::string answers;
    std::string style;
  } cases[] = {
      {"a steady underline", "\x1bP1$r4 q\x1b\\\x1b[?62c", "4"},
      {"a blinking bar", "\x1bP1$r5 q\x1b\\\x1b[?62c", "5"},
      {"no answer", "\x1b[?62c", "2"},
      {"an answer after the window", "\x1b[?62c\x1bP1$r4 q\x1b\\", "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Pty pty;
    SystemClock clock;
    auto term = std::make_unique<PosixTerminal>(clock, pty.slave, pty.slave);
    pty.Read();
    pty.Type(c.answers + "z");
    ASSERT_TRUE(TakeInUpToZ(*term));
    term->Present(Sample());
    pty.Read();
    term.reset();
    EXPECT_EQ(pty.Read(), "\x1b[0m\x1b[3;5H\x1b[" + c.style + " q\x1b[?25h" + kModesOff);
  }
}

// Every way out of a program that has the terminal gives it back: the modes and the cursor, in
// the style the terminal reported.
TEST(PosixTerminal, SignalsAndExitRestoreTheTerminal) {
  struct Case {
    const char* what;
    int signal;  // 0: exit()
  };
  const Case cases[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP},   {"SIGINT", SIGINT},
                        {"SIGSEGV", SIGSEGV}, {"SIGABRT", SIGABRT}, {"exit", 0}};
  for (const Case& c : cases) {
    Pty pty;
    const termios before = pty.Modes();
    // The child takes the terminal and ends by the signal or exit, while the parent reads the
    // master and checks what the child left behind.
    const pid_t child = fork();
    if (child == 0) {
      SystemClock clock;
      PosixTerminal term(clock, pty.slave, pty.slave);
      pty.Type("\x1bP1$r3 q\x1b\\\x1b[?62cz");  // the terminal's answers, then a key
      // _Exit status 2 marks that the answers never arrived, without running exit-time cleanup.
      if (!TakeInUpToZ(term)) std::_Exit(2);
      term.Present(Sample());
      // The status check below needs the child to die by this same signal, so restoring must not
      // swallow it.
      if (c.signal != 0) raise(c.signal);
      std::exit(0);
    }
    std::string out;
    int status = 0;
    // Polls up to 500 times at 10 ms, about 5 seconds, collecting output until the child ends,
    // then reads a last 50 ms for anything written at the very end.
    for (int i = 0; i < 500 && waitpid(child, &status, WNOHANG) == 0; ++i) out += pty.Read(0.01);
    out += pty.Read(0.05);
    if (c.signal != 0) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.what;
    } else {
      EXPECT_TRUE(WIFEXITED(status)) << c.what;
    }
    EXPECT_TRUE(SameModes(pty.Modes(), before)) << c.what;
    // Style 3 is the one the child's terminal reported at start-up.
    const std::string restore = "\x1b[0m\x1b[3;5H\x1b[3 q\x1b[?25h" + kModesOff;
    ASSERT_GE(out.size(), restore.size()) << c.what;
    // Only the tail is compared; start-up and frame bytes come before it.
    EXPECT_EQ(out.substr(out.size() - restore.size()), restore) << c.what;
  }
}

// A non-empty NO_COLOR or a TERM that is unset, dumb, vt100 or vt52 gives monochrome; an empty
// NO_COLOR counts as unset.
TEST(PosixTerminal, MonochromeWhenColourIsRefusedOrUnknown) {
  struct Case {
    const char* noColor;
    const char* term;
    bool mono;
  };
  const Case cases[] = {
      {nullptr, "xterm-256color", false},
      {"", "xterm", false},
      {"1", "xterm", true},
      {nullptr, "dumb", true},
      {nullptr, "vt100", true},
      {nullptr, "vt52", true},
      {nullptr, nullptr, true},
      {nullptr, "linux", false},
      {nullptr, "vt220", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MonochromeTerminal(c.noColor, c.term), c.mono)
        << (c.noColor ? c.noColor : "(unset)") << " " << (c.term ? c.term : "(unset)");
  }
}

}  // namespace
}  // namespace zintor
