#include <gtest/gtest.h>

#include "tools/modem/CallerIdBlock.h"
#include "tools/modem/EscapedText.h"
#include "tools/modem/HayesModem.h"

namespace zintor::modem {
namespace {

// Everything the modem sends back for `input`, the final results included, and the commands it
// heard.
struct Heard {
  std::string sent;
  std::vector<std::string> commands;
};

Heard Feed(HayesModem& modem, std::string_view input) {
  Heard out;
  for (char byte : input) {
    HayesReply reply;
    HearByte(modem, byte, reply);
    out.sent += reply.echo + reply.now + reply.afterHangup;
    out.commands.insert(out.commands.end(), reply.heard.begin(), reply.heard.end());
  }
  return out;
}

struct Case {
  const char* name;
  std::string input;
  std::string output;
};

TEST(HayesModem, AnswersTheComputerAsAModemWould) {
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
  for (const Case& c : cases) {
    HayesModem modem;
    EXPECT_EQ(EscapeBytes(Feed(modem, c.input).sent), EscapeBytes(c.output)) << c.name;
  }
}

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
    const std::string expected = *result ? "\r\n" + std::string(result) + "\r\n" : "";
    EXPECT_EQ(Feed(modem, "ATD1\r+++++\rATH\r").sent, "ATD1\r\r\nOK\r\nATH\r\r\nOK\r\n" + expected);
  }
  HayesModem numeric;
  numeric.finalResult = "BUSY";
  EXPECT_EQ(Feed(numeric, "ATV0\rATD1\r+++ATH\r").sent, "ATV0\r0\rATD1\r0\rATH\r0\r7\r");
}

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

TEST(HayesModem, HearsEachCommandOnceAsTyped) {
  HayesModem modem;
  const Heard heard = Feed(modem, "ATZ\r\r\nATX\bDT5\r+++++\rATH\r");
  EXPECT_EQ(heard.commands, (std::vector<std::string>{"ATZ", "ATDT5", "+++++", "ATH"}));
}

TEST(HayesModem, FarEndDroppingTheCallEndsItWithAResult) {
  HayesModem modem;
  modem.finalResult = "NO DIAL TONE";
  EXPECT_EQ(DropCall(modem), "");  // on hook: nothing to drop
  Feed(modem, "ATDT1\r");
  EXPECT_EQ(DropCall(modem), "\r\nNO DIAL TONE\r\n");
  EXPECT_FALSE(modem.offHook);
  EXPECT_EQ(Feed(modem, "+++++\rATH\r").sent, "+++++\rATH\r\r\nOK\r\n");
}

TEST(HayesModem, RingsInTheCurrentResultForm) {
  HayesModem modem;
  EXPECT_EQ(ResultBytes(modem, "RING"), "\r\nRING\r\n");
  modem.verbal = false;
  EXPECT_EQ(ResultBytes(modem, "RING"), "2\r");
  modem.quiet = true;
  EXPECT_EQ(ResultBytes(modem, "RING"), "");
}

TEST(CallerIdBlock, IsWhatAModemSendsBetweenTheFirstTwoRings) {
  const DateTime t{2026, 3, 5, 9, 7, 0, 0};
  EXPECT_EQ(CallerIdBlock({"5551234", "JOHN DOE"}, t, false),
            "\r\nDATE = 0305\r\nTIME = 0907\r\nNMBR = 5551234\r\nNAME = JOHN DOE\r\n");
  EXPECT_EQ(CallerIdBlock({"P", ""}, {2026, 12, 13, 23, 59, 0, 0}, true),
            "\r\nDATE=1213\r\nTIME=2359\r\nNMBR=P\r\n");
}

TEST(CallerIdBlock, TakesACallerThatKeepsItsLinesWhole) {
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
