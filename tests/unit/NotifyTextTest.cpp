// What the --notify program is given: its environment from a page, its output cut into event
// lines, and the command line that names it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dispatcher/NotifyEnvironment.h"
#include "dispatcher/NotifyOption.h"
#include "dispatcher/NotifyOutput.h"
#include "tests/unit/APage.h"
#include "tests/unit/WorkingMode.h"

namespace zintor {
namespace {

// A fixed page with a given number and name on /dev/ttyUSB0; PageEnvironment turns it into the
// seven variables checked below.
PageEvent JohnDoesPage() {
  return zintor::APage(ACaller(Caller::Number::kGiven, "555-1234", "JOHN DOE"), "/dev/ttyUSB0");
}

TEST(PageEnvironment, EveryVariableInOrder) {
  // The order is fixed, since the tests read the number at index 4 and the name at index 5; the
  // dash in 555-1234 is dropped from the number.
  EXPECT_EQ(PageEnvironment(JohnDoesPage()),
            (std::vector<std::string>{"ZINTOR_EVENT=page", "ZINTOR_RESULT=NO CARRIER",
                                      "ZINTOR_TIME=2026-12-13T10:06:58+01:00", "ZINTOR_RINGS=2",
                                      "ZINTOR_CALLER_NUMBER=5551234", "ZINTOR_CALLER_NAME=JOHN DOE",
                                      "ZINTOR_PORT=/dev/ttyUSB0"}));
}

struct CallerCase {
  const char* name;
  Caller caller;
  const char* number;      // ZINTOR_CALLER_NUMBER's value
  const char* callerName;  // ZINTOR_CALLER_NAME's value
};

class CallerVariables : public testing::TestWithParam<CallerCase> {};

// Only the two caller variables vary with the caller, so each case compares indexes 4 and 5.
TEST_P(CallerVariables, OnlyPrintable) {
  PageEvent e = JohnDoesPage();
  e.caller = GetParam().caller;
  const auto env = PageEnvironment(e);
  EXPECT_EQ(env[4], std::string("ZINTOR_CALLER_NUMBER=") + GetParam().number);
  EXPECT_EQ(env[5], std::string("ZINTOR_CALLER_NAME=") + GetParam().callerName);
}

// Unknown and private callers give empty values, and a number keeps only its digits. A name keeps
// shell signs as plain text but turns control bytes and bytes from 0x7f up into ?. It is also
// trimmed and cut to 32 characters, and the cut leaves a trailing blank that is trimmed again, as
// the last case shows.
INSTANTIATE_TEST_SUITE_P(
    , CallerVariables,
    testing::Values(
        CallerCase{"Unknown", {}, "", ""},
        CallerCase{"Private", ACaller(Caller::Number::kPrivate, "P", ""), "", ""},
        CallerCase{"NumberWithSigns", ACaller(Caller::Number::kGiven, "+1 (555) 12;34`id`", ""),
                   "15551234", ""},
        CallerCase{"QuotesAndSubstitution",
                   ACaller(Caller::Number::kGiven, "5551234", "\"'$(rm -rf /)`x`'\""), "5551234",
                   "\"'$(rm -rf /)`x`'\""},
        CallerCase{"ControlBytesAndLatin1",
                   ACaller(Caller::Number::kGiven, "1",
                           "A\x1b[2J\nB\r\x7f\xe9"
                           "C"),
                   "1", "A?[2J?B???C"},
        CallerCase{"CutAt32AndTrimmed",
                   ACaller(Caller::Number::kGiven, "1", "  ABCDEFGHIJKLMNOPQRSTUVWXYZ01234 6789"),
                   "1", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"}),
    fake::CaseName{});

// The last field is the UTC offset in minutes, printed as a signed hours:minutes suffix: 330 gives
// +05:30, -570 gives -09:30, and 0 gives +00:00. The seventh field does not appear.
TEST(IsoTime, TheOffsetEitherSideOfUtc) {
  EXPECT_EQ(IsoTime({2026, 1, 2, 3, 4, 5, 99, 0}), "2026-01-02T03:04:05+00:00");
  EXPECT_EQ(IsoTime({2026, 7, 1, 23, 59, 59, 0, 330}), "2026-07-01T23:59:59+05:30");
  EXPECT_EQ(IsoTime({2026, 7, 1, 0, 0, 0, 0, -570}), "2026-07-01T00:00:00-09:30");
}

// A line ends at LF, a CR just before it is dropped, and empty lines are skipped. A tab becomes a
// space, and other control bytes and non-ASCII bytes become ?. An unfinished line waits for the
// next Feed or for Finish.
TEST(NotifyOutput, LinesAcrossChunksCleanedAndCut) {
  NotifyOutput out;
  EXPECT_EQ(out.Feed("one\r\ntw"), std::vector<std::string>{"one"});
  EXPECT_EQ(out.Feed("o\tx\x1b[1m\xc3\xa9\n\n\nthree"), (std::vector<std::string>{"two x?[1m??"}));
  EXPECT_EQ(out.Finish(), std::vector<std::string>{"three"});
  EXPECT_FALSE(out.Dropped());

  NotifyOutput longLine;
  // A line longer than kNotifyLineBytes is cut to that length; the rest of it, b included, is
  // dropped rather than starting a new line.
  const auto lines = longLine.Feed(std::string(300, 'a') + "b\nshort\n");
  EXPECT_EQ(lines, (std::vector<std::string>{std::string(kNotifyLineBytes, 'a'), "short"}));
}

TEST(NotifyOutput, TenLinesAtMostThenTheRestIsDropped) {
  NotifyOutput out;
  std::string text;
  for (int i = 0; i < 10; ++i) text += "line " + std::to_string(i) + "\n";
  // Exactly kNotifyLineLimit lines do not yet count as overflow. Only an eleventh line sets
  // Dropped, and Finish then drops the unfinished twelfth as well.
  EXPECT_EQ(out.Feed(text).size(), kNotifyLineLimit);
  EXPECT_FALSE(out.Dropped());
  EXPECT_TRUE(out.Feed("eleven\ntwelve").empty());
  EXPECT_TRUE(out.Finish().empty());
  EXPECT_TRUE(out.Dropped());
}

// Program checks for ReadZintorArguments: this one reports no problem, and Missing reports the
// file missing. A case whose name starts with Missing gets the latter.
std::string NoProblem(const std::string&) {
  return {};
}
std::string Missing(const std::string&) {
  return "No such file or directory";
}

struct ArgumentsCase {
  const char* name;
  std::vector<const char*> args;  // after the program's name
  const char* commandLine;
  const char* program;
  const char* refusal;
};

class NotifyArguments : public testing::TestWithParam<ArgumentsCase> {};

// The notify option and its program are taken out before the other switches are joined into
// commandLine, so a program path that looks like a switch is never read as one.
TEST_P(NotifyArguments, TakenOutBeforeSwitches) {
  std::vector<const char*> argv{"zintor"};
  argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
  const bool missing = std::string(GetParam().name).starts_with("Missing");
  const ZintorArguments a = ReadZintorArguments(static_cast<int>(argv.size()), argv.data(),
                                                missing ? Missing : NoProblem);
  // On a refusal the other fields are not compared.
  EXPECT_EQ(a.refusal, GetParam().refusal);
  if (a.refusal.empty()) {
    EXPECT_EQ(a.commandLine, GetParam().commandLine);
    EXPECT_EQ(a.notifyProgram, GetParam().program);
  }
}

// A missing value, a relative path, a repeated --notify and a failed program check each give their
// own refusal; an accepted path is kept whole.
INSTANTIATE_TEST_SUITE_P(
    , NotifyArguments,
    testing::Values(
        ArgumentsCase{"None", {"/W", "/R3"}, "/W /R3", "", ""},
        // Nothing in the program's path is taken for a switch.
        ArgumentsCase{
            "PathLikeSwitches", {"--notify", "/opt/Wake/r5", "/r2"}, "/r2", "/opt/Wake/r5", ""},
        ArgumentsCase{"WithEquals", {"/W", "--notify=/usr/bin/x"}, "/W", "/usr/bin/x", ""},
        ArgumentsCase{"NoProgram",
                      {"/W", "--notify"},
                      "",
                      "",
                      "--notify needs a program: --notify /path/to/program"},
        ArgumentsCase{"Relative",
                      {"--notify", "page.sh"},
                      "",
                      "",
                      "the notify program must be given as an absolute path, not page.sh"},
        ArgumentsCase{"Twice",
                      {"--notify", "/a", "--notify", "/b"},
                      "",
                      "",
                      "--notify is given more than once"},
        ArgumentsCase{"MissingProgram",
                      {"--notify", "/gone"},
                      "",
                      "",
                      "cannot run the notify program /gone: No such file or directory"}),
    fake::CaseName{});

}  // namespace
}  // namespace zintor
