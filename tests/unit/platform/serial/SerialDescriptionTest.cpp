/*
 * Tests the parsing under the serial line. SerialDevicePath maps COM1 to COM4, in any letter case,
 * to /dev/ttyS0 to ttyS3, and SerialLineSpeed takes the speed text after the port. MarkedInput's
 * Decode turns the driver's marked input back into data, stopping at a line error.
 */
#include <gtest/gtest.h>

#include "platform/serial/MarkedInput.h"
#include "platform/serial/SerialDescription.h"

namespace zintor {
namespace {

TEST(SerialDescription, ComPortsAreTheFirstFourSerialDevices) {
  EXPECT_EQ(SerialDevicePath("COM1"), "/dev/ttyS0");
  EXPECT_EQ(SerialDevicePath("com2"), "/dev/ttyS1");
  EXPECT_EQ(SerialDevicePath("Com4"), "/dev/ttyS3");
  EXPECT_EQ(SerialDevicePath("/dev/ttyUSB0"), "/dev/ttyUSB0");
  EXPECT_EQ(SerialDevicePath("./modem"), "./modem");
  // Only exact names COM1 to COM4 map; blanks around the name, other numbers or LPT give nullopt.
  for (const char* none : {"COM0", "COM5", "COM10", "COM", "LPT1", " COM1", "COM1 ", ""}) {
    EXPECT_EQ(SerialDevicePath(none), std::nullopt) << none;
  }
}

TEST(SerialDescription, SpeedIsBetweenThePortAndTheFirstComma) {
  EXPECT_EQ(SerialLineSpeed("COM1", "COM1:2400,N,8,1"), 2400);
  EXPECT_EQ(SerialLineSpeed("COM1", "COM1:,N,8,1"), 300);
  EXPECT_EQ(SerialLineSpeed("COM1", "COM1:  ,N,8,1"), 300);
  // Blanks inside are dropped and leading zeros allowed; "24,00" ends at the first comma as 24,
  // which is not offered.
  EXPECT_EQ(SerialLineSpeed("COM1", "COM1:1 2 0 0,N,8,1"), 1200);
  EXPECT_EQ(SerialLineSpeed("COM1", "COM1:0075,N,8,1"), 75);
  EXPECT_EQ(SerialLineSpeed("COM1", "COM1:2400"), 2400);
  EXPECT_EQ(SerialLineSpeed("COM1", "COM1:24,00,N,8,1"), std::nullopt);
  EXPECT_EQ(SerialLineSpeed("COM1", "COM1"), std::nullopt);
  // A device path with colons of its own.
  const std::string path = "/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0";
  EXPECT_EQ(SerialLineSpeed(path, path + ":9600,N,8,1"), 9600);
  EXPECT_EQ(SerialLineSpeed(path, path + ":,N,8,1"), 300);
  EXPECT_EQ(SerialLineSpeed(path, path + ":x,N,8,1"), std::nullopt);
}

TEST(SerialDescription, OnlyTheOfferedSpeedsAreTaken) {
  for (int offered : {75, 110, 150, 300, 600, 1200, 1800, 2400, 4800, 9600}) {
    EXPECT_EQ(SerialLineSpeed("COM1", "COM1:" + std::to_string(offered) + ",N,8,1"), offered);
  }
  // Signs, decimals and numbers too large for any type are refused like unoffered speeds.
  for (const char* other : {"0", "50", "134", "200", "14400", "19200", "115200", "2400.0", "+2400",
                            "99999999999999999999999"}) {
    EXPECT_EQ(SerialLineSpeed("COM1", std::string("COM1:") + other + ",N,8,1"), std::nullopt)
        << other;
  }
}

TEST(MarkedInput, UndoesDoublingAndStopsAtALineError) {
  struct Case {
    std::string raw;
    bool clean;
    std::string data;
  };
  using namespace std::string_literals;
  // A doubled 0xFF is one data byte; 0xFF 0x00 X marks X as received with a parity or framing
  // error, and 0xFF 0x00 0x00 is a break; Decode returns false and keeps only the data before the
  // mark.
  const Case cases[] = {
      {"RING\r\n", true, "RING\r\n"},
      {"A\xFF\xFF"
       "B",
       true,
       "A\xFF"
       "B"},
      {"\xFF\xFF\xFF\xFF", true, "\xFF\xFF"},
      {"OK\xFF\0x"s + "more", false, "OK"},  // x arrived with a framing or parity error
      {"R\xFF\0\0"s + "ING", false, "R"},    // a break
  };
  for (const Case& c : cases) {
    MarkedInput marks;
    std::string out;
    EXPECT_EQ(marks.Decode(c.raw, out), c.clean);
    EXPECT_EQ(out, c.data);
  }
}

TEST(MarkedInput, AMarkSplitAcrossReadsIsStillUnderstood) {
  MarkedInput marks;
  std::string out;
  // A trailing 0xFF is held until the next call, and so is 0xFF 0x00. Here the mark completes only
  // with "Z", on the last call, which returns false and adds nothing.
  EXPECT_TRUE(marks.Decode("A\xFF", out));
  EXPECT_TRUE(
      marks.Decode("\xFF"
                   "B\xFF",
                   out));
  EXPECT_EQ(out,
            "A\xFF"
            "B");
  EXPECT_TRUE(marks.Decode(std::string(1, '\0'), out));
  EXPECT_FALSE(marks.Decode("Z", out));
  EXPECT_EQ(out,
            "A\xFF"
            "B");
}

}  // namespace
}  // namespace zintor
