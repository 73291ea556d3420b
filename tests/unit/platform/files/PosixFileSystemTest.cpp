#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/PosixFileSystem.h"
#include "platform/process/FatalError.h"
#include "tests/fakes/AsUnprivileged.h"
#include "tests/fakes/InChild.h"
#include "tests/fakes/TempFolder.h"

namespace zintor {
namespace {

std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const FatalError& e) {
    return e.message;
  }
  return "no error";
}

// What kind of thing a name is: a regular file, a link, a folder, ...
mode_t TypeOf(const char* name) {
  struct stat st {};
  return lstat(name, &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// The machine's files, seen from a fresh temporary folder.
struct PosixFiles : testing::Test {
  fake::TempFolder folder{true};
  PosixFileSystem files;

  // The whole of a file, read through the file system.
  std::string ReadWholeFile(const std::string& name) {
    const auto file = files.OpenForReading(name);
    std::string data;
    char buffer[100];
    while (const std::size_t n = file->Read(buffer)) data.append(buffer, n);
    return data;
  }
};

TEST_F(PosixFiles, NamesMatchWithoutRegardToCase) {
  folder.Write("Pager.dat", "one");
  EXPECT_EQ(ReadWholeFile("PAGER.DAT"), "one");
  files.ReplaceFile("pager.dat", "two");
  files.CreateFile("PAGER.dat")->Write("three");
  EXPECT_EQ(folder.List(), "Pager.dat");
  EXPECT_EQ(folder.Read("Pager.dat"), "three");
  files.CreateFile("new.TXT");
  EXPECT_EQ(folder.List(), "Pager.dat new.TXT");
}

// With several files whose names differ only in case, reading, saving and creating all reach the
// byte-wise smallest name, whatever the case asked for; the others are left as they are.
TEST_F(PosixFiles, AmongCaseVariantsEveryCallReachesTheSameOne) {
  const struct {
    std::vector<std::string> names;
    std::string chosen;
  } cases[] = {
      {{"PAGER.DAT", "pager.dat"}, "PAGER.DAT"},
      {{"pager.dat", "Pager.dat", "pAGER.dat"}, "Pager.dat"},
  };
  for (const auto& c : cases) {
    for (const std::string asked : {"PAGER.DAT", "pager.dat", "Pager.dat"}) {
      fake::TempFolder here{true};
      for (const auto& name : c.names) here.Write(name, name);
      const std::string trace = c.chosen + " asked as " + asked;
      EXPECT_EQ(ReadWholeFile(asked), c.chosen) << trace;
      files.ReplaceFile(asked, "saved");
      EXPECT_EQ(ReadWholeFile(asked), "saved") << trace;
      files.CreateFile(asked)->Write("created");
      files.OpenForAppend(asked)->Write(" and added");
      for (const auto& name : c.names)
        EXPECT_EQ(here.Read(name), name == c.chosen ? "created and added" : name) << trace;
      EXPECT_EQ(ResolveName(asked), c.chosen) << trace;
    }
  }
}

TEST_F(PosixFiles, ReplaceKeepsPermissionsAndLeavesNoTemporary) {
  folder.Write("pager.dat", "old");
  chmod("pager.dat", 0640);
  files.ReplaceFile("pager.dat", "new");
  struct stat st {};
  stat("pager.dat", &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(folder.List(), "pager.dat");
}

// A settings file kept elsewhere behind a symbolic link: the save replaces the file the link
// leads to, with its owner, group and mode, and the link stays a link.
TEST_F(PosixFiles, ReplaceThroughALinkReplacesItsTarget) {
  const struct {
    const char* name;
    // Link name and what it points to; one starting with '/' is absolute, in the test's folder.
    std::vector<std::pair<std::string, std::string>> links;
    std::string target;
  } cases[] = {
      {"relative into a folder", {{"pager.dat", "keep/settings"}}, "keep/settings"},
      {"absolute", {{"pager.dat", "/keep/settings"}}, "keep/settings"},
      {"a chain", {{"pager.dat", "keep/link"}, {"keep/link", "settings"}}, "keep/settings"},
      {"to no file yet", {{"pager.dat", "keep/new"}}, "keep/new"},
  };
  for (const auto& c : cases) {
    fake::TempFolder here{true};
    std::filesystem::create_directory("keep");
    here.Write("keep/settings", "old");
    chmod("keep/settings", 0640);
    // Owned by someone else where that can be arranged (as root).
    if (geteuid() == 0) {
      ASSERT_EQ(chown("keep/settings", fake::kNobody, fake::kNobody), 0);
    }
    struct stat before {};
    stat("keep/settings", &before);
    for (const auto& [link, to] : c.links) {
      const std::string at = to.front() == '/' ? here.str() + to : to;
      ASSERT_EQ(symlink(at.c_str(), link.c_str()), 0);
    }

    files.ReplaceFile("PAGER.DAT", "new");
    EXPECT_EQ(here.Read(c.target), "new") << c.name;
    struct stat link {};
    EXPECT_EQ(lstat("pager.dat", &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode)) << c.name;
    EXPECT_EQ(here.List(), "keep pager.dat") << c.name;
    struct stat after {};
    stat(c.target.c_str(), &after);
    if (c.target == "keep/settings") {
      EXPECT_EQ(after.st_mode & 07777, 0640u) << c.name;
      EXPECT_EQ(after.st_uid, before.st_uid) << c.name;
      EXPECT_EQ(after.st_gid, before.st_gid) << c.name;
    }
  }
}

TEST_F(PosixFiles, FailuresNameTheirCause) {
  EXPECT_EQ(MessageOf([&] { ReadWholeFile("missing.dat"); }), "File not found");
  EXPECT_EQ(MessageOf([&] { ReadWholeFile("nofolder/x.dat"); }), "Path not found");
  EXPECT_EQ(MessageOf([&] { files.OpenForAppend("nofolder/x.log"); }), "Path not found");
  EXPECT_EQ(MessageOf([&] { files.OpenForAppend(""); }), "Bad file name or number");
  EXPECT_EQ(MessageOf([&] { files.OpenForAppend(std::string(300, 'x')); }), "Bad file name");
  mkdir("folder.log", 0755);
  EXPECT_EQ(MessageOf([&] { files.OpenForAppend("folder.log"); }), "Path/File access error");
}

TEST_F(PosixFiles, AReadOnlySettingsFileIsNotReplaced) {
  folder.Write("pager.dat", "old");
  chmod("pager.dat", 0444);
  chmod(folder.str().c_str(), 0777);
  const int result = fake::AsUnprivileged([&] {
    return MessageOf([&] { files.ReplaceFile("pager.dat", "new"); }) == "Permission denied" ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(folder.Read("pager.dat"), "old");
  EXPECT_EQ(folder.List(), "pager.dat");
}

// A log an ordinary user may only read is left as it was; one the user may only write gets the
// record at its end, as no end-of-file mark can be looked for.
TEST_F(PosixFiles, ALogIsWrittenAsFarAsItsPermissionsAllow) {
  const struct {
    mode_t mode;
    const char* message;
    std::string after;
  } cases[] = {
      {0444, "Permission denied", "old\r\n\x1A"},
      {0222, "no error", "old\r\n\x1Anew"},
  };
  for (const auto& c : cases) {
    fake::TempFolder here{true};
    here.Write("Pager.log", "old\r\n\x1A");
    chmod("Pager.log", c.mode);
    chmod(here.str().c_str(), 0777);
    const int result = fake::AsUnprivileged([&] {
      return MessageOf([&] { files.OpenForAppend("Pager.log")->Write("new"); }) == c.message ? 0
                                                                                             : 1;
    });
    EXPECT_EQ(result, 0) << std::oct << c.mode;
    EXPECT_EQ(here.Read("Pager.log"), c.after) << std::oct << c.mode;
  }
}

// A reader that keeps the log locked (shared or exclusive) delays a record but never loses it:
// after the wait it is appended whole at the end, the end-of-file mark not looked for.
TEST_F(PosixFiles, LogLockedByAnotherGetsTheRecordAfterAWhile) {
  for (const int kind : {LOCK_SH, LOCK_EX}) {
    SCOPED_TRACE(kind == LOCK_SH ? "shared" : "exclusive");
    folder.Write("Pager.log", "old\r\n\x1A\r\n");
    const int holder = open("Pager.log", O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(holder, kind), 0);
    PosixFileSystem impatient(std::chrono::milliseconds(50));
    auto file = impatient.OpenForAppend("Pager.log");
    EXPECT_TRUE(file->Unlocked());
    file->Write("new");
    file.reset();
    EXPECT_EQ(folder.Read("Pager.log"), "old\r\n\x1A\r\nnew");
    close(holder);
    file = impatient.OpenForAppend("Pager.log");
    EXPECT_FALSE(file->Unlocked());
    file->Write("last");
    file.reset();
    EXPECT_EQ(folder.Read("Pager.log"), "old\r\nlastew") << "the mark is looked for again";
  }
}

// Only regular files are read or written: a FIFO, a device, a socket or a folder under the name is
// refused at once, never waited on and never read without end.
TEST_F(PosixFiles, ANameThatIsNotARegularFileIsRefusedAtOnce) {
  const struct {
    const char* kind;
    std::function<void()> make;  // puts it under the name "thing", open to all
    const char* message;
  } kinds[] = {
      {"a FIFO",
       [] {
         mkfifo("thing", 0666);
         chmod("thing", 0666);
       },
       "Bad file name"},
      {"an endless device", [] { symlink("/dev/zero", "thing"); }, "Bad file name"},
      {"an empty device", [] { symlink("/dev/null", "thing"); }, "Bad file name"},
      {"a socket",
       [] {
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strcpy(address.sun_path, "thing");
         const int s = socket(AF_UNIX, SOCK_STREAM, 0);
         bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
         close(s);
         chmod("thing", 0666);
       },
       "Bad file name"},
      {"a folder", [] { mkdir("thing", 0755); }, "Path/File access error"},
  };
  const struct {
    const char* call;
    std::function<void(FileSystem&)> action;
  } calls[] = {
      {"read",
       [](FileSystem& f) {
         char buffer[16];
         auto file = f.OpenForReading("THING");
         while (file->Read(buffer) > 0) {
         }
       }},
      {"replace", [](FileSystem& f) { f.ReplaceFile("THING", "new"); }},
      {"create", [](FileSystem& f) { f.CreateFile("THING")->Write("new"); }},
      {"append", [](FileSystem& f) { f.OpenForAppend("THING")->Write("new"); }},
  };
  for (const auto& kind : kinds) {
    for (const auto& call : calls) {
      fake::TempFolder here{true};
      kind.make();
      const mode_t type = TypeOf("thing");
      // Unprivileged, so that a save that followed a link into /dev could never replace a device.
      chmod(here.str().c_str(), 0777);
      const int result = fake::InChild(
          [&] { return MessageOf([&] { call.action(files); }) == kind.message ? 0 : 1; },
          {.unprivileged = true, .deadline = std::chrono::seconds(5), .moreMemory = 256 << 20});
      EXPECT_EQ(result, 0) << call.call << " on " << kind.kind;
      EXPECT_EQ(here.List(), "thing") << call.call << " on " << kind.kind;
      EXPECT_EQ(TypeOf("thing"), type) << call.call << " on " << kind.kind;
    }
  }
}

TEST_F(PosixFiles, AppendStartsAtAMarkInTheLast128Bytes) {
  folder.Write("a.log", "abc\x1A\x1Azz");
  files.OpenForAppend("a.log")->Write("XY");
  EXPECT_EQ(folder.Read("a.log"), "abcXYzz");
  // A mark further back than 128 bytes from the end is kept.
  folder.Write("b.log", "\x1A" + std::string(200, '-'));
  files.OpenForAppend("B.LOG")->Write("!");
  EXPECT_EQ(folder.Read("b.log"), "\x1A" + std::string(200, '-') + "!");
}

}  // namespace
}  // namespace zintor
