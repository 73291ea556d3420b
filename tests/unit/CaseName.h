#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

// Names for the cases of parameterised tests: short, readable, the same from build to build.
namespace zintor::fake {

// Names a parameterised test's cases by their `name` field.
struct CaseName {
  template <class T>
  std::string operator()(const testing::TestParamInfo<T>& c) const {
    return c.param.name;
  }
};

// A case's name from the text it is about: letters and digits as they are, a blank as '_', a
// few signs by name, '/' left out, any other sign as '_'; "Empty" for no text.
inline std::string TextName(std::string_view text) {
  std::string name;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += c;
    } else if (c == '-') {
      name += "Minus";
    } else if (c == '+') {
      name += "Plus";
    } else if (c == '.') {
      name += "Dot";
    } else if (c == ',') {
      name += "Comma";
    } else if (c == '&') {
      name += "Amp";
    } else if (c != '/') {
      name += '_';
    }
  }
  return name.empty() ? "Empty" : name;
}

// Names cases by TextName of their `line` field.
struct LineName {
  template <class T>
  std::string operator()(const testing::TestParamInfo<T>& c) const {
    return TextName(c.param.line);
  }
};

}  // namespace zintor::fake
