// The "Events" tab beside "Night" and "Season": the list's periodic events over the semester of
// the evening shown, one row each, with a line above saying how many or why there are none. A
// click on a row picks that event's evening.
#pragma once

#include <QWidget>

#include <functional>

#include "platform/event_table.h"
#include "season/season.h"

class QLabel;
class QTableView;

namespace ui {

class EventsTab : public QWidget {
public:
    explicit EventsTab(QWidget* parent);

    // The events found (replacing the rows shown), or a line while they are being found.
    void SetResult(EventResult result);
    void SetBusy(const QString& text);
    // Scrolls to the evening's first event (or the next evening's), at the top of the table.
    void ShowEvening(const planning::SpinDate& evening);

    // An event's row was clicked: its evening as the spin edits would hold it.
    std::function<void(const planning::SpinDate& evening)> OnEveningClick;

    EventTableModel* Model;
    QLabel* Summary;
    QTableView* Table;
};

}  // namespace ui
