#include <gtest/gtest.h>

#include "tests/unit/WorkingMode.h"
#include "toolkit/ReadKey.h"

namespace zintor {
namespace {

using fake::kDial;

// A page placed directly, on an open line, starting at virtual second 0.
struct CallPagerTest : fake::WorkingMode {
  CallPagerTest() { modem.Open("COM1", "COM1:2400,N,8,1"); }
};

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
  EXPECT_EQ(fake::AttrRow(h.con.screen, 3, {{0x1E, 'y'}, {0x07, '.'}}),
            std::string(3, '.') + std::string(41, 'y') + std::string(36, '.'));
  EXPECT_EQ(h.world.Seconds(), 44.5);  // "NO CARRIER" at 42.5, shown for 2 s
  EXPECT_EQ(Log(), fake::kSeparator + "Pager was called on 03-05-2026 10:00:45\r\n");
  EXPECT_TRUE(modem.IsOpen());
}

struct DelayCase {
  const char* name;
  std::int16_t delay;
  double dialAt;
  const char* announced;
};

class PagerDelay : public CallPagerTest, public testing::WithParamInterface<DelayCase> {};

TEST_P(PagerDelay, IsAnnouncedAndWaitedBeforeDialling) {
  d.config.Delay = GetParam().delay;
  CallPager(d);
  EXPECT_EQ(TimesOf(kDial), std::vector<double>{GetParam().dialAt});
  EXPECT_EQ(StatusHistory().front(), GetParam().announced);
}

INSTANTIATE_TEST_SUITE_P(, PagerDelay,
                         testing::Values(DelayCase{"Zero", 0, 0, "Pausing For  0  Seconds"},
                                         DelayCase{"Negative", -5, 0, "Pausing For -5  Seconds"},
                                         DelayCase{"Five", 5, 5, "Pausing For  5  Seconds"}),
                         fake::CaseName{});

struct ResultCase {
  const char* name;
  std::vector<std::pair<double, std::string>> afterHangUp;  // the modem's output after "ATH"
  double end;                                               // "ATH" goes at 42
};

class PagerResult : public CallPagerTest, public testing::WithParamInterface<ResultCase> {};

TEST_P(PagerResult, EndsAsNoCarrier) {
  replies["ATH"] = GetParam().afterHangUp;
  CallPager(d);
  EXPECT_EQ(h.world.Seconds(), GetParam().end);
  EXPECT_EQ(Status(), Line("NO CARRIER"));
  EXPECT_EQ(Log().size(), 83u);
}

INSTANTIATE_TEST_SUITE_P(
    , PagerResult,
    testing::Values(
        ResultCase{"NoCarrier", {{0.5, "\r\nNO CARRIER\r\n"}}, 44.5},
        ResultCase{"Busy", {{0.5, "\r\nBUSY\r\n"}}, 44.5},
        ResultCase{"NoDialTone", {{0.5, "\r\nNO DIAL TONE\r\n"}}, 44.5},
        ResultCase{
            "EchoAndOkFirst", {{0.1, "ATH\r"}, {0.2, "\r\nOK\r\n"}, {3, "\r\nBUSY\r\n"}}, 47},
        ResultCase{"SplitResult", {{0.5, "\r\nNO CAR"}, {1, "RIER"}, {2, "\r\n"}}, 46},
        ResultCase{"ResultWaitsForALineEnd", {{0.5, "NO CARRIER"}, {5, "\r"}}, 49},
        // Without a result the reading gives up after a minute and goes on as if one had come.
        ResultCase{"LowerCaseAndNumbersGiveUp", {{0.5, "\r\nno carrier\r\n3\r\n"}}, 104},
        ResultCase{"SilenceGivesUp", {}, 104},
        ResultCase{"LateResultIsTooLate", {{60.5, "\r\nNO CARRIER\r\n"}}, 104}),
    fake::CaseName{});

TEST_F(CallPagerTest, ResultBeforeHangUpIsFoundPausesRunInFull) {
  replies[kDial] = {{1, "\r\nNO DIAL TONE\r\n"}};
  replies["ATH"].clear();
  CallPager(d);
  EXPECT_EQ(TimesOf("+++++"), std::vector<double>{40});
  EXPECT_EQ(TimesOf("ATH"), std::vector<double>{42});
  EXPECT_EQ(h.world.Seconds(), 44);
  EXPECT_EQ(Status(), Line("NO CARRIER"));
}

TEST_F(CallPagerTest, KeysTypedDuringThePageAreLeftForTheWatcher) {
  h.world.KeyAt(5, key::kEsc);
  h.world.KeyAt(42.2, 'x');
  CallPager(d);
  EXPECT_EQ(h.world.Seconds(), 44.5);
  EXPECT_EQ(ReadKey(h.con), key::kEsc);
  EXPECT_EQ(ReadKey(h.con), 'x');
}

TEST_F(CallPagerTest, OutputAfterTheResultStaysForTheWatcher) {
  replies["ATH"] = {{0.5, "\r\nNO CARRIER\r\nRING\r\n"}, {1, "RING"}};
  CallPager(d);
  EXPECT_EQ(modem.TakeBytes(), "RING");
}

TEST_F(CallPagerTest, LongNumbersRunPastTheStatusLine) {
  d.config.PagerNumber = "1-800-555-0199,,,";
  d.config.Data = "5551234567#######";
  CallPager(d);
  EXPECT_EQ(TimesOf("ATDT1-800-555-0199,,,5551234567#######"), std::vector<double>{30});
  EXPECT_EQ(StatusHistory()[1], "CALLING ; 1-800-555-0199,,,5551234567####");
  // Clearing covers 41 cells: what ran past them stays.
  EXPECT_EQ(fake::CellsText(h.con.screen, 3, 4, 47), Line("NO CARRIER") + "###");
}

TEST_F(CallPagerTest, CallersDigitsAreDialledWhereDataHasTheMark) {
  d.config.Data = "2463%N#";
  CallPager(d, "(555) 123-4567;ATZ");
  EXPECT_EQ(TimesOf("ATDT555,,,24635551234567#"), std::vector<double>{30});
  EXPECT_EQ(StatusHistory()[1], "CALLING ; 555,,,24635551234567#");
  EXPECT_EQ(Log().size(), 83u) << "the record is the same";
}

TEST_F(CallPagerTest, ALogThatCannotBeWrittenFailsAfterThePage) {
  d.config.LogFile = "nofolder/Pager.log";
  EXPECT_EQ(fake::FailureOf([&] { CallPager(d); }),
            "Path not found in LogCall (nofolder/Pager.log)");
  EXPECT_EQ(TimesOf("ATH"), std::vector<double>{42});
  EXPECT_EQ(Status(), Line("NO CARRIER"));
  EXPECT_EQ(h.world.Seconds(), 44.5);
}

}  // namespace
}  // namespace zintor
