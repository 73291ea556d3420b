// zinmodem --gsm: the short-message commands and the caller named after each RING.
#include <gtest/gtest.h>

#include "tests/unit/FeedModem.h"
#include "tools/modem/EscapedText.h"
#include "tools/modem/GsmCommands.h"
#include "tools/modem/HayesModem.h"

namespace zintor::modem {
namespace {

using test::Feed;

// Starts from a plain Hayes modem and switches on the GSM behaviour through its flag.
HayesModem GsmModem() {
  HayesModem modem;
  modem.gsm = true;
  return modem;
}

const std::string kTextMode = "AT+CMGF=1\r";
// The echoed command followed by OK. The echo comes first because echo is on in a fresh modem.
const std::string kTextModeOk = "AT+CMGF=1\r\r\nOK\r\n";
const std::string kSend = "AT+CMGS=\"5551234\"\r";
// The echoed send command followed by the "> " prompt the modem gives before it takes the message
// text.
const std::string kPrompt = "AT+CMGS=\"5551234\"\r\r\n> ";

// One row of the table: a label, the bytes typed, and every byte the modem must send back.
struct Case {
  const char* name;
  std::string input;
  std::string output;
};

TEST(GsmModem, TakesAMessageAsAGsmModemDoes) {
  // The reply to an accepted message. Its reference is 1 because every case starts a fresh modem.
  const std::string sent = "\r\n+CMGS: 1\r\n\r\nOK\r\n";
  // In PDU mode, which a fresh modem starts in, AT+CMGS is refused with +CMS ERROR: 302. In text
  // mode, 160 characters are still accepted and a 161st brings 305. In the numeric case, echo off
  // takes effect after "ATE0V0\r" is echoed: each OK becomes "0\r", the command and text are not
  // echoed, and the prompt and the "+CMGS: 1" line keep their text form.
  const Case cases[] = {
      {"text mode, number, prompt, text, Ctrl-Z", kTextMode + kSend + "Hi there\x1A",
       kTextModeOk + kPrompt + "Hi there" + sent},
      {"a CR in the text gets a prompt of its own", kTextMode + kSend + "A\rB\x1A",
       kTextModeOk + kPrompt + "A\r\n> B" + sent},
      {"backspace deletes", kTextMode + kSend + "AX\bB\x1A",
       kTextModeOk + kPrompt + "AX\bB" + sent},
      {"Esc cancels", kTextMode + kSend + "Hi\x1B" + "AT\r",
       kTextModeOk + kPrompt + "Hi\r\nOK\r\nAT\r\r\nOK\r\n"},
      {"an international number and its type", kTextMode + "AT+CMGS=\"+15551234\",145\r\x1A",
       kTextModeOk + "AT+CMGS=\"+15551234\",145\r\r\n> " + sent},
      {"PDU mode, as the modem starts", kSend, kSend + "\r\n+CMS ERROR: 302\r\n"},
      {"back to PDU mode", kTextMode + "AT+CMGF=0\r" + kSend,
       kTextModeOk + "AT+CMGF=0\r\r\nOK\r\n" + kSend + "\r\n+CMS ERROR: 302\r\n"},
      {"the mode asked", kTextMode + "AT+CMGF?\r",
       kTextModeOk + "AT+CMGF?\r\r\n+CMGF: 1\r\n\r\nOK\r\n"},
      {"a number without quotes", kTextMode + "AT+CMGS=5551234\r",
       kTextModeOk + "AT+CMGS=5551234\r\r\nERROR\r\n"},
      {"a number with a blank", kTextMode + "AT+CMGS=\"555 1234\"\r",
       kTextModeOk + "AT+CMGS=\"555 1234\"\r\r\nERROR\r\n"},
      {"a command after the number", kTextMode + "AT+CMGS=\"5551234\";H\r",
       kTextModeOk + "AT+CMGS=\"5551234\";H\r\r\nERROR\r\n"},
      {"a mode that is none", "AT+CMGF=2\r", "AT+CMGF=2\r\r\nERROR\r\n"},
      {"more than 160 characters", kTextMode + kSend + std::string(161, 'x') + "\x1A",
       kTextModeOk + kPrompt + std::string(161, 'x') + "\r\n+CMS ERROR: 305\r\n"},
      {"160 are one message", kTextMode + kSend + std::string(160, 'x') + "\x1A",
       kTextModeOk + kPrompt + std::string(160, 'x') + sent},
      {"numeric results", "ATE0V0\r" + kTextMode + kSend + "Hi\x1A",
       "ATE0V0\r0\r0\r\r\n> +CMGS: 1\r\n0\r"},
  };
  // A new modem for each case, so text mode and the message reference never carry over from one
  // case to the next.
  for (const Case& c : cases) {
    HayesModem modem = GsmModem();
    // Both sides are escaped so that a mismatch shows CR, LF, Ctrl-Z and Esc readably.
    EXPECT_EQ(EscapeBytes(Feed(modem, c.input).sent), EscapeBytes(c.output)) << c.name;
  }
}

// Without the GSM flag, AT+CMGS is an ordinary AT command that gets OK. "Hi\r" then lacks "AT", so
// it is only echoed.
TEST(GsmModem, AHayesModemKnowsNoMessages) {
  HayesModem modem;
  EXPECT_EQ(Feed(modem, kTextMode + kSend + "Hi\r").sent, kTextModeOk + kSend + "\r\nOK\r\nHi\r");
}

// Each command is recorded without its CR. Each message text is recorded with the byte that ended
// it, Ctrl-Z for sent and Esc for cancelled.
TEST(GsmModem, HearsEachMessageWithItsEnd) {
  HayesModem modem = GsmModem();
  EXPECT_EQ(Feed(modem, kTextMode + kSend + "Zintor: 2 rings\x1A" + kSend + "No\x1B").commands,
            (std::vector<std::string>{"AT+CMGF=1", "AT+CMGS=\"5551234\"", "Zintor: 2 rings\x1A",
                                      "AT+CMGS=\"5551234\"", "No\x1B"}));
}

// The answers are used one per message, in order: "500" becomes a +CMS error, an empty answer
// sends nothing, and "ERROR" is sent as it stands. Once the list runs out, the standing +CMGS
// answer returns. Its reference starts at 1 there, so the three answered messages did not advance
// it.
TEST(GsmModem, AnswersNextMessagesAsToldThenTheStandingOne) {
  HayesModem modem = GsmModem();
  modem.nextSmsAnswers = {"500", "", "ERROR"};
  Feed(modem, kTextMode);
  // The substr drops the echoed command and the prompt, leaving the echoed text and the answer.
  const auto message = [&] { return Feed(modem, kSend + "Hi\x1A").sent.substr(kPrompt.size()); };
  EXPECT_EQ(message(), "Hi\r\n+CMS ERROR: 500\r\n");
  EXPECT_EQ(message(), "Hi") << "no answer at all";
  EXPECT_EQ(message(), "Hi\r\nERROR\r\n");
  EXPECT_EQ(message(), "Hi\r\n+CMGS: 1\r\n\r\nOK\r\n");
  EXPECT_EQ(message(), "Hi\r\n+CMGS: 2\r\n\r\nOK\r\n") << "the reference counts on";
}

// Dropping DTR keeps the GSM flag but discards the half-typed "half" and leaves text mode. The
// next AT gets OK as a command, and AT+CMGS is refused as in PDU mode.
TEST(GsmModem, DtrDroppingEndsAMessageAndTextMode) {
  HayesModem modem = GsmModem();
  Feed(modem, kTextMode + kSend + "half");
  DropDtr(modem);
  EXPECT_TRUE(modem.gsm);
  EXPECT_EQ(Feed(modem, "AT\r" + kSend).sent, "AT\r\r\nOK\r\n" + kSend + "\r\n+CMS ERROR: 302\r\n");
}

// The type is 129 for a plain number and 145 for one starting with "+". "P" and "O" give an empty
// number, type 128, and a last field of 1 or 2. An empty name leaves its field empty, and quotes
// inside a name are not escaped.
TEST(GsmModem, NamesTheCallerInTheClipLine) {
  const struct {
    CallerIdCall caller;
    std::string line;
  } cases[] = {
      {{"5551234", "JOHN DOE"}, "+CLIP: \"5551234\",129,,,\"JOHN DOE\",0"},
      {{"5551234", ""}, "+CLIP: \"5551234\",129,,,,0"},
      {{"+4930123456", "RING \"X\""}, "+CLIP: \"+4930123456\",145,,,\"RING \"X\"\",0"},
      {{"P", ""}, "+CLIP: \"\",128,,,,1"},
      {{"O", ""}, "+CLIP: \"\",128,,,,2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClipLine(c.caller), "\r\n" + c.line + "\r\n") << c.caller.number;
  }
}

}  // namespace
}  // namespace zintor::modem
