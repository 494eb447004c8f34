// The Qt model over the list of tonight's targets (planning::TargetTable, its columns from
// planning::TargetColumns()) and the proxy that sorts it on any column and filters it by name,
// both on the stored values. A long list's new night, sort and filter are worked out on another
// thread while the previous values and order stay, greyed; the GUI thread only takes the result.
#pragma once

#include <QAbstractProxyModel>
#include <QAbstractTableModel>
#include <QFutureWatcher>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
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
    // Every row's key of the column, its texts copied, so that another thread can sort by them
    // while the table changes.
    struct ColumnKeys {
        std::vector<planning::SortKey> Keys;  // texts point into Words
        std::string Words;
    };
    std::shared_ptr<const ColumnKeys> KeysOf(int column) const;
    // The rows' names, as the filter matches them; shared with work on another thread.
    using NameList = std::vector<QString>;
    static std::shared_ptr<const NameList> NamesOf(const std::vector<planning::PreparedTarget>& targets);
    std::shared_ptr<const NameList> Names() const { return names_; }
    const QString& Name(int row) const { return (*names_)[static_cast<std::size_t>(row)]; }
    // A new list whose names were made elsewhere (NamesOf, e.g. on the thread that read it).
    void SetTargets(std::vector<planning::PreparedTarget> targets,
                    std::shared_ptr<const NameList> names);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    planning::TableCell Cell(int row) const;
    void StartComputing(const planning::RestrictionTableSet& tables);
    void CancelComputing();
    void ComputingFinished();
    // Every cell may show another value (the rows stay where they are): the views repaint and
    // the proxy sorts again.
    void ValuesChanged();
    void RowsReplaced();

    planning::TargetTable table_;
    std::shared_ptr<const NameList> names_ = std::make_shared<const NameList>();
    planning::TimeStyle times_;
    // Each computation of rows has a number; only the last one's rows are taken.
    std::uint64_t rowsRun_ = 0;
    bool computing_ = false;
    bool planStale_ = false;
    // The last night's tables, kept to compute a new list's rows.
    planning::RestrictionTableSet tables_;
    struct ComputedRows {
        std::uint64_t Run = 0;
        std::vector<planning::TargetNightRow> Rows;
    };
    QFutureWatcher<ComputedRows> watcher_;
};

// The list as the view shows it: the model's rows sorted by the stored values of one column
// (numbers numerically, texts without regard to case, rows without a value first; equal values
// in the list's order) and kept when their name holds the filter text. The arrangement is a
// permutation of the model's rows, worked out from a copy of the keys and names: at once for a
// short list, on another thread for a long one while the previous arrangement shows, greyed.
// An arrangement overtaken by a newer request is dropped.
class TargetSortModel : public QAbstractProxyModel {
public:
    // Lists longer than this are sorted and filtered on another thread (20,000 rows take some
    // 10 ms at once; tests lower it).
    int ThreadedRows = 20000;

    explicit TargetSortModel(QObject* parent = nullptr);
    ~TargetSortModel() override;

    void setSourceModel(QAbstractItemModel* source) override;

    // Keeps the rows whose name holds `text`, without regard to case; empty keeps all.
    void SetNameFilter(const QString& text);
    const QString& NameFilter() const { return filter_; }
    int SortColumn() const { return sortColumn_; }
    Qt::SortOrder SortOrder() const { return sortOrder_; }

    // Whether a new arrangement is being worked out on another thread.
    bool Arranging() const { return arranging_; }
    // Waits for it and shows it.
    void WaitForArrangement();
    // Called when Arranging() changes.
    std::function<void()> OnArrangingChanged;
    // Greys every row (the list's values are about to be replaced).
    void SetGreyed(bool greyed);

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // What an arrangement is worked out from, copied whole.
    struct Request {
        std::uint64_t Run = 0;
        int Rows = 0;
        std::shared_ptr<const TargetTableModel::ColumnKeys> Keys;  // none: the list's order
        bool Descending = false;
        // The rows already sorted for this column and order, when known: then only filtered.
        std::shared_ptr<const std::vector<int>> Sorted;
        std::shared_ptr<const TargetTableModel::NameList> Names;
        QString Filter;
    };
    struct Arrangement {
        std::uint64_t Run = 0;
        std::shared_ptr<const std::vector<int>> Sorted;  // every row, sorted; none: list order
        std::vector<int> Shown;  // the model's row of each row shown
        std::vector<int> Place;  // the row shown of each model row, -1 when filtered out
    };
    // Works the arrangement out; stops early (an empty result) once `latest` has passed the
    // request's number.
    static Arrangement Arrange(const Request& request, const std::atomic<std::uint64_t>* latest);

private:
    const TargetTableModel* Source() const;
    // A new arrangement for the current column, order and filter.
    void Rearrange();
    void Apply(Arrangement arrangement);
    void SetArranging(bool arranging);
    void SourceAboutToBeReset();
    void SourceReset();
    void SourceDataChanged(const QList<int>& roles);

    QString filter_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    std::vector<int> shown_, place_;
    // The rows sorted for sortColumn_ and sortOrder_ over the current values, when known.
    std::shared_ptr<const std::vector<int>> sorted_;
    bool arranging_ = false;
    bool greyed_ = false;
    std::shared_ptr<std::atomic<std::uint64_t>> latest_ =
        std::make_shared<std::atomic<std::uint64_t>>(0);
    QFutureWatcher<Arrangement> watcher_;
};

}  // namespace ui
