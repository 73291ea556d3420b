#include <gtest/gtest.h>

#include <string>
using namespace std::string_literals;

#include "dispatcher/Dispatcher.h"
#include "platform/FatalError.h"
#include "tests/fakes/Harness.h"
#include "tests/fakes/TempFolder.h"

namespace zintor {
namespace {

std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// A settings file with `delayLine` as its sixth line and "ATZ" as its seventh.
std::string WithDelayLine(const std::string& delayLine) {
  return Lines({"COM1", "9600", "555,,,", "2463", "Pager.log", delayLine, "ATZ"});
}

TEST(LoadSettings, ReadsEachLineIntoItsField) {
  PagerConfig c;
  ParseConfig(Lines({"COM1", "9600", "555,,,", "  \"24,63\"", "Pager.log", " 5 ", "AT&F E1"}), c);
  EXPECT_EQ(c.Port, "COM1");
  EXPECT_EQ(c.Baud, "9600");
  EXPECT_EQ(c.PagerNumber, "555,,,");
  EXPECT_EQ(c.Data, "  \"24,63\"");
  EXPECT_EQ(c.LogFile, "Pager.log");
  EXPECT_EQ(c.Delay, 5);
  EXPECT_EQ(c.Init, "AT&F E1");
}

TEST(LoadSettings, KeepsTheFirst17CharactersOfALongLine) {
  PagerConfig c;
  ParseConfig(Lines({"COM1", "9600", "12345678901234567890", "", "log", "0", "AT"}), c);
  EXPECT_EQ(c.PagerNumber, "12345678901234567");
  EXPECT_EQ(c.Data, "");
}

struct DelayCase {
  const char* line;
  int delay;
  const char* init;
};

class DelayLine : public testing::TestWithParam<DelayCase> {};

TEST_P(DelayLine, DecidesDelayAndSometimesInit) {
  PagerConfig c;
  ParseConfig(WithDelayLine(GetParam().line), c);
  EXPECT_EQ(c.Delay, GetParam().delay);
  EXPECT_EQ(c.Init, GetParam().init);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DelayLine,
    testing::Values(DelayCase{"5", 5, "ATZ"}, DelayCase{"   5   ", 5, "ATZ"},
                    DelayCase{"", 0, "ATZ"}, DelayCase{"abc", 0, "ATZ"}, DelayCase{"5x", 5, "ATZ"},
                    DelayCase{"2.5", 2, "ATZ"}, DelayCase{"3.5", 4, "ATZ"},
                    DelayCase{"-3", -3, "ATZ"}, DelayCase{"32767", 32767, "ATZ"},
                    DelayCase{"-32768", -32768, "ATZ"}, DelayCase{"5 sec", 5, "sec"},
                    DelayCase{"5,ATX1", 5, "ATX1"}, DelayCase{"5,", 5, ""},
                    DelayCase{"5   ,  AT", 5, "  AT"}, DelayCase{"1.5E1", 15, "ATZ"},
                    DelayCase{"&H1F", 31, "ATZ"}, DelayCase{"&o17", 15, "ATZ"},
                    DelayCase{".5", 0, "ATZ"}, DelayCase{"+7", 7, "ATZ"}));

struct FailCase {
  std::string data;
  const char* message;
};

class BrokenFile : public testing::TestWithParam<FailCase> {};

TEST_P(BrokenFile, EndsInItsMessage) {
  PagerConfig c;
  try {
    ParseConfig(GetParam().data, c);
    FAIL() << "loaded";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.message, GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrokenFile,
    testing::Values(
        FailCase{"", "Input past end of file"},
        FailCase{Lines({"COM1", "9600", "5", "6", "log", "0"}), "Input past end of file"},
        FailCase{"COM1\n9600\n5\n6\nlog\n0\nAT\n", "Input past end of file"},
        FailCase{"COM1\r\n9600\r\n5\x1A\r\n6\r\nlog\r\n0\r\nAT\r\n", "Input past end of file"},
        FailCase{WithDelayLine("32768"), "Overflow"}, FailCase{WithDelayLine("-32769"), "Overflow"},
        FailCase{WithDelayLine("1E10"), "Overflow"}, FailCase{WithDelayLine("&H10000"), "Overflow"},
        FailCase{Lines({"COM1", "9600", "5", "6", "log"}) + "  ", "Input past end of file"}));

TEST(LoadSettings, LineEndsAndSpecialBytes) {
  PagerConfig c;
  // A last line without CR LF, a NUL inside a value, a lone LF kept in a value.
  ParseConfig("CO\0M1\r\n96\n00\r\n5\r\n6\r\nlog\r\n 1 \r\nATZ"s, c);
  EXPECT_EQ(c.Port, "COM1");
  EXPECT_EQ(c.Baud, "96\n00");
  EXPECT_EQ(c.Init, "ATZ");
  // Ctrl-Z in line 7 ends the data there; a LF followed by CR stays in the value.
  ParseConfig(Lines({"COM1", "9600", "5", "6", "log", "0"}) + "AT\x1AZ\r\n", c);
  EXPECT_EQ(c.Init, "AT");
  ParseConfig("A\n\rB\r\n" + Lines({"9600", "5", "6", "log", "0", "AT"}), c);
  EXPECT_EQ(c.Port, "A\n\rB");
}

TEST(SaveSettings, WritesTheTextsAsTheyAreAndReloads) {
  fake::TempFolder folder{true};
  folder.Write("PAGER.DAT", "old");
  SaveConfig({"COM2", "9600", "555,,", "", "Pager.log", " 10", "AT"});
  EXPECT_EQ(folder.List(), "PAGER.DAT");  // one settings file, whatever its case
  EXPECT_EQ(folder.Read("PAGER.DAT"), "COM2\r\n9600\r\n555,,\r\n\r\nPager.log\r\n 10\r\nAT\r\n");
  fake::Harness h;
  Dispatcher d(h.con, h.world.serial, h.world);
  LoadConfig(d);
  EXPECT_EQ(d.config.Data, "");
  EXPECT_EQ(d.config.Delay, 10);
}

TEST(LoadSettings, AMissingFileIsReportedWithItsName) {
  fake::TempFolder folder{true};
  fake::Harness h;
  Dispatcher d(h.con, h.world.serial, h.world);
  try {
    LoadConfig(d);
    FAIL() << "loaded";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.message, "File not found");
    EXPECT_EQ(e.routine, "LoadConfig");
    EXPECT_EQ(e.object, "PAGER.DAT");
  }
}

}  // namespace
}  // namespace zintor
