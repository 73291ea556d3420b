#pragma once
#include <string_view>

// The bytes an xterm-style terminal sends for the keys the programs use. A lone Esc is told
// from the start of a sequence by the quiet after it, so a test waits for Esc's effect before it
// types the next key.
namespace zintor::e2e::keys {

inline constexpr std::string_view kEsc = "\x1b";
inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kTab = "\t";
inline constexpr std::string_view kBackspace = "\x7f";
inline constexpr std::string_view kUp = "\x1b[A";
inline constexpr std::string_view kDown = "\x1b[B";
inline constexpr std::string_view kRight = "\x1b[C";
inline constexpr std::string_view kLeft = "\x1b[D";
inline constexpr std::string_view kHome = "\x1b[H";
inline constexpr std::string_view kEnd = "\x1b[F";
inline constexpr std::string_view kIns = "\x1b[2~";
inline constexpr std::string_view kDel = "\x1b[3~";
inline constexpr std::string_view kF10 = "\x1b[21~";
inline constexpr std::string_view kAltQ = "\x1bq";

}  // namespace zintor::e2e::keys
