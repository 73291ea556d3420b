#pragma once
#include <array>
#include <cstddef>
#include <string>

#include "dispatcher/Dispatcher.h"

namespace zintor {

// The settings panel shows setting n (1 to kSettingCount, in file order) on row 2n + 2, its value
// in columns 61-77.
inline constexpr int kValueFirstCol = 61;
inline constexpr int kValueLastCol = 77;
inline constexpr std::size_t kValueWidth = kValueLastCol - kValueFirstCol + 1;

inline int SettingRow(int n) {
  return 2 * n + 2;
}

// The seven settings as texts in file order; Delay as its sign (a minus or a blank) and digits.
std::array<std::string, kSettingCount> SettingTexts(const PagerConfig& config);

}  // namespace zintor
