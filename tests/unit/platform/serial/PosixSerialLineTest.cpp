/*
 * Tests PosixSerialLine against a real pseudo-terminal. The fixture opens the line on the pty's
 * slave path and checks several things: the terminal settings it leaves, the bytes SendLine puts
 * out, how BytesWaiting and TakeBytes hand over what arrives, and the fatal error each failure
 * raises. FatalFrom reads each error as a message and an object. Every line here is built with
 * test::kFlockOnly, and a second open of the same path, whether in this process or a forked one,
 * is what finds the port held.
 */
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>

#include "platform/serial/PosixSerialLine.h"
#include "platform/time/SystemClock.h"
#include "tests/unit/PtyPair.h"

namespace zintor {
namespace {

using test::FatalFrom;
using test::PtyPair;
using test::WaitUntil;

class SerialOnPty : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GE(pty.master, 0) << "no pseudo-terminal"; }

  // The description is the path, a colon, the speed text and ",N,8,1", so OpenAt("2400") on
  // /dev/pts/3 gives "/dev/pts/3:2400,N,8,1"; the speed text goes in untouched, so blanks and bad
  // text reach the parser as written.
  void OpenAt(const std::string& baud) { line.Open(pty.path, pty.path + ":" + baud + ",N,8,1"); }

  // Takes what the driver receives until `want` bytes have come (or 5 s pass).
  std::string Receive(std::size_t want) {
    std::string got;
    // One TakeBytes may return only part of what was sent, so each take is appended and the total
    // checked; if 5 s pass first, the result is shorter than `want` and the caller's comparison
    // fails.
    WaitUntil(line.PollFd(), [&] {
      got += line.TakeBytes();
      return got.size() >= want;
    });
    return got;
  }

  termios SlaveSettings() const {
    termios t{};
    // O_NOCTTY keeps the test from gaining the slave as its controlling terminal; termios belongs
    // to the terminal, not the descriptor, so this second open sees what the line set, and if it
    // fails t stays zeroed and the checks fail.
    const int fd = ::open(pty.path.c_str(), O_RDWR | O_NOCTTY);
    ::tcgetattr(fd, &t);
    ::close(fd);
    return t;
  }

  PtyPair pty;
  SystemClock clock;
  // Declared after pty, so the line is destroyed first and closes its descriptor while the pty
  // still exists.
  PosixSerialLine line{clock, test::kFlockOnly};
};

TEST_F(SerialOnPty, OpensRawAtTheGivenSpeedWithLineErrorsMarked) {
  OpenAt("2400");
  ASSERT_TRUE(line.IsOpen());
  EXPECT_EQ(line.PollFd() >= 0, true);
  const termios t = SlaveSettings();
  EXPECT_EQ(cfgetospeed(&t), B2400);
  EXPECT_EQ(cfgetispeed(&t), B2400);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  // PARMRK marks line errors in the input stream and makes the driver double a received 0xFF,
  // which the byte-FF test below depends on.
  EXPECT_EQ(t.c_iflag & (INPCK | PARMRK), static_cast<tcflag_t>(INPCK | PARMRK));
  EXPECT_EQ(t.c_iflag & (IGNBRK | IGNPAR | ISTRIP | IXON | ICRNL), 0u);
  EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB | CLOCAL | CREAD),
            static_cast<tcflag_t>(CS8 | CLOCAL | CREAD));
}

TEST_F(SerialOnPty, SendsEachLineAsItsBytesAndOneCarriageReturn) {
  OpenAt("9600");
  line.SendLine("ATZ");
  line.SendLine("ATDT555,,,246");
  line.SendLine("");
  // 19 bytes is 4 for "ATZ\r", 14 for "ATDT555,,,246\r" and 1 for the empty line's lone carriage
  // return.
  EXPECT_EQ(pty.Read(19), "ATZ\rATDT555,,,246\r\r");
  EXPECT_EQ(pty.Read(1, std::chrono::milliseconds(50)), "");  // no line feed follows
}

TEST_F(SerialOnPty, ReceivingNeverWaitsAndAPollSeesTheFirstByte) {
  OpenAt("2400");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(line.BytesWaiting(), 0u);
  EXPECT_EQ(line.TakeBytes(), "");
  // Both calls on an empty line must return at once; 50 ms is the bound for not blocking.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));

  pty.Write("O");
  pollfd p{line.PollFd(), POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 5000), 1);
  EXPECT_EQ(line.BytesWaiting(), 1u);
  EXPECT_EQ(line.BytesWaiting(), 1u);  // asking again takes nothing
  EXPECT_EQ(line.TakeBytes(), "O");
  EXPECT_EQ(line.BytesWaiting(), 0u);
}

TEST_F(SerialOnPty, TakesTheBytesCountedAndLeavesLaterOnes) {
  OpenAt("2400");
  pty.Write("RING");
  // Waiting until all four bytes are counted before writing "OK" lets the test show that TakeBytes
  // hands over only the counted bytes, with "OK" left queued for the next count and take.
  ASSERT_TRUE(WaitUntil(line.PollFd(), [&] { return line.BytesWaiting() == 4; }));
  pty.Write("OK");
  pollfd p{line.PollFd(), POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 5000), 1);
  EXPECT_EQ(line.TakeBytes(), "RING");
  EXPECT_EQ(line.BytesWaiting(), 2u);
  EXPECT_EQ(line.TakeBytes(), "OK");
}

TEST_F(SerialOnPty, ARingSplitAcrossTwoArrivalsComesInTwoTakes) {
  OpenAt("2400");
  // The line does not gather bytes into lines: each take returns just what has come, so a split
  // RING comes back in the same two pieces.
  pty.Write("\r\nRI");
  EXPECT_EQ(Receive(4), "\r\nRI");
  pty.Write("NG\r\n");
  EXPECT_EQ(Receive(4), "NG\r\n");
}

TEST_F(SerialOnPty, ByteFFArrivesAsSentDespiteTheDriversDoubling) {
  OpenAt("2400");
  // The literal is split so "\xFF" cannot absorb the following "A" as a hex digit, and the length
  // 6 keeps the embedded NUL; the driver doubles each 0xFF, and the line must undo that, so the 6
  // bytes sent come back unchanged.
  pty.Write(
      std::string("\xFF"
                  "A\xFF\xFF"
                  "\x00"
                  "B",
                  6));
  EXPECT_EQ(Receive(6), std::string("\xFF"
                                    "A\xFF\xFF"
                                    "\x00"
                                    "B",
                                    6));
}

TEST_F(SerialOnPty, CloseReleasesThePortAndMayBeRepeated) {
  OpenAt("2400");
  line.SendLine("ATH");
  // After Close, PollFd is -1 and BytesWaiting gives 0 without raising, and a second Close does
  // nothing, yet output queued before the close still reaches the master.
  line.Close();
  EXPECT_FALSE(line.IsOpen());
  EXPECT_EQ(line.PollFd(), -1);
  EXPECT_EQ(line.BytesWaiting(), 0u);
  line.Close();
  EXPECT_EQ(pty.Read(4), "ATH\r");  // what was queued went out

  PosixSerialLine again(clock, test::kFlockOnly);
  again.Open(pty.path, pty.path + ":2400,N,8,1");  // the lock went with the close
  EXPECT_TRUE(again.IsOpen());
}

TEST_F(SerialOnPty, ReopeningStartsWithAnEmptyQueue) {
  OpenAt("2400");
  pty.Write("OK");
  pollfd p{line.PollFd(), POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 5000), 1);
  // Reopening an open line at another speed discards the "OK" that was waiting and applies the new
  // speed.
  OpenAt("1200");
  EXPECT_EQ(line.TakeBytes(), "");
  const termios t = SlaveSettings();
  EXPECT_EQ(cfgetospeed(&t), B1200);
}

struct BaudCase {
  const char* baud;
  bool opens;
  speed_t speed;
};

TEST_F(SerialOnPty, BaudTextIsDigitsOfAnOfferedSpeedBlanksAside) {
  // Blanks anywhere are dropped ("24 00" is 2400), empty text means 300, and only offered speeds
  // open; every refusal is "Bad file name" with the speed text as given in the object.
  const BaudCase cases[] = {
      {"", true, B300},          {" 2400", true, B2400}, {"24 00", true, B2400}, {"75", true, B75},
      {"9600 ", true, B9600},    {"2400x", false, 0},    {"19200", false, 0},    {"abc", false, 0},
      {"99999999999", false, 0}, {"-300", false, 0},     {"0", false, 0},        {"100", false, 0},
  };
  for (const BaudCase& c : cases) {
    SCOPED_TRACE(std::string("baud \"") + c.baud + "\"");
    const auto error = FatalFrom([&] { OpenAt(c.baud); });
    if (c.opens) {
      ASSERT_FALSE(error) << error->message;
      const termios t = SlaveSettings();
      EXPECT_EQ(cfgetospeed(&t), c.speed);
      // Closing after each accepted case makes the next case's open start from a closed line.
      line.Close();
    } else {
      ASSERT_TRUE(error);
      EXPECT_EQ(error->message, "Bad file name");
      EXPECT_EQ(error->object, pty.path + ": speed " + c.baud);
      EXPECT_FALSE(line.IsOpen());
    }
  }
}

TEST_F(SerialOnPty, PortHeldByAnotherOpenIsUnavailableTillFree) {
  OpenAt("2400");
  PosixSerialLine other(clock, test::kFlockOnly);
  // The second open in this same process is refused and names this process's PID, while the first
  // holder keeps working.
  const auto error = FatalFrom([&] { other.Open(pty.path, pty.path + ":2400,N,8,1"); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "Device unavailable");
  EXPECT_EQ(error->object, pty.path + ": held by PID " + std::to_string(getpid()));
  EXPECT_FALSE(other.IsOpen());

  line.SendLine("AT");  // the holder is not disturbed
  EXPECT_EQ(pty.Read(3), "AT\r");
}

TEST_F(SerialOnPty, APortLockedByAnotherProcessIsUnavailable) {
  int ready[2];
  // The parent waits for the child's byte so the flock is surely taken before it tries; closing
  // its own write end first makes the read return 0 rather than hang if the child dies without
  // writing.
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open(pty.path.c_str(), O_RDWR | O_NOCTTY);
    ::flock(fd, LOCK_EX);
    char c = 'x';
    (void)!::write(ready[1], &c, 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);

  // The child is killed and reaped before the asserts, so a failing assert cannot leave it paused.
  const auto error = FatalFrom([&] { OpenAt("2400"); });
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "Device unavailable");
  EXPECT_EQ(error->object, pty.path + ": held by PID " + std::to_string(child));
}

TEST_F(SerialOnPty, AVanishedDeviceIsAnIoErrorWhenReadOrWritten) {
  OpenAt("2400");
  // With the master closed, both a read and a write on the slave raise "Device I/O error" naming
  // the path.
  pty.CloseMaster();
  auto error = FatalFrom([&] { line.BytesWaiting(); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "Device I/O error");
  EXPECT_EQ(error->object, pty.path);

  error = FatalFrom([&] { line.SendLine("ATH"); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "Device I/O error");
  line.Close();  // never throws, even now
  EXPECT_FALSE(line.IsOpen());
}

TEST_F(SerialOnPty, FarEndThatStopsReadingTimesOutPerByte) {
  OpenAt("9600");
  const auto start = std::chrono::steady_clock::now();
  // The master is never read, so once the pty's buffers fill the send makes no progress; it must
  // give up with "Device timeout" within the 0.9 to 3 s the checks allow.
  const auto error = FatalFrom([&] { line.SendLine(std::string(200000, 'x')); });
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "Device timeout");
  EXPECT_EQ(error->object, pty.path);
  EXPECT_GE(took, std::chrono::milliseconds(900));
  EXPECT_LT(took, std::chrono::seconds(3));
  const auto closing = std::chrono::steady_clock::now();
  line.Close();  // the stuck output does not hold the close for long
  EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::seconds(3));
}

TEST(SerialLine, PortsWithoutADeviceAreUnavailableAndNamed) {
  struct Case {
    const char* port;
    const char* message;
  };
  // Names with no device behind them, and /dev/null, all fail as unavailable, and the error's
  // object is the port text as given.
  const Case cases[] = {
      {"/dev/no-such-serial-port", "Device unavailable"},
      {"COM5", "Device unavailable"},
      {"LPT1", "Device unavailable"},
      {"", "Device unavailable"},
      {"/dev/null", "Device unavailable"},  // not a terminal
  };
  SystemClock clock;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    PosixSerialLine line(clock, test::kFlockOnly);
    const auto error = FatalFrom([&] { line.Open(c.port, std::string(c.port) + ":2400,N,8,1"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, c.message);
    EXPECT_EQ(error->object, c.port);
    EXPECT_FALSE(line.IsOpen());
  }
}

TEST(SerialLine, ADeviceWithoutPermissionIsDeniedByName) {
  PtyPair pty;
  ASSERT_GE(pty.master, 0);
  // Mode 0600 leaves the port only to its owner. A root child changes its group before its user,
  // since after setuid it could no longer change its group; a non-root child clears every
  // permission bit instead. Its exit code tells the parent the outcome.
  ASSERT_EQ(::chmod(pty.path.c_str(), 0600), 0);
  // A child without the rights tries the port: an unprivileged user, even when the test is root.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    } else if (::chmod(pty.path.c_str(), 0) != 0) {
      ::_exit(3);
    }
    SystemClock clock;
    PosixSerialLine line(clock, test::kFlockOnly);
    const auto error = FatalFrom([&] { line.Open(pty.path, pty.path + ":2400,N,8,1"); });
    ::_exit(error && error->message == "Permission denied" && error->object == pty.path ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another outcome than Permission denied; 3: no setup";
}

TEST(SerialLine, SendingOnAClosedLineIsAnError) {
  SystemClock clock;
  PosixSerialLine line(clock, test::kFlockOnly);
  // A line that was never opened refuses to send with "Bad file name or number".
  const auto error = FatalFrom([&] { line.SendLine("AT"); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "Bad file name or number");
}

}  // namespace
}  // namespace zintor
