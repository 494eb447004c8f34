/*
 * Predicts where the plot's axis texts land at a given window width and searches for the narrowest
 * width that keeps them apart. The search builds a layout for each candidate width, turns it into
 * a list of text boxes and tests the boxes pairwise. Text sizes come through a measuring callback,
 * so the geometry needs a canvas only when the callback uses one. The box positions must change
 * together with the paint steps they mirror.
 */
#include "drawing/label_boxes.h"

#include <map>

#include "text/format.h"

namespace drawing {

namespace {

// The cast drops any fraction toward zero; the callers pass whole multiples of 15, 20 or 30, so
// nothing is lost.
std::string WholeNumber(double value) { return planning::Format("%d", static_cast<int>(value)); }

TextBox BoxAt(int x, int y, const std::string& text, TextSize size)
{
    return {text, x, y, x + size.Width, y + size.Height};
}

PlotLayout LayoutFor(int outerWidth)
{
    PlotLayout layout;
    layout.SetMargins();
    ComputeLayout(layout, outerWidth);
    return layout;
}

}  // namespace

bool Overlap(const TextBox& a, const TextBox& b)
{
    // Strict comparisons fit the half-open boxes: one ending at Right = 10 and one starting at
    // Left = 10 share no pixel and do not overlap.
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

TextMeasure MeasureOn(Canvas& canvas)
{
    return [&canvas](const std::string& text) {
        return TextSize{canvas.TextWidth(text), canvas.TextHeight(text)};
    };
}

// The positions follow the paint's steps 2 to 9 (drawing/paint.cpp) one for one; a test holds
// them to the texts a paint on the recording canvas writes.
std::vector<TextBox> AxisLabelBoxes(const PlotLayout& layout,
                                    const std::vector<AltitudeCircle>& circles,
                                    const TextMeasure& measure)
{
    const int W = layout.PaintBoxWidth, H = layout.PaintBoxHeight;
    const int L = layout.LeftMargin, R = layout.RightMargin;
    const int B = layout.BottomMargin, T = layout.TopMargin;
    std::vector<TextBox> boxes;

    // Keeps the declination labels' height after the loop, because the hour-angle caption is
    // placed below by it.
    int th = 0;
    for (double dec = -90; dec <= 90.01; dec += 15) {
        const int y = layout.DecToY(dec);
        const std::string s = WholeNumber(dec);
        const TextSize size = measure(s);
        th = size.Height;
        // Right-aligned, ending 4 pixels before the plot: with L = 50 and a width of 20 the box
        // spans 26 to 46.
        boxes.push_back(BoxAt(L - size.Width - 4, y - th / 2, s, size));
        boxes.push_back(BoxAt(W - R + 4, y - th / 2, s, size));
    }

    const TextSize caption = measure(HaAxisCaptionText);
    boxes.push_back(BoxAt((W - caption.Width) / 2, H - B + th + 4, HaAxisCaptionText, caption));

    for (double ha = -180; ha < 180.01; ha += 30) {
        const int x = layout.HaToX(ha);
        const std::string s = WholeNumber(ha);
        const TextSize size = measure(s);
        boxes.push_back(BoxAt(x - size.Width / 2, T - size.Height - 2, s, size));
        boxes.push_back(BoxAt(x - size.Width / 2, H - B + 2, s, size));
    }

    const TextSize decCaption = measure(DecAxisCaptionText);
    const int yc = H - B - (static_cast<int>(layout.PlotHeight) - decCaption.Height) / 2 - 20;
    boxes.push_back(BoxAt(7, yc, DecAxisCaptionText, decCaption));
    boxes.push_back(BoxAt(3, yc + 15, DecUnitCaptionText, measure(DecUnitCaptionText)));

    for (std::size_t r = 0; r < circles.size(); ++r) {
        std::string s = WholeNumber(20.0 * static_cast<double>(r));
        if (r == 0) s = "h = " + s;
        // Each circle must have an entry at index 180, where its label is centred; the labels read
        // "h = 0", "20", "40" and so on.
        const RestrictionPoint& p = circles[r][180];
        const TextSize size = measure(s);
        boxes.push_back(BoxAt(layout.HaToX(p.Ha) - size.Width / 2,
                              layout.DecToY(p.Dec) - size.Height / 2, s, size));
    }
    return boxes;
}

std::optional<std::pair<TextBox, TextBox>> FirstOverlap(const std::vector<TextBox>& boxes)
{
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            if (Overlap(boxes[i], boxes[j])) return std::pair{boxes[i], boxes[j]};
    return std::nullopt;
}

std::optional<int> SmallestClearOuterWidth(const std::vector<AltitudeCircle>& circles,
                                           const TextMeasure& measure, int widest)
{
    // The texts are the same at every width: measure each once.
    std::map<std::string, TextSize> sizes;
    const TextMeasure cached = [&](const std::string& text) {
        auto [it, added] = sizes.try_emplace(text);
        if (added) it->second = measure(text);
        return it->second;
    };
    // The window frame (12), the margins (50 + 50) and a plot rectangle one pixel wide.
    constexpr int narrowest = 113;
    std::optional<int> clear;
    // Walks down and stops at the first overlap, so a clear width below an overlapping one is
    // never returned: from 800 with an overlap at 640 the result is 641. A `widest` under 113
    // skips the loop and gives none.
    for (int width = widest; width >= narrowest; --width) {
        if (FirstOverlap(AxisLabelBoxes(LayoutFor(width), circles, cached))) break;
        clear = width;
    }
    return clear;
}

}  // namespace drawing
