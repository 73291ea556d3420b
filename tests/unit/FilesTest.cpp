/*
 * Checks the platform file helpers against a real temporary folder. It covers names that match
 * without regard to case, and replacement that keeps the file's permissions and leaves only the
 * target behind. It also covers the FatalError message each failure carries, a read-only file that
 * an unprivileged user cannot replace, and appending that begins at an end-of-file mark.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "platform/FatalError.h"
#include "platform/Files.h"
#include "tests/fakes/AsUnprivileged.h"
#include "tests/fakes/TempFolder.h"

namespace zintor {
namespace {

// Returns the message of the FatalError the action throws, or "no error" if the action returns
// normally. Exceptions of any other type pass through.
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const FatalError& e) {
    return e.message;
  }
  return "no error";
}

TEST(Files, NamesMatchWithoutRegardToCase) {
  fake::TempFolder folder{true};
  folder.Write("Pager.dat", "one");
  // The file was stored as "Pager.dat", and the calls below reach it under other spellings. The
  // listing proves that replace and create reuse the stored name rather than adding "pager.dat" or
  // "PAGER.dat" beside it.
  EXPECT_EQ(ReadWholeFile("PAGER.DAT"), "one");
  ReplaceFile("pager.dat", "two");
  CreateFile("PAGER.dat")->Write("three");
  EXPECT_EQ(folder.List(), "Pager.dat");
  EXPECT_EQ(folder.Read("Pager.dat"), "three");
  // A name with no match, whatever its case, is created as it is spelled.
  CreateFile("new.TXT");
  EXPECT_EQ(folder.List(), "Pager.dat new.TXT");
}

TEST(Files, ReplaceKeepsThePermissionsAndLeavesNoTemporaryFile) {
  fake::TempFolder folder{true};
  folder.Write("pager.dat", "old");
  chmod("pager.dat", 0640);
  ReplaceFile("pager.dat", "new");
  struct stat st {};
  stat("pager.dat", &st);
  // Masking with 0777 drops the file-type bits, so only the permission bits are compared.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // One entry in the listing shows that any temporary file ReplaceFile used is gone.
  EXPECT_EQ(folder.List(), "pager.dat");
}

TEST(Files, FailuresNameTheirCause) {
  fake::TempFolder folder{true};
  EXPECT_EQ(MessageOf([] { ReadWholeFile("missing.dat"); }), "File not found");
  EXPECT_EQ(MessageOf([] { ReadWholeFile("nofolder/x.dat"); }), "Path not found");
  EXPECT_EQ(MessageOf([] { OpenForAppend("nofolder/x.log"); }), "Path not found");
  // An empty name and an over-long name fail with different messages.
  EXPECT_EQ(MessageOf([] { OpenForAppend(""); }), "Bad file name or number");
  EXPECT_EQ(MessageOf([] { OpenForAppend(std::string(300, 'x')); }), "Bad file name");
  mkdir("folder.log", 0755);
  EXPECT_EQ(MessageOf([] { OpenForAppend("folder.log"); }), "Path/File access error");
}

TEST(Files, AReadOnlySettingsFileIsNotReplaced) {
  fake::TempFolder folder{true};
  folder.Write("pager.dat", "old");
  chmod("pager.dat", 0444);
  // The folder is writable by everyone, so only the file's own 0444 mode can refuse the replace.
  chmod(folder.str().c_str(), 0777);
  const int result = fake::AsUnprivileged([] {
    return MessageOf([] { ReplaceFile("pager.dat", "new"); }) == "Permission denied" ? 0 : 1;
  });
  // The inner lambda gives 0 for the expected refusal and 1 otherwise. A negative result means
  // AsUnprivileged could not switch users, so the test is skipped instead of failing.
  if (result < 0) GTEST_SKIP() << "no unprivileged user to run as";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(folder.Read("pager.dat"), "old");
  EXPECT_EQ(folder.List(), "pager.dat");
}

TEST(Files, AppendStartsAtAnEndOfFileMarkInTheLast128Bytes) {
  fake::TempFolder folder{true};
  // The first mark is at offset 3, so the append starts there. "XY" overwrites the two marks and
  // the trailing "zz" stays: "abcXYzz".
  folder.Write("a.log", "abc\x1A\x1Azz");
  OpenForAppend("a.log")->Write("XY");
  EXPECT_EQ(folder.Read("a.log"), "abcXYzz");
  // A mark further back than 128 bytes from the end is kept.
  folder.Write("b.log", "\x1A" + std::string(200, '-'));
  // Upper case here also shows that the case-blind lookup applies to append.
  OpenForAppend("B.LOG")->Write("!");
  EXPECT_EQ(folder.Read("b.log"), "\x1A" + std::string(200, '-') + "!");
}

}  // namespace
}  // namespace zintor
