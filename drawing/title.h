// A title line above an exported picture, outside the painted area: a band of the plot's
// background colour across the picture's width, the title written at its left.
#pragma once

#include <string>

#include "drawing/canvas.h"

namespace drawing {

inline constexpr int TitlePadding = 3;  // pixels above and below the text
inline constexpr int TitleIndent = 4;   // pixels left of the text

// The band's height in pixels: the text's height and the padding.
int TitleBandHeight(Canvas& canvas, const std::string& title);

// Paints the band from row 0 down, `width` pixels wide.
void PaintTitleBand(Canvas& canvas, int width, const std::string& title);

}  // namespace drawing
