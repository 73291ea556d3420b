// zinmodem announces the caller in each form that modems use, and zintor, paging on the second
// ring with Data "2463%N", dials the caller's digits (never the number called) and names the
// caller on the ring's line. The test ends as soon as the dial command is heard.
#include <signal.h>

#include <algorithm>
#include <ostream>
#include <sstream>

#include "tests/e2e/ModemProcess.h"
#include "tests/e2e/ZintorSession.h"

namespace zintor::e2e {
namespace {

struct FormCase {
  const char* form;
  const char* dialled;   // the dial command heard
  const char* ringLine;  // the event line of the second ring
};

void PrintTo(const FormCase& c, std::ostream* out) {
  *out << c.form;
}

class CallerIdForms : public testing::TestWithParam<FormCase> {};

std::vector<std::string> OutputLines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_P(CallerIdForms, PageWithTheCallersDigits) {
  const FormCase& c = GetParam();
  TempFolder folder;
  ModemProcess modem(folder.path(), {"--ring-gap", "0.2", "--caller-id-format", c.form});
  folder.Write("pager.dat", SettingsFile({modem.device(), "9600", "555,,,", "2463%N", "Pager.log",
                                          " 0 ", "AT+VCID=1"}));
  Launch launch = ZintorIn(folder, {"/W", "/R2"});
  launch.noTerminal = true;
  launch.term.clear();
  PtySession z(launch);
  ASSERT_TRUE(z.WaitUntil([&] { return z.output().find(kWaitingText) != std::string::npos; },
                          "the ring wait"))
      << modem.Errors();
  modem.Control("caller-id 5551234 JOHN DOE");
  modem.Control("ring 2");
  std::vector<HeardCommand> heard;
  ASSERT_TRUE(z.WaitUntil(
      [&] {
        heard = modem.Heard();
        return heard.size() >= 2;
      },
      "the dial command"))
      << z.output() << modem.Errors();
  EXPECT_EQ(heard[1].command, c.dialled);
  z.Signal(SIGTERM);
  ASSERT_TRUE(z.WaitForExit());
  const auto lines = OutputLines(z.output());
  // Each line is stamped with the date and time first.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [&](const std::string& line) { return line.ends_with(c.ringLine); }))
      << z.output();
}

constexpr const char* kNamed = "RINGS 2 of 2 from 5551234 JOHN DOE";
constexpr const char* kNumber = "RINGS 2 of 2 from 5551234";
constexpr const char* kWithDigits = "ATDT555,,,24635551234";
constexpr const char* kWithout = "ATDT555,,,2463";

INSTANTIATE_TEST_SUITE_P(
    EachForm, CallerIdForms,
    testing::Values(FormCase{"block", kWithDigits, kNamed},
                    FormCase{"compact", kWithDigits, kNamed}, FormCase{"ddn", kWithDigits, kNumber},
                    FormCase{"mesg", kWithDigits, kNamed}, FormCase{"zyxel", kWithDigits, kNamed},
                    FormCase{"zyxel-isdn", kWithDigits, "RINGS 2 of 2 from 5551234 to 35655023"},
                    FormCase{"called", kWithout, "RINGS 2 of 2 to 35655023"},
                    FormCase{"elsa", kWithDigits, "RINGS 2 of 2 from 5551234 to 35655023"},
                    FormCase{"callers-number", kWithDigits, kNumber},
                    FormCase{"nbr", kWithDigits, kNumber},
                    FormCase{"callerid", kWithDigits, kNumber},
                    FormCase{"diverting", kWithDigits, kNumber},
                    FormCase{"ndid", kWithout, "RINGS 2 of 2 to 35655023"},
                    FormCase{"clip", kWithDigits, kNamed}, FormCase{"digits", kWithDigits, kNumber},
                    FormCase{"sdmf", kWithDigits, kNumber}, FormCase{"mdmf", kWithDigits, kNamed},
                    FormCase{"mdmf-damaged", kWithout,
                             "RINGS 2 of 2 (a caller-ID message failed its check and was "
                             "ignored)"}),
    // A form's name without its hyphens.
    [](const testing::TestParamInfo<FormCase>& form) {
      std::string name;
      for (const char* c = form.param.form; *c != '\0'; ++c)
        if (*c != '-') name += *c;
      return name;
    });

}  // namespace
}  // namespace zintor::e2e
