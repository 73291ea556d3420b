/*
 * Runs CommandLayer::Run and Say against real folders under a temporary root. The current folder
 * is switched to the source folder and a programs folder is put in front of PATH. The tests check
 * both the lines written to a RecordedOutput and what ends up on disk. Copy *.* is checked for
 * which files it takes, case-differing names, refused destinations, copies onto themselves,
 * partial failure, symbolic links, and how unprintable characters in shown names appear. Other
 * command words are run as programs found on PATH, with the rest of the line as one argument and
 * no shell.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/files/CommandLayer.h"
#include "tests/fakes/TempFolder.h"

namespace zintor {
namespace {

namespace fs = std::filesystem;
using fake::FileBytes;
using fake::WriteBytes;

// Keeps every line that Run or Say writes, in order, so a test can compare the whole output at
// once.
struct RecordedOutput : CommandOutput {
  void Line(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

// Lists one folder level without recursing, sorted so that comparisons do not depend on directory
// order.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A source folder (the current folder) with two files and a subfolder, an empty destination
// folder beside it, and a folder of programs put in front of PATH.
struct CommandLayerTest : ::testing::Test {
  // Members are initialised in declaration order, so the paths below are built from root. The
  // previous folder and PATH are captured before SetUp changes them.
  fake::TempFolder root;
  fs::path source = root.path() / "src";
  fs::path destination = root.path() / "dst";
  fs::path programs = root.path() / "bin";
  fs::path previousFolder = fs::current_path();
  // getenv returns null when PATH is unset, and then an empty string is kept.
  std::string previousPath = getenv("PATH") ? getenv("PATH") : "";
  RecordedOutput out;
  CommandLayer layer{out};

  void SetUp() override {
    fs::create_directories(source / "sub");
    fs::create_directory(destination);
    fs::create_directory(programs);
    WriteBytes(source / "Pager.dat", "COM1\r\n9600\r\n");
    // The explicit length of 11 keeps the bytes after the embedded NUL, which a plain const char*
    // conversion would drop.
    WriteBytes(source / "zintor", std::string("\x7f"
                                              "ELF\0binary",
                                              11));
    // The mode is set so that the copy test can check it is carried over.
    fs::permissions(source / "zintor", fs::perms(0755));
    // A file in a subfolder, used to check that Copy *.* leaves subfolders alone.
    WriteBytes(source / "sub" / "inner.txt", "not copied");
    fs::current_path(source);
    setenv("PATH", (programs.string() + ":" + previousPath).c_str(), 1);
  }
  void TearDown() override {
    // Both values are put back so that later tests start from the process's own folder and PATH.
    setenv("PATH", previousPath.c_str(), 1);
    fs::current_path(previousFolder);
  }

  // A program on PATH that records how many arguments it got and the first, one per line.
  fs::path Probe(const std::string& name) {
    const fs::path program = programs / name;
    // The script writes $# and $1, one per line, to its own path plus ".out", so a test reads how
    // the program was called.
    WriteBytes(program, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$0.out\"\n");
    fs::permissions(program, fs::perms(0755));
    return program.string() + ".out";
  }
};

TEST_F(CommandLayerTest, CopyTakesEveryFileWithItsPermissions) {
  EXPECT_TRUE(layer.Run("Copy *.* " + destination.string()));
  // Each copied name is written as it is copied, followed by the count.
  EXPECT_EQ(out.lines, (std::vector<std::string>{"Pager.dat", "zintor", "2 file(s) copied"}));
  EXPECT_EQ(Names(destination), (std::vector<std::string>{"Pager.dat", "zintor"}));
  EXPECT_EQ(FileBytes(destination / "Pager.dat"), "COM1\r\n9600\r\n");
  EXPECT_EQ(FileBytes(destination / "zintor"), FileBytes(source / "zintor"));
  // The executable bits arrive with the copy.
  EXPECT_EQ(fs::status(destination / "zintor").permissions(), fs::perms(0755));
}

TEST_F(CommandLayerTest, CopyReplacesOldCopiesTakesBackslashes) {
  WriteBytes(destination / "Pager.dat", "old settings that are longer");
  std::string withBackslashes = destination.string();
  std::replace(withBackslashes.begin(), withBackslashes.end(), '/', '\\');
  // A command word in capitals, backslash separators and a trailing backslash are all accepted.
  EXPECT_TRUE(layer.Run("COPY *.* " + withBackslashes + "\\"));
  EXPECT_EQ(out.lines.back(), "2 file(s) copied");
  // The longer old contents are replaced completely, with no tail left over.
  EXPECT_EQ(FileBytes(destination / "Pager.dat"), "COM1\r\n9600\r\n");
}

TEST_F(CommandLayerTest, CopyWritesOverANameThatDiffersInCase) {
  WriteBytes(destination / "PAGER.DAT", "old settings");
  WriteBytes(destination / "pager.DAT", "older settings");
  layer.Run("Copy *.* " + destination.string());
  EXPECT_EQ(out.lines.back(), "2 file(s) copied");
  // No third name is created: the existing PAGER.DAT is written over and pager.DAT keeps its
  // contents.
  EXPECT_EQ(Names(destination), (std::vector<std::string>{"PAGER.DAT", "pager.DAT", "zintor"}));
  EXPECT_EQ(FileBytes(destination / "PAGER.DAT"), "COM1\r\n9600\r\n");
  EXPECT_EQ(FileBytes(destination / "pager.DAT"), "older settings");
}

// Of several files here whose names differ only in case, the one zintor would read is copied.
TEST_F(CommandLayerTest, CopyTakesOneFileOfEachNameInAnyCase) {
  WriteBytes(source / "pager.dat", "stale settings");
  WriteBytes(source / "PAGER.DAT", "the settings");
  layer.Run("Copy *.* " + destination.string());
  // Only one of the three case variants is named, copied and counted.
  EXPECT_EQ(out.lines, (std::vector<std::string>{"PAGER.DAT", "zintor", "2 file(s) copied"}));
  EXPECT_EQ(Names(destination), (std::vector<std::string>{"PAGER.DAT", "zintor"}));
  EXPECT_EQ(FileBytes(destination / "PAGER.DAT"), "the settings");
}

TEST_F(CommandLayerTest, CopyRefusesUnusableDestinations) {
  WriteBytes(root.path() / "plain", "a file, not a folder");
  const struct {
    std::string destination;
    std::string message;
  } cases[] = {
      {"C:\\ZINTOR", std::string(kNoDriveMessage)},
      {"c:", std::string(kNoDriveMessage)},
      {(root.path() / "missing").string(), "Path not found"},
      {(root.path() / "missing" / "deeper").string(), "Path not found"},
      {(root.path() / "plain").string(), "Path not found"},
  };
  // For each refused destination, the single message is the whole output: no names and no count
  // line.
  for (const auto& c : cases) {
    out.lines.clear();
    EXPECT_FALSE(layer.Run("Copy *.* " + c.destination)) << c.destination;
    EXPECT_EQ(out.lines, std::vector<std::string>{c.message}) << c.destination;
  }
  out.lines.clear();
  EXPECT_FALSE(layer.Run("Copy *.txt " + destination.string()));
  // A pattern that matches nothing prints "File not found" followed by a zero count.
  EXPECT_EQ(out.lines, (std::vector<std::string>{"File not found", "0 file(s) copied"}));
  // No refused copy creates anything in the root or the source folder.
  EXPECT_EQ(Names(root.path()), (std::vector<std::string>{"bin", "dst", "plain", "src"}));
  EXPECT_EQ(Names(source), (std::vector<std::string>{"Pager.dat", "sub", "zintor"}));
}

TEST_F(CommandLayerTest, CopyRefusesToCopyAFileOntoItself) {
  // An empty destination, "." and the source's own path all name the current folder.
  for (const std::string& here : {std::string(), std::string("."), source.string()}) {
    out.lines.clear();
    EXPECT_FALSE(layer.Run("Copy *.* " + here));
    // Each file is named and then refused, so nothing counts and Run reports failure.
    EXPECT_EQ(out.lines,
              (std::vector<std::string>{"Pager.dat", "File cannot be copied onto itself", "zintor",
                                        "File cannot be copied onto itself", "0 file(s) copied"}))
        << '[' << here << ']';
  }
  EXPECT_EQ(FileBytes(source / "Pager.dat"), "COM1\r\n9600\r\n");
  EXPECT_EQ(Names(source), (std::vector<std::string>{"Pager.dat", "sub", "zintor"}));
}

TEST_F(CommandLayerTest, UncopiableFileIsNamedNotCountedNorLeft) {
  // A folder with the file's name at the destination makes that one copy fail.
  fs::create_directory(destination / "Pager.dat");  // a folder where the copy should go
  EXPECT_FALSE(layer.Run("Copy *.* " + destination.string())) << "one file of two copied";
  // The four lines are the name, the error, the second name and the count.
  ASSERT_EQ(out.lines.size(), 4u);
  EXPECT_EQ(out.lines[0], "Pager.dat");
  EXPECT_EQ(out.lines[1].rfind("Cannot copy: ", 0), 0u) << out.lines[1];
  EXPECT_EQ(out.lines[3], "1 file(s) copied");
  EXPECT_EQ(Names(destination), (std::vector<std::string>{"Pager.dat", "zintor"}));
  // The failed copy leaves the blocking folder empty, with no partial file inside it.
  EXPECT_TRUE(fs::is_empty(destination / "Pager.dat"));
}

TEST_F(CommandLayerTest, NamesAreShownWithoutControlCharacters) {
  fs::remove(source / "zintor");
  WriteBytes(source / "x\x1b[2Jy\xc2\x9b", "");                     // ESC, and C1 CSI as UTF-8
  WriteBytes(source / (std::string("y\x9b") + "2J\x90q\xff"), "");  // C1 as lone bytes: not UTF-8
  WriteBytes(source / "z\xc3\xa9\xe2\x82\xac", "");  // é and €: UTF-8 whose bytes reach 0x80-0x9F
  layer.Run("Copy *.* " + destination.string());
  // Each control byte, or a C1 character encoded as UTF-8, becomes one '?'. Ordinary UTF-8 letters
  // pass through unchanged.
  EXPECT_EQ(out.lines, (std::vector<std::string>{"Pager.dat", "x?[2Jy?", "y?2J?q?",
                                                 "z\xc3\xa9\xe2\x82\xac", "4 file(s) copied"}));
}

// Names that hold invisible or direction-changing format characters would show on the terminal
// as another name; each such character is shown as '?'.
TEST_F(CommandLayerTest, NamesAreShownWithoutFormatCharacters) {
  fs::remove(source / "zintor");
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"a-rlo-\xe2\x80\xaetxt.exe", "a-rlo-?txt.exe"},   // U+202E right-to-left override
      {"b-lro-\xe2\x80\xadx", "b-lro-?x"},               // U+202D left-to-right override
      {"c-lri-\xe2\x81\xa6x", "c-lri-?x"},               // U+2066 left-to-right isolate
      {"d-pdi-\xe2\x81\xa9x", "d-pdi-?x"},               // U+2069 pop directional isolate
      {"e-zwsp-\xe2\x80\x8bx", "e-zwsp-?x"},             // U+200B zero-width space
      {"f-rlm-\xe2\x80\x8fx", "f-rlm-?x"},               // U+200F right-to-left mark
      {"g-bom-\xef\xbb\xbfx", "g-bom-?x"},               // U+FEFF zero-width no-break space
      {"h-dash-\xe2\x80\x90x", "h-dash-\xe2\x80\x90x"},  // U+2010 hyphen: shown as it is
      {"i-wj-\xe2\x81\xa0x", "i-wj-\xe2\x81\xa0x"},      // U+2060 word joiner: as it is
  };
  // The a- to i- prefixes keep the expected lines, after Pager.dat, in the same order as the
  // table.
  std::vector<std::string> expected{"Pager.dat"};
  for (const auto& c : cases) {
    WriteBytes(source / c.name, "");
    expected.push_back(c.shown);
  }
  // The nine cases plus Pager.dat give "10 file(s) copied".
  expected.push_back(std::to_string(std::size(cases) + 1) + " file(s) copied");
  layer.Run("Copy *.* " + destination.string());
  EXPECT_EQ(out.lines, expected);
}

// A copy onto a symbolic link writes the link's target, beside it and atomically, and leaves the
// link as it was; the target keeps its owner and group where the process may give them.
TEST_F(CommandLayerTest, CopyOntoASymbolicLinkReplacesItsTarget) {
  const fs::path shared = root.path() / "shared";
  fs::create_directories(shared / "deeper");
  // A second link whose target is the first case's file, used by the link-to-a-link case.
  fs::create_symlink("../shared/Pager.dat", destination / "Chained.dat");
  // Only a process running as root can hand a file to another owner, so the ownership check runs
  // only then.
  const bool mayGiveAway = ::geteuid() == 0;
  const struct {
    std::string link;  // the link at the destination, as written
    fs::path target;   // the file it finally stands for
    bool targetExists;
  } cases[] = {
      {"../shared/Pager.dat", shared / "Pager.dat", true},
      {(shared / "deeper" / "Pager.dat").string(), shared / "deeper" / "Pager.dat", true},
      {"Chained.dat", shared / "Pager.dat", true},  // a link to a link
      {"../shared/New.dat", shared / "New.dat", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    fs::remove(c.target);
    if (c.targetExists) {
      WriteBytes(c.target, "old settings");
      if (mayGiveAway) {
        // The target gets an owner other than root, so the check can show the copy kept it.
        ASSERT_EQ(::chown(c.target.c_str(), 65534, 65534), 0);
      }
    }
    fs::remove(destination / "Pager.dat");
    fs::create_symlink(c.link, destination / "Pager.dat");
    out.lines.clear();
    EXPECT_TRUE(layer.Run("Copy *.* " + destination.string()));
    // The link itself is unchanged: it still holds the same text.
    EXPECT_EQ(fs::read_symlink(destination / "Pager.dat").string(), c.link);
    EXPECT_EQ(FileBytes(c.target), "COM1\r\n9600\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(c.target.c_str(), &st), 0);
    if (mayGiveAway && c.targetExists) {
      EXPECT_EQ(st.st_uid, 65534u);
    }
    // The copy goes through a file beside the target, and no dot-named file may be left there.
    for (const auto& name : Names(c.target.parent_path()))
      EXPECT_NE(name.front(), '.') << "left beside the target: " << name;
  }
}

TEST_F(CommandLayerTest, AProgramThatDoesNotExistIsABadCommand) {
  EXPECT_FALSE(layer.Run("CCD " + destination.string()));
  // A command word found neither as a built-in command nor on PATH gives this single line.
  EXPECT_EQ(out.lines, std::vector<std::string>{"Bad command or file name"});
}

TEST_F(CommandLayerTest, ProgramSucceedsWhenItEndsWithStatusZero) {
  for (const int status : {0, 3}) {
    const fs::path program = programs / "CCD";
    // The script is rewritten each round, so it ends with the round's status.
    WriteBytes(program, "#!/bin/sh\nexit " + std::to_string(status) + "\n");
    fs::permissions(program, fs::perms(0755));
    EXPECT_EQ(layer.Run("CCD x"), status == 0) << status;
  }
}

TEST_F(CommandLayerTest, SayWritesALineOfCodePage437Text) {
  // Byte 0x82 is é in code page 437, and it is written out in UTF-8.
  layer.Say("caf\x82 done");
  EXPECT_EQ(out.lines, std::vector<std::string>{"café done"});
}

TEST_F(CommandLayerTest, ProgramGetsTheRestAsOneArgumentNoShell) {
  const fs::path record = Probe("CCD");
  const std::string hostile =
      "/tmp/a b; touch pwned1 && touch pwned2 $(touch pwned3) `touch pwned4` > pwned5 | cat "
      "'\"\\* ~ $HOME";
  layer.Run("CCD " + hostile);
  EXPECT_TRUE(out.lines.empty());
  // The probe saw exactly one argument equal to the whole text, so no shell split or ran any part
  // of it.
  EXPECT_EQ(FileBytes(record), "1\n" + hostile + "\n");
  for (const auto& folder : {root.path(), source, programs, destination}) {
    // Had a shell run the line, one of the touch commands would have left a "pwned" file in one of
    // these folders.
    for (const auto& name : Names(folder)) EXPECT_EQ(name.find("pwned"), std::string::npos);
  }
}

TEST_F(CommandLayerTest, ProgramLineIsCp437EmptyRestNoArgument) {
  const fs::path record = Probe("CCD");
  layer.Run("CCD   caf\x82\\Z");  // blanks after the command word are not part of the argument
  // The code page 437 byte arrives as UTF-8, and the backslash is passed on unchanged.
  EXPECT_EQ(FileBytes(record), "1\ncafé\\Z\n");
  layer.Run("CCD ");
  // With nothing after the command word, the program gets no argument at all, not an empty one.
  EXPECT_EQ(FileBytes(record), "0\n\n");
}

}  // namespace
}  // namespace zintor
