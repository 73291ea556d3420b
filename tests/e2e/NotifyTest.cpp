// zintor run as a service with --notify: the page's program runs with the page in its
// environment, and what it writes comes out among zintor's event lines, marked as its own.
#include <sys/stat.h>

#include <string>

#include "tests/e2e/ModemProcess.h"
#include "tests/e2e/ZintorSession.h"

namespace zintor::e2e {
namespace {

// Whether some line of `output` ends with `text` (the lines carry the time first).
bool HasLine(const std::string& output, const std::string& text) {
  return output.find(text + "\n") != std::string::npos;
}

TEST(Notify, APageRunsTheProgramAndItsOutputComesOutMarked) {
  TempFolder folder;
  ModemProcess modem(folder.path(), {"--caller-id", "5551234,O'Brien \"$(id)\""});
  folder.Write("pager.dat", SettingsFile({modem.device(), "9600", "555,,,", "2463", "Pager.log",
                                          " 0 ", "AT+VCID=1"}));
  folder.Write("notify.sh",
               "#!/bin/sh\n"
               "printf 'paged %s after %s rings from %s %s\\n' \"$ZINTOR_RESULT\" "
               "\"$ZINTOR_RINGS\" \"$ZINTOR_CALLER_NUMBER\" \"$ZINTOR_CALLER_NAME\"\n"
               "echo \"$ZINTOR_TIME\" | grep -Eq "
               "'^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2}$' "
               "&& echo \"time ok on $ZINTOR_PORT\" >&2\n"
               "exit 2\n");
  const std::string program = (folder.path() / "notify.sh").string();
  ::chmod(program.c_str(), 0755);

  Launch launch = ZintorIn(folder, {"/W", "/R2", "--notify", program});
  launch.noTerminal = true;
  launch.term.clear();
  PtySession z(launch);
  ASSERT_TRUE(z.WaitUntil([&] { return HasLine(z.output(), std::string(kWaitingText)); },
                          "the waiting line in: " + z.output(), seconds(5)))
      << modem.Errors();
  modem.Control("ring 2");  // the caller announced between the two
  ASSERT_TRUE(
      z.WaitUntil([&] { return HasLine(z.output(), "Notify program failed: exit status 2"); },
                  "the program's lines in: " + z.output(), seconds(40)));
  const std::string& out = z.output();
  // The caller-ID reader has made the name's quotes '?' before it gets this far.
  EXPECT_TRUE(HasLine(out, "notify: paged NO CARRIER after 2 rings from 5551234 O?Brien ?$(id)"))
      << out;
  EXPECT_TRUE(HasLine(out, "notify: time ok on " + modem.device())) << out;
  // After the page is recorded.
  EXPECT_LT(out.find("Pager was called on"), out.find("notify: paged")) << out;
}

}  // namespace
}  // namespace zintor::e2e
