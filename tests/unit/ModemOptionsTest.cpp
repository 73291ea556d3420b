/*
 * Checks the modem tool's option parser and its control-line parser against expected fields and
 * exact refusal messages, and checks that the help text names every option, control command and
 * caller-ID form. Parse wraps ParseModemOptions so each test gets the optional result and, when
 * asked, the error text. The refusal and caller-ID tests run tables of cases in loops and tag each
 * failure with an argument. The control-command tests also cover upper and lower case, surrounding
 * blanks, backslash escapes and blank lines.
 */
#include <gtest/gtest.h>

#include "tools/modem/ControlCommand.h"
#include "tools/modem/ModemOptions.h"

namespace zintor::modem {
namespace {

using namespace std::chrono_literals;

// Copies the error out only when why is given; tests that pass a pointer compare it with the exact
// refusal text.
std::optional<ModemOptions> Parse(std::vector<std::string> args, std::string* why = nullptr) {
  std::string error;
  auto options = ParseModemOptions(args, error);
  if (why) *why = error;
  return options;
}

TEST(ModemOptions, DefaultsAreAPlainModem) {
  const auto o = Parse({});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->result, "NO CARRIER");
  EXPECT_EQ(o->ringEvery, std::nullopt);
  EXPECT_TRUE(o->refuse.empty());
  EXPECT_EQ(o->vanishAfter, std::nullopt);
  EXPECT_FALSE(o->help);
}

TEST(ModemOptions, ReadsEveryOptionInBothForms) {
  // Mixes the separate-value form with the --opt=value form. Repeated --refuse values gather in
  // the order given, and --result is upper-cased, so busy reads as BUSY.
  const auto o = Parse({"--link",         "/tmp/m", "--control=/tmp/c", "--log",    "l.txt",
                        "--refuse",       "ATZ",    "--refuse=ATD*",    "--result", "busy",
                        "--result-delay", "0",      "--ring-every",     "6",        "--rings=2",
                        "--ring-gap",     "0.5",    "--vanish-after",   "3",        "-v"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->link, "/tmp/m");
  EXPECT_EQ(o->control, "/tmp/c");
  EXPECT_EQ(o->log, "l.txt");
  EXPECT_EQ(o->refuse, (std::vector<std::string>{"ATZ", "ATD*"}));
  EXPECT_EQ(o->result, "BUSY");
  EXPECT_EQ(o->resultDelay, 0s);
  EXPECT_EQ(o->ringEvery, 6s);
  EXPECT_EQ(o->rings, 2);
  // Seconds may be fractional: 0.5 becomes 500 ms.
  EXPECT_EQ(o->ringGap, 500ms);
  EXPECT_EQ(o->vanishAfter, 3s);
  EXPECT_TRUE(o->verbose);
  // 0.05 s and 86400 s are the two ends of the accepted range; 0.049 and 86401 are refused below.
  EXPECT_EQ(Parse({"--ring-every", "0.05"})->ringEvery, 50ms);
  EXPECT_EQ(Parse({"--ring-every", "86400"})->ringEvery, 24h);
  // --ring-gap also takes exactly 0, unlike --ring-every, which needs a period above 0.
  EXPECT_EQ(Parse({"--ring-gap", "0"})->ringGap, 0s);
  // none means no result text at all, held as an empty string.
  EXPECT_EQ(Parse({"--result", "none"})->result, "");
  // A comma list gives the results for the next calls in order, each item trimmed and upper-cased,
  // and its last item becomes the standing result. Here BUSY and none go to nextResults, and NO
  // CARRIER stays.
  const auto list = Parse({"--result", "busy, none ,NO CARRIER"});
  EXPECT_EQ(list->nextResults, (std::vector<std::string>{"BUSY", ""}));
  EXPECT_EQ(list->result, "NO CARRIER");
  // --sms-result splits the same way: 500, none and Error become 500, empty and ERROR in
  // nextSmsAnswers, and SENT is the lasting answer.
  const auto gsm = Parse({"--gsm", "--sms-result=500, none,Error,SENT"});
  EXPECT_TRUE(gsm->gsm);
  EXPECT_EQ(gsm->nextSmsAnswers, (std::vector<std::string>{"500", "", "ERROR"}));
  EXPECT_EQ(gsm->smsAnswer, "SENT");
  EXPECT_FALSE(Parse({})->gsm);
  EXPECT_EQ(Parse({"--result", "No Dial Tone"})->result, "NO DIAL TONE");
  EXPECT_TRUE(Parse({"--help"})->help);
  // The first of --help and --version answers; what follows it is not read.
  EXPECT_TRUE(Parse({"-v", "--version", "--help"})->version);
  EXPECT_FALSE(Parse({"-v", "--version", "--help"})->help);
  // Even an unknown option after --help goes unread, so the parse still succeeds; an unknown
  // option before it is refused (see the --bogus --help case below).
  EXPECT_TRUE(Parse({"--help", "--version", "--bogus"})->help);
  EXPECT_FALSE(Parse({"--help", "--version", "--bogus"})->version);
}

TEST(ModemOptions, RejectsMistakesWithAReason) {
  // Each case pairs arguments with the exact refusal text: the parser must return nothing and give
  // this reason.
  const struct {
    std::vector<std::string> args;
    std::string why;
  } cases[] = {
      {{"--result", "CONNECT"},
       "--result: \"NO CARRIER\", \"BUSY\", \"NO DIAL TONE\" or none, not \"CONNECT\""},
      {{"--ring-every", "-1"}, "--ring-every: seconds, not \"-1\""},
      {{"--ring-every", "soon"}, "--ring-every: seconds, not \"soon\""},
      {{"--ring-every", "0"}, "--ring-every: seconds above 0, not \"0\""},
      {{"--ring-every=0.0"}, "--ring-every: seconds above 0, not \"0.0\""},
      {{"--rings", "2x"}, "--rings: a count, not \"2x\""},
      {{"--result", "BUSY,,NO CARRIER"},
       "--result: \"NO CARRIER\", \"BUSY\", \"NO DIAL TONE\" or none, not \"BUSY,,NO CARRIER\""},
      // Periods too short to be a ring cadence, or longer than a day.
      {{"--ring-every", "1e-9"}, "--ring-every: seconds from 0.05 to 86400, not \"1e-9\""},
      {{"--ring-every=0.049"}, "--ring-every: seconds from 0.05 to 86400, not \"0.049\""},
      {{"--ring-every", "86401"}, "--ring-every: seconds from 0.05 to 86400, not \"86401\""},
      {{"--ring-gap", "0.001"}, "--ring-gap: 0 or seconds from 0.05 to 86400, not \"0.001\""},
      {{"--result-delay", "1e-7"}, "--result-delay: 0 or seconds from 0.05 to 86400, not \"1e-7\""},
      {{"--vanish-after", "1e9"}, "--vanish-after: 0 or seconds from 0.05 to 86400, not \"1e9\""},
      {{"--link"}, "--link needs a value"},
      {{"--colour", "blue"}, "unknown option --colour"},
      {{"--bogus"}, "unknown option --bogus"},
      {{"--bogus=1"}, "unknown option --bogus"},
      {{"-x"}, "unknown option -x"},
      {{"extra"}, "unknown argument extra"},
      {{"--verbose=1"}, "--verbose takes no value"},
      {{"--bogus", "--help"}, "unknown option --bogus"},
      {{"--sms-result", "512"},
       "--sms-result: sent, ERROR, a number from 0 to 511 or none, not \"512\""},
      {{"--sms-result", "OK"},
       "--sms-result: sent, ERROR, a number from 0 to 511 or none, not \"OK\""},
      {{"--result-delay=nan"}, "--result-delay: seconds, not \"nan\""},
      {{"--refuse", ""}, "--refuse: a command, not \"\""},
      {{"--caller-id", ",JOHN"},
       "--caller-id: NUMBER[,NAME] in printable characters, no blank in the number, not "
       "\",JOHN\""},
      {{"--caller-id-format", "spaced"},
       "--caller-id-format: a form listed under Caller-ID forms, not \"spaced\""},
      {{"--caller-id=555 1234"},
       "--caller-id: NUMBER[,NAME] in printable characters, no blank in the number, not "
       "\"555 1234\""},
  };
  // EXPECT rather than ASSERT, so the remaining cases are still checked after one fails.
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(Parse(c.args, &why)) << c.args[0];
    EXPECT_EQ(why, c.why) << c.args[0];
  }
}

// Looks for each option, each control command with its argument form, and each caller-ID form
// name.
TEST(ModemOptions, HelpNamesEveryOptionAndControlCommand) {
  const std::string help = ModemHelp();
  for (const char* word : {"--link",
                           "--control",
                           "--log",
                           "--refuse",
                           "--result",
                           "--result-delay",
                           "--ring-every",
                           "--rings",
                           "--ring-gap",
                           "--vanish-after",
                           "--verbose",
                           "--help",
                           "ring N",
                           "result TEXT",
                           "hangup-line",
                           "refuse TEXT",
                           "accept TEXT",
                           "send TEXT",
                           "vanish",
                           "quit",
                           "--caller-id",
                           "--caller-id-compact",
                           "--caller-id-format FORM",
                           "caller-id NUMBER [NAME]",
                           "caller-id-format FORM"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
  for (const CallerIdFormat& format : CallerIdFormats()) {
    // A form's name must open a line indented by two spaces and be followed by a space, so the
    // name merely appearing in passing does not pass.
    const std::string word = "\n  " + std::string(format.name) + " ";
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
}

// Only the first comma splits number from name, so a name with its own comma stays whole. Both
// parts are trimmed, and the form name is matched without regard to case, so CLIP finds clip.
// Without a format option the form is block, and --caller-id-compact picks compact.
TEST(ModemOptions, ReadsTheCallerToAnnounce) {
  const struct {
    std::vector<std::string> args;
    std::string number, name;
    std::string_view format;
  } cases[] = {
      {{"--caller-id", "5551234,JOHN DOE"}, "5551234", "JOHN DOE", "block"},
      {{"--caller-id=P", "--caller-id-compact"}, "P", "", "compact"},
      {{"--caller-id", " 5551234 , DOE, JOHN ", "--caller-id-format", "CLIP"},
       "5551234",
       "DOE, JOHN",
       "clip"},
      {{"--caller-id=5551234", "--caller-id-format=mdmf-damaged"}, "5551234", "", "mdmf-damaged"},
  };
  for (const auto& c : cases) {
    const auto o = Parse(c.args);
    // ASSERT, because the checks below dereference callerId and callerIdFormat.
    ASSERT_TRUE(o && o->callerId) << c.args[1];
    EXPECT_EQ(o->callerId->number, c.number);
    EXPECT_EQ(o->callerId->name, c.name);
    EXPECT_EQ(o->callerIdFormat->name, c.format);
  }
  // Without --caller-id there is no caller to announce.
  EXPECT_FALSE(Parse({})->callerId);
}

// On a control line the number ends at the first blank or tab and keeps any other bytes, such as a
// semicolon. The rest is the name, trimmed at its ends but keeping its inner double space.
TEST(ControlCommand, ReadsTheCallerToAnnounce) {
  std::string error;
  const auto c = ParseControlCommand("caller-id  555;ATZ1234\tJOHN  DOE ", error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->kind, ControlCommand::Kind::kCallerId);
  EXPECT_EQ(c->caller.number, "555;ATZ1234");
  EXPECT_EQ(c->caller.name, "JOHN  DOE");
  // The command word is read without regard to case.
  EXPECT_EQ(ParseControlCommand("CALLER-ID O", error)->caller.number, "O");
  const auto format = ParseControlCommand("caller-id-format ZyXEL-ISDN", error);
  ASSERT_TRUE(format) << error;
  EXPECT_EQ(format->kind, ControlCommand::Kind::kCallerIdFormat);
  // The form resolves to the same entry FindCallerIdFormat gives for the lower-case name.
  EXPECT_EQ(format->format, FindCallerIdFormat("zyxel-isdn"));
}

// count is 1 for every command given without a number. For a result list, text holds the last item
// and before holds the earlier ones, as checked after the loop.
TEST(ControlCommand, ReadsEachCommand) {
  using Kind = ControlCommand::Kind;
  struct Case {
    const char* line;
    Kind kind;
    int count;
    std::string text;
  };
  const Case cases[] = {
      {"ring", Kind::kRing, 1, ""},
      {"RING 3\r", Kind::kRing, 3, ""},
      {"result BUSY", Kind::kResult, 1, "BUSY"},
      {"result no dial tone", Kind::kResult, 1, "NO DIAL TONE"},
      {"result none", Kind::kResult, 1, ""},
      {"result BUSY, busy,NO CARRIER", Kind::kResult, 1, "NO CARRIER"},
      {"sms-result 0500,none", Kind::kSmsResult, 1, ""},
      {"hangup-line", Kind::kHangupLine, 1, ""},
      {"refuse ATZ", Kind::kRefuse, 1, "ATZ"},
      {"accept ATZ", Kind::kAccept, 1, "ATZ"},
      {"send \\r\\nRI", Kind::kSend, 1, "\r\nRI"},
      {"  vanish  ", Kind::kVanish, 1, ""},
      {"quit", Kind::kQuit, 1, ""},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto command = ParseControlCommand(c.line, error);
    ASSERT_TRUE(command) << c.line << ": " << error;
    EXPECT_EQ(command->kind, c.kind) << c.line;
    EXPECT_EQ(command->count, c.count) << c.line;
    EXPECT_EQ(command->text, c.text) << c.line;
  }
  std::string error;
  // Duplicates in the list are kept, each upper-cased.
  EXPECT_EQ(ParseControlCommand("result BUSY, busy,NO CARRIER", error)->before,
            (std::vector<std::string>{"BUSY", "BUSY"}));
}

// A blank line gives no command and leaves error empty, so a caller can tell it apart from a
// mistake, which sets error.
TEST(ControlCommand, BlankLinesAreNothingAndMistakesAreSaid) {
  std::string error;
  EXPECT_FALSE(ParseControlCommand("  \r", error));
  EXPECT_TRUE(error.empty());
  // Refused: counts out of range (0, 99999), missing or non-numeric arguments, an unknown escape,
  // extra words after quit, a control byte in a name, and an unknown form.
  for (const char* bad :
       {"ring 0", "ring x", "ring 99999", "result OK", "result BUSY,", "sms-result",
        "sms-result -1", "send", "send \\q", "quit now", "refuse", "dance", "caller-id",
        "caller-id 5551234 J\x01", "caller-id-format", "caller-id-format rockwell"}) {
    EXPECT_FALSE(ParseControlCommand(bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

}  // namespace
}  // namespace zintor::modem
