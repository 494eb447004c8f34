/*
 * Shows the night chart and answers the mouse over it. The setters store their values in picture_
 * and ask for a repaint; the paint handler adds the current size, draws, and keeps the returned
 * layout_. The readout, the lane clicks and the tooltips look positions up in that layout, so they
 * follow what was last painted. Until SetData() has been called, hasData_ keeps the box blank and
 * these lookups switched off.
 */
#include "ui/night_chart_widget.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <utility>

#include "platform/qt_canvas.h"
#include "ui/w_pointingsplot.h"

namespace ui {

namespace {

constexpr int ReadoutGap = 2;  // pixels between the chart and the readout line

}  // namespace

NightChartWidget::NightChartWidget(QWidget* parent) : QWidget(parent)
{
    setFont(DesignFont(11));
    ChartBox = new PaintBox(this);
    ChartBox->setFont(DesignFont(11));
    ChartBox->OnPaint = [this](QPainter& painter) {
        if (!hasData_) {
            painter.fillRect(ChartBox->rect(), palette().window());
            return;
        }
        QtCanvas canvas(painter, ChartBox->font());
        // Size is filled in at each paint, so a resize needs no update of picture_ elsewhere.
        picture_.Width = ChartBox->width();
        picture_.Height = ChartBox->height();
        picture_.Data = &data_;
        layout_ = drawing::PaintNightChart(canvas, picture_);
    };
    ChartBox->OnMouseMove = [this](int x, int y) { ChartMouseMove(x, y); };
    // Presses and tooltip requests reach this widget through the filter; mouse moves come through
    // the box's own callback above.
    ChartBox->installEventFilter(this);
    // The empty second member is the source's Fit: this chart takes any size within the bounds as
    // asked.
    SavePicture = new PictureSave(
        ChartBox, {[this] { return ChartBox->size(); }, {},
                   [this](QPainter& painter, QSize size) {
                       // A copy of the picture, so that the screen's layout stays as painted.
                       drawing::NightChartPicture picture = picture_;
                       picture.Width = size.width();
                       picture.Height = size.height();
                       QtCanvas canvas(painter, ChartBox->font());
                       // The layout returned here is dropped on purpose: it belongs to the file's
                       // size, and storing it would make clicks on screen miss their bars.
                       if (hasData_) drawing::PaintNightChart(canvas, picture);
                       else painter.fillRect(QRect(QPoint(), size), palette().window());
                   },
                   [] { return std::string("Night chart"); }, "night-chart"});
    Readout = new Label(this, QString());
    Readout->setFont(DesignFont(11));
    NowTimer.SetEnabled(true);
}

void NightChartWidget::SetData(planning::NightChartData data)
{
    // picture_ holds a pointer to this member, not a copy, so new data goes into the same object
    // and the pointer stays good.
    data_ = std::move(data);
    hasData_ = true;
    picture_.Data = &data_;
    ChartBox->update();
}

void NightChartWidget::SetUtcOffsets(std::function<int(double jd)> offsets)
{
    picture_.UtcOffsetSeconds = std::move(offsets);
    ChartBox->update();
}

void NightChartWidget::SetNow(std::optional<double> nowJd)
{
    picture_.NowJd = nowJd;
    ChartBox->update();
}

void NightChartWidget::SetLane(std::vector<drawing::LaneBlock> lane, bool stale)
{
    picture_.Lane = std::move(lane);
    picture_.LaneStale = stale;
    ChartBox->update();
}

void NightChartWidget::SetOverlay(std::vector<drawing::OverlayCurve> overlay)
{
    picture_.Overlay = std::move(overlay);
    ChartBox->update();
}

void NightChartWidget::ChartMouseDown(int x, int y)
{
    // Without data there is no layout to search, and without a handler a click does nothing, not
    // even refresh the readout.
    if (!hasData_ || !OnLaneBlockClick) return;
    if (const std::optional<std::size_t> block = drawing::LaneBlockAt(layout_, picture_, x, y)) {
        OnLaneBlockClick(*block);
        // The click made the bar's target the chart's: the readout reads it at the mouse's time
        // now rather than at the next move.
        ChartMouseMove(x, y);
    }
}

// The readout depends on x alone, so the height of the mouse in the box does not matter. Without
// data the line is cleared.
void NightChartWidget::ChartMouseMove(int x, int)
{
    Readout->SetCaption(hasData_ ? drawing::ChartReadout(layout_, picture_, x, timeFormat_) : "");
}

void NightChartWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int readoutHeight = Readout->fontMetrics().height();
    // With a height of 300 and a readout line of 15, the chart gets 283 pixels and the readout
    // starts at 285. The minimum of 1 keeps the box from a zero or negative height when the window
    // is squeezed.
    ChartBox->setGeometry(0, 0, width(), std::max(1, height() - readoutHeight - ReadoutGap));
    Readout->move(0, ChartBox->height() + ReadoutGap);
}

bool NightChartWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ChartBox && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QPoint p = help->pos();
        const std::optional<std::size_t> block =
            hasData_ ? drawing::LaneBlockAt(layout_, picture_, p.x(), p.y()) : std::nullopt;
        // The caption is tested first, so its note wins if a bar lies under the same point.
        // Elsewhere a tooltip still showing is hidden.
        if (hasData_ && layout_.Caption.Contains(p.x(), p.y()))
            QToolTip::showText(help->globalPos(), QString::fromLatin1(ChartRefractionNote), this);
        else if (block)
            QToolTip::showText(help->globalPos(),
                               QString::fromStdString(drawing::LaneBlockText(picture_.Lane[*block])),
                               this);
        else
            QToolTip::hideText();
        // Marks the request as handled, so the chart box does not process it as well.
        return true;
    }
    // Acts on the left button only and does not consume the press: it goes on to the base filter
    // and then to the box, which leaves the right button to the context menu.
    if (watched == ChartBox && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton) {
            const QPoint p = press->position().toPoint();
            ChartMouseDown(p.x(), p.y());
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace ui
