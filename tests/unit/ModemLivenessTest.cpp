// A modem that says nothing, where no keyboard can reach zintor: the initialisation's answer is
// due within 10 s, and after 10 minutes of silence "AT" must be answered within 5 s; either
// failure is the fatal "Device timeout". With a keyboard nothing is watched.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/unit/WorkingMode.h"

namespace zintor {
namespace {

using fake::kWaiting;

struct ModemLivenessTest : fake::WorkingMode {
  ModemLivenessTest() {
    d.NoKeyboard = true;
    h.world.interactive = false;
    h.world.scriptEndsAt = 2000;
    replies["AT"] = {{0.1, "AT\r\r\nOK\r\n"}};
  }
  // Runs the ring watcher: its fatal report, "no error" when it returned, or "" when the script
  // ended with it still waiting.
  std::string Run() {
    try {
      return fake::FailureOf([&] { WaitForCalls(d); });
    } catch (const fake::ScriptEnded&) {
      return "";
    }
  }
};

struct InitSilenceCase {
  const char* name;
  std::vector<std::pair<double, std::string>> answer;  // after the initialisation
  bool keyboard;
  const char* failure;  // as Run gives it
  double at;            // the virtual second the run ended
};

void PrintTo(const InitSilenceCase& c, std::ostream* out) {
  *out << c.name;
}

class InitSilence : public ModemLivenessTest,
                    public testing::WithParamInterface<InitSilenceCase> {};

TEST_P(InitSilence, IsFatalOnlyWithoutKeys) {
  const InitSilenceCase& c = GetParam();
  replies["ATZ"] = c.answer;
  if (c.keyboard) {
    d.NoKeyboard = false;
    h.world.interactive = true;
    h.world.KeyAt(c.at - 2, key::kEsc);  // then the 2 s pause of leaving
  }
  EXPECT_EQ(Run(), c.failure);
  EXPECT_NEAR(h.world.Seconds(), c.at, 1e-6);
  if (std::string(c.failure).starts_with("Device")) {
    EXPECT_EQ(StatusHistory().back(), "Sending;ATZ");
    EXPECT_EQ(TimesOf("AT"), std::vector<double>{}) << "no probe before the ring wait";
  }
}

INSTANTIATE_TEST_SUITE_P(
    , InitSilence,
    testing::Values(
        InitSilenceCase{"Silent", {}, false, "Device timeout in WaitForCalls", 10},
        // A modem left answering in numbers, or echoing only: neither OK nor ERROR.
        InitSilenceCase{
            "NumericAnswer", {{0.1, "3\r"}}, false, "Device timeout in WaitForCalls", 10},
        InitSilenceCase{
            "EchoOnly", {{0.1, "ATZ\r"}, {9, "\r\n"}}, false, "Device timeout in WaitForCalls", 10},
        // Accepted: the ring wait runs (with its probes) until the script ends.
        InitSilenceCase{"OkJustInTime", {{9.99, "OK\r\n"}}, false, "", 1811.29},
        InitSilenceCase{"WithKeysItWaitsForEsc", {}, true, "no error", 1502}),
    fake::CaseName{});

TEST_F(ModemLivenessTest, TimeoutEndsAServiceRunWithStatusOne) {
  files.Write("pager.dat", "COM1\r\n2400\r\n555,,,\r\n246\r\nPager.log\r\n 5 \r\nATZ\r\n");
  replies["ATZ"].clear();
  EXPECT_EQ(RunDispatcher(d, "/W"), 1);
  EXPECT_EQ(h.world.events.back(),
            (fake::World::Event{10, "Device timeout in WaitForCalls", EventLevel::kError}));
  EXPECT_FALSE(modem.IsOpen());
}

TEST_F(ModemLivenessTest, ProbesTenMinuteSilencesAtOneWakeUpEach) {
  EXPECT_EQ(Run(), "");
  // The ring wait starts at 1.05; each answer starts the silence anew.
  EXPECT_EQ(TimesOf("AT"), (std::vector<double>{601.05, 1201.15, 1801.25}));
  // The "OK" of the initialisation, then per probe its deadline and its answer: nothing else.
  EXPECT_EQ(h.world.wakeUps, 1 + 3 * 2);
  EXPECT_EQ(StatusHistory().back(), kWaiting) << "a probe shows nothing";
}

TEST_F(ModemLivenessTest, AnyByteAnswersAndARingCountsAtOnce) {
  d.RingsNeeded = 3;
  replies["AT"].clear();
  modem.DeliverAt(300, "\r\nRING\r\n");    // the silence starts anew: the probe comes at 900
  modem.DeliverAt(900.5, "\r\nRING\r\n");  // the only answer the probe gets
  EXPECT_EQ(Run(), "Device timeout in WaitForCalls");  // the next probe gets none
  EXPECT_EQ(TimesOf("AT"), (std::vector<double>{900, 1500.5}));
  EXPECT_EQ(h.world.events.at(3), (fake::World::Event{900.5, "RINGS 2 of 3"}));
  EXPECT_EQ(h.world.Seconds(), 1505.5);
}

TEST_F(ModemLivenessTest, AProbeWithoutAnAnswerIsAFatalTimeout) {
  replies["AT"].clear();
  EXPECT_EQ(Run(), "Device timeout in WaitForCalls");
  EXPECT_EQ(TimesOf("AT"), std::vector<double>{601.05});
  EXPECT_EQ(h.world.Seconds(), 606.05);
}

TEST_F(ModemLivenessTest, APageCountsAsHearingTheModem) {
  modem.DeliverAt(100, "\r\nRING\r\nRING\r\n");
  modem.DeliverAt(100.1, "\r\n");  // the second ring is counted with the next byte
  EXPECT_EQ(Run(), "");
  // The page ends at 144.6 (its delay of 30 s, the dial wait, the result and 2 s shown).
  EXPECT_EQ(TimesOf("AT"), (std::vector<double>{744.6, 1344.7, 1944.8}));
}

TEST_F(ModemLivenessTest, WithKeysSilenceNeitherProbesNorWakes) {
  d.NoKeyboard = false;
  h.world.interactive = true;
  h.world.KeyAt(1900, key::kEsc);
  EXPECT_EQ(Run(), "no error");
  EXPECT_EQ(TimesOf("AT"), std::vector<double>{});
  EXPECT_EQ(h.world.wakeUps, 2);  // the "OK", then Esc
}

}  // namespace
}  // namespace zintor
