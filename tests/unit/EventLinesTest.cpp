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
  EXPECT_EQ(h.world.events, (std::vector<Event>{
                                {0, "Sending;ATZ"},
                                {1.05, kWaiting},
                                {5, "RINGS 1 of 2"},
                                {8, "RINGS 2 of 2"},
                                {8, "Pausing For  5  Seconds"},
                                {13, "CALLING ; 555,,,246"},
                                {25.5, "NO CARRIER"},
                                {27.5, "Pager was called on 03-05-2026 10:00:28"},
                                {27.5, kWaiting},
                            }));
  // The page's line is the record's own.
  EXPECT_EQ(Log(), fake::kSeparator + "Pager was called on 03-05-2026 10:00:28\r\n");
}

TEST_F(EventLines, RefusedInitWithoutKeyboardEndsAsFailure) {
  files.Write("pager.dat", Settings());
  h.world.interactive = false;
  replies["ATZ"] = {{0.05, "\r\nERROR\r\n"}};
  EXPECT_EQ(RunDispatcher(d, "/W"), 1);
  EXPECT_FALSE(h.world.serial.IsOpen());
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
    , EventRun,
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
