/*
 * Checks that InfoRequest answers only when the one argument after the program's name is exactly
 * --help or --version, giving back the help text passed in or a version line, and gives nothing
 * for any other argument list so the program runs. Each case puts the program's name before its
 * arguments, as a real argv would have it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/terminal/InfoRequest.h"

namespace zintor {
namespace {

TEST(InfoRequest, OnlyALoneHelpOrVersionIsAnswered) {
  struct Case {
    std::vector<const char*> args;  // after the program's name
    const char* answer;             // nullptr: not a request, the program runs
  };
  const Case cases[] = {
      {{"--help"}, "HELP"},
      {{"--version"}, "zintor 1.1\n"},
      {{}, nullptr},
      {{"/W"}, nullptr},
      {{"--help", "/W"}, nullptr},
      {{"/R3", "--version"}, nullptr},
      {{"--help", "--version"}, nullptr},
      {{"--HELP"}, nullptr},
      {{"-h"}, nullptr},
      {{"--help=x"}, nullptr},
      {{"--vers"}, nullptr},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"zintor"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto got = InfoRequest(static_cast<int>(argv.size()), argv.data(), "zintor", "HELP");
    SCOPED_TRACE(testing::PrintToString(c.args));
    if (c.answer == nullptr) {
      // The message is built only when the check fails, that is when got holds a value, so
      // dereferencing it here is sound and shows the unexpected answer.
      EXPECT_FALSE(got) << *got;
    } else {
      // ASSERT ends the whole test here, skipping later cases, rather than dereference an empty
      // result.
      ASSERT_TRUE(got);
      EXPECT_EQ(*got, c.answer);
    }
  }
}

}  // namespace
}  // namespace zintor
