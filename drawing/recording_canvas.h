// A canvas that draws nothing and records every operation in order, for tests of the drawing.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "drawing/canvas.h"

namespace drawing {

enum class OpKind { PenWidth, PenColor, PenStyle, BrushColor, FillRect, Line, Polyline, Text };

// One recorded operation. Which fields matter depends on the kind:
//   PenWidth: Width.  PenColor, BrushColor: Rgb.  PenStyle: Style.
//   FillRect: From = (left, top), To = (right, bottom), Rgb = brush colour.
//   Line: From, To, Rgb = pen colour, Width = pen width and Style = pen style at the time.
//   Polyline: Points, From = the first and To = the last, Rgb, Width and Style as for a line.
//   Text: From = (x, y) of the top-left corner, Text, Rgb = brush colour of its box,
//         FontRgb = the text's own colour, Opaque = whether the box is painted.
struct CanvasOp {
    OpKind Kind = OpKind::Line;
    Color Rgb;
    Color FontRgb;
    bool Opaque = true;
    int Width = 0;
    PenStyle Style = PenStyle::Solid;
    PenPoint From, To;
    std::vector<PenPoint> Points;
    std::string Text;
};

class RecordingCanvas : public Canvas {
public:
    // Metrics in pixels: every character is charWidth wide, every text textHeight high.
    explicit RecordingCanvas(int charWidth = 6, int textHeight = 13)
        : charWidth_(charWidth), textHeight_(textHeight)
    {
    }

    void SetPenWidth(int width) override;
    void SetPenColor(Color color) override;
    void SetPenStyle(PenStyle style) override;
    void SetBrushColor(Color color) override;
    void FillRect(int left, int top, int right, int bottom) override;
    int TextWidth(const std::string& text) override;
    int TextHeight(const std::string& text) override;

    // The lines, polylines, filled rectangles and texts alone, in drawing order.
    std::vector<CanvasOp> Lines() const;
    std::vector<CanvasOp> Polylines() const;
    std::vector<CanvasOp> FilledRects() const;
    std::vector<CanvasOp> Texts() const;

    std::vector<CanvasOp> Ops;

protected:
    void DrawLine(PenPoint from, PenPoint to) override;
    void DrawText(int x, int y, const std::string& text) override;
    void DrawPolyline(const std::vector<PenPoint>& points) override;

private:
    std::vector<CanvasOp> OfKind(OpKind kind) const;

    int charWidth_, textHeight_;
    int penWidth_ = 1;
    PenStyle penStyle_ = PenStyle::Solid;
    Color pen_ = clBlack;
    Color brush_ = clSilver;
};

// Readable values in test failure messages.
inline void PrintTo(const PenPoint& p, std::ostream* os)
{
    *os << "(" << p.X << ", " << p.Y << ")";
}
inline void PrintTo(const Color& c, std::ostream* os)
{
    *os << "rgb(" << int(c.Red) << ", " << int(c.Green) << ", " << int(c.Blue) << ")";
}

}  // namespace drawing
