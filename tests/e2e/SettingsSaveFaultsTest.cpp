// zintor saving its settings where they cannot be written: a full disk, a read-only file, a
// read-only folder and a read-only file system. Each ends in the fatal report that names the
// failure, and the folder keeps exactly what it had: the old settings file whole, nothing new.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>

#include "tests/e2e/Keys.h"
#include "tests/e2e/ScreenChecks.h"
#include "tests/e2e/SmallDisk.h"
#include "tests/e2e/ZintorSession.h"

namespace zintor::e2e {
namespace {

constexpr int kNobody = 65534;  // permissions bind root in nothing: these cases run as nobody

enum class Place { kFullDisk, kReadOnlyFile, kReadOnlyFolder, kReadOnlyFileSystem };

struct SaveCase {
  const char* name;
  Place place;
  const char* report;
};

void PrintTo(const SaveCase& c, std::ostream* out) {
  *out << c.name;
}

// Every file of the folder with its bytes.
std::map<std::string, std::string> Contents(const TempFolder& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    files[entry.path().filename().string()] = ReadFile(entry.path());
  }
  return files;
}

// C, a new Data value, F10 and y: the editor saves.
testing::AssertionResult SaveAnEdit(PtySession& s) {
  s.Send("c");
  if (auto r = s.WaitForTextAt(18, 56, "ESC OR F10 TO SAVE"); !r) return r;
  s.Send(keys::kDown);
  s.Send(keys::kDown);
  s.Send(keys::kDown);
  if (auto r = s.WaitFor([](const VtScreen& v) { return v.CursorRow() == 10; }, "cursor on Data");
      !r) {
    return r;
  }
  s.Send("9876");
  if (auto r = s.WaitForTextAt(10, 61, "9876"); !r) return r;
  s.Send(keys::kF10);
  if (auto r = s.WaitForTextAt(3, 4, "Save New Config?(Y/N)"); !r) return r;
  s.Send("y");
  return testing::AssertionSuccess();
}

// Whether `user` may run `program`: every folder on its way searchable, the file executable.
bool UserCanRun(int user, const std::string& program) {
  const pid_t child = fork();
  if (child == 0) {
    const auto id = static_cast<uid_t>(user);
    const bool ok = setresgid(id, id, id) == 0 && setresuid(id, id, id) == 0 &&
                    access(program.c_str(), X_OK) == 0;
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

class SettingsSaveFault : public testing::TestWithParam<SaveCase> {};

TEST_P(SettingsSaveFault, ReportsAndKeepsOld) {
  const SaveCase& c = GetParam();
  const bool ownDisk = c.place == Place::kFullDisk || c.place == Place::kReadOnlyFileSystem;
  std::optional<SmallDisk> disk;
  TempFolder plain;
  if (ownDisk) {
    disk.emplace(256);
    if (!disk->mounted()) GTEST_SKIP() << disk->error();
  }
  const TempFolder& folder = ownDisk ? disk->folder() : plain;
  folder.Write("Pager.dat",
               SettingsFile({"COM1", "9600", "555,,,", "2463", "Pager.log", " 5 ", "ATZ"}));
  Launch launch = ZintorIn(folder);
  const std::string settings = (folder / "Pager.dat").string();
  switch (c.place) {
    case Place::kFullDisk:
      ASSERT_TRUE(disk->FillUp());
      break;
    case Place::kReadOnlyFileSystem:
      ASSERT_TRUE(disk->MakeReadOnly());
      break;
    case Place::kReadOnlyFile:  // in a folder the user may write
      if (!UserCanRun(kNobody, launch.program)) GTEST_SKIP() << "nobody cannot run zintor here";
      ASSERT_EQ(chown(folder.str().c_str(), kNobody, kNobody), 0);
      ASSERT_EQ(chown(settings.c_str(), kNobody, kNobody), 0);
      ASSERT_EQ(chmod(settings.c_str(), 0444), 0);
      launch.runAs = kNobody;
      break;
    case Place::kReadOnlyFolder:  // holding a file the user may write
      if (!UserCanRun(kNobody, launch.program)) GTEST_SKIP() << "nobody cannot run zintor here";
      ASSERT_EQ(chmod(folder.str().c_str(), 0755), 0);
      ASSERT_EQ(chown(settings.c_str(), kNobody, kNobody), 0);
      launch.runAs = kNobody;
      break;
  }
  const auto before = Contents(folder);

  PtySession s(launch);
  ASSERT_TRUE(WaitForMenu(s));
  ASSERT_TRUE(SaveAnEdit(s));
  ASSERT_TRUE(EndsWithFatalReport(s, c.report));
  EXPECT_TRUE(ExitedWithTheTerminalGivenBack(s, kFatalStatus));
  EXPECT_EQ(Contents(folder), before);
}

INSTANTIATE_TEST_SUITE_P(
    , SettingsSaveFault,
    testing::Values(SaveCase{"FullDisk", Place::kFullDisk, "Disk full in SaveConfig (pager.dat)"},
                    SaveCase{"ReadOnlyFile", Place::kReadOnlyFile,
                             "Permission denied in SaveConfig (pager.dat)"},
                    SaveCase{"ReadOnlyFolder", Place::kReadOnlyFolder,
                             "Permission denied in SaveConfig (pager.dat)"},
                    SaveCase{"ReadOnlyFileSystem", Place::kReadOnlyFileSystem,
                             "Path/File access error in SaveConfig (pager.dat)"}),
    [](const testing::TestParamInfo<SaveCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace zintor::e2e
