// The plot's canvas over a QPainter, for the screen and for images.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "plot/canvas.h"
#include "plot/paint.h"

namespace plot {

// Draws without antialiasing with a cosmetic pen. Like the classic window canvas, a line leaves
// out its end pixel, and text is written in black on an opaque box of the brush colour.
class QtCanvas : public Canvas {
public:
    QtCanvas(QPainter& painter, const QFont& font);

    void SetPenWidth(int width) override;
    void SetPenColor(Color color) override;
    void SetBrushColor(Color color) override;
    void FillRect(int left, int top, int right, int bottom) override;
    int TextWidth(const std::string& text) override;
    int TextHeight(const std::string& text) override;

protected:
    void DrawLine(PenPoint from, PenPoint to) override;
    void DrawText(int x, int y, const std::string& text) override;

private:
    QPainter& painter_;
    QFont font_;
    QFontMetrics metrics_;
    int penWidth_ = 1;
    Color pen_ = clBlack;
    Color brush_ = clSilver;
};

// The font of the original design, "MS Sans Serif" of 11 pixels: a sans-serif font of the given
// pixel height, Liberation Sans (Arial's widths) where it is installed.
QFont DesignFont(int pixelHeight = 11);

// The picture painted into an image of the paint box's size, with the four captions the paint
// worked out.
struct PlotImage {
    QImage Image;
    AccessibilityCaptions Captions;
};
PlotImage RenderPlotImage(const PlotPicture& picture, QFont font);

}  // namespace plot
