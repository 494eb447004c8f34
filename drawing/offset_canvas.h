// A canvas that draws onto another one shifted by an offset: a picture painted from (0, 0) lands
// at (Dx, Dy) of a larger page, as the night chart does on the night sheet.
#pragma once

#include <vector>

#include "drawing/canvas.h"

namespace drawing {

class OffsetCanvas : public Canvas {
public:
    OffsetCanvas(Canvas& page, int dx, int dy) : page_(page), dx_(dx), dy_(dy) {}

    void SetPenWidth(int width) override { page_.SetPenWidth(width); }
    void SetPenColor(Color color) override { page_.SetPenColor(color); }
    void SetPenStyle(PenStyle style) override { page_.SetPenStyle(style); }
    void SetBrushColor(Color color) override { page_.SetBrushColor(color); }
    void FillRect(int left, int top, int right, int bottom) override
    {
        page_.FillRect(left + dx_, top + dy_, right + dx_, bottom + dy_);
    }
    int TextWidth(const std::string& text) override { return page_.TextWidth(text); }
    int TextHeight(const std::string& text) override { return page_.TextHeight(text); }

protected:
    void DrawLine(PenPoint from, PenPoint to) override
    {
        page_.MoveTo(from.X + dx_, from.Y + dy_);
        page_.LineTo(to.X + dx_, to.Y + dy_);
    }
    void DrawText(int x, int y, const std::string& text) override
    {
        page_.SetFontColor(FontColor());
        page_.SetTextBoxOpaque(TextBoxOpaque());
        page_.TextOut(x + dx_, y + dy_, text);
    }
    void DrawPolyline(const std::vector<PenPoint>& points) override
    {
        std::vector<PenPoint> shifted(points);
        for (PenPoint& p : shifted) p = {p.X + dx_, p.Y + dy_};
        page_.Polyline(shifted);
    }

private:
    Canvas& page_;
    int dx_, dy_;
};

}  // namespace drawing
