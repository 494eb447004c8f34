// A date picker that drops down below a button: a calendar in a popup frame. Picking a day
// (a click, or Return on the selected day) closes it and reports the date; Escape or a click
// outside closes it without a choice.
#pragma once

#include <QFrame>

#include <functional>

class QCalendarWidget;
class QWidget;

namespace ui {

class DatePopup : public QFrame {
public:
    // Days from firstYear-01-01 to lastYear-12-31 can be picked.
    DatePopup(QWidget* parent, int firstYear, int lastYear);

    // Opens below `anchor` with the given date selected (clamped into the range).
    void ShowBelow(const QWidget* anchor, int year, int month, int day);

    QCalendarWidget* Calendar;
    std::function<void(int year, int month, int day)> OnChosen;
};

}  // namespace ui
