// One table of file cases, run on the machine's files in a temporary folder and on the in-memory
// files the unit tests use, so that a unit test that passes on the fake would pass on the disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/files/PosixFileSystem.h"
#include "platform/process/FatalError.h"
#include "tests/fakes/AsUnprivileged.h"
#include "tests/fakes/MemoryFileSystem.h"
#include "tests/fakes/TempFolder.h"
#include "tests/unit/CaseName.h"

namespace zintor {
namespace {

namespace fs = std::filesystem;

// What a case does through a file system: the bytes it read, "ok" or the report's message.
using Action = std::function<std::string(FileSystem&)>;

// Turns an action into one comparable string: a FatalError becomes its message, so success ("ok"
// or bytes) and each failure sit side by side in the table. Any other exception is not caught here
// and fails the test.
std::string Outcome(const std::function<std::string()>& action) {
  try {
    return action();
  } catch (const FatalError& e) {
    return e.message;
  }
}

// The name is captured by value so the Action outlives this call. Reading goes in 64-byte pieces
// until Read returns 0, so a file longer than one buffer is still gathered whole.
Action Read(std::string name) {
  return [name](FileSystem& files) {
    return Outcome([&] {
      const auto file = files.OpenForReading(name);
      std::string data;
      char buffer[64];
      while (const std::size_t n = file->Read(buffer)) data.append(buffer, n);
      return data;
    });
  };
}
// The comma operator calls ReplaceFile and then yields "ok"; if ReplaceFile throws, Outcome gives
// its message instead.
Action Replace(std::string name, std::string data) {
  return [=](FileSystem& files) {
    return Outcome([&] { return files.ReplaceFile(name, data), std::string("ok"); });
  };
}
// "ok" comes back only if both the creation and the write finish without throwing.
Action Create(std::string name, std::string data) {
  return [=](FileSystem& files) {
    return Outcome([&] { return files.CreateFile(name)->Write(data), std::string("ok"); });
  };
}
// The write starts wherever OpenForAppend places it. In AppendAtTheMark, "abc\x1A\x1Azz" with "XY"
// becomes "abcXYzz", so both file systems must begin writing at the first mark.
Action Append(std::string name, std::string data) {
  return [=](FileSystem& files) {
    return Outcome([&] { return files.OpenForAppend(name)->Write(data), std::string("ok"); });
  };
}

// The files a case starts with, made alike on either file system.
class Files {
 public:
  virtual ~Files() = default;
  virtual void File(const std::string& name, const std::string& bytes) = 0;
  virtual void Folder(const std::string& name) = 0;
  virtual void Link(const std::string& name, const std::string& to) = 0;
  virtual void ReadOnly(const std::string& name) = 0;
  virtual void Fifo(const std::string& name) = 0;
  // What `action` gives, run as a program runs it.
  virtual std::string Run(const Action& action) = 0;
  // Every name with what it is, as MemoryFileSystem::Contents says it.
  virtual std::string Contents() = 0;
};

// Each setup call becomes plain data in the fake: links in its links map, read-only names in
// readOnly, a FIFO in the unusual set.
class MemoryFiles : public Files {
 public:
  void File(const std::string& name, const std::string& bytes) override {
    files_.Write(name, bytes);
  }
  void Folder(const std::string& name) override { files_.AddFolder(name); }
  void Link(const std::string& name, const std::string& to) override { files_.links[name] = to; }
  void ReadOnly(const std::string& name) override { files_.readOnly.insert(name); }
  void Fifo(const std::string& name) override { files_.unusual.insert(name); }
  // Runs in this process with no change of user; the fake applies readOnly itself.
  std::string Run(const Action& action) override { return action(files_); }
  std::string Contents() override { return files_.Contents(); }

 private:
  fake::MemoryFileSystem files_;
};

// A temporary folder as the current folder. The actions run as an unprivileged user that owns
// the files, so that permissions bind as they do for a program run by anyone but root.
class DiskFiles : public Files {
 public:
  // Opening the folder to everyone lets the unprivileged child create new names in it.
  DiskFiles() { ::chmod(folder_.str().c_str(), 0777); }
  void File(const std::string& name, const std::string& bytes) override {
    // When the test runs as root, the file is handed to the user the actions run as, so that user
    // owns it.
    fake::WriteBytes(name, bytes);
    GiveAway(name);
  }
  void Folder(const std::string& name) override {
    fs::create_directories(name);
    GiveAway(name);
  }
  void Link(const std::string& name, const std::string& to) override {
    fs::create_symlink(to, name);
  }
  // Mode 0444 stops even the owner from writing. Because Run drops privileges, root's bypass does
  // not apply and the ReadOnly cases expect "Permission denied".
  void ReadOnly(const std::string& name) override { ::chmod(name.c_str(), 0444); }
  void Fifo(const std::string& name) override {
    ::mkfifo(name.c_str(), 0666);
    ::chmod(name.c_str(), 0666);  // whatever the mask
  }

  // The outcome file sits beside the temporary folder, not inside it, so it never shows up in
  // Contents. For example, folder /tmp/abc uses /tmp/abc.outcome.
  std::string Run(const Action& action) override {
    // The child hands its outcome back through a file of the parent's.
    const std::string answer =
        (folder_.path().parent_path() / (folder_.path().filename().string() + ".outcome")).string();
    // The child returns 0 only if the whole outcome was written and the file closed without error.
    const int status = fake::AsUnprivileged([&] {
      PosixFileSystem files;
      const std::string outcome = action(files);
      FILE* out = std::fopen(answer.c_str(), "w");
      if (!out) return 1;
      std::fputs(outcome.c_str(), out);
      return std::fclose(out) == 0 ? 0 : 1;
    });
    // A failed child yields a string that matches no expected outcome, so the case fails and says
    // why.
    std::string outcome = status == 0 ? fake::FileBytes(answer) : "the child failed";
    ::unlink(answer.c_str());
    return outcome;
  }

  // Builds the same text as the fake's Contents: each name followed by "->target" for a link, "/"
  // for a folder, "=bytes" for a regular file, or "|" for anything else.
  std::string Contents() override {
    std::map<std::string, std::string> what;
    // The names go into a std::map so they come out sorted byte-wise. That puts "Pager.dat" before
    // "keep/" and "PAGER.DAT" before "pager.dat".
    for (const auto& entry : fs::recursive_directory_iterator(folder_.path())) {
      const std::string name = entry.path().lexically_relative(folder_.path()).string();
      // The link test comes first because is_directory and is_regular_file follow links. Without
      // it, a link to keep/real.dat would be listed as a regular file with that file's bytes.
      if (entry.is_symlink()) {
        what[name] = "->" + fs::read_symlink(entry.path()).string();
      } else if (entry.is_directory()) {
        what[name] = "/";
      } else if (entry.is_regular_file()) {
        what[name] = "=" + fake::FileBytes(entry.path());
      } else {
        what[name] = "|";
      }
    }
    std::string out;
    // Entries are joined by single spaces. An empty folder gives "", which is what the failure
    // cases expect.
    for (const auto& [name, kind] : what) out += (out.empty() ? "" : " ") + name + kind;
    return out;
  }

 private:
  // Only root can change a file's owner. Otherwise the files stay with the current user. A failed
  // chown is recorded as a non-fatal failure and the case carries on.
  static void GiveAway(const std::string& name) {
    if (::geteuid() == 0 && ::chown(name.c_str(), fake::kNobody, fake::kNobody) != 0)
      ADD_FAILURE() << "chown " << name;
  }

  fake::TempFolder folder_{true};
};

struct FileCase {
  const char* name;
  std::function<void(Files&)> setUp;
  Action action;
  std::string outcome;   // what the action gives
  std::string contents;  // the files after it
};

class FileSystems : public testing::TestWithParam<FileCase> {};

// Each case gets fresh disk and memory files. Both sides are checked against the same expected
// strings, so a failure shows which side departs from the table.
TEST_P(FileSystems, Agree) {
  const FileCase& c = GetParam();
  DiskFiles disk;
  MemoryFiles memory;
  // Each side gets its own setUp and Run on its own Files object, so nothing carries over from one
  // side to the other.
  for (Files* files : {static_cast<Files*>(&disk), static_cast<Files*>(&memory)}) {
    const char* which = files == &disk ? "on the disk" : "in memory";
    c.setUp(*files);
    EXPECT_EQ(files->Run(c.action), c.outcome) << which;
    EXPECT_EQ(files->Contents(), c.contents) << which;
  }
}

const auto kNothing = [](Files&) {};
const auto kSettings = [](Files& f) { f.File("Pager.dat", "one"); };
const auto kReadOnly = [](Files& f) {
  f.File("Pager.dat", "one");
  f.ReadOnly("Pager.dat");
};
const auto kLinked = [](Files& f) {
  f.Folder("keep");
  f.File("keep/real.dat", "one");
  f.Link("Pager.dat", "keep/real.dat");
};
const auto kFifo = [](Files& f) { f.Fifo("thing"); };
const auto kFolder = [](Files& f) { f.Folder("thing"); };
// Two names that differ only in case. The cases expect every access to reach "PAGER.DAT", the
// byte-wise smallest, and leave "pager.dat" untouched.
const auto kVariants = [](Files& f) {
  f.File("pager.dat", "b");
  f.File("PAGER.DAT", "a");
};
// Listing shared by the link cases. Each case appends the bytes it expects real.dat to hold, so
// the link itself stays a link.
const char* const kLinkedAfter = "Pager.dat->keep/real.dat keep/ keep/real.dat=";

// The first argument is empty, so the test names carry no prefix. Cases that expect "Permission
// denied" hold on disk only because Run drops privileges.
INSTANTIATE_TEST_SUITE_P(
    , FileSystems,
    testing::Values(
        FileCase{"Read", kSettings, Read("PAGER.DAT"), "one", "Pager.dat=one"},
        FileCase{"ReadMissing", kNothing, Read("missing.dat"), "File not found", ""},
        FileCase{"ReadInMissingFolder", kNothing, Read("no/x.dat"), "Path not found", ""},
        FileCase{"ReplaceOver", kSettings, Replace("pager.DAT", "new"), "ok", "Pager.dat=new"},
        FileCase{"ReplaceNew", kNothing, Replace("Pager.dat", "new"), "ok", "Pager.dat=new"},
        FileCase{"CreateOver", kSettings, Create("PAGER.DAT", "x"), "ok", "Pager.dat=x"},
        FileCase{"AppendAtTheMark", [](Files& f) { f.File("a.log", "abc\x1A\x1Azz"); },
                 Append("A.LOG", "XY"), "ok", "a.log=abcXYzz"},
        FileCase{"AppendNew", kNothing, Append("Pager.log", "r"), "ok", "Pager.log=r"},
        FileCase{"AppendInMissingFolder", kNothing, Append("no/x.log", "r"), "Path not found", ""},
        FileCase{"EmptyName", kNothing, Append("", "r"), "Bad file name or number", ""},
        FileCase{"ReadThroughALink", kLinked, Read("PAGER.DAT"), "one",
                 std::string(kLinkedAfter) + "one"},
        FileCase{"ReplaceThroughALink", kLinked, Replace("pager.dat", "new"), "ok",
                 std::string(kLinkedAfter) + "new"},
        FileCase{"CreateThroughALink", kLinked, Create("Pager.dat", "new"), "ok",
                 std::string(kLinkedAfter) + "new"},
        FileCase{"AppendThroughALink", kLinked, Append("Pager.dat", "+"), "ok",
                 std::string(kLinkedAfter) + "one+"},
        FileCase{"ReadOnlyIsRead", kReadOnly, Read("Pager.dat"), "one", "Pager.dat=one"},
        FileCase{"ReadOnlyNotReplaced", kReadOnly, Replace("Pager.dat", "new"), "Permission denied",
                 "Pager.dat=one"},
        FileCase{"ReadOnlyNotCreated", kReadOnly, Create("Pager.dat", "new"), "Permission denied",
                 "Pager.dat=one"},
        FileCase{"ReadOnlyNotAppended", kReadOnly, Append("Pager.dat", "+"), "Permission denied",
                 "Pager.dat=one"},
        FileCase{"FifoNotRead", kFifo, Read("THING"), "Bad file name", "thing|"},
        FileCase{"FifoNotReplaced", kFifo, Replace("thing", "new"), "Bad file name", "thing|"},
        FileCase{"FifoNotAppended", kFifo, Append("thing", "+"), "Bad file name", "thing|"},
        FileCase{"FolderNotRead", kFolder, Read("thing"), "Path/File access error", "thing/"},
        FileCase{"FolderNotReplaced", kFolder, Replace("Thing", "new"), "Path/File access error",
                 "thing/"},
        FileCase{"CaseVariantsRead", kVariants, Read("Pager.Dat"), "a", "PAGER.DAT=a pager.dat=b"},
        FileCase{"CaseVariantsReplaced", kVariants, Replace("pager.DAT", "c"), "ok",
                 "PAGER.DAT=c pager.dat=b"}),
    fake::CaseName{});

}  // namespace
}  // namespace zintor
