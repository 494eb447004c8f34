/*
 * Implements the plot's drawing canvas on a QPainter and uses it to paint pictures, with or
 * without a title band, on any painter or into a new image. The setters just store pen and brush
 * state; each drawing call builds its Qt pen or colour from that state when it runs. Text is
 * measured with the metrics of the painter's own device, so sizes match what is drawn there.
 * RenderPlotImage sizes the image with TitleBandHeight before PaintTitledPlot paints the same
 * band.
 */
#include "platform/qt_canvas.h"

#include <QColor>
#include <QPen>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>

#include <algorithm>

#include "drawing/title.h"

namespace ui {

using drawing::Color;
using drawing::PenPoint;
using drawing::PlotPicture;
using drawing::clSilver;

namespace {

QColor ToQColor(Color c) { return QColor(c.Red, c.Green, c.Blue); }

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The canvas keeps a reference to the painter, which must outlive it. The render hints and the
// font set here stay on the painter afterwards.
QtCanvas::QtCanvas(QPainter& painter, const QFont& font, bool cosmeticPen)
    : painter_(painter), font_(font), metrics_(font, painter.device()), cosmeticPen_(cosmeticPen)
{
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, false);
    painter_.setFont(font_);
}

void QtCanvas::SetPenWidth(int width) { penWidth_ = width; }

void QtCanvas::SetPenColor(Color color) { pen_ = color; }

void QtCanvas::SetPenStyle(drawing::PenStyle style) { penStyle_ = style; }

void QtCanvas::SetBrushColor(Color color) { brush_ = color; }

void QtCanvas::FillRect(int left, int top, int right, int bottom)
{
    // Right and bottom are exclusive: 10 to 20 fills 10 columns. An empty or reversed rectangle
    // draws nothing.
    if (right <= left || bottom <= top) return;
    painter_.fillRect(QRect(left, top, right - left, bottom - top), ToQColor(brush_));
}

int QtCanvas::TextWidth(const std::string& text)
{
    return metrics_.horizontalAdvance(ToQString(text));
}

int QtCanvas::TextHeight(const std::string&) { return metrics_.height(); }

void QtCanvas::DrawLine(PenPoint from, PenPoint to)
{
    // A line without length draws nothing, unlike a line of one pixel.
    if (from == to) return;
    PenPoint end = to;
    // Horizontal and vertical lines stop one pixel short of their end point.
    if (from.Y == to.Y) {
        // From X 10 to 20 the end becomes 19, so 10 pixels are drawn; from 20 to 10 it becomes 11.
        // Slanted lines keep their end point.
        end.X += to.X > from.X ? -1 : 1;
    } else if (from.X == to.X) {
        end.Y += to.Y > from.Y ? -1 : 1;
    }
    painter_.setPen(Pen());
    // From X 10 to 11 the shortened end falls on the start, and the one pixel left is drawn as a
    // point.
    if (end == from)
        painter_.drawPoint(QPoint(from.X, from.Y));
    else
        painter_.drawLine(QPoint(from.X, from.Y), QPoint(end.X, end.Y));
}

// Unlike DrawLine, this does not shorten horizontal or vertical pieces, so the points stay joined.
void QtCanvas::DrawPolyline(const std::vector<PenPoint>& points)
{
    QPolygon polygon;
    polygon.reserve(static_cast<int>(points.size()));
    for (const PenPoint& p : points) polygon << QPoint(p.X, p.Y);
    QPen pen = Pen();
    pen.setJoinStyle(Qt::RoundJoin);
    painter_.setPen(pen);
    painter_.drawPolyline(polygon);
}

QPen QtCanvas::Pen() const
{
    QPen pen(ToQColor(pen_));
    pen.setWidth(penWidth_);
    pen.setCosmetic(cosmeticPen_);
    pen.setCapStyle(Qt::SquareCap);
    if (penStyle_ == drawing::PenStyle::Dashed) {
        // Dash and gap lengths are in units of the pen width.
        const qreal width = std::max(penWidth_, 1);
        // At width 2 the pattern is 2 and 1.5 widths, which is again 4 and 3 pixels. Taking at
        // least 1 above avoids a division by zero for a pen of width 0.
        pen.setDashPattern({4 / width, 3 / width});
        // A square cap would lengthen each dash by half the pen's width at both ends and eat into
        // the gaps.
        pen.setCapStyle(Qt::FlatCap);
    }
    return pen;
}

void QtCanvas::DrawText(int x, int y, const std::string& text)
{
    const QString s = ToQString(text);
    if (TextBoxOpaque())
        painter_.fillRect(QRect(x, y, metrics_.horizontalAdvance(s), metrics_.height()),
                          ToQColor(brush_));
    painter_.setPen(ToQColor(FontColor()));
    // The caller gives the top of the text, while Qt draws from the baseline, hence the ascent.
    painter_.drawText(QPoint(x, y + metrics_.ascent()), s);
}

QFont DesignFont(int pixelHeight)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    // A size in pixels does not depend on the device's resolution, as one in points would.
    font.setPixelSize(pixelHeight);
    return font;
}

int TitleBandHeight(const QFont& font, const std::optional<std::string>& title)
{
    if (!title) return 0;
    // Measuring needs a canvas and so a painter on some device; one pixel is enough, as nothing is
    // drawn.
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter painter(&probe);
    QtCanvas canvas(painter, font);
    return drawing::TitleBandHeight(canvas, *title);
}

planning::AccessibilityCaptions PaintTitledPlot(QPainter& painter, const QFont& font,
                                                const PlotPicture& picture,
                                                const std::optional<std::string>& title)
{
    QtCanvas canvas(painter, font);
    if (title && picture.Layout) {
        // Without a layout the width is unknown, so the title is left out too. The shift below
        // stays on the painter after the return.
        drawing::PaintTitleBand(canvas, picture.Layout->PaintBoxWidth, *title);
        // The picture keeps its own coordinates, under the band.
        painter.translate(0, drawing::TitleBandHeight(canvas, *title));
    }
    return PaintPlot(canvas, picture);
}

PlotImage RenderPlotImage(const PlotPicture& picture, QFont font,
                          const std::optional<std::string>& title)
{
    PlotImage result;
    // The font is taken by value so that antialiasing can be switched off without changing the
    // caller's.
    font.setStyleStrategy(QFont::NoAntialias);
    const int width = picture.Layout ? picture.Layout->PaintBoxWidth : 0;
    const int height =
        picture.Layout ? picture.Layout->PaintBoxHeight + TitleBandHeight(font, title) : 0;
    result.Image = QImage(width, height, QImage::Format_RGB32);
    result.Image.fill(ToQColor(clSilver));
    // A picture without a layout gives a 0 by 0 image, which is null: it is returned as it is,
    // with default captions, and no painter is opened on it.
    if (result.Image.isNull()) return result;

    QPainter painter(&result.Image);
    result.Captions = PaintTitledPlot(painter, font, picture, title);
    return result;
}

}  // namespace ui
