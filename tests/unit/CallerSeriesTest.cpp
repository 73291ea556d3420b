// The caller named by the modem's caller-ID block in the ring wait: dialled where the Data setting
// holds "%N", named on the ring's event line, and forgotten once a page ends or the user leaves.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/unit/WorkingMode.h"

namespace zintor {
namespace {

const std::string kRing = "\r\nRING\r\n";
const std::string kBlock =
    "\r\nDATE = 0305\r\nTIME = 1000\r\nNMBR = 5551234\r\nNAME = JOHN DOE\r\n";

struct CallerWatch : fake::WorkingMode {
  // The dial commands the modem heard, with their times.
  std::vector<std::pair<double, std::string>> Dials() const {
    std::vector<std::pair<double, std::string>> dials;
    for (const auto& x : heard)
      if (x.line.rfind("ATDT", 0) == 0) dials.emplace_back(x.at, x.line);
    return dials;
  }
  // The event lines of the rings counted.
  std::vector<std::string> RingLines() const {
    std::vector<std::string> lines;
    for (const auto& e : h.world.events)
      if (e.text.rfind("RINGS", 0) == 0) lines.push_back(e.text);
    return lines;
  }
};

struct SeriesCase {
  const char* name;
  std::string data;                // the Data setting
  std::vector<std::string> after;  // the chunks after the first ring, 0.5 s apart from 3 s on
  const char* dial;
  const char* secondRing;  // the second ring's event line
};

class CallerSeries : public CallerWatch, public testing::WithParamInterface<SeriesCase> {};

TEST_P(CallerSeries, DialsDigits) {
  const SeriesCase& c = GetParam();
  d.config.Data = c.data;
  modem.DeliverAt(2, kRing);
  double at = 2.5;
  for (const auto& chunk : c.after) modem.DeliverAt(at += 0.5, chunk);
  h.world.KeyAt(100, key::kEsc);
  WaitForCalls(d);
  // The page starts at the second ring: a block is no ring, and a ring beside it is one.
  ASSERT_EQ(Dials(), (std::vector<std::pair<double, std::string>>{{at + 30, c.dial}}));
  EXPECT_EQ(heard[1].counter, " 2 ");
  EXPECT_EQ(heard[1].status, Line("CALLING ; " + std::string(c.dial).substr(4)));
  EXPECT_EQ(RingLines(), (std::vector<std::string>{"RINGS 1 of 2", c.secondRing}));
  EXPECT_EQ(Counter(), " 0 ");
}

INSTANTIATE_TEST_SUITE_P(
    , CallerSeries,
    testing::Values(
        SeriesCase{"Number",
                   "2463%N",
                   {kBlock, kRing},
                   "ATDT555,,,24635551234",
                   "RINGS 2 of 2 from 5551234 JOHN DOE"},
        SeriesCase{"WithoutBlanks",
                   "2463%N",
                   {"\r\nDATE=0305\r\nTIME=1000\r\nNMBR=5551234\r\n", kRing},
                   "ATDT555,,,24635551234",
                   "RINGS 2 of 2 from 5551234"},
        SeriesCase{"SplitAcrossChunks",
                   "2463%N",
                   {"\r\nDATE = 03", "05\r\nNMBR = 555", "1234\r", "\nNAME = JO",
                    "HN DOE\r\n\r\nRI", "NG\r\n"},
                   "ATDT555,,,24635551234",
                   "RINGS 2 of 2 from 5551234 JOHN DOE"},
        SeriesCase{"BlockAndRingInOneChunk",
                   "%N",
                   {kBlock + kRing},
                   "ATDT555,,,5551234",
                   "RINGS 2 of 2 from 5551234 JOHN DOE"},
        SeriesCase{"RingInsideTheBlock",
                   "%N",
                   {"\r\nDATE = 0305\r\nNMBR = 5551234" + kRing + "NAME = JOHN DOE\r\n"},
                   "ATDT555,,,5551234",
                   "RINGS 2 of 2 from 5551234 JOHN DOE"},
        SeriesCase{"RingInTheCallersName",
                   "%N",
                   {"\r\nNMBR = 5551234\r\nNAME = RINGO STARR\r\n", kRing},
                   "ATDT555,,,5551234",
                   "RINGS 2 of 2 from 5551234 RINGO STARR"},
        SeriesCase{"Private",
                   "2463%N",
                   {"\r\nDATE = 0305\r\nTIME = 1000\r\nNMBR = P\r\nNAME = P\r\n", kRing},
                   "ATDT555,,,2463",
                   "RINGS 2 of 2 from a private number"},
        SeriesCase{"OutOfArea",
                   "2463%N",
                   {"\r\nNMBR=O\r\n", kRing},
                   "ATDT555,,,2463",
                   "RINGS 2 of 2 from a number out of the area"},
        SeriesCase{"CommandForANumber",
                   "2463%N",
                   {"\r\nNMBR = ;ATZ\r\n", kRing},
                   "ATDT555,,,2463",
                   "RINGS 2 of 2 from ;ATZ"},
        SeriesCase{"DigitsThenACommand",
                   "2463%N",
                   {"\r\nNMBR = 5551234;ATH\r\n", kRing},
                   "ATDT555,,,24635551234",
                   "RINGS 2 of 2 from 5551234;ATH"},
        SeriesCase{"WithoutTheMarkTheSettingStands",
                   "2463",
                   {kBlock, kRing},
                   "ATDT555,,,2463",
                   "RINGS 2 of 2 from 5551234 JOHN DOE"},
        SeriesCase{"NoBlock", "2463%N", {kRing}, "ATDT555,,,2463", "RINGS 2 of 2"},
        // A line recognised as caller ID is no ring, whatever it holds.
        SeriesCase{"RingInAZyxelName",
                   "%N",
                   {"\r\nCALLER NUMBER: 5551234\r\nCALLER NAME: BRING IT ON\r\n", kRing},
                   "ATDT555,,,5551234",
                   "RINGS 2 of 2 from 5551234 BRING IT ON"},
        SeriesCase{"RingInAClipName",
                   "%N",
                   {"\r\n+CLIP: \"5551234\",129,,,\"SPRINGFIELD\",0\r\n", kRing},
                   "ATDT555,,,5551234",
                   "RINGS 2 of 2 from 5551234 SPRINGFIELD"},
        SeriesCase{"CarriageReturnInAName",
                   "%N",
                   {"\r\nNMBR = 5551234\r\nNAME = JOHN\rRINGO\r\n", kRing},
                   "ATDT555,,,5551234",
                   "RINGS 2 of 2 from 5551234 JOHN?RINGO"},
        // A ring that names the caller is one ring.
        SeriesCase{"RingThatNamesTheCaller",
                   "%N",
                   {"\r\nRING;5551234;35655023\r\n"},
                   "ATDT555,,,5551234",
                   "RINGS 2 of 2 from 5551234 to 35655023"},
        SeriesCase{"LongNumberLine",
                   "%N",
                   {"\r\nNMBR = " + std::string(200, '7') + "\r\n", kRing},
                   "ATDT555,,,77777777777777777777",
                   "RINGS 2 of 2 from 77777777777777777777777777777777"},
        SeriesCase{
            "UnformattedMessage",
            "2463%N",
            {"\r\n801D0108313231333037343502073535353132333407084A4F484E20444F451B\r\n", kRing},
            "ATDT555,,,24635551234",
            "RINGS 2 of 2 from 5551234 JOHN DOE"},
        SeriesCase{"UnformattedFailingItsCheck",
                   "2463%N",
                   {"\r\n040F313231333037343535353531323334EE\r\n", kRing},
                   "ATDT555,,,2463",
                   "RINGS 2 of 2 (a caller-ID message failed its check and was ignored)"}),
    fake::CaseName{});

struct ForgetCase {
  const char* name;
  std::int16_t ringsNeeded;
  std::vector<std::pair<double, std::string>> modemAt;
  std::vector<std::pair<double, KeyCode>> keys;
  int runs;  // times the ring wait is entered
  std::vector<std::pair<double, std::string>> dials;
};

class CallerForgotten : public CallerWatch, public testing::WithParamInterface<ForgetCase> {};

TEST_P(CallerForgotten, AfterPageOrLeave) {
  const ForgetCase& c = GetParam();
  d.config.Data = "2463%N";
  d.RingsNeeded = c.ringsNeeded;
  for (const auto& [at, bytes] : c.modemAt) modem.DeliverAt(at, bytes);
  for (const auto& [at, key] : c.keys) h.world.KeyAt(at, key);
  for (int i = 0; i < c.runs; ++i) WaitForCalls(d);
  EXPECT_EQ(Dials(), c.dials);
}

INSTANTIATE_TEST_SUITE_P(
    , CallerForgotten,
    testing::Values(
        ForgetCase{"AfterAPageByRings",
                   2,
                   {{2, kRing}, {3, kBlock}, {5, kRing}, {60, kRing}, {62, kRing}},
                   {{200, key::kEsc}},
                   1,
                   {{35, "ATDT555,,,24635551234"}, {92, "ATDT555,,,2463"}}},
        // The Up arrow pages for the caller of the rings so far; the count goes on.
        ForgetCase{"AfterAPageByTheUpArrow",
                   2,
                   {{2, kRing}, {3, kBlock}, {60, kRing}},
                   {{4, key::kUp}, {200, key::kEsc}},
                   1,
                   {{34, "ATDT555,,,24635551234"}, {90, "ATDT555,,,2463"}}},
        ForgetCase{"AfterLeaving",
                   2,
                   {{2, kRing}, {3, kBlock}},
                   {{4, key::kEsc}, {10, key::kUp}, {100, key::kEsc}},
                   2,
                   {{40, "ATDT555,,,2463"}}},
        // No ring for 10 s ends the series: the next call pages without the last one's caller;
        // the ring count goes on as ever.
        ForgetCase{"TenSecondsWithoutARing",
                   2,
                   {{2, kRing}, {3, kBlock}, {23, kRing}},
                   {{200, key::kEsc}},
                   1,
                   {{53, "ATDT555,,,2463"}}},
        ForgetCase{"NotWhileTheRingsGoOn",
                   3,
                   {{2, kRing}, {3, kBlock}, {11, kRing}, {20, kRing}},
                   {{200, key::kEsc}},
                   1,
                   {{50, "ATDT555,,,24635551234"}}},
        ForgetCase{
            "KeepsTheNextCallsBlock",
            2,
            {{2, kRing}, {3, kBlock}, {30, "\r\nNMBR = 5559876\r\n"}, {30.5, kRing}, {36, kRing}},
            {{200, key::kEsc}},
            1,
            {{60.5, "ATDT555,,,24635559876"}}},
        ForgetCase{"BeforeAPageByTheUpArrow",
                   2,
                   {{2, kRing}, {3, kBlock}},
                   {{14, key::kUp}, {200, key::kEsc}},
                   1,
                   {{44, "ATDT555,,,2463"}}},
        // A block that comes while a page runs is taken by the page, never read as a caller.
        ForgetCase{"ABlockDuringAPage",
                   1,
                   {{2, kRing}, {10, kBlock}, {60, kRing}},
                   {{200, key::kEsc}},
                   1,
                   {{32, "ATDT555,,,2463"}, {90, "ATDT555,,,2463"}}}),
    fake::CaseName{});

}  // namespace
}  // namespace zintor
