#pragma once
#include "toolkit/Console.h"

namespace zintor {

// The dispatcher's colour pairs: a foreground and a background of the PC palette.
struct ColorPair {
  int foreground;
  int background;
};

// Yellow on blue: the windows, their labels and texts, the status line and the ring counter.
inline constexpr ColorPair kOrdinaryText{14, 1};
// Yellow on light grey: the settings' values on the panel and while they are edited.
inline constexpr ColorPair kPanelValues{14, 7};
// Light grey on blue: a menu entry after its hot letter.
inline constexpr ColorPair kMenuRest{7, 1};
// Dark grey on light grey: the shaded backdrop of the title screen.
inline constexpr ColorPair kBackdrop{8, 7};
// Yellow on black: the closing screen the program leaves behind.
inline constexpr ColorPair kClosingScreen{14, 0};

inline void SetColor(Console& con, ColorPair pair) {
  SetColor(con, pair.foreground, pair.background);
}

}  // namespace zintor
