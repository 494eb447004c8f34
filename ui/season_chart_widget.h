// The season chart in the main window: the chart painted through the QPainter canvas, a readout
// line under it for the mouse (the evening and its hours), and a click that picks an evening.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "drawing/season_chart.h"
#include "season/season.h"
#include "ui/controls.h"
#include "ui/picture_save.h"

class PaintBox;

namespace ui {

class SeasonChartWidget : public QWidget {
public:
    explicit SeasonChartWidget(QWidget* parent);

    // The season's evenings and the target's nights over them (empty: no valid target), whether
    // limits are set, and the evening the window shows (marked); repaints.
    void SetData(std::vector<planning::SeasonEvening> evenings,
                 std::vector<planning::SeasonNight> nights, bool limited,
                 std::optional<std::size_t> selected);
    // Nothing to show, with the reason on the readout line (a refused year).
    void Clear(const std::string& reason);
    // An evening was clicked: its date as the spin edits would hold it.
    std::function<void(const planning::SpinDate& evening)> OnEveningClick;

    const std::vector<planning::SeasonEvening>& Evenings() const { return evenings_; }
    const std::vector<planning::SeasonNight>& Nights() const { return nights_; }
    const drawing::SeasonChartPicture& Picture() const { return picture_; }
    const drawing::SeasonChartLayout& Layout() const { return layout_; }

    PaintBox* ChartBox;
    ui::Label* Readout;
    // The chart box's context menu entry "Save picture…".
    PictureSave* SavePicture;

    void ChartMouseMove(int x, int y);
    void ChartMouseDown(int x, int y);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The clicks, from the chart box's events.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<planning::SeasonEvening> evenings_;
    std::vector<planning::SeasonNight> nights_;
    drawing::SeasonChartPicture picture_;
    drawing::SeasonChartLayout layout_;
};

}  // namespace ui
