// The dispatcher's event lines: what the status line receives, each ring counted, each page
// logged and the fatal report, in order; nothing of the title screen, the windows or the menu.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/unit/WorkingMode.h"

namespace zintor {
namespace fake {
void PrintTo(const World::Event& e, std::ostream* out) {
  *out << e.at << " s: " << testing::PrintToString(e.text);
}
}  // namespace fake

namespace {

using fake::kWaiting;
using Event = fake::World::Event;

std::string Settings(const std::string& pagerNumber = "555,,,", const std::string& data = "246") {
  return "COM1\r\n2400\r\n" + pagerNumber + "\r\n" + data + "\r\nPager.log\r\n 5 \r\nATZ\r\n";
}

struct EventLines : fake::WorkingMode {
  // Without a keyboard the modem is looked after every 10 minutes: the script ends before that.
  EventLines() { h.world.scriptEndsAt = 300; }

  // The whole run from the command line: true when it ended by itself, false when it was still
  // waiting once the script had nothing more to bring (a run that only a signal would end).
  bool Run(const std::string& commandLine) {
    try {
      RunDispatcher(d, commandLine);
    } catch (const fake::ScriptEnded&) {
      return false;
    }
    return true;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& e : h.world.events) texts.push_back(e.text);
    return texts;
  }
};

TEST_F(EventLines, AWholePageWithoutATerminal) {
  files.Write("pager.dat", Settings());
  h.world.interactive = false;
  modem.DeliverAt(5, "\r\nRING\r\n");
  modem.DeliverAt(8, "\r\nRING\r\n");
  EXPECT_FALSE(Run("/W /R2"));
  EXPECT_EQ(h.world.events,
            (std::vector<Event>{
                {0, "Sending;ATZ"},
                {1.05, kWaiting},
                {5, "RINGS 1 of 2"},
                {8, "RINGS 2 of 2"},
                {8, "Pausing For  5  Seconds"},
                {13, "CALLING ; 555,,,246"},
                {25.5, "NO CARRIER"},
                // stamped with the record's own instant
                {28, "Pager was called on 03-05-2026 10:00:28", EventLevel::kNotice},
                {27.5, kWaiting},
            }));
  // The page's line is the record's own.
  EXPECT_EQ(Log(), fake::kSeparator + "Pager was called on 03-05-2026 10:00:28\r\n");
}

TEST_F(EventLines, ARefusedInitialisationWithoutAKeyboardEndsTheRunAsAFailure) {
  files.Write("pager.dat", Settings());
  h.world.interactive = false;
  replies["ATZ"] = {{0.05, "\r\nERROR\r\n"}};
  EXPECT_EQ(RunDispatcher(d, "/W"), 1);
  EXPECT_FALSE(h.world.serial.IsOpen());
}

// The journal's level of each line: a problem with the modem's initialisation is a warning, a
// page made and logged a notice (above), the fatal report an error, everything else information.
TEST_F(EventLines, AnInitialisationProblemIsAWarning) {
  const auto levels = [&] {
    std::vector<std::pair<std::string, EventLevel>> got;
    for (const auto& e : h.world.events) got.emplace_back(e.text, e.level);
    return got;
  };
  using L = EventLevel;
  files.Write("pager.dat", Settings());
  h.world.interactive = false;
  replies["ATZ"] = {{0.05, "\r\nERROR\r\n"}};
  EXPECT_EQ(RunDispatcher(d, "/W"), 1);
  EXPECT_EQ(
      levels(),
      (std::vector<std::pair<std::string, EventLevel>>{
          {"Sending;ATZ", L::kInfo},
          {"ATZ CASUED AN ERROR", L::kWarning},
          {"IDLE", L::kInfo},
          {"Stopped waiting for calls, and no keyboard can reach the menu: ending", L::kWarning}}));
}

TEST_F(EventLines, TheFatalReportIsAnError) {
  h.world.interactive = false;
  EXPECT_EQ(RunDispatcher(d, "/W"), 1);
  EXPECT_EQ(
      h.world.events,
      (std::vector<Event>{{0, "File not found in LoadConfig (PAGER.DAT)", EventLevel::kError}}));
}

// The service manager hears the status line's texts, that zintor is ready once it waits for
// rings, that it is alive at the watchdog's pace whenever the ring wait is idle (not during a
// page), and that it stops.
TEST_F(EventLines, TheServiceManagerHearsReadyStatusAliveAndStopping) {
  files.Write("pager.dat", Settings());
  h.world.aliveEvery = std::chrono::seconds(10);
  modem.DeliverAt(5, "\r\nRING\r\n");
  modem.DeliverAt(8, "\r\nRING\r\n");
  h.world.KeyAt(50, key::kEsc);
  h.world.KeyAt(51, 'q');
  EXPECT_TRUE(Run("/W /R2"));
  EXPECT_EQ(h.world.notices, (std::vector<Event>{
                                 {0, "STATUS=Sending;ATZ"},
                                 {1.05, "STATUS=" + std::string(kWaiting)},
                                 {1.05, "READY=1"},
                                 {1.05, "WATCHDOG=1"},
                                 {8, "STATUS=Pausing For  5  Seconds"},
                                 {13, "STATUS=CALLING ; 555,,,246"},
                                 {25.5, "STATUS=NO CARRIER"},
                                 {27.5, "STATUS=" + std::string(kWaiting)},
                                 {27.5, "WATCHDOG=1"},
                                 {37.5, "WATCHDOG=1"},
                                 {47.5, "WATCHDOG=1"},
                                 {50, "STATUS=IDLE"},
                                 {51, "STOPPING=1"},
                             }));
}

struct RunCase {
  const char* name;
  std::string settings;  // the settings file; empty: none
  const char* commandLine;
  bool interactive;
  std::vector<std::pair<double, KeyCode>> keys;
  std::vector<std::pair<double, std::string>> modemAt;  // bytes from the modem, by time
  const char* initAnswer;
  std::vector<std::string> texts;
  bool endsByItself;
};

void PrintTo(const RunCase& c, std::ostream* out) {
  *out << c.name;
}

class EventRun : public EventLines, public testing::WithParamInterface<RunCase> {};

TEST_P(EventRun, ReportsEachEventOnce) {
  const RunCase& c = GetParam();
  if (!c.settings.empty()) files.Write("pager.dat", c.settings);
  h.world.interactive = c.interactive;
  for (const auto& [at, key] : c.keys) h.world.KeyAt(at, key);
  for (const auto& [at, bytes] : c.modemAt) modem.DeliverAt(at, bytes);
  replies["ATZ"] = {{0.05, c.initAnswer}};
  EXPECT_EQ(Run(c.commandLine), c.endsByItself);
  EXPECT_EQ(Texts(), c.texts);
}

const std::string kLongNumber = "12345678901234567";
const std::string kLongData = "98765432109876543";

INSTANTIATE_TEST_SUITE_P(
    Table, EventRun,
    testing::Values(
        // Started to wait at once with the keys redirected: the keys typed are never read, and
        // after the modem's refusal the run ends, since nobody can use the menu.
        RunCase{"RefusedWithoutKeys",
                Settings(),
                "/W",
                false,
                {{1, 'q'}, {6, 'q'}},
                {},
                "\r\nERROR\r\n",
                {"Sending;ATZ", "ATZ CASUED AN ERROR", "IDLE",
                 "Stopped waiting for calls, and no keyboard can reach the menu: ending"},
                true},
        // A modem left answering in numbers, with nobody at a keyboard: a fatal timeout.
        RunCase{"NumericAnswerWithoutKeys",
                Settings(),
                "/W",
                false,
                {},
                {},
                "\r\n0\r",
                {"Sending;ATZ", "Device timeout in WaitForCalls"},
                true},
        // Without /W, redirected keys are read as typed keys.
        RunCase{"RedirectedKeysWithoutW",
                Settings(),
                "",
                false,
                {{1, 'w'}, {3, key::kEsc}, {4, 'q'}},
                {},
                "OK\r\n",
                {"Sending;ATZ", kWaiting, "IDLE"},
                true},
        // A page from the Up arrow: the idle text and the waiting text follow it.
        RunCase{"UpArrowPage",
                Settings(),
                "/W",
                true,
                {{3, key::kUp}, {30, key::kEsc}, {31, 'q'}},
                {},
                "OK\r\n",
                {"Sending;ATZ", kWaiting, "Pausing For  5  Seconds", "CALLING ; 555,,,246",
                 "NO CARRIER", "Pager was called on 03-05-2026 10:00:23", "IDLE", kWaiting, "IDLE"},
                true},
        // Texts longer than the status line are reported whole.
        RunCase{"LongNumbersWhole",
                Settings(kLongNumber, kLongData),
                "/W /R1",
                false,
                {},
                {{3, "RING\r\n"}},
                "OK\r\n",
                {"Sending;ATZ", kWaiting, "RINGS 1 of 1", "Pausing For  5  Seconds",
                 "CALLING ; " + kLongNumber + kLongData, "NO CARRIER",
                 "Pager was called on 03-05-2026 10:00:23", kWaiting},
                false},
        // The ring's line names the caller of the block before it; the dial string is the one
        // sent.
        RunCase{"CallerOnTheRingsLine",
                Settings("555,,,", "2463%N"),
                "/W /R2",
                false,
                {},
                {{3, "RING\r\n"},
                 {4, "\r\nDATE = 0305\r\nTIME = 1000\r\nNMBR = 5551234\r\nNAME = JOHN DOE\r\n"},
                 {6, "RING\r\n"}},
                "OK\r\n",
                {"Sending;ATZ", kWaiting, "RINGS 1 of 2", "RINGS 2 of 2 from 5551234 JOHN DOE",
                 "Pausing For  5  Seconds", "CALLING ; 555,,,24635551234", "NO CARRIER",
                 "Pager was called on 03-05-2026 10:00:26", kWaiting},
                false},
        RunCase{"SaveQuestion",
                Settings(),
                "",
                true,
                {{1, 'c'}, {2, key::kF10}, {3, 'n'}, {4, 'q'}},
                {},
                "OK\r\n",
                {"Save New Config?(Y/N)", "IDLE"},
                true},
        RunCase{"FatalReport",
                "",
                "/W",
                false,
                {},
                {},
                "OK\r\n",
                {"File not found in LoadConfig (PAGER.DAT)"},
                true}),
    fake::CaseName{});

}  // namespace
}  // namespace zintor
