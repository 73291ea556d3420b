#include <gtest/gtest.h>

#include "installer/Installer.h"

namespace zintor {
namespace {

struct TextCase {
  std::string line;
  bool accepted;
  std::string text;
};

TEST(InstallerField, TextFieldsTakeOneFieldAndRefuseTheRest) {
  const TextCase cases[] = {
      {"9600", true, "9600"},
      {"  9600  ", true, "9600"},    // blanks around the field are dropped
      {"\t 9600\t ", true, "9600"},  // tabs count as blanks
      {"", true, ""},                // an empty answer is an empty field
      {"   ", true, ""},
      {"\"AT,X\"", true, "AT,X"},  // quotes keep commas and are not part of the field
      {"  \"AT,X\"  ", true, "AT,X"},
      {"\" padded \"", true, " padded "},  // blanks inside quotes stay
      {"\"\"", true, ""},
      {"\"AT X", true, "AT X"},       // an unclosed quote runs to the end of the line
      {"AT X  Y ", true, "AT X  Y"},  // inner blanks stay
      {"AT\"X\"", true, "AT\"X\""},   // a quote inside the field is text
      {"AT,X", false, ""},            // a comma refuses the answer
      {"AT,", false, ""},
      {",", false, ""},
      {"\"AT\" x", false, ""},  // text after the closing quote refuses it
      {"\"AT\",", false, ""},
      {"\"AT\"x", false, ""},
  };
  for (const auto& c : cases) {
    const FieldAnswer a = ParseField(c.line, false);
    EXPECT_EQ(a.accepted, c.accepted) << '[' << c.line << ']';
    EXPECT_FALSE(a.outOfRange) << '[' << c.line << ']';
    if (c.accepted) {
      EXPECT_EQ(a.text, c.text) << '[' << c.line << ']';
    }
  }
}

struct NumberCase {
  std::string line;
  bool accepted;
  bool outOfRange;
  int number;
};

TEST(InstallerField, NumericFieldsRoundHalfToEvenIn16Bits) {
  const NumberCase cases[] = {
      {"30", true, false, 30},
      {" 30", true, false, 30},
      {"  30  ", true, false, 30},
      {"-5", true, false, -5},
      {"+7", true, false, 7},
      {"", true, false, 0},  // empty counts as 0
      {"  ", true, false, 0},
      {"2.5", true, false, 2},  // halves go to the even neighbour
      {"3.5", true, false, 4},
      {"-2.5", true, false, -2},
      {"-0.5", true, false, 0},
      {"2.5000001", true, false, 3},  // just above a half goes up
      {"2.4999999", true, false, 2},
      {"0.50000000000000000001", true, false, 1},  // no binary rounding on the way
      {".5", true, false, 0},
      {"5.", true, false, 5},
      {"007", true, false, 7},
      {"32767", true, false, 32767},
      {"-32768", true, false, -32768},
      {"-32768.5", true, false, -32768},
      {"32767.4", true, false, 32767},
      {"32767.5", false, true, 0},  // rounds to 32768
      {"32768", false, true, 0},
      {"40000", false, true, 0},
      {"-32769", false, true, 0},
      {"123456789012345678901234567890", false, true, 0},
      {"12abc", false, false, 0},  // a number followed by text
      {"5 sec", false, false, 0},
      {"abc", false, false, 0},
      {"1e3", false, false, 0},  // decimal only: no exponent
      {"0x10", false, false, 0},
      {"-", false, false, 0},
      {".", false, false, 0},
      {"- 5", false, false, 0},
      {"1.2.3", false, false, 0},
      {"5,6", false, false, 0},    // the comma refuses it before the number is looked at
      {"\"5\"", false, false, 0},  // a quoted text is not a number
  };
  for (const auto& c : cases) {
    const FieldAnswer a = ParseField(c.line, true);
    EXPECT_EQ(a.accepted, c.accepted) << '[' << c.line << ']';
    EXPECT_EQ(a.outOfRange, c.outOfRange) << '[' << c.line << ']';
    if (c.accepted) {
      EXPECT_EQ(a.number, c.number) << '[' << c.line << ']';
    }
  }
}

}  // namespace
}  // namespace zintor
