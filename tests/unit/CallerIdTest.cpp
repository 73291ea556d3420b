#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dispatcher/CallerId.h"
#include "dispatcher/DialData.h"

namespace zintor {
namespace {

using namespace std::string_literals;
using Number = Caller::Number;

struct ReaderCase {
  const char* name;
  std::string bytes;  // the modem's output
  Number kind;
  std::string number, callerName;
};

std::string Digits(std::size_t count) {
  std::string digits;
  for (std::size_t i = 0; i < count; ++i) digits += static_cast<char>('0' + i % 10);
  return digits;
}

const std::string kBlock =
    "\r\nDATE = 1213\r\nTIME = 0315\r\nNMBR = 5551234\r\nNAME = JOHN DOE\r\n";
const std::string kRing = "\r\nRING\r\n";

const ReaderCase kReaderCases[] = {
    {"BetweenTwoRings", kRing + kBlock + kRing, Number::kGiven, "5551234", "JOHN DOE"},
    {"WithoutBlanks", "DATE=1213\r\nTIME=0315\r\nNMBR=5551234\r\nNAME=JOHN DOE\r\n", Number::kGiven,
     "5551234", "JOHN DOE"},
    {"LineFeedsOnly", "DATE = 1213\nNMBR = 5551234\nNAME = JOHN DOE\n", Number::kGiven, "5551234",
     "JOHN DOE"},
    {"CarriageReturnsOnly", "DATE = 1213\rNMBR = 5551234\rNAME = JOHN DOE\r", Number::kGiven,
     "5551234", "JOHN DOE"},
    {"TabsAndBlanks", "  NMBR\t=\t 5551234  \r\n NAME=  JOHN  DOE \r\n", Number::kGiven, "5551234",
     "JOHN  DOE"},
    {"NumberOnly", "NMBR = 5551234\r\n", Number::kGiven, "5551234", ""},
    {"NameFirst", "NAME = JOHN DOE\r\nNMBR = 5551234\r\n", Number::kGiven, "5551234", "JOHN DOE"},
    {"Private", kRing + "DATE = 1213\r\nTIME = 0315\r\nNMBR = P\r\nNAME = P\r\n", Number::kPrivate,
     "", ""},
    {"OutOfArea", "DATE=1213\r\nTIME=0315\r\nNMBR=O\r\nNAME=O\r\n", Number::kOutOfArea, "", ""},
    {"PrivateWithAName", "NMBR = P\r\nNAME = JOHN DOE\r\n", Number::kPrivate, "", "JOHN DOE"},
    {"EmptyNumber", "NMBR =\r\nNAME = JOHN DOE\r\n", Number::kUnknown, "", "JOHN DOE"},
    {"NoBlock", kRing + "OK\r\n" + kRing, Number::kUnknown, "", ""},
    {"UnendedLine", "NMBR = 5551234", Number::kUnknown, "", ""},
    {"JunkAround",
     "\xFF\x00garbage\r\nDDN_NMBR= 5550000\r\n"s +
         "DATE = 1213\r\nRING\r\nNMBR = 5551234\r\nMESG = 030735\r\nNAME = JOHN DOE\r\nRI",
     Number::kGiven, "5551234", "JOHN DOE"},
    {"NotFields", "NMBRX = 1\r\nNMBR 5551234\r\nnmbr = 2\r\nX NMBR = 3\r\nNUMBER = 4\r\n",
     Number::kUnknown, "", ""},
    {"ANewBlockForgetsTheOld",
     "DATE = 1213\r\nNMBR = 111\r\nNAME = ANN\r\n" + kRing + "DATE = 1213\r\nNMBR = 222\r\n",
     Number::kGiven, "222", ""},
    {"ADateStartsANewBlock", "NAME = ANN\r\n" + kRing + "DATE = 1213\r\nNMBR = 222\r\n",
     Number::kGiven, "222", ""},
    {"ARepeatedFieldStartsANewBlock", "NMBR = 111\r\nNAME = ANN\r\nNMBR = 222\r\n", Number::kGiven,
     "222", ""},
    // Whatever the number holds is kept to be shown; only its digits are ever dialled.
    {"CommandInTheNumber", "NMBR = ;ATZ\r\n", Number::kGiven, ";ATZ", ""},
    {"CommandAfterDigits", "NMBR = 5551234;ATH\r\n", Number::kGiven, "5551234;ATH", ""},
    {"ControlBytesDropped",
     "NMBR = 555\x1B[2J\x07\x7F"
     "1234\r\nNAME = J\xC3\xA9OHN\x00\r\n"s,
     Number::kGiven, "555[2J1234", "JOHN"},
    {"LongFieldsCut", "NMBR = " + Digits(40) + "\r\nNAME = " + std::string(50, 'N') + "\r\n",
     Number::kGiven, Digits(kCallerFieldLimit), std::string(kCallerFieldLimit, 'N')},
    {"LineAtTheLimitKept", "NMBR = " + Digits(kCallerLineLimit - 7) + "\r\n", Number::kGiven,
     Digits(kCallerFieldLimit), ""},
    {"LongerLineDropped",
     "NMBR = 5551234\r\nNMBR = " + Digits(kCallerLineLimit - 6) + "\r\nNAME = JOHN DOE\r\n",
     Number::kGiven, "5551234", "JOHN DOE"},
    {"EndlessLineDropped", "NMBR = " + std::string(100000, '5') + kBlock, Number::kGiven, "5551234",
     "JOHN DOE"},
};

std::string Describe(const Caller& c) {
  return std::to_string(static_cast<int>(c.kind)) + " [" + c.number + "] [" + c.name + "]";
}

// Feeds `chunks` one after another, checking that the line kept never outgrows its limit.
Caller Read(const std::vector<std::string>& chunks) {
  CallerIdReader r;
  for (const auto& chunk : chunks) {
    ReadCallerId(r, chunk);
    EXPECT_LE(r.line.size(), kCallerLineLimit);
  }
  return r.caller;
}

TEST(CallerIdReader, ReadsTheBlockHoweverTheBytesAreSplit) {
  for (const ReaderCase& c : kReaderCases) {
    SCOPED_TRACE(c.name);
    Caller expected;
    expected.kind = c.kind;
    expected.number = c.number;
    expected.name = c.callerName;
    const std::string& bytes = c.bytes;
    EXPECT_EQ(Describe(Read({bytes})), Describe(expected));
    // Split in two at every point (a long case at a few), and byte by byte.
    const std::size_t step = bytes.size() > 1000 ? 997 : 1;
    for (std::size_t at = 1; at < bytes.size(); at += step) {
      ASSERT_EQ(Describe(Read({bytes.substr(0, at), bytes.substr(at)})), Describe(expected))
          << "split at " << at;
    }
    if (bytes.size() < 1000) {
      std::vector<std::string> single;
      for (char b : bytes) single.emplace_back(1, b);
      EXPECT_EQ(Describe(Read(single)), Describe(expected)) << "byte by byte";
    }
  }
}

// The modem's output as the ring watcher is to see it: every byte but the fields of a block.
TEST(CallerIdReader, PassesOnAllButTheFieldsForRingCounting) {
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    // However the bytes come, the same bytes are passed on; a RING outside a field is passed on
    // in the chunk that completes it.
    for (std::size_t at = 0; at <= c.bytes.size(); ++at) {
      CallerIdReader r;
      const std::string first = ReadCallerId(r, c.bytes.substr(0, at));
      ASSERT_EQ(first + ReadCallerId(r, c.bytes.substr(at)), c.passed) << "split at " << at;
      if (c.bytes.substr(0, at).find("\nRING") != std::string::npos) {
        EXPECT_NE(first.find("RING"), std::string::npos) << "split at " << at;
      }
    }
  }
}

TEST(CallerIdReader, NamesTheCallerForTheRingsLine) {
  const struct {
    Number kind;
    const char* number;
    const char* name;
    const char* text;
  } cases[] = {
      {Number::kGiven, "5551234", "JOHN DOE", "from 5551234 JOHN DOE"},
      {Number::kGiven, "5551234", "", "from 5551234"},
      {Number::kPrivate, "", "", "from a private number"},
      {Number::kOutOfArea, "", "", "from a number out of the area"},
      {Number::kPrivate, "", "JOHN DOE", "from a private number JOHN DOE"},
      {Number::kUnknown, "", "JOHN DOE", "from JOHN DOE"},
      {Number::kUnknown, "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CallerText({c.kind, c.number, c.name}), c.text);
  }
}

TEST(DialData, TakesTheCallersDigitsWhereTheSettingSays) {
  const struct {
    const char* name;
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
      {"EveryMark", "%N*%N", "12", "12*12"},
      {"OtherPercentsStay", "%n%%N%", "12", "%n%12%"},
      {"AMarkInTheNumberIsNotExpanded", "%N", "%N1", "1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DialData(c.data, c.number), c.dialled) << c.name;
  }
}

}  // namespace
}  // namespace zintor
