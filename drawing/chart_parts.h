// Small pieces the night chart and the season chart both draw with.
#pragma once

#include <utility>
#include <vector>

#include "drawing/canvas.h"

namespace drawing {

// The pen in one call: colour, width and style.
inline void SetPen(Canvas& canvas, Color color, int width, PenStyle style)
{
    canvas.SetPenColor(color);
    canvas.SetPenWidth(width);
    canvas.SetPenStyle(style);
}

// Text occupies [left, right) of a row; text that would come within `gap` pixels of text already
// placed is left out, so a narrow chart shows fewer labels rather than a jumble.
class RowSpace {
public:
    explicit RowSpace(int gap) : gap_(gap) {}

    bool Take(int left, int right)
    {
        for (const auto& [l, r] : taken_)
            if (left < r + gap_ && l < right + gap_) return false;
        taken_.push_back({left, right});
        return true;
    }

private:
    int gap_;
    std::vector<std::pair<int, int>> taken_;
};

}  // namespace drawing
