// --help and --version, alone on the command line, answer on standard output and end at once:
// no screen, no settings file, no modem.
#include "tests/e2e/PtySession.h"
#include "tests/e2e/TempFolder.h"

namespace zintor::e2e {
namespace {

TEST(InfoRequest, EachProgramAnswersHelpAndVersionAndEnds) {
  struct Case {
    const char* program;
    const char* arg;
    const char* firstLine;
  };
  const Case cases[] = {
      {"zintor", "--help", "Usage: zintor [/W] [/Rn] [--sms] [--notify PROGRAM]"},
      {"zintor", "--version", "zintor 1.1"},
      {"zinsetup", "--help", "Usage: zinsetup"},
      {"zinsetup", "--version", "zinsetup 1.1"},
      {"zinmodem", "--help", "Usage: zinmodem [OPTION]..."},
      {"zinmodem", "--version", "zinmodem 1.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.arg);
    TempFolder folder;
    Launch launch;
    launch.program = Binary(c.program);
    launch.args = {c.arg};
    launch.folder = folder.str();
    PtySession s(launch);
    ASSERT_TRUE(s.WaitForExit());
    EXPECT_TRUE(ExitedWithTheTerminalGivenBack(s));
    const std::string& out = s.output();
    EXPECT_EQ(out.substr(0, out.find("\r\n")), c.firstLine);
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << "no screen is drawn";
    EXPECT_EQ(folder.List(), "") << "nothing is written";
  }
}

}  // namespace
}  // namespace zintor::e2e
