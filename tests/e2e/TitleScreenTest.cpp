// zintor started in a folder without a settings file: the title screen, then the fatal report.
#include <sys/wait.h>

#include "tests/e2e/PtySession.h"
#include "tests/e2e/TempFolder.h"

namespace zintor::e2e {
namespace {

TEST(TitleScreen, WithoutASettingsFileReportsTheMissingFileAndEndsWithStatusZero) {
  TempFolder folder;
  Launch launch;
  launch.program = Binary("zintor");
  launch.folder = folder.str();
  PtySession s(launch);
  ASSERT_TRUE(s.WaitFor(
      [](const VtScreen& v) { return v.FindRow("File not found in LoadConfig (PAGER.DAT)") > 0; },
      "the fatal report"));
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_TRUE(WIFEXITED(s.waitStatus()));
  EXPECT_EQ(WEXITSTATUS(s.waitStatus()), 0);
}

}  // namespace
}  // namespace zintor::e2e
