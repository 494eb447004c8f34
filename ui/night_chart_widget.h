// The night chart in the main window: the chart painted through the QPainter canvas, a readout
// line under it for the mouse, the caption's tooltip, and a timer that moves the line of now.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "drawing/night_chart.h"
#include "ui/controls.h"
#include "ui/picture_save.h"

class PaintBox;

namespace ui {

// What the caption's tooltip says about the altitudes.
inline constexpr const char* ChartRefractionNote =
    "Altitudes are geometric: refraction is left out, as everywhere in the planner "
    "(near the horizon the apparent altitude is up to about half a degree higher). "
    "The Moon's altitude is that of its centre seen from the site (parallax applied).";

class NightChartWidget : public QWidget {
public:
    explicit NightChartWidget(QWidget* parent);

    // The chart's numbers and the zone; each repaints.
    void SetData(planning::NightChartData data);
    void SetUtcOffsets(std::function<int(double jd)> offsets);
    void SetNow(std::optional<double> nowJd);
    // The plan's blocks for the lane above the chart (none: no lane), greyed when the plan is
    // out of date; repaints.
    void SetLane(std::vector<drawing::LaneBlock> lane, bool stale = false);
    // The list's curves over the chart (none: only the window's own target); repaints.
    void SetOverlay(std::vector<drawing::OverlayCurve> overlay);
    // A bar of the lane was clicked: the index of its block.
    std::function<void(std::size_t block)> OnLaneBlockClick;
    // How the readout writes the time under the mouse.
    void SetTimeFormat(planning::TimeFormat format) { timeFormat_ = format; }

    const planning::NightChartData& Data() const { return data_; }
    const drawing::NightChartPicture& Picture() const { return picture_; }
    const drawing::NightChartLayout& Layout() const { return layout_; }

    PaintBox* ChartBox;
    ui::Label* Readout;
    // The chart box's context menu entry "Save picture…".
    PictureSave* SavePicture;
    // Fires once a minute; its handler (set by the main window) reads the clock into SetNow.
    ui::Timer NowTimer{60000};

    // The readout for the mouse at (x, y) of the chart box.
    void ChartMouseMove(int x, int y);
    // A press at (x, y): on a lane bar, OnLaneBlockClick, then the readout for the bar's target.
    void ChartMouseDown(int x, int y);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The caption's tooltip and the lane's clicks, from the chart box's events.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    planning::NightChartData data_;
    drawing::NightChartPicture picture_;
    drawing::NightChartLayout layout_;
    bool hasData_ = false;
    planning::TimeFormat timeFormat_ = planning::TimeFormat::UtClock;
};

}  // namespace ui
