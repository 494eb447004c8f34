#include "ui/target_table_model.h"

#include <QColor>
#include <QString>

#include <utility>

#include "planning/format.h"
#include "planning/tonight.h"

namespace ui {

namespace {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

QString Hours(double hours)
{
    return Text(planning::Format("%.2f", hours));
}

QString UtOf(double jd)
{
    return Text(planning::Format("%.2f", planning::UtHoursOfJd(jd)));
}

QString Status(const planning::PositionReach& reach)
{
    return QString::fromLatin1(planning::StatusText(reach.Status));
}

// "22.88–2.90, 5.10–6.00" in UT hours, as the window's group writes them.
QString Intervals(const planning::PositionReach& reach)
{
    return QString::fromStdString(planning::IntervalsUtText(reach, "\u2013", ", "));
}

QVariant FirstStart(const planning::PositionReach& reach)
{
    if (reach.Intervals.empty()) return {};
    return reach.Intervals.front().Start.Jd;
}

}  // namespace

TargetTableModel::TargetTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TargetTableModel::SetTargets(std::vector<planning::PreparedTarget> targets)
{
    beginResetModel();
    table_.SetTargets(std::move(targets));
    endResetModel();
}

void TargetTableModel::SetNight(const planning::RestrictionTableSet& tables,
                                planning::TableNight night)
{
    table_.SetNight(tables, std::move(night));
    if (rowCount() > 0)
        emit dataChanged(index(0, ValidColumn), index(rowCount() - 1, ColumnCount - 1));
}

int TargetTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(table_.Size());
}

int TargetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TargetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal) return {};
    static const char* const captions[ColumnCount] = {
        "Name",        "RA",        "Dec",          "Valid",      "Main",
        "Main UT",     "Main h",    "Reverse",      "Reverse UT", "Reverse h",
        "Either h",    "Highest h", "Highest UT",   "Moon"};
    static const char* const tips[ColumnCount] = {
        "Name in the targets file",
        "Right ascension (J2000) as the edit shows it",
        "Declination (J2000) as the edit shows it",
        "Whether the edits accept the coordinates, or why not",
        "Main position: all night, never, intervals or undetermined",
        "Main position: intervals inside its region, UT hours",
        "Main position: hours inside its region",
        "Reverse position: all night, never, intervals or undetermined",
        "Reverse position: intervals inside its region, UT hours",
        "Reverse position: hours inside its region",
        "Hours inside either position's region",
        "Highest altitude during the night, degrees",
        "Time of the highest altitude, UT hours",
        "Distance from the Moon at local midnight, degrees"};
    if (section < 0 || section >= ColumnCount) return {};
    if (role == Qt::DisplayRole) return QString::fromUtf8(captions[section]);
    if (role == Qt::ToolTipRole) return QString::fromUtf8(tips[section]);
    return {};
}

QVariant TargetTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount) return {};
    const auto row = static_cast<std::size_t>(index.row());
    const planning::PreparedTarget& target = table_.Target(row);
    switch (role) {
    case Qt::DisplayRole: return Display(row, index.column());
    case SortRole: return SortValue(row, index.column());
    case Qt::ForegroundRole:
        if (!target.Entry.TargetValid) return QColor(Qt::gray);
        return {};
    case Qt::ToolTipRole:
        if (!target.Entry.TargetValid) return Text(planning::EntryRefusalText(target.Entry));
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == MainHoursColumn || index.column() == ReverseHoursColumn ||
            index.column() == EitherHoursColumn || index.column() >= HighestAltitudeColumn)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default: return {};
    }
}

QVariant TargetTableModel::Display(std::size_t row, int column) const
{
    const planning::PreparedTarget& target = table_.Target(row);
    switch (column) {
    case NameColumn: return Text(target.Name);
    case RaColumn: return Text(target.RaText);
    case DecColumn: return Text(target.DecText);
    case ValidColumn:
        return target.Entry.TargetValid
                   ? QStringLiteral("yes")
                   : QStringLiteral("no: ") + Text(planning::EntryRefusalText(target.Entry));
    default: break;
    }
    if (!table_.HasNight() || !target.Entry.TargetValid) return {};
    const planning::TargetNightRow& computed = table_.Row(row);
    if (column == MoonColumn)
        return computed.MoonDistance ? Text(planning::Format("%.1f", *computed.MoonDistance))
                                     : QVariant();
    if (!computed.Reach) return {};
    const planning::Observability& reach = *computed.Reach;
    switch (column) {
    case MainStatusColumn: return Status(reach.Main);
    case MainIntervalsColumn: return Intervals(reach.Main);
    case MainHoursColumn: return Hours(reach.Main.Hours);
    case ReverseStatusColumn: return Status(reach.Reverse);
    case ReverseIntervalsColumn: return Intervals(reach.Reverse);
    case ReverseHoursColumn: return Hours(reach.Reverse.Hours);
    case EitherHoursColumn: return Hours(reach.EitherHours);
    case HighestAltitudeColumn: return Text(planning::Format("%.1f", reach.Highest.Altitude));
    case HighestUtColumn: return UtOf(reach.Highest.Jd);
    default: return {};
    }
}

QVariant TargetTableModel::SortValue(std::size_t row, int column) const
{
    const planning::PreparedTarget& target = table_.Target(row);
    const bool valid = target.Entry.TargetValid;
    switch (column) {
    case NameColumn: return Text(target.Name);
    case RaColumn: return valid ? QVariant(target.Entry.TargetRa) : QVariant();
    case DecColumn: return valid ? QVariant(target.Entry.TargetDec) : QVariant();
    case ValidColumn: return valid ? 1.0 : 0.0;
    default: break;
    }
    if (!table_.HasNight() || !valid) return {};
    const planning::TargetNightRow& computed = table_.Row(row);
    if (column == MoonColumn)
        return computed.MoonDistance ? QVariant(*computed.MoonDistance) : QVariant();
    if (!computed.Reach) return {};
    const planning::Observability& reach = *computed.Reach;
    switch (column) {
    case MainStatusColumn: return Status(reach.Main);
    case MainIntervalsColumn: return FirstStart(reach.Main);
    case MainHoursColumn: return reach.Main.Hours;
    case ReverseStatusColumn: return Status(reach.Reverse);
    case ReverseIntervalsColumn: return FirstStart(reach.Reverse);
    case ReverseHoursColumn: return reach.Reverse.Hours;
    case EitherHoursColumn: return reach.EitherHours;
    case HighestAltitudeColumn: return reach.Highest.Altitude;
    case HighestUtColumn: return reach.Highest.Jd;
    default: return {};
    }
}

TargetSortModel::TargetSortModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    setSortRole(TargetTableModel::SortRole);
    setFilterKeyColumn(TargetTableModel::NameColumn);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
}

bool TargetSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QVariant a = left.data(sortRole());
    const QVariant b = right.data(sortRole());
    if (!a.isValid() || !b.isValid()) return !a.isValid() && b.isValid();
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double)
        return a.toDouble() < b.toDouble();
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive) < 0;
}

}  // namespace ui
