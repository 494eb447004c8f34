/*
 * Serves the list of targets to Qt's item views and sorts and filters it by proxy. New targets or
 * a new night lead to rows computed at once for a short list, or on a pool thread for a long one,
 * whose result is taken back on the model's own thread. The flag computing_ ties these paths
 * together: it greys the cells, and a result or progress signal counts only while it is set.
 * Sorting goes through ranks kept for one column at a time, which have to be dropped whenever the
 * rows or the plan change.
 */
#include "ui/target_table_model.h"

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPromise>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <limits>
#include <memory>
#include <numeric>
#include <string_view>
#include <utility>

namespace ui {

namespace {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// The valid column's marks: a green tick for an accepted target, a red cross for a refused one.
QIcon Mark(bool valid)
{
    // The points below are in pixels of this 12 x 12 square, so a change of the side needs new
    // points as well.
    constexpr int side = 12;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(valid ? QColor(0, 140, 0) : QColor(200, 0, 0), 2.2, Qt::SolidLine,
                        Qt::RoundCap, Qt::RoundJoin));
    if (valid) {
        painter.drawPolyline(QPolygonF({{2.0, 6.5}, {5.0, 9.5}, {10.0, 2.5}}));
    } else {
        painter.drawLine(QPointF(2.5, 2.5), QPointF(9.5, 9.5));
        painter.drawLine(QPointF(9.5, 2.5), QPointF(2.5, 9.5));
    }
    // The painter has to let go of the pixmap before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

// A key without a value becomes an invalid QVariant, as does a type the switch doesn't know.
QVariant SortVariant(const planning::SortKey& key)
{
    switch (key.Type) {
    case planning::SortKey::None: return {};
    case planning::SortKey::Number: return key.Value;
    case planning::SortKey::Text:
        return QString::fromUtf8(key.Word.data(), static_cast<qsizetype>(key.Word.size()));
    }
    return {};
}

}  // namespace

TargetTableModel::TargetTableModel(QObject* parent) : QAbstractTableModel(parent)
{
    // Progress that arrives after a cancellation is dropped, because computing_ is already false
    // by then.
    connect(&watcher_, &QFutureWatcherBase::progressValueChanged, this, [this](int done) {
        if (computing_ && OnProgress) OnProgress(static_cast<std::size_t>(done), table_.Size());
    });
    connect(&watcher_, &QFutureWatcherBase::finished, this, [this] { ComputingFinished(); });
}

// Waits for a running computation, so that none outlives the model.
TargetTableModel::~TargetTableModel()
{
    CancelComputing();
}

// Ends any computation first, since its rows would belong to the old targets. The names are
// converted to QString once here, before the vector is moved away, so that the filter needn't
// convert them for every row it tests. If a night is already known, its rows are then computed for
// the new list.
void TargetTableModel::SetTargets(std::vector<planning::PreparedTarget> targets)
{
    CancelComputing();
    beginResetModel();
    ranksColumn_ = -1;
    names_.clear();
    names_.reserve(targets.size());
    for (const planning::PreparedTarget& target : targets) names_.push_back(Text(target.Name));
    table_.SetTargets(std::move(targets));
    endResetModel();
    if (table_.HasNight()) SetNight(tables_, table_.Night());
}

// A list of up to ThreadedRows targets is computed before this returns. A longer one only has its
// night marked as pending, and its rows come later through ComputingFinished.
void TargetTableModel::SetNight(const planning::RestrictionTableSet& tables,
                                planning::TableNight night)
{
    CancelComputing();
    tables_ = tables;
    if (table_.Size() <= ThreadedRows) {
        emit layoutAboutToBeChanged();
        table_.SetNight(tables_, std::move(night));
        RowsReplaced();
        return;
    }
    table_.SetNightPending(std::move(night));
    // This sets computing_, which data() reads for the grey colour, so it has to come before the
    // signal that makes the views ask again.
    StartComputing(tables_);
    // The previous values stay, greyed, until the new ones are in.
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                     {Qt::ForegroundRole});
}

void TargetTableModel::StartComputing(const planning::RestrictionTableSet& tables)
{
    computing_ = true;
    if (OnProgress) OnProgress(0, table_.Size());
    // The thread works on captured values and does not touch the model's members, which may change
    // in the meantime.
    watcher_.setFuture(QtConcurrent::run(
        [tables, night = table_.Night(), targets = table_.Targets()](
            QPromise<std::vector<planning::TargetNightRow>>& promise) {
            promise.setProgressRange(0, static_cast<int>(targets->size()));
            std::vector<planning::TargetNightRow> rows = planning::ComputeTargetNightRows(
                tables, night, *targets, [&promise](std::size_t done) {
                    promise.setProgressValue(static_cast<int>(done));
                    // False tells the computation to give up. A cancelled run then adds no result,
                    // so half-made rows can't be taken.
                    return !promise.isCanceled();
                });
            if (!promise.isCanceled()) promise.addResult(std::move(rows));
        }));
}

// The flag is cleared before the wait, so a finished signal still to be delivered finds nothing to
// take. The wait lasts until the thread notices the cancellation at its next progress call.
void TargetTableModel::CancelComputing()
{
    if (!computing_) return;
    computing_ = false;
    watcher_.cancel();
    watcher_.waitForFinished();
}

// Takes the rows directly rather than waiting for the finished signal, which needs the event loop.
// When that signal does come, computing_ is false and it does nothing.
void TargetTableModel::WaitForRows()
{
    if (!computing_) return;
    watcher_.waitForFinished();
    ComputingFinished();
}

void TargetTableModel::ComputingFinished()
{
    // Also reached from the finished signal of a computation already taken by WaitForRows or
    // cancelled: then there is nothing to take.
    QFuture<std::vector<planning::TargetNightRow>> future = watcher_.future();
    // If a newer computation has started, the watcher holds its future, which isn't finished yet,
    // so a late signal from the earlier one stops here.
    if (!computing_ || !future.isFinished() || future.isCanceled() || future.resultCount() == 0)
        return;
    computing_ = false;
    emit layoutAboutToBeChanged();
    table_.SetRows(future.takeResult());
    RowsReplaced();
}

// The caller must have emitted layoutAboutToBeChanged before changing the rows. The ranks are
// dropped before layoutChanged, because the proxy sorts anew on that signal and would otherwise
// use the old order. Progress equal to the total reports the end.
void TargetTableModel::RowsReplaced()
{
    ranksColumn_ = -1;
    emit layoutChanged();
    if (OnProgress) OnProgress(table_.Size(), table_.Size());
}

namespace {

// The plan's columns, greyed while the plan is out of date.
bool IsPlanColumn(int column)
{
    // There is no range check here, so callers must pass a column they have already checked.
    return std::string_view(planning::TargetColumns()[static_cast<std::size_t>(column)].Key)
               .starts_with("plan_");
}

}  // namespace

// Ranks are dropped here too, as the plan's columns can be the sorted ones. A new plan is up to
// date by definition, so the headers are announced again to lose their grey and the tip's
// addition.
bool TargetTableModel::SetPlan(std::vector<std::optional<planning::TargetPlanEntry>> plan)
{
    emit layoutAboutToBeChanged();
    const bool taken = table_.SetPlan(std::move(plan));
    planStale_ = false;
    ranksColumn_ = -1;
    emit layoutChanged();
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    return taken;
}

void TargetTableModel::SetPlanStale(bool stale)
{
    if (stale == planStale_) return;
    planStale_ = stale;
    // An empty list has no last row, and index(-1, ...) would be no valid corner for the signal.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::ForegroundRole});
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// The headers are announced as well, because captions and tips are written with the time format.
void TargetTableModel::SetTimeStyle(planning::TimeStyle times)
{
    emit layoutAboutToBeChanged();
    times_ = std::move(times);
    emit layoutChanged();
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int TargetTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(table_.Size());
}

int TargetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(planning::TargetColumns().size());
}

QVariant TargetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    const planning::TargetColumn& column = planning::TargetColumns()[section];
    if (role == Qt::DisplayRole) return Text(planning::ColumnText(column.Caption, times_));
    if (role == Qt::ToolTipRole) {
        QString tip = Text(planning::ColumnText(column.HeaderTip, times_));
        if (planStale_ && IsPlanColumn(section))
            tip += QStringLiteral(" (out of date: \"Plan night\" makes it anew)");
        return tip;
    }
    if (role == Qt::ForegroundRole && planStale_ && IsPlanColumn(section))
        return QColor(Qt::gray);
    return {};
}

planning::TableCell TargetTableModel::Cell(int row) const
{
    const auto i = static_cast<std::size_t>(row);
    return {table_.Target(i), table_.Row(i), times_, table_.PlanEntry(i)};
}

// Neither this nor Cell checks the row or column; they must lie within the table.
planning::SortKey TargetTableModel::Key(int row, int column) const
{
    return planning::TargetColumns()[column].Sort(Cell(row));
}

// Gives each row of the column a number whose order is the column's sort order, so that a
// comparison during sorting needs just two doubles. One text key is enough to have the whole
// column ranked by place.
void TargetTableModel::KeepRanks(int column) const
{
    const std::size_t n = table_.Size();
    std::vector<planning::SortKey> keys(n);
    bool texts = false;
    for (std::size_t r = 0; r < n; ++r) {
        keys[r] = Key(static_cast<int>(r), column);
        texts = texts || keys[r].Type == planning::SortKey::Text;
    }
    ranks_.resize(n);
    if (!texts) {
        // Numbers are their own rank; no value goes first.
        for (std::size_t r = 0; r < n; ++r)
            ranks_[r] = keys[r].Type == planning::SortKey::Number
                            ? keys[r].Value
                            : -std::numeric_limits<double>::infinity();
    } else {
        // Texts (and anything else) by their place in the sorted column, equal keys sharing it.
        std::vector<std::size_t> order(n);
        std::iota(order.begin(), order.end(), std::size_t{0});
        // Sorts row numbers rather than keys, so that each rank can be written back to its own
        // row.
        std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) {
            return planning::SortsBefore(keys[a], keys[b]);
        });
        double rank = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // The rank rises only where a key is truly greater than the one before: the sorted
            // texts A, B, B, C get 0, 1, 1, 2.
            if (i > 0 && planning::SortsBefore(keys[order[i - 1]], keys[order[i]])) ++rank;
            ranks_[order[i]] = rank;
        }
    }
    ranksColumn_ = column;
}

QVariant TargetTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const planning::TargetColumn& column = planning::TargetColumns()[index.column()];
    const planning::TableCell cell = Cell(index.row());
    const bool valid = cell.Target.Entry.TargetValid;
    switch (role) {
    case Qt::DisplayRole:
        // A mark column shows its icon alone; its text serves below to choose between tick and
        // cross.
        if (column.Look == planning::CellLook::Mark) return {};
        return Text(column.Text(cell));
    case Qt::DecorationRole:
        if (column.Look != planning::CellLook::Mark) return {};
        {
            // Drawn once, at the first cell that needs them, and shared by all later ones.
            static const QIcon yes = Mark(true), no = Mark(false);
            return column.Text(cell) == "yes" ? yes : no;
        }
    case SortRole: return SortVariant(column.Sort(cell));
    case Qt::ForegroundRole:
        // Grey has three causes: a refused target, rows still being computed, or a plan column out
        // of date. The first two grey the whole row.
        if (!valid || computing_ || (planStale_ && IsPlanColumn(index.column())))
            return QColor(Qt::gray);
        return {};
    case Qt::ToolTipRole:
        // The column's own tip goes first, so the reason for a refusal appears in the columns that
        // have none.
        if (column.CellTip) return Text(column.CellTip(cell));
        if (!valid) return Text(planning::EntryRefusalText(cell.Target.Entry));
        return {};
    case Qt::TextAlignmentRole:
        switch (column.Look) {
        case planning::CellLook::Number: return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        case planning::CellLook::Mark: return QVariant(Qt::AlignCenter);
        case planning::CellLook::Text: return {};
        }
        return {};
    default: return {};
    }
}

TargetSortModel::TargetSortModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    setSortRole(TargetTableModel::SortRole);
}

// The cast is unchecked: the source must be a TargetTableModel, set before any sorting or
// filtering.
const TargetTableModel* TargetSortModel::Source() const
{
    return static_cast<const TargetTableModel*>(sourceModel());
}

void TargetSortModel::SetNameFilter(const QString& text)
{
    if (text == filter_) return;
    filter_ = text;
    // The whole mapping anew, filtered then sorted once: Qt's own filter change inserts the rows
    // that come back one by one, which with a sorted list of 100,000 rows takes seconds.
    invalidate();
}

// Compares ranks instead of the SortRole variants, which would have to be built anew for each
// comparison.
bool TargetSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const TargetTableModel* source = Source();
    return source->Rank(left.row(), left.column()) < source->Rank(right.row(), right.column());
}

// The filter matches anywhere in the name and ignores case: "m 8" keeps both "M 81" and "M 83". An
// empty filter keeps every row.
bool TargetSortModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (filter_.isEmpty() || sourceParent.isValid()) return true;
    return Source()->Name(sourceRow).contains(filter_, Qt::CaseInsensitive);
}

}  // namespace ui
