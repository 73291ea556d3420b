// zintor and its port: a modem that vanishes in the middle of a page, and a second zintor that
// asks for a port the first one holds.
#include <sys/wait.h>

#include "tests/e2e/Keys.h"
#include "tests/e2e/LockFiles.h"
#include "tests/e2e/ModemProcess.h"
#include "tests/e2e/ScreenChecks.h"
#include "tests/e2e/ZintorSession.h"

namespace zintor::e2e {
namespace {

std::string SettingsFor(const ModemProcess& modem) {
  return SettingsFile({modem.device(), "9600", "555", "2463", "Pager.log", " 0 ", "ATZ"});
}

TEST(PortFaults, ModemVanishingInAPageEndsInDeviceError) {
  TempFolder folder;
  ModemProcess modem(folder.path());
  folder.Write("pager.dat", SettingsFor(modem));
  PtySession s(ZintorIn(folder, {"/W"}));
  ASSERT_TRUE(s.WaitForTextAt(3, 4, kWaitingText)) << modem.Errors();
  s.Send(keys::kUp);
  ASSERT_TRUE(s.WaitForTextAt(3, 4, "CALLING ; 5552463"));

  // The modem goes while zintor waits out the call; it finds out when it next sends.
  modem.Control("vanish");
  ASSERT_TRUE(EndsWithFatalReport(s, "Device I/O error in CallPager (" + modem.device() + ")",
                                  seconds(15)));
  EXPECT_TRUE(ExitedWithTheTerminalGivenBack(s, kFatalStatus));
  EXPECT_TRUE(s.screen().CursorVisible());
  EXPECT_FALSE(folder.Exists("Pager.log")) << "a page that was not made is not logged";
}

TEST(PortFaults, SecondZintorOnAHeldPortIsUnavailable) {
  TempFolder folder;
  ModemProcess modem(folder.path());
  folder.Write("pager.dat", SettingsFor(modem));
  PtySession first(ZintorIn(folder, {"/W", "/R9"}));
  ASSERT_TRUE(first.WaitForTextAt(3, 4, kWaitingText)) << modem.Errors();

  // The first holds the port's lock file, which names it, and its flock, which the system names.
  const auto lockFolder = MachineLockFolder();
  if (lockFolder) {
    EXPECT_EQ(ReadFile(PtsLockFile(*lockFolder, modem.device())),
              std::string(10 - std::to_string(first.pid()).size(), ' ') +
                  std::to_string(first.pid()) + "\n");
  }
  const std::string holder = ": held by PID " + std::to_string(first.pid());
  PtySession second(ZintorIn(folder, {"/W"}));
  ASSERT_TRUE(EndsWithFatalReport(
      second, "Device unavailable in WaitForCalls (" + modem.device() + holder + ")"));
  EXPECT_EQ(WEXITSTATUS(second.waitStatus()), kFatalStatus);
  EXPECT_EQ(modem.Heard().size(), 1u) << "the second sent nothing to the modem";

  // The first still has the line: it counts the next ring.
  modem.Control("ring");
  ASSERT_TRUE(first.WaitForTextAt(8, 6, " 1 "));
  first.Send(keys::kAltQ);
  ASSERT_TRUE(first.WaitForTextAt(3, 4, kIdleStatus));
  first.Send("q");
  ASSERT_TRUE(first.WaitForExit());
}

}  // namespace
}  // namespace zintor::e2e
