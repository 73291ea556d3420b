/*
 * Drives the Hayes modem emulator one byte at a time and compares what it sends back. This covers
 * echo, the verbal, numeric and quiet result forms, the dial, escape and hang-up cycle, commands
 * it is told to refuse, and the final result a call ends with. It also covers a DTR drop and a
 * drop from the far end. The tests further cover the caller-ID blocks for every format, which
 * callers MakeCallerIdCall accepts, and the escaping of bytes for display. Most tests build a
 * fresh modem; where one modem is fed several times, its echo, result form, off-hook state and
 * result lists carry over between Feed calls.
 */
#include <gtest/gtest.h>

#include "tests/unit/FeedModem.h"
#include "tools/modem/CallerIdBlock.h"
#include "tools/modem/EscapedText.h"
#include "tools/modem/HayesModem.h"

namespace zintor::modem {
namespace {

using test::Feed;

// One row of the table: a label, the bytes typed, and the bytes the modem must send back.
struct Case {
  const char* name;
  std::string input;
  std::string output;
};

TEST(HayesModem, AnswersTheComputerAsAModemWould) {
  // A dial without ";" goes online and gets no answer until the escape: "+++" with or without a CR
  // brings OK, and ATH then brings OK and NO CARRIER. "++x+" completes no escape, so everything
  // after the dial is swallowed.
  const Case cases[] = {
      {"any AT command is OK, echoed first", "ATZ\r", "ATZ\r\r\nOK\r\n"},
      {"lower case", "at&f\r", "at&f\r\r\nOK\r\n"},
      {"line feeds are ignored", "AT\r\n", "AT\r\r\nOK\r\n"},
      {"echo off takes effect after its own echo", "ATE0\rATZ\r", "ATE0\r\r\nOK\r\n\r\nOK\r\n"},
      {"echo back on", "ATE0\rATE1\rAT\r", "ATE0\r\r\nOK\r\n\r\nOK\r\nAT\r\r\nOK\r\n"},
      {"ATZ brings echo back", "ATE0\rATZ\rAT\r", "ATE0\r\r\nOK\r\n\r\nOK\r\nAT\r\r\nOK\r\n"},
      {"numeric results", "ATV0\rAT\r", "ATV0\r0\rAT\r0\r"},
      {"quiet", "ATQ1\rAT\r", "ATQ1\rAT\r"},
      {"a blank line is not a command", "\r", "\r"},
      {"text without AT gets no answer", "HELLO\r", "HELLO\r"},
      {"backspace deletes", "ATX\bZ\r", "ATX\bZ\r\r\nOK\r\n"},
      {"a bad command is ERROR", "ATE5\r", "ATE5\r\r\nERROR\r\n"},
      {"a command split anywhere", "A", "A"},
      {"dialling: echo, no result", "ATDT555,,,246\r", "ATDT555,,,246\r"},
      {"dial, escape, hang up", "ATDT5551234\r+++++\rATH\r",
       "ATDT5551234\r\r\nOK\r\nATH\r\r\nOK\r\n\r\nNO CARRIER\r\n"},
      {"escape without CR", "ATDT1\r+++ATH\r",
       "ATDT1\r\r\nOK\r\nATH\r\r\nOK\r\n\r\nNO CARRIER\r\n"},
      {"data while online is not echoed or obeyed", "ATDT1\rATH\r++x+\r", "ATDT1\r"},
      {"ATH on hook is only OK", "ATH\r", "ATH\r\r\nOK\r\n"},
      {"ATZ ends a call too", "ATD1\r+++\rATZ\r",
       "ATD1\r\r\nOK\r\nATZ\r\r\nOK\r\n\r\nNO CARRIER\r\n"},
      {"dial ending in ; stays in command mode", "ATDT1;\rAT\r",
       "ATDT1;\r\r\nOK\r\nAT\r\r\nOK\r\n"},
      {"caller ID switched on, one way", "AT+VCID=1\r", "AT+VCID=1\r\r\nOK\r\n"},
      {"caller ID switched on, the other way", "AT#CID=1\r", "AT#CID=1\r\r\nOK\r\n"},
  };
  // A fresh modem per case, so an earlier case's echo, result form or call cannot affect the next.
  for (const Case& c : cases) {
    HayesModem modem;
    EXPECT_EQ(EscapeBytes(Feed(modem, c.input).sent), EscapeBytes(c.output)) << c.name;
  }
}

// Patterns match without regard to case. A trailing "*" matches any rest, so "atd*" refuses
// ATDT555, while "ATZ" refuses only itself and ATZ0 is accepted. A refused dial leaves the modem
// on hook.
TEST(HayesModem, RefusesTheCommandsItIsToldToInAnyCase) {
  HayesModem modem;
  modem.refused = {"ATZ", "atd*"};
  EXPECT_EQ(Feed(modem, "atz\r").sent, "atz\r\r\nERROR\r\n");
  EXPECT_EQ(Feed(modem, "ATZ0\r").sent, "ATZ0\r\r\nOK\r\n");
  EXPECT_EQ(Feed(modem, "ATDT555\r").sent, "ATDT555\r\r\nERROR\r\n");
  EXPECT_FALSE(modem.offHook);
}

TEST(HayesModem, SendsTheFinalResultItWasGivenOrNone) {
  for (const char* result : {"BUSY", "NO DIAL TONE", ""}) {
    HayesModem modem;
    modem.finalResult = result;
    // An empty result string stands for no final result at all, so nothing follows the ATH's OK.
    const std::string expected = *result ? "\r\n" + std::string(result) + "\r\n" : "";
    EXPECT_EQ(Feed(modem, "ATD1\r+++++\rATH\r").sent, "ATD1\r\r\nOK\r\nATH\r\r\nOK\r\n" + expected);
  }
  HayesModem numeric;
  numeric.finalResult = "BUSY";
  // In numeric form every OK is "0\r", the escape after ATD1 included, and BUSY is sent as "7\r".
  EXPECT_EQ(Feed(numeric, "ATV0\rATD1\r+++ATH\r").sent, "ATV0\r0\rATD1\r0\rATH\r0\r7\r");
}

// Each call end takes the next entry from nextResults: BUSY first, then nothing. The third entry
// is fixed for the third call by the time the dial is heard, so DropCall still gives NO DIAL TONE
// after finalResult changes. Once the list is empty, finalResult ends calls, whether by ATH or by
// ATZ.
TEST(HayesModem, EndsEachDialWithTheNextResultTheLastStands) {
  HayesModem modem;
  modem.nextResults = {"BUSY", "", "NO DIAL TONE"};
  const std::string call = "ATD1\r+++ATH\r";
  const std::string ended = "ATD1\r\r\nOK\r\nATH\r\r\nOK\r\n";
  EXPECT_EQ(Feed(modem, call).sent, ended + "\r\nBUSY\r\n");
  EXPECT_EQ(Feed(modem, call).sent, ended) << "none: no result";
  Feed(modem, "ATD1\r");
  modem.finalResult = "BUSY";  // a change of the standing result leaves the call's own alone
  EXPECT_EQ(DropCall(modem), "\r\nNO DIAL TONE\r\n");
  EXPECT_EQ(Feed(modem, call).sent, ended + "\r\nBUSY\r\n");
  EXPECT_EQ(Feed(modem, "ATD1\r+++ATZ\r").sent, "ATD1\r\r\nOK\r\nATZ\r\r\nOK\r\n\r\nBUSY\r\n");
  EXPECT_TRUE(modem.nextResults.empty());
}

// HearByte appends to the reply it is given, so the echo collects both bytes. NO CARRIER goes into
// afterHangup rather than now, so the caller can send it after a delay.
TEST(HayesModem, KeepsTheFinalResultApartForItsDelay) {
  HayesModem modem;
  Feed(modem, "ATDT1\r+++\rAT");
  HayesReply reply;
  HearByte(modem, 'H', reply);
  HearByte(modem, '\r', reply);
  EXPECT_EQ(reply.echo, "H\r");
  EXPECT_EQ(reply.now, "\r\nOK\r\n");
  EXPECT_EQ(reply.afterHangup, "\r\nNO CARRIER\r\n");
}

// The blank line is not recorded, the backspace is applied before recording ("ATX\bDT5" becomes
// "ATDT5"), and the escape is recorded with all five "+" as typed.
TEST(HayesModem, HearsEachCommandOnceAsTyped) {
  HayesModem modem;
  const test::Heard heard = Feed(modem, "ATZ\r\r\nATX\bDT5\r+++++\rATH\r");
  EXPECT_EQ(heard.commands, (std::vector<std::string>{"ATZ", "ATDT5", "+++++", "ATH"}));
}

// On hook, DropCall has nothing to end and returns nothing. Off hook, it returns the final result
// and puts the modem on hook. The later "+++++\r" is therefore only echoed, and ATH gets just OK.
TEST(HayesModem, FarEndDroppingTheCallEndsItWithAResult) {
  HayesModem modem;
  modem.finalResult = "NO DIAL TONE";
  EXPECT_EQ(DropCall(modem), "");  // on hook: nothing to drop
  Feed(modem, "ATDT1\r");
  EXPECT_EQ(DropCall(modem), "\r\nNO DIAL TONE\r\n");
  EXPECT_FALSE(modem.offHook);
  EXPECT_EQ(Feed(modem, "+++++\rATH\r").sent, "+++++\rATH\r\r\nOK\r\n");
}

// The drop discards E0, V0 and Q1, the call in progress and the half-typed "AT". It keeps
// finalResult and the refused list, so the new call ends with BUSY and ATZ is still refused.
TEST(HayesModem, DtrDropBringsBackAFreshModemWithItsBehaviour) {
  HayesModem modem;
  modem.finalResult = "BUSY";
  modem.refused = {"ATZ"};
  Feed(modem, "ATE0V0Q1\rATDT1\r+++AT");
  DropDtr(modem);
  EXPECT_EQ(Feed(modem, "AT\rATD1\r+++ATH\rATZ\r").sent,
            "AT\r\r\nOK\r\nATD1\r\r\nOK\r\nATH\r\r\nOK\r\n\r\nBUSY\r\nATZ\r\r\nERROR\r\n");
}

// RING follows the current result form: text, the code 2 in numeric form, or nothing when quiet.
TEST(HayesModem, RingsInTheCurrentResultForm) {
  HayesModem modem;
  EXPECT_EQ(ResultBytes(modem, "RING"), "\r\nRING\r\n");
  modem.verbal = false;
  EXPECT_EQ(ResultBytes(modem, "RING"), "2\r");
  modem.quiet = true;
  EXPECT_EQ(ResultBytes(modem, "RING"), "");
}

// Each form, for a caller with a name and for a private one without.
TEST(CallerIdBlock, IsWhatAModemSendsInEachForm) {
  // Only the month, day, hour and minute appear in the blocks, written as MMDD and HHMM or in the
  // zyxel form "MM-DD HH:MM".
  const DateTime t{2026, 3, 5, 9, 7, 0, 0};
  const struct {
    const char* format;
    std::string named, withheld;
  } cases[] = {
      {"block", "\r\nDATE = 0305\r\nTIME = 0907\r\nNMBR = 5551234\r\nNAME = JOHN DOE\r\n",
       "\r\nDATE = 0305\r\nTIME = 0907\r\nNMBR = P\r\n"},
      {"compact", "\r\nDATE=0305\r\nTIME=0907\r\nNMBR=5551234\r\nNAME=JOHN DOE\r\n",
       "\r\nDATE=0305\r\nTIME=0907\r\nNMBR=P\r\n"},
      {"ddn", "\r\nDDN_NMBR= 5551234\r\n", "\r\nDDN_NMBR= P\r\n"},
      {"mesg", "\r\nDATE = 0305\r\nMESG = 020735353531323334\r\nMESG = 07084A4F484E20444F45\r\n",
       "\r\nDATE = 0305\r\nMESG = 040150\r\nMESG = 08014F\r\n"},
      {"zyxel", "\r\nTIME: 03-05 09:07\r\nCALLER NUMBER: 5551234\r\nCALLER NAME: JOHN DOE\r\n",
       "\r\nTIME: 03-05 09:07\r\nREASON FOR NO CALLER NUMBER: P\r\nREASON FOR NO CALLER NAME: "
       "O\r\n"},
      {"zyxel-isdn", "\r\nFM:5551234 TO:35655023\r\n", "\r\nFM:P TO:35655023\r\n"},
      {"called", "\r\nCALLED NUMBER: 35655023\r\n", "\r\nCALLED NUMBER: 35655023\r\n"},
      {"elsa", "\r\nRING;5551234;35655023\r\n", "\r\nRING;P;35655023\r\n"},
      {"callers-number", "\r\nCALLER'S NUMBER: 5551234\r\n", "\r\nCALLER'S NUMBER: P\r\n"},
      {"nbr", "\r\nNBR=5551234\r\n", "\r\nNBR=P\r\n"},
      {"callerid", "\r\nCallerID: 5551234\r\n", "\r\nCallerID: P\r\n"},
      {"diverting", "\r\nDiverting number: 5551234\r\n", "\r\nDiverting number: P\r\n"},
      {"ndid", "\r\nNDID=35655023\r\n", "\r\nNDID=35655023\r\n"},
      {"clip", "\r\n+CLIP: \"5551234\",129,,,\"JOHN DOE\",0\r\n", "\r\n+CLIP: \"\",128,,,,1\r\n"},
      {"digits", "\r\n5551234\r\n", "\r\nP\r\n"},
      {"sdmf", "\r\n040F303330353039303735353531323334EC\r\n", "\r\n04093033303530393037500B\r\n"},
      {"mdmf", "\r\n801D0108303330353039303702073535353132333407084A4F484E20444F451A\r\n",
       "\r\n80100108303330353039303704015008014F22\r\n"},
      {"mdmf-damaged", "\r\n801D0108303330353039303702073535353132333407084A4F484E20444F451B\r\n",
       "\r\n80100108303330353039303704015008014F23\r\n"},
  };
  // There is one row per registered format, so adding a format without a row here fails the test.
  ASSERT_EQ(std::size(cases), CallerIdFormats().size());
  for (const auto& c : cases) {
    const CallerIdFormat* format = FindCallerIdFormat(c.format);
    ASSERT_NE(format, nullptr) << c.format;
    EXPECT_EQ(EscapeBytes(CallerIdBlock({"5551234", "JOHN DOE"}, t, *format)), EscapeBytes(c.named))
        << c.format;
    EXPECT_EQ(EscapeBytes(CallerIdBlock({"P", ""}, t, *format)), EscapeBytes(c.withheld))
        << c.format;
  }
  // Lookup ignores case and returns the first registered format for "BLOCK". A name that only
  // resembles a format, such as "blocks", gives null.
  EXPECT_EQ(&CallerIdFormats().front(), FindCallerIdFormat("BLOCK")) << "the default, any case";
  EXPECT_EQ(FindCallerIdFormat("blocks"), nullptr);
}

TEST(CallerIdBlock, TakesACallerThatKeepsItsLinesWhole) {
  // Blanks around the number and the name are dropped. Inner blanks in the name and the ";ATZ"
  // inside the number are kept.
  const auto call = MakeCallerIdCall(" 555;ATZ ", "  JOHN  DOE ");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->number, "555;ATZ");
  EXPECT_EQ(call->name, "JOHN  DOE");
  for (const auto& [number, name] :
       std::vector<std::pair<std::string, std::string>>{{"", "JOHN"},
                                                        {"  ", ""},
                                                        {"555 1234", ""},
                                                        {"555\r\nRING", ""},
                                                        {"5551234", "J\nD"},
                                                        {"5551234", "J\xC3\xA9"}}) {
    // Each pair is refused: an empty or blank-only number, a blank or CR LF inside the number, a
    // line feed in the name, or name bytes outside plain ASCII.
    EXPECT_FALSE(MakeCallerIdCall(number, name)) << EscapeBytes(number) << " " << EscapeBytes(name);
  }
}

TEST(EscapedText, ShowsAndReadsBackEveryByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(UnescapeBytes(EscapeBytes(all)), all);
  EXPECT_EQ(EscapeBytes("AT\r\n\\\x01\xFF"), "AT\\r\\n\\\\\\x01\\xFF");
  EXPECT_EQ(UnescapeBytes("RI\\x4eG\\r"), "RING\r");
  for (const char* broken : {"\\", "\\q", "\\x4", "\\xZZ"}) {
    EXPECT_EQ(UnescapeBytes(broken), std::nullopt) << broken;
  }
}

}  // namespace
}  // namespace zintor::modem
