// The small drawing surface the plot paints on. The same paint code draws on the screen, into
// an image and onto a recording canvas in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace drawing {

struct Color {
    std::uint8_t Red = 0, Green = 0, Blue = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color clSilver{192, 192, 192};
inline constexpr Color clMedGray{160, 160, 164};
inline constexpr Color clBlack{0, 0, 0};
inline constexpr Color clMoneyGreen{192, 220, 192};
inline constexpr Color clBlue{0, 0, 255};
inline constexpr Color clPurple{128, 0, 128};
inline constexpr Color clTeal{0, 128, 128};
inline constexpr Color clRed{255, 0, 0};

struct PenPoint {
    int X = 0, Y = 0;
    friend bool operator==(const PenPoint&, const PenPoint&) = default;
};

// Solid, or dashed with short dashes and gaps.
enum class PenStyle { Solid, Dashed };

// A canvas keeps a pen position as the classic window canvas did: MoveTo sets it, LineTo draws
// from it to the point (the end pixel itself is not painted) and makes the point current, and
// TextOut leaves it at the end of the text (x + TextWidth, y). Text is written in the font
// colour (black unless set) on an opaque box of the brush colour, or on nothing while the text
// background is set clear. Derived canvases only draw.
class Canvas {
public:
    virtual ~Canvas() = default;

    void MoveTo(int x, int y) { pen_ = {x, y}; }
    void LineTo(int x, int y)
    {
        DrawLine(pen_, {x, y});
        pen_ = {x, y};
    }
    void TextOut(int x, int y, const std::string& text)
    {
        DrawText(x, y, text);
        pen_ = {x + TextWidth(text), y};
    }
    PenPoint PenPos() const { return pen_; }

    // The colour of the texts written from now on; the plot's own steps leave it black.
    void SetFontColor(Color color) { fontColor_ = color; }
    Color FontColor() const { return fontColor_; }
    // Whether texts written from now on get their opaque box; the plot's own steps leave it so.
    void SetTextBoxOpaque(bool opaque) { textBoxOpaque_ = opaque; }
    bool TextBoxOpaque() const { return textBoxOpaque_; }

    virtual void SetPenWidth(int width) = 0;
    virtual void SetPenColor(Color color) = 0;
    virtual void SetPenStyle(PenStyle style) = 0;
    virtual void SetBrushColor(Color color) = 0;
    // Fills left <= x < right, top <= y < bottom with the brush colour.
    virtual void FillRect(int left, int top, int right, int bottom) = 0;
    // Connected lines through the points with the pen (nothing for fewer than two points); the
    // pen position is left at the last point.
    void Polyline(const std::vector<PenPoint>& points)
    {
        if (points.size() < 2) return;
        DrawPolyline(points);
        pen_ = points.back();
    }
    virtual int TextWidth(const std::string& text) = 0;
    virtual int TextHeight(const std::string& text) = 0;

protected:
    virtual void DrawLine(PenPoint from, PenPoint to) = 0;
    virtual void DrawText(int x, int y, const std::string& text) = 0;
    // At least two points. A canvas that has no polyline of its own draws the segments.
    virtual void DrawPolyline(const std::vector<PenPoint>& points)
    {
        for (std::size_t i = 1; i < points.size(); ++i) DrawLine(points[i - 1], points[i]);
    }

private:
    PenPoint pen_;
    Color fontColor_ = clBlack;
    bool textBoxOpaque_ = true;
};

}  // namespace drawing
