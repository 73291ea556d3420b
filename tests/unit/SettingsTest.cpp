/*
 * Checks reading and writing of the seven-line settings file. Parsing is tested directly through
 * ReadConfig over an in-memory file, and saving and loading go through a Dispatcher built on the
 * harness's fake file system. Cases cover cutting fields to 17 characters and the many forms the
 * delay line can take, including an optional init string after it. They also cover the Overflow
 * and end-of-file reports, how CR, LF, NUL and Ctrl-Z bytes are handled, the reports for failed
 * saves and a missing file, and how many bytes a load reads.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>
using namespace std::string_literals;

#include "dispatcher/Dispatcher.h"
#include "platform/process/FatalError.h"
#include "tests/fakes/Failure.h"
#include "tests/fakes/Harness.h"
#include "tests/fakes/MemoryFileSystem.h"
#include "tests/unit/CaseName.h"

namespace zintor {
namespace {

// Every line gets a CR LF, the last included, so Lines({"a","b"}) is "a\r\nb\r\n".
std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// Reads the settings from a file holding `data`, as LoadConfig does.
void ParseConfig(const std::string& data, PagerConfig& config) {
  // A fresh file system is made on each call, but `config` is not reset, so fields carry over when
  // a test parses twice into the same object.
  fake::MemoryFileSystem files;
  files.Write("PAGER.DAT", data);
  ReadConfig(*files.OpenForReading("PAGER.DAT"), config);
}

// A settings file with `delayLine` as its sixth line and "ATZ" as its seventh.
std::string WithDelayLine(const std::string& delayLine) {
  // "555,,," is kept as the third line, so only the delay line differs between cases.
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

// The 20-digit third line is cut to its first 17 characters, and an empty fourth line gives an
// empty Data.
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

// Init is checked as well, because text after the delay number can replace the seventh line's
// value.
TEST_P(DelayLine, DecidesDelayAndSometimesInit) {
  PagerConfig c;
  ParseConfig(WithDelayLine(GetParam().line), c);
  EXPECT_EQ(c.Delay, GetParam().delay);
  EXPECT_EQ(c.Init, GetParam().init);
}

// "2.5" gives 2 and "3.5" gives 4, so halves round to even. "&H1F" gives 31 and "&o17" gives 15.
// Text after the number and blanks becomes Init ("5 sec" gives "sec"), and text after a comma
// becomes Init with its leading blanks kept ("5   ,  AT" gives "  AT", "5," gives ""). With no
// such text, the seventh line's "ATZ" stays.
INSTANTIATE_TEST_SUITE_P(
    , DelayLine,
    testing::Values(DelayCase{"5", 5, "ATZ"}, DelayCase{"   5   ", 5, "ATZ"},
                    DelayCase{"", 0, "ATZ"}, DelayCase{"abc", 0, "ATZ"}, DelayCase{"5x", 5, "ATZ"},
                    DelayCase{"2.5", 2, "ATZ"}, DelayCase{"3.5", 4, "ATZ"},
                    DelayCase{"-3", -3, "ATZ"}, DelayCase{"32767", 32767, "ATZ"},
                    DelayCase{"-32768", -32768, "ATZ"}, DelayCase{"5 sec", 5, "sec"},
                    DelayCase{"5,ATX1", 5, "ATX1"}, DelayCase{"5,", 5, ""},
                    DelayCase{"5   ,  AT", 5, "  AT"}, DelayCase{"1.5E1", 15, "ATZ"},
                    DelayCase{"&H1F", 31, "ATZ"}, DelayCase{"&o17", 15, "ATZ"},
                    DelayCase{".5", 0, "ATZ"}, DelayCase{"+7", 7, "ATZ"}),
    fake::LineName{});

// Numbers far longer than any real holds are read as all their digits say, rounded as a
// single-precision real would hold them.
TEST(LoadSettings, LongNumbersAreReadAsAllTheirDigitsSay) {
  const std::string zeros(1000, '0');
  const struct {
    std::string line;
    int delay;  // or -1 for "Overflow"
  } cases[] = {
      {"1" + zeros + "E-1000", 1},
      {"0." + zeros + "25E1002", 25},
      {"2.5" + zeros + "1", 2},  // 2.5 as a real: halves go to the even neighbour
      {"&H" + zeros + "1F", 31},
      {"-0" + zeros, 0},
      {"32767.4" + std::string(900, '9'), -1},  // 32767.5 as a real, so 32768
      {"32767.49", 32767},
      {std::string(40, '9'), -1},
  };
  // FailureOf yields "no error" when nothing is thrown, so a single comparison covers both
  // outcomes.
  for (const auto& c : cases) {
    PagerConfig config;
    const std::string result = fake::FailureOf([&] { ParseConfig(WithDelayLine(c.line), config); });
    if (c.delay < 0) {
      EXPECT_EQ(result, "Overflow") << c.line.substr(0, 12);
    } else {
      EXPECT_EQ(result, "no error") << c.line.substr(0, 12);
      EXPECT_EQ(config.Delay, c.delay) << c.line.substr(0, 12);
    }
  }
}

struct FailCase {
  const char* name;
  std::string data;
  const char* message;
};

class BrokenFile : public testing::TestWithParam<FailCase> {};

// Reaching FAIL means the file loaded without throwing, which each case here forbids.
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
    , BrokenFile,
    testing::Values(FailCase{"Empty", "", "Input past end of file"},
                    FailCase{"SixLines", Lines({"COM1", "9600", "5", "6", "log", "0"}),
                             "Input past end of file"},
                    FailCase{"LfLineEnds", "COM1\n9600\n5\n6\nlog\n0\nAT\n",
                             "Input past end of file"},
                    FailCase{"MarkInLine3", "COM1\r\n9600\r\n5\x1A\r\n6\r\nlog\r\n0\r\nAT\r\n",
                             "Input past end of file"},
                    FailCase{"Delay32768", WithDelayLine("32768"), "Overflow"},
                    FailCase{"DelayMinus32769", WithDelayLine("-32769"), "Overflow"},
                    FailCase{"Delay1E10", WithDelayLine("1E10"), "Overflow"},
                    FailCase{"DelayAmpH10000", WithDelayLine("&H10000"), "Overflow"},
                    FailCase{"BlanksForDelay", Lines({"COM1", "9600", "5", "6", "log"}) + "  ",
                             "Input past end of file"}),
    fake::CaseName{});

TEST(LoadSettings, LineEndsAndSpecialBytes) {
  PagerConfig c;
  // A last line without CR LF, a NUL inside a value, a lone LF kept in a value.
  ParseConfig("CO\0M1\r\n96\n00\r\n5\r\n6\r\nlog\r\n 1 \r\nATZ"s, c);
  // The NUL inside the value is dropped, giving "COM1".
  EXPECT_EQ(c.Port, "COM1");
  EXPECT_EQ(c.Baud, "96\n00");
  EXPECT_EQ(c.Init, "ATZ");
  // Ctrl-Z in line 7 ends the data there; a LF followed by CR stays in the value.
  ParseConfig(Lines({"COM1", "9600", "5", "6", "log", "0"}) + "AT\x1AZ\r\n", c);
  EXPECT_EQ(c.Init, "AT");
  ParseConfig("A\n\rB\r\n" + Lines({"9600", "5", "6", "log", "0", "AT"}), c);
  EXPECT_EQ(c.Port, "A\n\rB");
}

// The dispatcher over a fake file system, for saving and loading the settings file.
struct SettingsFile : testing::Test {
  fake::Harness h;
  // A reference to the world's files, so the test and the dispatcher see the same contents and the
  // same call record.
  fake::MemoryFileSystem& files = h.world.files;
  Dispatcher d{h.con, h.world.serial, files, h.world};
};

using SaveSettings = SettingsFile;

// The texts are written exactly as given with CR LF after each, the existing "old" file is
// replaced rather than added beside, and the file record shows a replace followed by a read.
TEST_F(SaveSettings, WritesTheTextsAsTheyAreAndReloads) {
  files.Write("PAGER.DAT", "old");
  SaveConfig(d, {"COM2", "9600", "555,,", "", "Pager.log", " 10", "AT"});
  EXPECT_EQ(files.List(), "PAGER.DAT");  // one settings file, whatever its case
  EXPECT_EQ(files.Read("PAGER.DAT"), "COM2\r\n9600\r\n555,,\r\n\r\nPager.log\r\n 10\r\nAT\r\n");
  LoadConfig(d);
  EXPECT_EQ(d.config.Data, "");
  EXPECT_EQ(d.config.Delay, 10);
  EXPECT_EQ(files.opened, (std::vector<std::string>{"replace PAGER.DAT", "read PAGER.DAT"}));
}

// ENOSPC and EACCES get reports of their own, while EROFS gets the general access-error report. In
// every case the old file stays as it was.
TEST_F(SaveSettings, FailedSaveEndsInItsReportAndKeepsTheOld) {
  const struct {
    int error;
    const char* report;
  } cases[] = {
      {ENOSPC, "Disk full in SaveConfig (pager.dat)"},
      {EACCES, "Permission denied in SaveConfig (pager.dat)"},
      {EROFS, "Path/File access error in SaveConfig (pager.dat)"},
  };
  files.Write("Pager.dat", "old");
  for (const auto& c : cases) {
    files.Fail(fake::MemoryFileSystem::Call::kReplace, c.error);
    EXPECT_EQ(fake::FailureOf([&] { SaveConfig(d, {"COM2", "", "", "", "", "", ""}); }), c.report);
    EXPECT_EQ(files.List(), "Pager.dat");
    EXPECT_EQ(files.Read("Pager.dat"), "old");
  }
}

// Whatever follows in the file, loading takes from it only the bytes that hold the values.
TEST_F(SettingsFile, LoadingReadsNoFurtherThanTheValuesNeed) {
  const struct {
    std::string values;  // then a megabyte of anything
    const char* init;
  } cases[] = {
      {WithDelayLine(" 5 "), "ATZ"},
      {Lines({"COM1", "9600", "555", "246", "Pager.log", "5,ATX1"}), "ATX1"},
  };
  for (const auto& c : cases) {
    files.Write("PAGER.DAT", c.values + std::string(1 << 20, 'x'));
    // Reading one byte per piece makes bytesRead count exactly the bytes consumed, and it is
    // zeroed for each case.
    files.readPiece = 1;
    files.bytesRead = 0;
    LoadConfig(d);
    // In the second case the seventh line is never read, since the delay line already supplies
    // Init, so the read stops after line six.
    EXPECT_EQ(files.bytesRead, c.values.size()) << c.init;
    EXPECT_EQ(d.config.Init, c.init);
  }
}

// The harness starts with an empty file system, so no settings file exists.
TEST_F(SettingsFile, AMissingFileIsReportedWithItsName) {
  EXPECT_EQ(fake::FailureOf([&] { LoadConfig(d); }), "File not found in LoadConfig (PAGER.DAT)");
}

}  // namespace
}  // namespace zintor
