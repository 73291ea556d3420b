/*
 * Drives WaitForCalls through the fake::WorkingMode fixture. Its scripted modem answers each line
 * it hears, and its fake clock advances to each key queued with h.world.KeyAt and each chunk
 * queued with modem.DeliverAt. The tests check the port settings, the lines sent with their times
 * and what the status line and ring counter showed. They cover the answer to the init line, the
 * ways out of both waits, ring counting across split, doubled or buried RINGs, and the dial that
 * follows enough rings or an Up key.
 */
#include <gtest/gtest.h>

#include "platform/process/FatalError.h"
#include "tests/unit/WorkingMode.h"

namespace zintor {
namespace {

using fake::kDial;
using fake::kWaiting;

using WaitForCallsTest = fake::WorkingMode;

// The resting text the status line holds after leaving, with its eight leading blanks and its
// trailing blanks trimmed as StatusHistory does.
constexpr const char* kIdle = "        IDLE";

TEST_F(WaitForCallsTest, OpensPortSendsInitWaitsForRingsTillEsc) {
  h.world.KeyAt(3, key::kEsc);
  WaitForCalls(d);
  EXPECT_EQ(modem.port, "COM1");
  EXPECT_EQ(modem.options, "COM1:2400,N,8,1");
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].at, 0);
  EXPECT_EQ(heard[0].line, "ATZ");
  EXPECT_EQ(heard[0].status, Line("Sending;ATZ"));
  EXPECT_EQ(heard[0].counter, " 0 ");
  // Cleared for the second after the "OK", then the waiting text until Esc.
  EXPECT_EQ(StatusHistory(), (std::vector<std::string>{"Sending;ATZ", "", kWaiting, kIdle}));
  EXPECT_EQ(Status(), d.StatusText);
  EXPECT_EQ(h.world.Seconds(), 3);
  EXPECT_FALSE(modem.IsOpen());
  EXPECT_EQ(modem.closes, 1);
  // Row 3 has 3 + 41 + 36 = 80 cells: only the status line's 41 cells, columns 4 to 44, carry
  // attribute 0x1E.
  EXPECT_EQ(fake::AttrRow(h.con.screen, 3, {{0x1E, 'y'}, {0x07, '.'}}),
            std::string(3, '.') + std::string(41, 'y') + std::string(36, '.'));
  // Columns 6 to 8 of row 8 are the ring counter's three cells, the same cells Counter() reads.
  EXPECT_EQ(fake::AttrRow(h.con.screen, 8, {{0x1E, 'y'}, {0x07, '.'}}).substr(0, 10), ".....yyy..");
  EXPECT_FALSE(h.con.screen.cursorVisible);
}

TEST_F(WaitForCallsTest, TheReadySecondStartsWhenTheOkArrives) {
  // The OK now comes at 0.3 s instead of 0.05 s, so the pause that follows it starts later.
  replies["ATZ"] = {{0.05, "ATZ\r"}, {0.3, "\r\nOK\r\n"}};
  h.world.KeyAt(1, key::kEsc);  // read first in the ring wait, after the second's pause
  WaitForCalls(d);
  // The time is 0.3 s for the OK plus the one-second pause. The Esc due at 1 s is only taken once
  // the ring wait starts, so the clock stops at 1.3 and not at 1.
  EXPECT_EQ(h.world.Seconds(), 1.3);
  EXPECT_EQ(Status(), d.StatusText);
}

struct InitCase {
  const char* name;
  // Times are relative to the moment ATZ is heard.
  std::vector<std::string> chunks;  // arriving 0.1 s apart from 0.1 s on
  std::vector<std::string> shown;   // the status line's texts
};

class InitAnswer : public fake::WorkingMode, public testing::WithParamInterface<InitCase> {};

TEST_P(InitAnswer, OkIsFoundBeforeError) {
  replies["ATZ"].clear();
  double at = 0;
  // at += 0.1 gives 0.1, 0.2, 0.3 and so on, so a single chunk arrives at 0.1 s.
  for (const auto& chunk : GetParam().chunks) replies["ATZ"].push_back({at += 0.1, chunk});
  // The Esc at 10 s ends whichever wait is still running, so every case returns.
  h.world.KeyAt(10, key::kEsc);
  WaitForCalls(d);
  EXPECT_EQ(StatusHistory(), GetParam().shown);
}

const std::vector<std::string> kAccepted = {"Sending;ATZ", "", kWaiting, kIdle};
const std::vector<std::string> kRejected = {"Sending;ATZ", "ATZ CASUED AN ERROR", kIdle};
// Neither OK nor ERROR was recognised, and the Esc leaves the status line as it was, as in the Esc
// test below.
const std::vector<std::string> kNoAnswer = {"Sending;ATZ"};

// An OK counts when it is split across chunks, buried in other text ("BROKEN") or sent after an
// ERROR in the same chunk. A lower-case "ok" and numeric codes count as nothing.
INSTANTIATE_TEST_SUITE_P(
    , InitAnswer,
    testing::Values(InitCase{"EchoThenOk", {"ATZ\r", "\r\nOK\r\n"}, kAccepted},
                    InitCase{"ErrorAndOkTogether", {"\r\nERROR\r\nOK\r\n"}, kAccepted},
                    InitCase{"SplitOk", {"O", "K"}, kAccepted},
                    InitCase{"InsideLongerText", {"BROKEN"}, kAccepted},
                    InitCase{"SplitError", {"\r\nERR", "OR\r\n"}, kRejected},
                    InitCase{"LowerCaseAndNumbers", {"ok\r\n", "0\r", "4\r"}, kNoAnswer}),
    fake::CaseName{});

TEST_F(WaitForCallsTest, ErrorRingsTheBellForFourSecondsPortOpen) {
  replies["ATZ"] = {{0.1, "ATZ\r\r\nERROR\r\n"}};
  WaitForCalls(d);
  EXPECT_EQ(h.world.bells, 1);
  EXPECT_EQ(StatusHistory(),
            (std::vector<std::string>{"Sending;ATZ", "ATZ CASUED AN ERROR", kIdle}));
  EXPECT_EQ(Status(), d.StatusText);
  // The time is 0.1 s for the reply plus four seconds of bell. With no key queued, the call
  // returns with the port still open.
  EXPECT_EQ(h.world.Seconds(), 4.1);
  EXPECT_TRUE(modem.IsOpen());
  EXPECT_EQ(modem.closes, 0);
}

TEST_F(WaitForCallsTest, OnlyEscLeavesTheInitialisationWait) {
  replies["ATZ"].clear();  // a modem that never answers
  // Alt-Q and Up both act in the ring wait, but here neither one ends the initialisation wait.
  h.world.KeyAt(1, key::kAltQ);
  h.world.KeyAt(2, key::kUp);
  h.world.KeyAt(3, key::kEsc);
  WaitForCalls(d);
  EXPECT_FALSE(modem.IsOpen());
  EXPECT_EQ(h.world.Seconds(), 5);  // two seconds' pause after closing
  EXPECT_EQ(Status(), Line("Sending;ATZ"));
  EXPECT_EQ(Counter(), " 0 ");
  // Only ATZ was sent, and the counter was never changed.
  EXPECT_EQ(heard.size(), 1u);
}

TEST_F(WaitForCallsTest, AFullLengthInitFitsTheStatusLine) {
  d.config.Init = "ATS0=0Q0V1E1X4&C1";
  replies[d.config.Init] = {{0.1, "ERROR"}};
  WaitForCalls(d);
  const auto history = StatusHistory();
  // At 25 and 33 characters, both texts fit in the 41 cells without being cut.
  EXPECT_EQ(history[0], "Sending;ATS0=0Q0V1E1X4&C1");
  EXPECT_EQ(history[1], "ATS0=0Q0V1E1X4&C1 CASUED AN ERROR");
}

TEST_F(WaitForCallsTest, NothingChangesBeforeThePortIsOpen) {
  modem.openError = MakeError(err::kDeviceTimeout, "COM1");
  const ScreenImage before = h.con.screen;
  EXPECT_EQ(fake::FailureOf([&] { WaitForCalls(d); }), "Device timeout in WaitForCalls (COM1)");
  // A failed open leaves every screen cell untouched and sends nothing.
  EXPECT_EQ(h.con.screen.cells, before.cells);
  EXPECT_TRUE(heard.empty());
}

TEST_F(WaitForCallsTest, APortFailureInTheRingWaitIsNotCaught) {
  modem.takeError = MakeError(err::kDeviceIoError, "COM1");
  // The take fails at 5 s, the same moment a RING is due, and the error comes out of WaitForCalls
  // unchanged.
  modem.failAt = 5;
  modem.DeliverAt(5, "RING");
  EXPECT_EQ(fake::FailureOf([&] { WaitForCalls(d); }), "Device I/O error in WaitForCalls (COM1)");
}

TEST_F(WaitForCallsTest, WhatCameWithTheOkIsDropped) {
  replies["ATZ"] = {{0.05, "OK\r\nRING\r\n"}};
  d.RingsNeeded = 1;
  // This later byte gives the ring wait something to read. The RING that came in the OK's chunk
  // still does not count.
  modem.DeliverAt(3, "\r\n");
  h.world.KeyAt(4, key::kEsc);
  WaitForCalls(d);
  EXPECT_EQ(Counter(), " 0 ");
  EXPECT_TRUE(TimesOf(kDial).empty());
}

TEST_F(WaitForCallsTest, SplitRingCountsOnceAndTheNextOnceMore) {
  d.RingsNeeded = 3;
  modem.DeliverAt(2, "\r\nRI");
  modem.DeliverAt(3, "NG\r\n");
  modem.DeliverAt(4, "\r\nRING\r\n");
  modem.DeliverAt(5, "\r\n");
  h.world.KeyAt(6, key::kEsc);
  WaitForCalls(d);
  // The halves at 2 s and 3 s make one ring, and the RING at 4 s makes the second, so three needed
  // are never reached.
  EXPECT_EQ(Counter(), " 2 ");
  EXPECT_TRUE(TimesOf(kDial).empty());
}

TEST_F(WaitForCallsTest, SecondRingOfAChunkWaitsForTheNextByte) {
  modem.DeliverAt(2, "\r\nRING\r\n\r\nRING\r\n");
  modem.DeliverAt(5, "x");
  h.world.KeyAt(100, key::kEsc);
  WaitForCalls(d);
  // The byte at 5 s lets the chunk's second RING count, and the dial follows 30 s later at 35.
  EXPECT_EQ(TimesOf(kDial), std::vector<double>{35});
  EXPECT_EQ(heard[1].counter, " 2 ");
  // After the page the counter is back to 0.
  EXPECT_EQ(Counter(), " 0 ");
}

TEST_F(WaitForCallsTest, OneRingNeededPagesEveryRingFromZero) {
  d.RingsNeeded = 1;
  modem.DeliverAt(2, "\r\nRING\r\n");
  modem.DeliverAt(60, "\r\nRING\r\n");
  h.world.KeyAt(100, key::kEsc);
  WaitForCalls(d);
  // Each ring pages on its own: 2 + 30 and 60 + 30.
  EXPECT_EQ(TimesOf(kDial), (std::vector<double>{32, 90}));
  for (const auto& x : heard) {
    if (x.line == kDial) {
      EXPECT_EQ(x.counter, " 1 ");
    }
  }
  EXPECT_EQ(Counter(), " 0 ");
  const auto history = StatusHistory();
  EXPECT_EQ(history[history.size() - 3], "NO CARRIER");
  EXPECT_EQ(history[history.size() - 2], kWaiting);  // written over the shorter text
  // Each of the two pages adds 83 bytes to Pager.log.
  EXPECT_EQ(Log().size(), 2 * 83u);
}

TEST_F(WaitForCallsTest, UpArrowPagesAtOnceAndLeavesTheCount) {
  modem.DeliverAt(2, "\r\nRING\r\n");
  h.world.KeyAt(3, key::kUp);
  modem.DeliverAt(50, "\r\nRING\r\n");
  h.world.KeyAt(200, key::kEsc);
  WaitForCalls(d);
  // Up at 3 s starts a page with one ring counted, dialling at 33. The ring at 50 s then makes the
  // count 2, the kept 1 plus one more, and dials at 80.
  EXPECT_EQ(TimesOf(kDial), (std::vector<double>{33, 80}));
  EXPECT_EQ(heard[1].counter, " 1 ");
  EXPECT_EQ(heard[4].line, kDial);
  EXPECT_EQ(heard[4].counter, " 2 ");
  EXPECT_EQ(Counter(), " 0 ");
  const auto history = StatusHistory();
  // The waiting text comes back after each page.
  EXPECT_EQ(std::count(history.begin(), history.end(), kWaiting), 3);
}

struct LeaveCase {
  const char* name;
  KeyCode key;
};

class LeaveRingWait : public fake::WorkingMode, public testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveRingWait, ShowsTheRestingTextAndClosesThePort) {
  modem.DeliverAt(2, "\r\nRING\r\n");
  h.world.KeyAt(5, GetParam().key);
  WaitForCalls(d);
  // Unlike Esc in the initialisation wait, leaving here adds no pause: the clock stops at the
  // key's own 5 s.
  EXPECT_EQ(h.world.Seconds(), 5);
  EXPECT_EQ(Status(), d.StatusText);
  // The ring at 2 s stays on the counter after leaving.
  EXPECT_EQ(Counter(), " 1 ");
  EXPECT_FALSE(modem.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(, LeaveRingWait,
                         testing::Values(LeaveCase{"Esc", key::kEsc},
                                         LeaveCase{"AltQ", key::kAltQ}),
                         fake::CaseName{});

TEST_F(WaitForCallsTest, AKeyIsReadBeforeTheBytesOfTheSamePass) {
  d.RingsNeeded = 1;
  modem.DeliverAt(5, "RING");
  // Key and RING are both due at 5 s. The key is taken first, so the ring is never counted.
  h.world.KeyAt(5, key::kEsc);
  WaitForCalls(d);
  EXPECT_EQ(Counter(), " 0 ");
  EXPECT_TRUE(TimesOf(kDial).empty());
}

TEST_F(WaitForCallsTest, RingsInAPageAreItsOwnLaterOnesCount) {
  modem.DeliverAt(2, "\r\nRING\r\n");
  modem.DeliverAt(3, "\r\nRING\r\n");
  modem.DeliverAt(10, "\r\nRING\r\n");  // during the delay
  modem.DeliverAt(40, "\r\nRING\r\n");  // while dialling
  modem.DeliverAt(46, "\r\nRING\r\n");  // after the result, in the last pause
  h.world.KeyAt(60, key::kEsc);
  WaitForCalls(d);
  // The rings at 2 s and 3 s start the one page, dialling at 3 + 30. The rings queued during the
  // page start no second dial.
  EXPECT_EQ(TimesOf(kDial), std::vector<double>{33});
  EXPECT_EQ(TimesOf("ATH"), std::vector<double>{45});
  EXPECT_EQ(Counter(), " 1 ");
}

TEST_F(WaitForCallsTest, AFloodOfBytesDoesNotHideARing) {
  d.RingsNeeded = 3;
  const std::string junk(64 * 1024, 'x');
  // 32 chunks of 64 KiB, 2 MiB in all, arrive 10 ms apart from 2 s, before the split RING at 3 s
  // and 4 s.
  for (int i = 0; i < 32; ++i) modem.DeliverAt(2 + i * 0.01, junk);
  modem.DeliverAt(3, junk + "RI");
  modem.DeliverAt(4, "NG" + junk);
  modem.DeliverAt(5, junk + "RING" + junk + "RING" + junk);
  for (int i = 0; i < 3; ++i) modem.DeliverAt(6 + i, "x");
  h.world.KeyAt(10, key::kEsc);
  WaitForCalls(d);
  EXPECT_EQ(TimesOf(kDial), std::vector<double>{36});  // the third ring waits for the next byte
  EXPECT_EQ(Counter(), " 0 ");
}

}  // namespace
}  // namespace zintor
