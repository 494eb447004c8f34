/*
 * Shows the season chart and reports which evening was clicked. SetData() takes ownership of the
 * evenings and nights, points picture_ at them and computes layout_ at once; painting replaces
 * that layout with the one actually drawn. Clicks and the readout translate x through layout_, so
 * it has to match the data and the box's size at all times, which is why resizing computes it
 * again. An empty evenings_ means there is no chart: the box is blank and the mouse is ignored.
 */
#include "ui/season_chart_widget.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

#include "platform/qt_canvas.h"
#include "ui/w_pointingsplot.h"

namespace ui {

namespace {

constexpr int SeasonReadoutGap = 2;  // pixels between the chart and the readout line

}  // namespace

SeasonChartWidget::SeasonChartWidget(QWidget* parent) : QWidget(parent)
{
    setFont(DesignFont(11));
    ChartBox = new PaintBox(this);
    ChartBox->setFont(DesignFont(11));
    ChartBox->OnPaint = [this](QPainter& painter) {
        if (evenings_.empty()) {
            painter.fillRect(ChartBox->rect(), palette().window());
            return;
        }
        QtCanvas canvas(painter, ChartBox->font());
        picture_.Width = ChartBox->width();
        picture_.Height = ChartBox->height();
        layout_ = drawing::PaintSeasonChart(canvas, picture_);
    };
    ChartBox->OnMouseMove = [this](int x, int y) { ChartMouseMove(x, y); };
    ChartBox->installEventFilter(this);
    // Fit stays unset, so the saved picture takes any size within the bounds.
    PictureSource source;
    source.ScreenSize = [this] { return ChartBox->size(); };
    source.Paint = [this](QPainter& painter, QSize size) {
        if (evenings_.empty()) {
            painter.fillRect(QRect(QPoint(), size), palette().window());
            return;
        }
        // A copy of the picture, so that the screen's layout (which the clicks read) stays.
        drawing::SeasonChartPicture picture = picture_;
        picture.Width = size.width();
        picture.Height = size.height();
        QtCanvas canvas(painter, ChartBox->font());
        drawing::PaintSeasonChart(canvas, picture);
    };
    source.Title = [] { return std::string("Season chart"); };
    source.FileStem = "season-chart";
    // Made with the chart box as its widget, so the menu opens on the chart and not on the
    // readout.
    SavePicture = new PictureSave(ChartBox, std::move(source));
    Readout = new Label(this, QString());
    Readout->setFont(DesignFont(11));
}

void SeasonChartWidget::SetData(std::vector<planning::SeasonEvening> evenings,
                                std::vector<planning::SeasonNight> nights, bool limited,
                                std::optional<std::size_t> selected)
{
    // picture_ keeps pointers to these two members rather than copies, so they must be changed
    // together with it, as here and in Clear().
    evenings_ = std::move(evenings);
    nights_ = std::move(nights);
    picture_.Evenings = &evenings_;
    // Having no nights is passed on as a null pointer, not as a pointer to an empty vector.
    picture_.Nights = nights_.empty() ? nullptr : &nights_;
    picture_.Limited = limited;
    picture_.Selected = selected;
    // The layout of the new data, so that a click before the next paint finds its evening.
    QImage scratch(1, 1, QImage::Format_RGB32);
    // Computing a layout takes a canvas, which needs an active painter. Nothing is shown from this
    // one-pixel image: the chart's size comes from picture_. The image is declared first so that
    // it outlives its painter.
    QPainter painter(&scratch);
    QtCanvas canvas(painter, ChartBox->font());
    picture_.Width = ChartBox->width();
    picture_.Height = ChartBox->height();
    layout_ = drawing::ComputeSeasonChartLayout(canvas, picture_);
    ChartBox->update();
}

void SeasonChartWidget::Clear(const std::string& reason)
{
    evenings_.clear();
    nights_.clear();
    // Drops the pointers, the selection and the old layout together, so nothing still describes
    // the evenings just cleared.
    picture_ = {};
    layout_ = {};
    // The reason stays readable because ChartMouseMove() returns early while there are no
    // evenings.
    Readout->SetCaption(reason);
    ChartBox->update();
}

void SeasonChartWidget::ChartMouseDown(int x, int)
{
    if (evenings_.empty() || !OnEveningClick) return;
    // An x outside the evenings gives no index and the click is ignored; the size test also guards
    // the lookup against an index past the data.
    if (const std::optional<std::size_t> i = layout_.XToEvening(x); i && *i < evenings_.size())
        OnEveningClick(evenings_[*i].Evening);
}

void SeasonChartWidget::ChartMouseMove(int x, int)
{
    // Returns without touching the readout, which may be showing the reason given to Clear().
    if (evenings_.empty()) return;
    Readout->SetCaption(drawing::SeasonReadout(layout_, picture_, x));
}

void SeasonChartWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int readoutHeight = Readout->fontMetrics().height();
    // The chart takes what the readout line and the gap leave, but at least one pixel: a height of
    // 200 with a line of 15 gives 183.
    ChartBox->setGeometry(0, 0, width(), std::max(1, height() - readoutHeight - SeasonReadoutGap));
    Readout->move(0, ChartBox->height() + SeasonReadoutGap);
    // The label is given the full width, so its text has the whole line.
    Readout->resize(width(), readoutHeight);
    // The repaint comes later, and a click before it would otherwise be read against the old
    // width.
    if (!evenings_.empty()) {
        QImage scratch(1, 1, QImage::Format_RGB32);
        QPainter painter(&scratch);
        QtCanvas canvas(painter, ChartBox->font());
        picture_.Width = ChartBox->width();
        picture_.Height = ChartBox->height();
        layout_ = drawing::ComputeSeasonChartLayout(canvas, picture_);
    }
}

bool SeasonChartWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ChartBox && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton) {
            const QPoint p = press->position().toPoint();
            ChartMouseDown(p.x(), p.y());
        }
    }
    // The press is passed on after the click is handled, so the chart box still receives it.
    return QWidget::eventFilter(watched, event);
}

}  // namespace ui
