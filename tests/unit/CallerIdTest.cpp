/*
 * Checks the caller-ID reader, the text that names a caller, and the dial-data expansion against
 * fixed tables of cases. Each ReaderCase pairs modem bytes with the Caller they should yield. The
 * AreRead test feeds those bytes to a fresh CallerIdReader in three ways: whole, split in two at
 * each offset, and one byte per call. It compares Describe strings, so a mismatch shows every
 * field at once. A second test checks what ReadCallerId hands back as the bytes left for ring
 * counting, again at every split point. The last two tests compare CallerText and DialData output
 * directly with expected strings.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "dispatcher/CallerId.h"
#include "dispatcher/DialData.h"
#include "tests/unit/CaseName.h"

namespace zintor {
namespace {

using namespace std::string_literals;
using Number = Caller::Number;

// One reader case. The constructor lets the trailing expectations default to empty strings and no
// failed check, so most table rows give only the kind and the fields they expect.
struct ReaderCase {
  ReaderCase(const char* n, std::string b, Number k, std::string num = {}, std::string dig = {},
             std::string who = {}, std::string to = {}, bool failed = false)
      : name(n),
        bytes(std::move(b)),
        expected{k, std::move(num), std::move(dig), std::move(who), std::move(to), failed} {}
  // The case name, printed by PrintTo in place of the bytes.
  const char* name;
  std::string bytes;  // the modem's output
  // Built in the order kind, number, digits, name, called, failed check. Number is what is kept to
  // be shown, and digits what may be dialled: CommandAfterDigits expects "5551234;ATH" against
  // "5551234".
  Caller expected;
};

// Builds count digits cycling 0 to 9, so Digits(12) gives "012345678901". The cut cases compare
// against Digits of a limit, which works because Digits(m) is a prefix of Digits(n) whenever m is
// at most n.
std::string Digits(std::size_t count) {
  std::string digits;
  // i % 10 keeps each character within '0' to '9' however large count is.
  for (std::size_t i = 0; i < count; ++i) digits += static_cast<char>('0' + i % 10);
  return digits;
}

// A complete formatted block whose four field lines each end in CR LF, reused between rings and
// after an endless line.
const std::string kBlock =
    "\r\nDATE = 1213\r\nTIME = 0315\r\nNMBR = 5551234\r\nNAME = JOHN DOE\r\n";
const std::string kRing = "\r\nRING\r\n";
// Whole on-hook data messages as hex: single data (date, time, number) and multiple data.
const std::string kSingleData = "040F313231333037343535353531323334ED";
// Both hex messages are used whole, and variants of them test a failed check and a length that
// does not fit.
const std::string kMultipleData =
    "801D0108313231333037343502073535353132333407084A4F484E20444F451B";

// Every form of caller-ID line read, and what the reader makes of lines that look like them.
const ReaderCase kReaderCases[] = {
    // Rockwell and most chips
    {"BetweenTwoRings", kRing + kBlock + kRing, Number::kGiven, "5551234", "5551234", "JOHN DOE"},
    {"WithoutBlanks", "DATE=1213\r\nTIME=0315\r\nNMBR=5551234\r\nNAME=JOHN DOE\r\n", Number::kGiven,
     "5551234", "5551234", "JOHN DOE"},
    {"LineFeedsOnly", "DATE = 1213\nNMBR = 5551234\nNAME = JOHN DOE\n", Number::kGiven, "5551234",
     "5551234", "JOHN DOE"},
    {"CarriageReturnsOnly", "DATE = 1213\rNMBR = 5551234\rNAME = JOHN DOE\r", Number::kGiven,
     "5551234", "5551234", "JOHN DOE"},
    {"TabsAndBlanks", "  NMBR\t=\t 5551234  \r\n NAME=  JOHN  DOE \r\n", Number::kGiven, "5551234",
     "5551234", "JOHN  DOE"},
    {"NumberOnly", "NMBR = 5551234\r\n", Number::kGiven, "5551234", "5551234", ""},
    {"NameFirst", "NAME = JOHN DOE\r\nNMBR = 5551234\r\n", Number::kGiven, "5551234", "5551234",
     "JOHN DOE"},
    {"Private", kRing + "DATE = 1213\r\nTIME = 0315\r\nNMBR = P\r\nNAME = P\r\n", Number::kPrivate},
    {"OutOfArea", "DATE=1213\r\nTIME=0315\r\nNMBR=O\r\nNAME=O\r\n", Number::kOutOfArea},
    {"PrivateWithAName", "NMBR = P\r\nNAME = JOHN DOE\r\n", Number::kPrivate, "", "", "JOHN DOE"},
    {"EmptyNumber", "NMBR =\r\nNAME = JOHN DOE\r\n", Number::kUnknown, "", "", "JOHN DOE"},
    {"DdnNumber", "DDN_NMBR= 5551234\r\n", Number::kGiven, "5551234", "5551234"},
    {"MesgParameters", "MESG = 030735353531323132\r\n", Number::kGiven, "5551212", "5551212"},
    {"MesgTwice", "MESG = 020735353531323132\r\nMESG = 07084A4F484E20444F45\r\n", Number::kGiven,
     "5551212", "5551212", "JOHN DOE"},
    {"MesgNotParameters", "NMBR = 5551234\r\nMESG = 030735\r\nMESG = 0X0135\r\n", Number::kGiven,
     "5551234", "5551234"},
    // ZyXEL
    {"Zyxel", "TIME: 12-13 07:45\r\nCALLER NUMBER: 5551234\r\nCALLER NAME: JOHN DOE\r\n",
     Number::kGiven, "5551234", "5551234", "JOHN DOE"},
    {"ZyxelPrivate", "REASON FOR NO CALLER NUMBER: P\r\nREASON FOR NO CALLER NAME: O\r\n",
     Number::kPrivate},
    {"ZyxelOutOfArea", "CALLER NAME: JOHN DOE\r\nREASON FOR NO CALLER NUMBER: O\r\n",
     Number::kOutOfArea, "", "", "JOHN DOE"},
    {"ZyxelIsdn", "FM:5551234 TO:35655023\r\n", Number::kGiven, "5551234", "5551234", "",
     "35655023"},
    {"IsdnCalledNumber", "CALLED NUMBER: 35655023\r\n", Number::kUnknown, "", "", "", "35655023"},
    {"ElsaRing", "RING;5551234\r\n", Number::kGiven, "5551234", "5551234"},
    {"ElsaRingAndCalled", "RING;5551234;35655023\r\n", Number::kGiven, "5551234", "5551234", "",
     "35655023"},
    {"CallersNumber", "CALLER'S NUMBER: 5551234\r\n", Number::kGiven, "5551234", "5551234"},
    {"Nbr", "NBR=5551234\r\n", Number::kGiven, "5551234", "5551234"},
    {"CallerIdColon", "CallerID: 5551234\r\n", Number::kGiven, "5551234", "5551234"},
    {"DivertingNumber", "Diverting number: 5551234\r\n", Number::kGiven, "5551234", "5551234"},
    {"Ndid", "NDID=35655023\r\n", Number::kUnknown, "", "", "", "35655023"},
    // GSM
    {"Clip", "+CLIP: \"5551234\",129,,,\"JOHN DOE\",0\r\n", Number::kGiven, "5551234", "5551234",
     "JOHN DOE"},
    {"ClipNumberOnly", "+CLIP: \"+15551234\",145\r\n", Number::kGiven, "+15551234", "15551234"},
    {"ClipCommaInTheName", "+CLIP: \"5551234\",129,,,\"DOE, JOHN\",0\r\n", Number::kGiven,
     "5551234", "5551234", "DOE, JOHN"},
    {"ClipWithheld", "+CLIP: \"\",128,,,,1\r\n", Number::kPrivate},
    {"ClipUnavailable", "+CLIP: \"\",128,,,\"\",2\r\n", Number::kOutOfArea},
    // ELINK: a line of digits alone; result codes in digits are no number
    {"DigitsAlone", "5551234\r\n", Number::kGiven, "5551234", "5551234"},
    {"ResultCodesAreNoNumber", "0\r\n2\r\n10\r\n", Number::kUnknown},
    // Unformatted: the whole message, checked
    {"SingleDataMessage", kSingleData + "\r\n", Number::kGiven, "5551234", "5551234"},
    {"LowerCaseHex", "040f313231333037343535353531323334ed\r\n", Number::kGiven, "5551234",
     "5551234"},
    {"SingleDataOutOfArea", "040931323133303734354F0D\r\n", Number::kOutOfArea},
    {"MultipleDataMessage", kMultipleData + "\r\n", Number::kGiven, "5551234", "5551234",
     "JOHN DOE"},
    {"MultipleDataPrivate", "80100108313231333037343504015008015022\r\n", Number::kPrivate},
    {"FailedCheckIgnored", "NMBR = 5551234\r\n040F313231333037343535353531323334EE\r\n",
     Number::kGiven, "5551234", "5551234", "", "", true},
    {"ANewBlockAfterAFailedCheck",
     "040F313231333037343535353531323334EE\r\nDATE = 1213\r\nNMBR = 5551234\r\n", Number::kGiven,
     "5551234", "5551234"},
    {"LengthThatDoesNotFitIsNoMessage", "040E313231333037343535353531323334ED\r\n",
     Number::kUnknown},
    // Lines that are none of them
    {"NoBlock", kRing + "OK\r\n" + kRing, Number::kUnknown},
    {"UnendedLine", "NMBR = 5551234", Number::kUnknown},
    {"JunkAround",
     "\xFF\x00garbage\r\nDDN_NMBR= 5550000\r\n"s +
         "DATE = 1213\r\nRING\r\nNMBR = 5551234\r\nMESG = 030735\r\nNAME = JOHN DOE\r\nRI",
     Number::kGiven, "5551234", "5551234", "JOHN DOE"},
    {"NotFields",
     "NMBRX = 1\r\nNMBR 5551234\r\nnmbr = 2\r\nX NMBR = 3\r\nNUMBER = 4\r\nRING 5551234\r\n",
     Number::kUnknown},
    {"ANewBlockForgetsTheOld",
     "DATE = 1213\r\nNMBR = 111\r\nNAME = ANN\r\n" + kRing + "DATE = 1213\r\nNMBR = 222\r\n",
     Number::kGiven, "222", "222"},
    {"ADateStartsANewBlock", "NAME = ANN\r\n" + kRing + "DATE = 1213\r\nNMBR = 222\r\n",
     Number::kGiven, "222", "222"},
    {"ARepeatedFieldStartsANewBlock", "NMBR = 111\r\nNAME = ANN\r\nNMBR = 222\r\n", Number::kGiven,
     "222", "222"},
    {"AnotherFormsBlock", kBlock + "FM:5559876 TO:35655023\r\n", Number::kGiven, "5559876",
     "5559876", "", "35655023"},
    // Whatever the number holds is kept to be shown, cleaned; only its digits are ever dialled.
    {"CommandInTheNumber", "NMBR = ;ATZ\r\n", Number::kGiven, ";ATZ", ""},
    {"CommandAfterDigits", "NMBR = 5551234;ATH\r\n", Number::kGiven, "5551234;ATH", "5551234"},
    {"UnfitBytesReplaced",
     "NMBR = 555\x1B[2J\x07\x7F"
     "1234\r\nNAME = J\xC3\xA9OHN \"X\" O'DOE`\x00\r\n"s,
     Number::kGiven, "555?[2J?1234", "55521234", "J?OHN ?X? O?DOE"},
    {"ACarriageReturnInANameOfACrLfModem", kRing + "NAME = BRING\rIT ON\r\nNMBR = 5551234\r\n",
     Number::kGiven, "5551234", "5551234", "BRING?IT ON"},
    {"LongFieldsCut", "NMBR = " + Digits(40) + "\r\nNAME = " + std::string(50, 'N') + "\r\n",
     Number::kGiven, Digits(kCallerFieldLimit), Digits(kCallerDigitsLimit),
     std::string(kCallerFieldLimit, 'N')},
    {"ALongLineKeepsItsFirstDigits", "NMBR = 5551234\r\nNMBR = " + Digits(500) + "\r\n",
     Number::kGiven, Digits(kCallerFieldLimit), Digits(kCallerDigitsLimit)},
    {"AnEndlessLineKeepsItsFirstDigits", "NMBR = 9" + std::string(100000, '5') + "\r\n",
     Number::kGiven, "9" + std::string(kCallerFieldLimit - 1, '5'),
     "9" + std::string(kCallerDigitsLimit - 1, '5')},
    {"AnEndlessLineThenABlock", "NAME = " + std::string(100000, 'X') + kBlock, Number::kGiven,
     "5551234", "5551234", "JOHN DOE"},
};

// Flattens every field of a Caller into one string, with the kind as its enum integer. Each text
// field is bracketed, so an empty field still shows. A missing or extra failed mark is visible at
// the end.
std::string Describe(const Caller& c) {
  return std::to_string(static_cast<int>(c.kind)) + " [" + c.number + "] [" + c.digits + "] [" +
         c.name + "] [" + c.called + "]" + (c.failedCheck ? " failed" : "");
}

// Feeds `chunks` one after another, checking that the line kept never outgrows its limit.
Caller Read(const std::vector<std::string>& chunks) {
  // A fresh reader for each call, so no state from one split reaches another.
  CallerIdReader r;
  for (const auto& chunk : chunks) {
    // The return value, the bytes passed on for ring counting, is ignored here; only the caller
    // read matters.
    ReadCallerId(r, chunk);
    // After every chunk, the partial line kept must stay within kCallerLineLimit, and the start
    // buffer may hold at most one byte more. The endless-line cases, with 100000 bytes, check this
    // besides their result.
    EXPECT_LE(r.line.size(), kCallerLineLimit);
    EXPECT_LE(r.start.size(), kCallerLineLimit + 1);
  }
  // Only the caller of the current block is returned. An earlier block is dropped when a new one
  // starts, as the ANewBlock cases expect.
  return r.block.caller;
}

// Lets gtest print a failing parameter by its name rather than by bytes that may hold control
// characters or 100000 characters.
void PrintTo(const ReaderCase& c, std::ostream* out) {
  *out << c.name;
}

class CallerIdForms : public testing::TestWithParam<ReaderCase> {};

// However the bytes are split.
TEST_P(CallerIdForms, AreRead) {
  const ReaderCase& c = GetParam();
  const Caller& expected = c.expected;
  const std::string& bytes = c.bytes;
  // The whole input in one chunk comes first, as the baseline.
  EXPECT_EQ(Describe(Read({bytes})), Describe(expected));
  // Split in two at every point (a long case at a few), and byte by byte.
  const std::size_t step = bytes.size() > 1000 ? 997 : 1;
  for (std::size_t at = 1; at < bytes.size(); at += step) {
    // ASSERT stops at the first failing split, so one fault does not repeat for every offset.
    ASSERT_EQ(Describe(Read({bytes.substr(0, at), bytes.substr(at)})), Describe(expected))
        << "split at " << at;
  }
  // Feeding byte by byte is kept to short cases for the same cost reason.
  if (bytes.size() < 1000) {
    std::vector<std::string> single;
    for (char b : bytes) single.emplace_back(1, b);
    // Each one-byte chunk ends mid-line, which tests that the reader carries partial fields across
    // calls.
    EXPECT_EQ(Describe(Read(single)), Describe(expected)) << "byte by byte";
  }
}

// Empty prefix, so each instance is named by fake::CaseName alone.
INSTANTIATE_TEST_SUITE_P(, CallerIdForms, testing::ValuesIn(kReaderCases), fake::CaseName{});

// The modem's output as the ring watcher is to see it: every byte but the caller-ID lines, so
// that a line recognised as caller ID is no ring whatever it holds; "RING" in any other line is.
TEST(CallerIdReader, PassesAllButCallerIdLinesForRingCounting) {
  // bytes is the modem's output, and passed is what ReadCallerId must hand on. In the first case,
  // the four field lines vanish but all five line ends of kBlock stay between the two rings.
  const struct {
    std::string bytes;
    std::string passed;
  } cases[] = {
      {kRing + kBlock + kRing, kRing + "\r\n\r\n\r\n\r\n\r\n" + kRing},
      {"NMBR=5551234RING\r\nNAME = RINGO\r\nRING\r\n", "\r\n\r\nRING\r\n"},
      {"NAMERING\r\n  RING\r\nNAME X\r\nNAM\r\nOK\r\n",
       "NAMERING\r\n  RING\r\nNAME X\r\nNAM\r\nOK\r\n"},
      {"NO CARRIER\r\nDATE = " + std::string(200, 'R') + "\r\nRING", "NO CARRIER\r\n\r\nRING"},
      {"NAME" + std::string(100, ' ') + "RING\r\n", "NAME" + std::string(100, ' ') + "RING\r\n"},
      {"CALLER NAME: BRING IT ON\r\nNAME = SPRINGFIELD\r\nREASON FOR NO CALLER NAME: RING\r\n",
       "\r\n\r\n\r\n"},
      {"+CLIP: \"5551234\",129,,,\"RINGO\",0\r\nCallerID: RING\r\nFM:RING TO:RING\r\n",
       "\r\n\r\n\r\n"},
      // A CR inside a name, once the modem is known to end its lines with CR LF.
      {kRing + "NAME = JOHN\rRINGO\r\nNMBR = 5551234\r\n" + kRing, kRing + "\r\n\r\n" + kRing},
      // Lines that are rings count as ever, a ring that names the caller among them, once.
      {"RING A\r\nRING 1\r\n+CRING: VOICE\r\n", "RING A\r\nRING 1\r\n+CRING: VOICE\r\n"},
      {"RING;5551234;RING\r\nRING ;5551234\r\n", "RING\r\nRING \r\n"},
      {"REASON\r\nRINGRING\r\n", "REASON\r\nRINGRING\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    // However the bytes come, the same bytes are passed on; a RING outside a caller-ID line is
    // passed on in the chunk that completes it.
    for (std::size_t at = 0; at <= c.bytes.size(); ++at) {
      CallerIdReader r;
      // first is what the first chunk alone releases. Together with the rest, it must equal passed
      // at every split from 0 to the full length, including an empty chunk at either end.
      const std::string first = ReadCallerId(r, c.bytes.substr(0, at));
      ASSERT_EQ(first + ReadCallerId(r, c.bytes.substr(at)), c.passed) << "split at " << at;
      // Whenever the first chunk holds a newline followed by RING, that RING must already be in
      // first, so a ring outside a caller-ID line is not held back for later bytes.
      if (c.bytes.substr(0, at).find("\nRING") != std::string::npos) {
        EXPECT_NE(first.find("RING"), std::string::npos) << "split at " << at;
      }
    }
  }
}

TEST(CallerIdReader, NamesTheCallerForTheRingsLine) {
  // Digits are left empty, since the expected texts show only the number, the name and the called
  // number.
  const auto caller = [](Number kind, std::string number, std::string name, std::string called = {},
                         bool failed = false) {
    return Caller{kind, std::move(number), "", std::move(name), std::move(called), failed};
  };
  // The rows show how the text is built. The kind picks "a private number" or "a number out of the
  // area" in place of a number. A name follows the number, and "to" introduces the called number.
  // A failed check adds the bracketed remark even with nothing else, and a caller with nothing at
  // all gives an empty string.
  const struct {
    Caller caller;
    const char* text;
  } cases[] = {
      {caller(Number::kGiven, "5551234", "JOHN DOE"), "from 5551234 JOHN DOE"},
      {caller(Number::kGiven, "5551234", ""), "from 5551234"},
      {caller(Number::kPrivate, "", ""), "from a private number"},
      {caller(Number::kOutOfArea, "", ""), "from a number out of the area"},
      {caller(Number::kPrivate, "", "JOHN DOE"), "from a private number JOHN DOE"},
      {caller(Number::kUnknown, "", "JOHN DOE"), "from JOHN DOE"},
      {caller(Number::kGiven, "5551234", "", "35655023"), "from 5551234 to 35655023"},
      {caller(Number::kUnknown, "", "", "35655023"), "to 35655023"},
      {caller(Number::kUnknown, "", "", "", true),
       "(a caller-ID message failed its check and was ignored)"},
      {caller(Number::kGiven, "5551234", "", "", true),
       "from 5551234 (a caller-ID message failed its check and was ignored)"},
      {caller(Number::kUnknown, "", ""), ""},
  };
  for (const auto& c : cases) {
    // Compared exactly, so spacing between the parts is checked too.
    EXPECT_EQ(CallerText(c.caller), c.text);
  }
}

TEST(DialData, TakesTheCallersDigitsWhereTheSettingSays) {
  // data is the Data setting, number is the caller's number as kept, and dialled is the expected
  // result.
  const struct {
    const char* name;
    // Rows show the rules. Only the first %N is replaced, and only by the number's ASCII digits,
    // at most twenty of them. "%N#" with "1-800-CALL-NOW 12" gives "180012#". A later %N gives
    // nothing, and "%N*%N" with "12" gives "12*". Other percent signs stay, and "%%N" is not an
    // escape: "%n%%N%" gives "%n%12%". A %N inside the number itself is not expanded.
    std::string data, number, dialled;
  } cases[] = {
      {"NoMarkIsTheSettingAsItStands", "2463", "5551234", "2463"},
      {"NoMarkNoNumber", "2463#,,", "", "2463#,,"},
      {"Number", "2463%N", "5551234", "24635551234"},
      {"NoNumberIsNothing", "2463%N", "", "2463"},
      {"MarkAlone", "%N", "5551234", "5551234"},
      {"SemicolonAtz", "2463%N", ";ATZ", "2463"},
      {"DigitsAroundACommand", "%N", "5551234;ATH", "5551234"},
      {"Letters", "%N#", "1-800-CALL-NOW 12", "180012#"},
      {"AtMostTwentyDigits", "%N", Digits(25), Digits(20)},
      {"TwentyAfterDroppedCharacters", "%N", "(" + Digits(15) + ")" + Digits(10),
       Digits(15) + Digits(5)},
      {"NotDigitsOfOtherScripts", "%N",
       "\xEF\xBC\x95\xB2"
       "1",
       "1"},
      {"OnceHoweverManyMarks", "%N*%N", "12", "12*"},
      {"EightMarksTwentyDigits", "%N%N%N%N%N%N%N%N", Digits(40), Digits(kCallerDigitsLimit)},
      {"OtherPercentsStay", "%n%%N%", "12", "%n%12%"},
      {"AMarkInTheNumberIsNotExpanded", "%N", "%N1", "1"},
  };
  for (const auto& c : cases) {
    // The case name is streamed so a failure says which row broke.
    EXPECT_EQ(DialData(c.data, c.number), c.dialled) << c.name;
  }
}

}  // namespace
}  // namespace zintor
