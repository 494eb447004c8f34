// The plot's canvas over a QPainter, for the screen and for images.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <optional>
#include <string>

#include "drawing/canvas.h"
#include "drawing/paint.h"

namespace ui {

// Draws without antialiasing with a cosmetic pen; a dashed pen draws dashes of 4 pixels and
// gaps of 3. Like the classic window canvas, a line leaves out its end pixel, and text is written
// in black on an opaque box of the brush colour.
class QtCanvas : public drawing::Canvas {
public:
    // On paper (cosmeticPen false) a pen's width is in the painter's units, so that a line keeps
    // its width at any printer's resolution; on the screen and in images it is in pixels.
    QtCanvas(QPainter& painter, const QFont& font, bool cosmeticPen = true);

    void SetPenWidth(int width) override;
    void SetPenColor(drawing::Color color) override;
    void SetPenStyle(drawing::PenStyle style) override;
    void SetBrushColor(drawing::Color color) override;
    void FillRect(int left, int top, int right, int bottom) override;
    int TextWidth(const std::string& text) override;
    int TextHeight(const std::string& text) override;

protected:
    void DrawLine(drawing::PenPoint from, drawing::PenPoint to) override;
    void DrawText(int x, int y, const std::string& text) override;
    void DrawPolyline(const std::vector<drawing::PenPoint>& points) override;

private:
    QPen Pen() const;

    QPainter& painter_;
    QFont font_;
    QFontMetrics metrics_;
    bool cosmeticPen_ = true;
    int penWidth_ = 1;
    drawing::PenStyle penStyle_ = drawing::PenStyle::Solid;
    drawing::Color pen_ = drawing::clBlack;
    drawing::Color brush_ = drawing::clSilver;
};

// The font of the original design, "MS Sans Serif" of 11 pixels: a sans-serif font of the given
// pixel height, Liberation Sans (Arial's widths) where it is installed.
QFont DesignFont(int pixelHeight = 11);

// The picture painted into an image of the paint box's size, with the four captions the paint
// worked out. With a title, a title line is painted above the picture and the image is taller
// by its band (drawing/title.h).
struct PlotImage {
    QImage Image;
    planning::AccessibilityCaptions Captions;
};
PlotImage RenderPlotImage(const drawing::PlotPicture& picture, QFont font,
                          const std::optional<std::string>& title = std::nullopt);

// Paints the title band (when there is a title) and then the picture under it, through one
// canvas on the painter; returns the captions the paint worked out.
planning::AccessibilityCaptions PaintTitledPlot(QPainter& painter, const QFont& font,
                                                const drawing::PlotPicture& picture,
                                                const std::optional<std::string>& title);

// The title band's height for the font, 0 without a title.
int TitleBandHeight(const QFont& font, const std::optional<std::string>& title);

}  // namespace ui
