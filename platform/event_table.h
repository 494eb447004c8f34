// The events of the window's list: the list's periodic targets handed to the event finder over
// the semester of the evening shown, on another thread, and the events as a table's rows.
#pragma once

#include <QAbstractTableModel>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "events/event_finder.h"
#include "mount/limits.h"
#include "mount/restrictions.h"
#include "season/season.h"
#include "targets/batch.h"

namespace ui {

// The accepted rows of a list that give periodic elements, as the finder takes them, with the
// row of each in the list.
struct ListEventTargets {
    std::vector<events::EventTarget> Targets;
    std::vector<std::size_t> Rows;
};
ListEventTargets EventTargetsOfList(const std::vector<planning::PreparedTarget>& list);

// What the events of a list are found from, copied whole for another thread.
struct EventRequest {
    std::shared_ptr<const std::vector<planning::PreparedTarget>> Targets;
    planning::RestrictionTableSet Tables;
    planning::ObservingLimits Limits;
    planning::SeasonRange Range;
};

struct EventResult {
    planning::SeasonRange Range;
    std::size_t PeriodicTargets = 0;  // rows with periodic elements
    events::EventSearch Search;
    std::vector<std::string> Messages;  // a year the calendar refuses
};
EventResult FindListEvents(const EventRequest& request);

// The line above the table: how many events of how many periodic targets over which evenings,
// or why there are none ("No periodic targets in the list: ...").
std::string EventsSummary(const EventResult& result);

// The events as rows: evening, target, cycle, mid-time, block, status, usable fraction, the
// parts lost, altitudes, airmasses and the Moon; times in UT hh:mm.
class EventTableModel : public QAbstractTableModel {
public:
    enum Column {
        EveningColumn, TargetColumn, CycleColumn, MidColumn, BlockColumn, StatusColumn,
        UsableColumn, LostColumn, AltitudeColumn, AirmassColumn, MoonColumn, ColumnCount
    };
    using QAbstractTableModel::QAbstractTableModel;

    void SetResult(EventResult result);
    const EventResult& Result() const { return result_; }
    const events::FoundEvent& Event(int row) const;
    // The first row of the evening or a later one (the last row when all lie before); -1
    // without rows.
    int FirstRowFrom(const planning::SpinDate& evening) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The cell's text, as the table shows it.
    static std::string CellText(const events::FoundEvent& event, int column);

private:
    EventResult result_;
};

}  // namespace ui
