/*
 * Shows a calendar in a popup frame and reports the day picked through OnChosen. The popup is
 * built once with its range and can be opened repeatedly; Qt closes it on a click outside.
 */
#include "ui/date_popup.h"

#include <QCalendarWidget>
#include <QDate>
#include <QVBoxLayout>

namespace ui {

DatePopup::DatePopup(QWidget* parent, int firstYear, int lastYear)
    : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::StyledPanel);
    Calendar = new QCalendarWidget(this);
    Calendar->setDateRange(QDate(firstYear, 1, 1), QDate(lastYear, 12, 31));
    Calendar->setGridVisible(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(Calendar);

    // Hidden before the handler runs, so whatever that opens does not compete with the popup.
    const auto choose = [this](QDate date) {
        hide();
        if (OnChosen)
            OnChosen(date.year(), date.month(), date.day());
    };
    connect(Calendar, &QCalendarWidget::clicked, this, choose);
    connect(Calendar, &QCalendarWidget::activated, this, choose);
}

void DatePopup::ShowBelow(const QWidget* anchor, int year, int month, int day)
{
    Calendar->setSelectedDate(QDate(year, month, day));
    adjustSize();
    // A popup is a window of its own and is placed in screen coordinates, hence the mapping of the
    // anchor's lower left corner.
    move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    show();
    Calendar->setFocus();
}

}  // namespace ui
