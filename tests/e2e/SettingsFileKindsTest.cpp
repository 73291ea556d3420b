// zintor whose settings file is no regular file: a FIFO nobody writes to, or a link to an endless
// device. It ends at once in the fatal report, without waiting on the file or reading it.
#include <sys/stat.h>
#include <unistd.h>

#include "tests/e2e/ZintorSession.h"

namespace zintor::e2e {
namespace {

TEST(SettingsFileKinds, NoRegularFileEndsInTheReportAtOnce) {
  const struct {
    const char* kind;
    int (*make)();  // puts it under the name pager.dat in the current folder
  } cases[] = {
      {"a FIFO", [] { return mkfifo("pager.dat", 0666); }},
      {"a link to /dev/zero", [] { return symlink("/dev/zero", "pager.dat"); }},
  };
  for (const auto& c : cases) {
    TempFolder folder{true};
    ASSERT_EQ(c.make(), 0) << c.kind;
    PtySession s(ZintorIn(folder));
    EXPECT_TRUE(EndsWithFatalReport(s, "Bad file name in LoadConfig (PAGER.DAT)")) << c.kind;
  }
}

}  // namespace
}  // namespace zintor::e2e
