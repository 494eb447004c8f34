// The Qt model over the list of tonight's targets (planning::TargetTable, its columns from
// planning::TargetColumns()) and the proxy that sorts it on any column and filters it by name,
// both on the stored values. A new night for a long list is computed on another thread while
// the previous night's values stay, greyed.
#pragma once

#include <QAbstractTableModel>
#include <QFutureWatcher>
#include <QSortFilterProxyModel>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "targets/target_table.h"
#include "evening/time_format.h"

namespace ui {

class TargetTableModel : public QAbstractTableModel {
public:
    // The value a column sorts by, as a QVariant: a double for numbers and times (JD), a string
    // for texts, nothing when there is none.
    static constexpr int SortRole = Qt::UserRole;
    // Lists longer than this compute a new night's rows on another thread.
    static constexpr std::size_t ThreadedRows = 10000;

    explicit TargetTableModel(QObject* parent = nullptr);
    ~TargetTableModel() override;

    // The column with that key (planning::TargetColumns), or -1.
    static int Column(std::string_view key) { return planning::TargetColumnIndex(key); }

    // A new list; its rows are computed for the night shown, if there is one.
    void SetTargets(std::vector<planning::PreparedTarget> targets);
    // A new night: every row is computed again, on another thread for a long list. The tables
    // are copied for that thread.
    void SetNight(const planning::RestrictionTableSet& tables, planning::TableNight night);
    // How times are written in the cells and headers.
    void SetTimeStyle(planning::TimeStyle times);
    const planning::TimeStyle& Times() const { return times_; }

    // The plan shown (planning::TargetTable::SetPlan; empty: none) and whether it is out of
    // date: then its cells and the "#" header are greyed until a new plan comes.
    bool SetPlan(std::vector<std::optional<planning::TargetPlanEntry>> plan);
    void SetPlanStale(bool stale);
    bool PlanStale() const { return planStale_; }

    // Whether a night's rows are being computed on another thread.
    bool Computing() const { return computing_; }
    // Waits for that computation to end and shows its rows.
    void WaitForRows();
    // While computing: the rows done and the list's length; (n, n) once the rows are shown.
    std::function<void(std::size_t done, std::size_t total)> OnProgress;

    const planning::TargetTable& Table() const { return table_; }
    // The stored value a cell sorts by.
    planning::SortKey Key(int row, int column) const;
    // A number that orders the column's rows as planning::SortsBefore orders their keys (equal
    // keys, equal numbers). The numbers of the column asked last are kept in one compact array,
    // so that a sort of 100,000 rows reads each row's key once and compares plain doubles.
    double Rank(int row, int column) const
    {
        if (column != ranksColumn_) KeepRanks(column);
        return ranks_[static_cast<std::size_t>(row)];
    }
    // The name of a row, as the filter matches it.
    const QString& Name(int row) const { return names_[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    planning::TableCell Cell(int row) const;
    void KeepRanks(int column) const;
    void StartComputing(const planning::RestrictionTableSet& tables);
    void CancelComputing();
    void ComputingFinished();
    // Every cell may show another value: the views and the proxy take the rows afresh.
    void RowsReplaced();

    planning::TargetTable table_;
    std::vector<QString> names_;
    mutable std::vector<double> ranks_;
    mutable int ranksColumn_ = -1;  // the column ranks_ holds, -1 for none
    planning::TimeStyle times_;
    bool computing_ = false;
    bool planStale_ = false;
    // The last night's tables, kept to compute a new list's rows.
    planning::RestrictionTableSet tables_;
    QFutureWatcher<std::vector<planning::TargetNightRow>> watcher_;
};

// Sorts by the model's stored values (numbers numerically, texts without regard to case, rows
// without a value first) and keeps the rows whose name holds the filter text.
class TargetSortModel : public QSortFilterProxyModel {
public:
    explicit TargetSortModel(QObject* parent = nullptr);

    // Keeps the rows whose name holds `text`, without regard to case; empty keeps all.
    void SetNameFilter(const QString& text);
    const QString& NameFilter() const { return filter_; }

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    const TargetTableModel* Source() const;
    QString filter_;
};

}  // namespace ui
