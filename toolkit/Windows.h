#pragma once
#include "toolkit/Console.h"

namespace zintor {

// A double-line frame with a blank interior, in the current colours. The cursor ends just right
// of the bottom-right corner.
void DrawBox(Console& con, int top, int left, int bottom, int right);

// Opens a framed window with its animation (out of the centre sideways, then up and down), then
// its shadow. The caller sets the colours first.
void ExplodeWindow(Console& con, int top, int left, int bottom, int right);

// Darkens the cells right of and below the window (attributes only); nothing on a monochrome
// display.
void DrawShadow(Console& con, int top, int left, int bottom, int right);

// `value` rounded to the nearest whole number, halves to the even one.
int HalfToEven(double value);

}  // namespace zintor
