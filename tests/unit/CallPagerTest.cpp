/*
 * Tests CallPager against a fake modem and a virtual clock from fake::WorkingMode. The tests check
 * when each line reaches the modem, what the status line and screen show, what events and log
 * record come out, and what keys and modem bytes are left for whoever reads next. Parameterised
 * suites cover the delay before dialling and each way the modem can answer a hang-up. RetriedPage
 * scripts a different result for every dial to test redialling.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "tests/unit/WorkingMode.h"
#include "toolkit/ReadKey.h"

namespace zintor {
namespace {

using fake::kDial;

// A page placed directly, on an open line, starting at virtual second 0.
struct CallPagerTest : fake::WorkingMode {
  CallPagerTest() { modem.Open("COM1", "COM1:2400,N,8,1"); }
};

// With the default setup the 30 s pause ends in the dial at 30, "+++++" follows 10 s later and
// "ATH" 2 s after that; the 0.5 s reply and its 2 s display end the page at 44.5, which the record
// shows as second 45.
TEST_F(CallPagerTest, WaitsDialsHangsUpAndLogs) {
  CallPager(d);
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0].line, kDial);
  EXPECT_EQ(heard[0].at, 30);
  EXPECT_EQ(heard[0].status, Line("CALLING ; 555,,,246"));
  EXPECT_EQ(heard[1].line, "+++++");
  EXPECT_EQ(heard[1].at, 40);
  EXPECT_EQ(heard[2].line, "ATH");
  EXPECT_EQ(heard[2].at, 42);
  EXPECT_EQ(StatusHistory(), (std::vector<std::string>{"Pausing For  30  Seconds",
                                                       "CALLING ; 555,,,246", "NO CARRIER"}));
  // The announcement ends its line: the cursor waits at the start of the next row.
  EXPECT_EQ(h.world.frames.front().cursorRow, 4);
  EXPECT_EQ(h.world.frames.front().cursorCol, 1);
  // Row 3 holds 3 plain cells, then the 41-cell status line in attribute 0x1E, then 36 plain cells
  // to column 80.
  EXPECT_EQ(fake::AttrRow(h.con.screen, 3, {{0x1E, 'y'}, {0x07, '.'}}),
            std::string(3, '.') + std::string(41, 'y') + std::string(36, '.'));
  EXPECT_EQ(h.world.Seconds(), 44.5);  // "NO CARRIER" at 42.5, shown for 2 s
  EXPECT_EQ(Log(), fake::kSeparator + "Pager was called on 03-05-2026 10:00:45\r\n");
  EXPECT_TRUE(modem.IsOpen());
}

// One pager delay: the value set, when the dial must go out, and the status text that announces
// the wait.
struct DelayCase {
  const char* name;
  std::int16_t delay;
  double dialAt;
  const char* announced;
};

// Lets gtest print a case by its name alone.
void PrintTo(const DelayCase& c, std::ostream* out) {
  *out << c.name;
}

class PagerDelay : public CallPagerTest, public testing::WithParamInterface<DelayCase> {};

TEST_P(PagerDelay, IsAnnouncedAndWaitedBeforeDialling) {
  d.config.Delay = GetParam().delay;
  CallPager(d);
  EXPECT_EQ(TimesOf(kDial), std::vector<double>{GetParam().dialAt});
  EXPECT_EQ(StatusHistory().front(), GetParam().announced);
}

// A negative delay dials at once like zero but is announced as given; a number without a sign gets
// a blank in its place, hence two blanks before 0 and 5.
INSTANTIATE_TEST_SUITE_P(, PagerDelay,
                         testing::Values(DelayCase{"Zero", 0, 0, "Pausing For  0  Seconds"},
                                         DelayCase{"Negative", -5, 0, "Pausing For -5  Seconds"},
                                         DelayCase{"Five", 5, 5, "Pausing For  5  Seconds"}),
                         fake::CaseName{});

// One modem answer to the hang-up, with the end time, result, dial times and record line it must
// lead to.
struct ResultCase {
  const char* name;
  std::vector<std::pair<double, std::string>> afterHangUp;  // the modem's output after each "ATH"
  double end;                                               // the first "ATH" goes at 42
  const char* result;                                       // shown, given back and kept
  std::vector<double> dials;                                // when "ATDT..." was sent
  const char* dated;                                        // the record's second line
};

void PrintTo(const ResultCase& c, std::ostream* out) {
  *out << c.name;
}

class PagerResult : public CallPagerTest, public testing::WithParamInterface<ResultCase> {};

TEST_P(PagerResult, DecidesTheRecord) {
  const ResultCase& c = GetParam();
  replies["ATH"] = c.afterHangUp;
  EXPECT_EQ(CallPager(d), c.result);
  EXPECT_EQ(d.PageResult, c.result);
  EXPECT_EQ(h.world.Seconds(), c.end);
  EXPECT_EQ(Status(), Line(c.result));
  EXPECT_EQ(TimesOf(kDial), c.dials);
  EXPECT_EQ(Log(), fake::kSeparator + c.dated + "\r\n");
}

// Times follow from the first "ATH" at 42: EchoAndOkFirst ends at 42 + 3 + 2 = 47, SplitResult at
// 44 + 2 = 46 and ResultWaitsForALineEnd at 47 + 2 = 49. A failed dial redials 30 s after its
// result: 42.5 + 30 = 72.5, then ATH at 84.5, result at 85, redial at 115, and 127.5 + 2 = 129.5.
// Giving up takes 60 s after ATH plus 2 s, so 104, and a reply at 60.5 comes too late.
INSTANTIATE_TEST_SUITE_P(
    , PagerResult,
    testing::Values(ResultCase{"NoCarrier",
                               {{0.5, "\r\nNO CARRIER\r\n"}},
                               44.5,
                               "NO CARRIER",
                               {30},
                               "Pager was called on 03-05-2026 10:00:45"},
                    // A busy or dead line is dialled three times, 30 s after each failure; then the
                    // record says that the page did not get through.
                    ResultCase{"Busy",
                               {{0.5, "\r\nBUSY\r\n"}},
                               129.5,
                               "BUSY",
                               {30, 72.5, 115},
                               "Pager NOT reached on 03-05-2026 10:02:10 (BUSY)"},
                    ResultCase{"NoDialTone",
                               {{0.5, "\r\nNO DIAL TONE\r\n"}},
                               129.5,
                               "NO DIAL TONE",
                               {30, 72.5, 115},
                               "Pager NOT reached on 03-05-2026 10:02:10 (NO DIAL TONE)"},
                    // The result that comes first in the buffer is the one.
                    ResultCase{"FirstOfTwo",
                               {{0.5, "\r\nNO CARRIER\r\nBUSY\r\n"}},
                               44.5,
                               "NO CARRIER",
                               {30},
                               "Pager was called on 03-05-2026 10:00:45"},
                    ResultCase{"EchoAndOkFirst",
                               {{0.1, "ATH\r"}, {0.2, "\r\nOK\r\n"}, {3, "\r\nNO CARRIER\r\n"}},
                               47,
                               "NO CARRIER",
                               {30},
                               "Pager was called on 03-05-2026 10:00:47"},
                    ResultCase{"SplitResult",
                               {{0.5, "\r\nNO CAR"}, {1, "RIER"}, {2, "\r\n"}},
                               46,
                               "NO CARRIER",
                               {30},
                               "Pager was called on 03-05-2026 10:00:46"},
                    ResultCase{"ResultWaitsForALineEnd",
                               {{0.5, "NO CARRIER"}, {5, "\r"}},
                               49,
                               "NO CARRIER",
                               {30},
                               "Pager was called on 03-05-2026 10:00:49"},
                    // Without a result the reading gives up after a minute: the modem did dial, so
                    // the page is recorded as made.
                    ResultCase{"LowerCaseAndNumbersGiveUp",
                               {{0.5, "\r\nno carrier\r\nbusy\r\n3\r\n"}},
                               104,
                               "NO RESULT",
                               {30},
                               "Pager was called on 03-05-2026 10:01:44"},
                    ResultCase{"SilenceGivesUp",
                               {},
                               104,
                               "NO RESULT",
                               {30},
                               "Pager was called on 03-05-2026 10:01:44"},
                    ResultCase{"LateResultIsTooLate",
                               {{60.5, "\r\nBUSY\r\n"}},
                               104,
                               "NO RESULT",
                               {30},
                               "Pager was called on 03-05-2026 10:01:44"}),
    fake::CaseName{});

// The modem's result after the n-th "ATH" is the n-th of `results`, the last one repeated.
struct RetriedPage : CallPagerTest {
  void ResultsPerDial(std::vector<std::string> results) {
    // Wraps the handler already set on the modem: the reply to each "ATH" is replaced before that
    // handler gets the line, and `dials` counts hang-ups in the lambda's own copy, staying on the
    // last result once the list runs out.
    modem.onSend = [this, results, base = modem.onSend, dials = std::size_t{0}](
                       fake::Serial& s, const std::string& line) mutable {
      if (line == "ATH") {
        replies["ATH"] = {{0.5, "\r\n" + results[std::min(dials++, results.size() - 1)] + "\r\n"}};
      }
      base(s, line);
    };
  }
};

TEST_F(RetriedPage, BusyThenClearMakesTheUsualRecordWaitsShown) {
  ResultsPerDial({"BUSY", "NO DIAL TONE", "NO CARRIER"});
  EXPECT_EQ(CallPager(d), "NO CARRIER");
  // Each redial comes 30 s after the failing result, the same dial times as the Busy case; the
  // retry status names the attempt about to come, out of 3.
  EXPECT_EQ(TimesOf(kDial), (std::vector<double>{30, 72.5, 115}));
  EXPECT_EQ(StatusHistory(),
            (std::vector<std::string>{"Pausing For  30  Seconds", "CALLING ; 555,,,246",
                                      "BUSY - again in 30 s (2 of 3)", "CALLING ; 555,,,246",
                                      "NO DIAL TONE - again in 30 s (3 of 3)",
                                      "CALLING ; 555,,,246", "NO CARRIER"}));
  // The final result decides the record, so earlier failures leave no trace in the log.
  EXPECT_EQ(Log(), fake::kSeparator + "Pager was called on 03-05-2026 10:02:10\r\n");
}

TEST_F(RetriedPage, EachFailedDialIsAnEventLastResultRecorded) {
  ResultsPerDial({"NO DIAL TONE", "BUSY"});
  EXPECT_EQ(CallPager(d), "BUSY");
  std::vector<std::string> texts;
  for (const auto& e : h.world.events) texts.push_back(e.text);
  // Every status text is an event, and the page's record comes as the last one.
  EXPECT_EQ(texts, (std::vector<std::string>{"Pausing For  30  Seconds", "CALLING ; 555,,,246",
                                             "NO DIAL TONE - again in 30 s (2 of 3)",
                                             "CALLING ; 555,,,246", "BUSY - again in 30 s (3 of 3)",
                                             "CALLING ; 555,,,246", "BUSY",
                                             "Pager NOT reached on 03-05-2026 10:02:10 (BUSY)"}));
}

// Between the dials nothing is read: keys wait for the ring watcher, rings belong to the page.
TEST_F(RetriedPage, KeysAndRingsInTheRetriesAreNotTheWatchers) {
  ResultsPerDial({"BUSY", "NO CARRIER"});
  h.world.KeyAt(50, key::kUp);
  modem.DeliverAt(55, "\r\nRING\r\n");
  modem.DeliverAt(80, "\r\nRING\r\n");  // during the second dial
  EXPECT_EQ(CallPager(d), "NO CARRIER");
  // BUSY comes at 42.5, the redial at 72.5, its ATH at 84.5 and NO CARRIER at 85, shown until 87.
  EXPECT_EQ(h.world.Seconds(), 87);
  EXPECT_EQ(modem.TakeBytes(), "") << "the rings were taken by the page";
  EXPECT_EQ(ReadKey(h.con), key::kUp);
}

TEST_F(CallPagerTest, ResultBeforeHangUpIsFoundPausesRunInFull) {
  // The failure comes right after the dial and the hang-up gets no reply, yet the result is still
  // found; each round keeps its full 10 s and 2 s waits, so redials go at 72 and 114 and the page
  // ends at 126 + 2.
  replies[kDial] = {{1, "\r\nNO DIAL TONE\r\n"}};
  replies["ATH"].clear();
  CallPager(d);
  EXPECT_EQ(TimesOf("+++++"), (std::vector<double>{40, 82, 124}));
  EXPECT_EQ(TimesOf("ATH"), (std::vector<double>{42, 84, 126}));
  EXPECT_EQ(h.world.Seconds(), 128);
  EXPECT_EQ(Status(), Line("NO DIAL TONE"));
}

TEST_F(CallPagerTest, KeysTypedDuringThePageAreLeftForTheWatcher) {
  // One key comes during the pause and one after ATH; both stay queued in order.
  h.world.KeyAt(5, key::kEsc);
  h.world.KeyAt(42.2, 'x');
  CallPager(d);
  EXPECT_EQ(h.world.Seconds(), 44.5);
  EXPECT_EQ(ReadKey(h.con), key::kEsc);
  EXPECT_EQ(ReadKey(h.con), 'x');
}

TEST_F(CallPagerTest, OutputAfterTheResultStaysForTheWatcher) {
  // The later "RING", sent at 43 while the result is shown, must still be unread when the page
  // ends.
  replies["ATH"] = {{0.5, "\r\nNO CARRIER\r\nRING\r\n"}, {1, "RING"}};
  CallPager(d);
  EXPECT_EQ(modem.TakeBytes(), "RING");
}

// The status text is cut to the status line's 41 cells: nothing runs over the window's frame, and
// nothing is left standing after the page. The event line tells the whole dial string.
TEST_F(CallPagerTest, LongNumbersAreCutToTheStatusLine) {
  d.config.PagerNumber = "1-800-555-0199,,,";
  d.config.Data = "5551234567%N####";
  // `%N` in Data is replaced by the caller's digits, and the dial string is PagerNumber followed
  // by Data; the status keeps "CALLING ; " plus 31 characters, 41 in all.
  CallPager(d, "12345678901234567890");
  const std::string dialled = "1-800-555-0199,,,555123456712345678901234567890####";
  EXPECT_EQ(TimesOf("ATDT" + dialled), std::vector<double>{30});
  EXPECT_EQ(StatusHistory()[1], "CALLING ; 1-800-555-0199,,,55512345671234");
  for (const auto& frame : h.world.frames)
    EXPECT_EQ(fake::CellsText(frame, 3, 45, 80), std::string(36, ' '));
  EXPECT_EQ(fake::CellsText(h.con.screen, 3, 4, 80), Line("NO CARRIER") + std::string(36, ' '));
  EXPECT_EQ(h.world.events[1].text, "CALLING ; " + dialled);
}

TEST_F(CallPagerTest, CallersDigitsAreDialledWhereDataHasTheMark) {
  d.config.Data = "2463%N#";
  // Only the digits of the caller's number are dialled: "(555) 123-4567;ATZ" gives 5551234567.
  CallPager(d, "(555) 123-4567;ATZ");
  EXPECT_EQ(TimesOf("ATDT555,,,24635551234567#"), std::vector<double>{30});
  EXPECT_EQ(StatusHistory()[1], "CALLING ; 555,,,24635551234567#");
  EXPECT_EQ(Log().size(), 83u) << "the record is the same";
}

TEST_F(CallPagerTest, ALogThatCannotBeWrittenFailsAfterThePage) {
  // The folder does not exist, so opening the log fails; the page still runs to its normal times
  // before the failure is raised.
  d.config.LogFile = "nofolder/Pager.log";
  EXPECT_EQ(fake::FailureOf([&] { CallPager(d); }),
            "Path not found in LogCall (nofolder/Pager.log)");
  EXPECT_EQ(TimesOf("ATH"), std::vector<double>{42});
  EXPECT_EQ(Status(), Line("NO CARRIER"));
  EXPECT_EQ(h.world.Seconds(), 44.5);
}

}  // namespace
}  // namespace zintor
