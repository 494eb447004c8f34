/*
 * Feeds the target list to Qt views and puts a sorting, filtering proxy in front of it. A new list
 * or night goes to the table, whose rows are computed at once or on a pool thread; taking them
 * emits dataChanged, at which the proxy copies the sort keys, works out a permutation and shows
 * it. Both classes guard their background work with a run number: a new request raises it, and a
 * result with another number is dropped. The work holds copies or shared constant data, so it can
 * outlive the models, whose members change only in the thread that owns them.
 */
#include "platform/target_table_model.h"

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPromise>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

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
    // Closed before the icon takes the pixmap, so that no painter is still open on it when it is
    // shared.
    painter.end();
    return QIcon(pixmap);
}

// A key without a value becomes an invalid QVariant, which a reader can tell from the number 0 or
// an empty text.
QVariant SortVariant(const planning::SortKey& key)
{
    switch (key.Type) {
    case planning::SortKey::None: return {};
    case planning::SortKey::Number: return key.Value;
    case planning::SortKey::Text:
        // The word is passed with its length: it may be a view into a longer string, with no
        // terminating zero where it ends.
        return QString::fromUtf8(key.Word.data(), static_cast<qsizetype>(key.Word.size()));
    }
    return {};
}

}  // namespace

TargetTableModel::TargetTableModel(QObject* parent) : QAbstractTableModel(parent)
{
    connect(&watcher_, &QFutureWatcherBase::progressValueChanged, this, [this](int done) {
        // computing_ is tested because a progress signal may still arrive after the computation
        // was cancelled or its rows taken.
        if (computing_ && OnProgress) OnProgress(static_cast<std::size_t>(done), table_.Size());
    });
    connect(&watcher_, &QFutureWatcherBase::finished, this, [this] { ComputingFinished(); });
}

// Cancels without waiting. The computation captures no pointer to this model, so it may end after
// the model is gone.
TargetTableModel::~TargetTableModel()
{
    CancelComputing();
}

// Entry i is the name of target i, the order on which Name(row) and the proxy's filter rely. It
// touches no member, so another thread can call it.
std::shared_ptr<const TargetTableModel::NameList> TargetTableModel::NamesOf(
    const std::vector<planning::PreparedTarget>& targets)
{
    auto names = std::make_shared<NameList>();
    names->reserve(targets.size());
    for (const planning::PreparedTarget& target : targets) names->push_back(Text(target.Name));
    return names;
}

void TargetTableModel::SetTargets(std::vector<planning::PreparedTarget> targets)
{
    // Made first, because the next call moves the targets away.
    std::shared_ptr<const NameList> names = NamesOf(targets);
    SetTargets(std::move(targets), std::move(names));
}

void TargetTableModel::SetTargets(std::vector<planning::PreparedTarget> targets,
                                  std::shared_ptr<const NameList> names)
{
    // Before the list changes, so that rows computed for the old list can no longer be taken for
    // the new one.
    CancelComputing();
    beginResetModel();
    // Names and targets are both exchanged between begin and end of the reset: the proxy reads the
    // row count and the names as soon as endResetModel signals it, and the two must be of the same
    // list.
    std::shared_ptr<const NameList> oldNames = std::exchange(names_, std::move(names));
    planning::TargetTable::Held old = table_.SetTargets(std::move(targets));
    endResetModel();
    // A large previous list is freed on another thread, not the window's.
    if (old.Targets->size() > ThreadedRows)
        (void)QtConcurrent::run([old = std::move(old), oldNames = std::move(oldNames)] {});
    // The new list has no rows for the night yet, so the night already shown is set again with the
    // tables kept from the last SetNight.
    if (table_.HasNight()) SetNight(tables_, table_.Night());
}

void TargetTableModel::SetNight(const planning::RestrictionTableSet& tables,
                                planning::TableNight night)
{
    CancelComputing();
    tables_ = tables;
    // A list of 10000 rows is still computed here, before the call returns; one of 10001 goes to
    // the other thread.
    if (table_.Size() <= ThreadedRows) {
        table_.SetNight(tables_, std::move(night));
        RowsReplaced();
        return;
    }
    table_.SetNightPending(std::move(night));
    // Sets computing_ before the signal below, so that the views already get grey when they ask
    // again. The list has more than 10000 rows here, so the corner indexes exist.
    StartComputing(tables_);
    // The previous values stay, greyed, until the new ones are in.
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                     {Qt::ForegroundRole});
}

// Expects CancelComputing to have been called. If rowsRun_ was 4, that call made it 5 and this run
// gets 6, so results numbered 4 or less no longer match.
void TargetTableModel::StartComputing(const planning::RestrictionTableSet& tables)
{
    computing_ = true;
    if (OnProgress) OnProgress(0, table_.Size());
    // Everything the work reads is its own copy, or shared and never changed (the list).
    watcher_.setFuture(QtConcurrent::run(
        [run = ++rowsRun_, tables, night = table_.Night(),
         targets = table_.Targets()](QPromise<ComputedRows>& promise) {
            promise.setProgressRange(0, static_cast<int>(targets->size()));
            // The callback serves both ways: it reports the rows done, and its return value, false
            // once the future is cancelled, tells the computation to stop.
            std::vector<planning::TargetNightRow> rows = planning::ComputeTargetNightRows(
                tables, night, *targets, [&promise](std::size_t done) {
                    promise.setProgressValue(static_cast<int>(done));
                    return !promise.isCanceled();
                });
            // A cancelled run leaves no result, which ComputingFinished recognises by a result
            // count of 0.
            if (!promise.isCanceled()) promise.addResult(ComputedRows{run, std::move(rows)});
        }));
}

void TargetTableModel::CancelComputing()
{
    // Not waited for: a computation told to stop ends at its next block of rows, and its rows
    // are not taken anyway (their run is not the last one).
    ++rowsRun_;
    if (!computing_) return;
    // Cleared before the cancel, so that the signals it causes find nothing under way and are
    // ignored.
    computing_ = false;
    watcher_.cancel();
}

// The finished signal needs the event loop, which does not run while this waits, so the rows are
// taken by a direct call. The signal that comes later finds computing_ false.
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
    QFuture<ComputedRows> future = watcher_.future();
    // The watcher gives the future set last. A late signal of an earlier computation therefore
    // sees the newer one, not finished yet, and takes nothing.
    if (!computing_ || !future.isFinished() || future.isCanceled() || future.resultCount() == 0)
        return;
    // Moves the rows out of the future, so it can be done only once for a computation.
    ComputedRows computed = future.takeResult();
    if (computed.Run != rowsRun_) return;
    // Cleared before RowsReplaced, whose signal makes the views ask for colours again; otherwise
    // they would stay grey.
    computing_ = false;
    table_.SetRows(std::move(computed.Rows));
    RowsReplaced();
}

// Emitted without roles, which Qt defines as a change of every role; the proxy takes it as a
// change of values and sorts again. An empty list has no cell (0, 0) to name.
void TargetTableModel::ValuesChanged()
{
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TargetTableModel::RowsReplaced()
{
    ValuesChanged();
    // Sent also when the rows were computed at once, so that a progress display always gets its
    // closing (n, n).
    if (OnProgress) OnProgress(table_.Size(), table_.Size());
}

namespace {

// The plan's columns, greyed while the plan is out of date.
bool IsPlanColumn(int column)
{
    // Goes by the prefix of the column's key. The column is used as an index unchecked, so callers
    // must pass one within TargetColumns().
    return std::string_view(planning::TargetColumns()[static_cast<std::size_t>(column)].Key)
               .starts_with("plan_");
}

}  // namespace

// Returns whether the table took the plan; the stale mark is cleared in either case. The plan's
// values can be the sort key, hence the full ValuesChanged. The headers follow because their
// colour and tip depend on planStale_.
bool TargetTableModel::SetPlan(std::vector<std::optional<planning::TargetPlanEntry>> plan)
{
    const bool taken = table_.SetPlan(std::move(plan));
    planStale_ = false;
    ValuesChanged();
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    return taken;
}

void TargetTableModel::SetPlanStale(bool stale)
{
    if (stale == planStale_) return;
    planStale_ = stale;
    // Only the colour role is named, so the proxy passes the signal on without sorting again.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::ForegroundRole});
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// The style enters the cells' texts and the captions and tips of the headers, so both are
// announced as changed.
void TargetTableModel::SetTimeStyle(planning::TimeStyle times)
{
    times_ = std::move(times);
    ValuesChanged();
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// Qt also asks for the children of a cell. A table has none, so a valid parent gives 0, here and
// in columnCount.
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
    // The vertical header gets nothing for any role; only the columns are labelled.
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

// The row is not checked: data() tests its index first and KeysOf stays below the table's size.
// Other callers of Key must do the same.
planning::TableCell TargetTableModel::Cell(int row) const
{
    const auto i = static_cast<std::size_t>(row);
    return {table_.Target(i), table_.Row(i), times_, table_.PlanEntry(i)};
}

planning::SortKey TargetTableModel::Key(int row, int column) const
{
    return planning::TargetColumns()[column].Sort(Cell(row));
}

// Two passes: the first collects the keys and counts their letters, the second copies the words
// into one string and points the keys at the copies. For "M42" and "NGC 1" it reserves 3 + 5 = 8
// letters, and the views start at 0 and 3. Without the reserve an append could move the string and
// leave earlier views dangling.
std::shared_ptr<const TargetTableModel::ColumnKeys> TargetTableModel::KeysOf(int column) const
{
    auto copy = std::make_shared<ColumnKeys>();
    const std::size_t n = table_.Size();
    copy->Keys.resize(n);
    std::size_t letters = 0;
    for (std::size_t r = 0; r < n; ++r) {
        copy->Keys[r] = Key(static_cast<int>(r), column);
        letters += copy->Keys[r].Word.size();
    }
    // Reserved whole first, so that the views into it stay valid while it fills.
    copy->Words.reserve(letters);
    for (planning::SortKey& key : copy->Keys) {
        if (key.Type != planning::SortKey::Text) continue;
        const std::size_t at = copy->Words.size();
        copy->Words.append(key.Word);
        key.Word = std::string_view(copy->Words).substr(at, key.Word.size());
    }
    return copy;
}

QVariant TargetTableModel::data(const QModelIndex& index, int role) const
{
    // A view or proxy may ask with an index from before a reset, so the bounds are tested against
    // the present list.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const planning::TargetColumn& column = planning::TargetColumns()[index.column()];
    const planning::TableCell cell = Cell(index.row());
    const bool valid = cell.Target.Entry.TargetValid;
    switch (role) {
    case Qt::DisplayRole:
        // A mark column shows its value only as an icon; the text "yes" or otherwise would stand
        // beside it.
        if (column.Look == planning::CellLook::Mark) return {};
        return Text(column.Text(cell));
    case Qt::DecorationRole:
        if (column.Look != planning::CellLook::Mark) return {};
        {
            // Drawn on first use and then kept, since this runs for each cell painted. Pixmaps
            // need the running GUI application, so they cannot be made at program start.
            static const QIcon yes = Mark(true), no = Mark(false);
            return column.Text(cell) == "yes" ? yes : no;
        }
    case SortRole: return SortVariant(column.Sort(cell));
    case Qt::ForegroundRole:
        // Three reasons for grey: the target was refused, the night's rows are being computed, or
        // the cell belongs to an outdated plan. The first two grey the whole row.
        if (!valid || computing_ || (planStale_ && IsPlanColumn(index.column())))
            return QColor(Qt::gray);
        return {};
    case Qt::ToolTipRole:
        // A column's own tip goes before the reason of a refusal, which therefore shows only in
        // columns without one.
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

TargetSortModel::TargetSortModel(QObject* parent) : QAbstractProxyModel(parent)
{
    connect(&watcher_, &QFutureWatcherBase::finished, this, [this] {
        QFuture<Arrangement> future = watcher_.future();
        // arranging_ is false when WaitForArrangement has already taken the result or a reset has
        // dropped the request. Apply compares the run number as well.
        if (!arranging_ || !future.isFinished() || future.resultCount() == 0) return;
        Apply(future.takeResult());
    });
}

TargetSortModel::~TargetSortModel()
{
    // Work under way stops at its next check; it holds nothing of this model.
    ++*latest_;
}

// The cast is unchecked, so setSourceModel must only be given a TargetTableModel.
const TargetTableModel* TargetSortModel::Source() const
{
    return static_cast<const TargetTableModel*>(sourceModel());
}

void TargetSortModel::setSourceModel(QAbstractItemModel* source)
{
    if (sourceModel()) disconnect(sourceModel(), nullptr, this, nullptr);
    // Makes an arrangement of the former source too old to be applied.
    ++*latest_;
    beginResetModel();
    QAbstractProxyModel::setSourceModel(source);
    // Ends the reset begun above, once the new source is in place, and may start sorting it.
    SourceReset();
    if (!source) return;
    // The model's rows never move: it resets for a new list and otherwise changes values.
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { SourceAboutToBeReset(); });
    connect(source, &QAbstractItemModel::modelReset, this, [this] { SourceReset(); });
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                SourceDataChanged(roles);
            });
    connect(source, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation orientation, int first, int last) {
                emit headerDataChanged(orientation, first, last);
            });
}

void TargetSortModel::SourceAboutToBeReset()
{
    // Work still running on the old list is overtaken here. The reset begun now is ended by
    // SourceReset, so the two signals must come in pairs.
    ++*latest_;
    beginResetModel();
}

void TargetSortModel::SourceReset()
{
    // The new list in its own order at once; sorted and filtered as asked when that is ready.
    const int n = Source() ? Source()->rowCount() : 0;
    sorted_.reset();
    shown_.resize(static_cast<std::size_t>(n));
    std::iota(shown_.begin(), shown_.end(), 0);
    // In list order, row i is shown at place i, so the permutation is its own inverse.
    place_ = shown_;
    const bool wasArranging = arranging_;
    // Set directly and not by SetArranging, which would emit dataChanged in the middle of the
    // reset. The callback waits until the reset is over.
    arranging_ = false;
    endResetModel();
    if (wasArranging && OnArrangingChanged) OnArrangingChanged();
    if (sortColumn_ >= 0 || !filter_.isEmpty()) Rearrange();
}

void TargetSortModel::SourceDataChanged(const QList<int>& roles)
{
    if (!shown_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), roles);
    // Only the values sort: a change of looks leaves the order.
    const bool values = roles.isEmpty() || roles.contains(Qt::DisplayRole) ||
                        roles.contains(TargetTableModel::SortRole);
    // Without a sort column the order depends on the list and the names alone, and those change
    // only with a reset.
    if (!values || sortColumn_ < 0) return;
    sorted_.reset();
    Rearrange();
}

// Leaves sorted_ as it is: if the rows are already sorted, another filter text costs only one pass
// over the names.
void TargetSortModel::SetNameFilter(const QString& text)
{
    if (text == filter_) return;
    filter_ = text;
    Rearrange();
}

// A negative column brings back the list's own order. The old sorted_ belongs to another column or
// direction and must go.
void TargetSortModel::sort(int column, Qt::SortOrder order)
{
    if (column == sortColumn_ && order == sortOrder_) return;
    sortColumn_ = column;
    sortOrder_ = order;
    sorted_.reset();
    Rearrange();
}

void TargetSortModel::Rearrange()
{
    const TargetTableModel* source = Source();
    if (!source) return;
    Request request;
    // Raising the counter is also what tells work under way to stop.
    request.Run = ++*latest_;
    request.Rows = source->rowCount();
    request.Descending = sortOrder_ == Qt::DescendingOrder;
    if (sortColumn_ >= 0 && sortColumn_ < source->columnCount()) {
        // The known order saves both the sort and the copying of the keys, which is done on this
        // thread because the table may change later.
        if (sorted_) request.Sorted = sorted_;
        else request.Keys = source->KeysOf(sortColumn_);
    }
    request.Names = source->Names();
    request.Filter = filter_;
    if (request.Rows <= ThreadedRows) {
        // No longer needed: the result is made right here. Arrange gets no counter, as nothing can
        // overtake it during this call.
        watcher_.cancel();
        Apply(Arrange(request, nullptr));
        return;
    }
    SetArranging(true);
    // The task shares the counter itself, not this model, so it can still read it after the model
    // is destroyed.
    watcher_.setFuture(QtConcurrent::run(
        [request = std::move(request), latest = latest_] { return Arrange(request, latest.get()); }));
}

// Sorts, then filters. With keys 3, 1, 2 ascending, the sorted rows are 1, 2, 0; if the filter
// drops row 2, Shown is 1, 0 and Place is 1, 0, -1. Shown maps view to model, Place the other way.
TargetSortModel::Arrangement TargetSortModel::Arrange(const Request& request,
                                                      const std::atomic<std::uint64_t>* latest)
{
    const auto overtaken = [&] { return latest && latest->load() != request.Run; };
    Arrangement done;
    done.Run = request.Run;
    const auto n = static_cast<std::size_t>(request.Rows);
    done.Sorted = request.Sorted;
    if (!done.Sorted && request.Keys && request.Keys->Keys.size() == n) {
        // Stable, so that equal values keep the list's order either way.
        const std::vector<planning::SortKey>& keys = request.Keys->Keys;
        auto order = std::make_shared<std::vector<int>>(n);
        std::iota(order->begin(), order->end(), 0);
        // Descending swaps the compared keys and does not reverse the result, which would turn
        // equal rows around. Keys 5, 7, 5 give rows 1, 0, 2; a reversed ascending order would give
        // 1, 2, 0.
        if (request.Descending)
            std::stable_sort(order->begin(), order->end(),
                             [&keys](int a, int b) { return planning::SortsBefore(keys[b], keys[a]); });
        else
            std::stable_sort(order->begin(), order->end(),
                             [&keys](int a, int b) { return planning::SortsBefore(keys[a], keys[b]); });
        done.Sorted = std::move(order);
    }
    // The empty result carries run 0, which Apply refuses, since requests are numbered from 1.
    if (overtaken()) return {};
    // Names of another length than the list cannot be matched to its rows, so then nothing is
    // filtered.
    const bool filtered = !request.Filter.isEmpty() && request.Names && request.Names->size() == n;
    done.Shown.reserve(n);
    done.Place.assign(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
        const int row = done.Sorted ? (*done.Sorted)[i] : static_cast<int>(i);
        if (filtered &&
            !(*request.Names)[static_cast<std::size_t>(row)].contains(request.Filter,
                                                                      Qt::CaseInsensitive))
            continue;
        done.Place[static_cast<std::size_t>(row)] = static_cast<int>(done.Shown.size());
        done.Shown.push_back(row);
        if (i % 8192 == 0 && overtaken()) return {};
    }
    return done;
}

// Takes over a finished arrangement in the order Qt asks for: announce, replace the mapping, move
// the persistent indexes, announce the end.
void TargetSortModel::Apply(Arrangement arrangement)
{
    if (arrangement.Run != latest_->load()) return;  // overtaken by a newer request
    if (arrangement.Place.size() != place_.size()) return;  // for another list
    // The view's current row and selection follow their rows.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        // From the old place to the model's row, then to the new place, so shown_ must still be
        // the old one here. With old rows 0, 1, 2 and Place 2, 0, 1, an index on row 0 moves to
        // row 2.
        const int row = arrangement.Place[static_cast<std::size_t>(shown_[index.row()])];
        // A row that is filtered out gets an invalid index, which drops it from the selection.
        after.push_back(row < 0 ? QModelIndex() : createIndex(row, index.column()));
    }
    shown_ = std::move(arrangement.Shown);
    place_ = std::move(arrangement.Place);
    sorted_ = std::move(arrangement.Sorted);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    // Last, so that the repaint and the callback meet the new arrangement.
    SetArranging(false);
}

// Takes the result directly, without the event loop; the later finished signal finds arranging_
// false and does nothing.
void TargetSortModel::WaitForArrangement()
{
    if (!arranging_) return;
    watcher_.waitForFinished();
    QFuture<Arrangement> future = watcher_.future();
    if (future.resultCount() > 0) Apply(future.takeResult());
}

void TargetSortModel::SetArranging(bool arranging)
{
    if (arranging == arranging_) return;
    arranging_ = arranging;
    // Rows greyed by SetGreyed look the same before and after, so they need no repaint. SetGreyed
    // makes the mirrored test.
    if (!greyed_ && !shown_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::ForegroundRole});
    if (OnArrangingChanged) OnArrangingChanged();
}

void TargetSortModel::SetGreyed(bool greyed)
{
    if (greyed == greyed_) return;
    greyed_ = greyed;
    if (!arranging_ && !shown_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::ForegroundRole});
}

QModelIndex TargetSortModel::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel() || proxyIndex.row() >= rowCount()) return {};
    return sourceModel()->index(shown_[static_cast<std::size_t>(proxyIndex.row())],
                                proxyIndex.column());
}

QModelIndex TargetSortModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    // An invalid index has row -1, which the cast would turn into a huge number; it is ruled out
    // first.
    if (!sourceIndex.isValid() || static_cast<std::size_t>(sourceIndex.row()) >= place_.size())
        return {};
    const int row = place_[static_cast<std::size_t>(sourceIndex.row())];
    return row < 0 ? QModelIndex() : index(row, sourceIndex.column());
}

QModelIndex TargetSortModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() ||
        column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex TargetSortModel::parent(const QModelIndex&) const
{
    return {};
}

int TargetSortModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int TargetSortModel::columnCount(const QModelIndex& parent) const
{
    // The || binds before the ?:, so either condition gives 0.
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

QVariant TargetSortModel::data(const QModelIndex& index, int role) const
{
    // Grey here goes before the model's own colour, without asking it.
    if (role == Qt::ForegroundRole && (arranging_ || greyed_) && index.isValid())
        return QColor(Qt::gray);
    return QAbstractProxyModel::data(index, role);
}

QVariant TargetSortModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The columns are the model's own, also when the filter leaves no row.
    if (!sourceModel()) return {};
    if (orientation == Qt::Horizontal) return sourceModel()->headerData(section, orientation, role);
    if (section < 0 || section >= rowCount()) return {};
    // A vertical section is a place in the view and must be translated to the model's row.
    return sourceModel()->headerData(shown_[static_cast<std::size_t>(section)], orientation, role);
}

}  // namespace ui
