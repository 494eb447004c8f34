// The Qt model over the list of tonight's targets (planning::TargetTable) and the proxy that
// sorts it on any column, numbers as numbers, and filters it by name.
#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include "planning/target_table.h"

namespace ui {

class TargetTableModel : public QAbstractTableModel {
public:
    enum Column {
        NameColumn,
        RaColumn,
        DecColumn,
        ValidColumn,
        MainStatusColumn,
        MainIntervalsColumn,
        MainHoursColumn,
        ReverseStatusColumn,
        ReverseIntervalsColumn,
        ReverseHoursColumn,
        EitherHoursColumn,
        HighestAltitudeColumn,
        HighestUtColumn,
        MoonColumn,
        ColumnCount
    };
    // The value a column sorts by: a double for numbers and times (JD), a string for texts,
    // nothing when there is none.
    static constexpr int SortRole = Qt::UserRole;

    explicit TargetTableModel(QObject* parent = nullptr);

    // A new list (the rows are worked out again when shown).
    void SetTargets(std::vector<planning::PreparedTarget> targets);
    // A new night: every row is worked out again.
    void SetNight(const planning::RestrictionTableSet& tables, planning::TableNight night);

    const planning::TargetTable& Table() const { return table_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QVariant Display(std::size_t row, int column) const;
    QVariant SortValue(std::size_t row, int column) const;

    planning::TargetTable table_;
};

// Sorts by TargetTableModel::SortRole (numbers numerically, texts without regard to case, rows
// without a value first) and keeps the rows whose name holds the filter text.
class TargetSortModel : public QSortFilterProxyModel {
public:
    explicit TargetSortModel(QObject* parent = nullptr);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

}  // namespace ui
