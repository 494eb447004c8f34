/*
 * Paints a title strip whose height follows the measured text.
 */
#include "drawing/title.h"

namespace drawing {

int TitleBandHeight(Canvas& canvas, const std::string& title)
{
    return canvas.TextHeight(title) + 2 * TitlePadding;
}

void PaintTitleBand(Canvas& canvas, int width, const std::string& title)
{
    canvas.SetBrushColor(clSilver);
    // Filled before the text, since a later fill would cover it.
    canvas.FillRect(0, 0, width, TitleBandHeight(canvas, title));
    canvas.TextOut(TitleIndent, TitlePadding, title);
}

}  // namespace drawing
