/*
 * Picks the periodic targets out of a target list, has the event finder search the requested
 * evenings for them, and presents the result as a Qt table with a summary line. FindListEvents
 * takes what it needs from its request and returns a finished result; SetResult then puts that
 * into the model, from which rows, cells and tooltips are read. The finder numbers targets among
 * the periodic ones, so its numbers are turned back into list rows before the result is returned.
 */
#include "platform/event_table.h"

#include <cmath>
#include <utility>

#include "astro/caltime.h"
#include "evening/time_format.h"
#include "text/format.h"
#include "text/messages.h"

namespace ui {

namespace {

// "hh:mm" UT of a Julian date.
std::string UtClock(double jd)
{
    // Julian days begin at noon, so taking off half a day makes the fraction count from midnight:
    // 2460000.75 leaves 0.25, which is 6 h.
    return planning::ClockText(astro::FracPositive(jd - 0.5) * 24);
}

std::string StatusText(const events::FoundEvent& event)
{
    std::string text = events::EventStatusText(event.Status);
    if (event.Status == events::EventStatus::Full && event.Position)
        text += *event.Position == planning::MountPosition::Main ? ", Main" : ", Reverse";
    // Position is the side before the flip, so Main gives "Main to Reverse at "; the next step
    // completes the phrase with the flip's time.
    if (event.Status == events::EventStatus::FullWithFlip && event.Position && event.FlipJd)
        text += *event.Position == planning::MountPosition::Main ? ", Main to Reverse at "
                                                                  : ", Reverse to Main at ";
    if (event.Status == events::EventStatus::FullWithFlip && event.FlipJd)
        text += UtClock(*event.FlipJd);
    return text;
}

// Degrees rounded to whole ones, a -0.4 shown as 0 rather than "-0".
double WholeDegrees(double degrees)
{
    // nearbyint turns -0.4 into -0.0, and adding +0.0 makes that +0.0, which "%.0f" prints without
    // a sign.
    return std::nearbyint(degrees) + 0.0;
}

std::string AirmassText(const planning::TargetPoint& point)
{
    return point.Airmass ? planning::Format("%.2f", *point.Airmass) : std::string("\u2014");
}

}  // namespace

ListEventTargets EventTargetsOfList(const std::vector<planning::PreparedTarget>& list)
{
    ListEventTargets found;
    for (std::size_t row = 0; row < list.size(); ++row) {
        const planning::PreparedTarget& target = list[row];
        if (!target.Entry.TargetValid || !events::HasPeriodicEvent(target.Columns)) continue;
        // Targets and Rows must grow together, as the position in one is used to look up the
        // other. With periodic targets in rows 1 and 3, Rows is {1, 3}, and an event of the
        // finder's target 1 belongs to list row 3.
        found.Targets.push_back(
            {target.Name, target.Entry.TargetRa, target.Entry.TargetDec, target.Columns});
        found.Rows.push_back(row);
    }
    return found;
}

EventResult FindListEvents(const EventRequest& request)
{
    EventResult result;
    result.Range = request.Range;
    // Without a list the count of periodic targets stays 0, which EventsSummary reports the same
    // way as a list that has none.
    if (!request.Targets) return result;
    const ListEventTargets targets = EventTargetsOfList(*request.Targets);
    result.PeriodicTargets = targets.Targets.size();
    if (targets.Targets.empty()) return result;
    planning::RecordingMessageBoxes messages;
    result.Search = events::FindEvents(targets.Targets, request.Tables, request.Limits,
                                       request.Range, messages);
    // The finder counts targets among the periodic ones; the table names rows of the list.
    for (events::FoundEvent& event : result.Search.Events) event.Target = targets.Rows[event.Target];
    result.Messages = std::move(messages.Messages);
    return result;
}

std::string EventsSummary(const EventResult& result)
{
    const auto date = [](const planning::SpinDate& d) {
        return planning::Format("%04d-%02d-%02d", d.Year, d.Month, d.Day);
    };
    const std::string range = date(result.Range.From) + " to " + date(result.Range.To);
    // With no periodic targets FindListEvents returns before searching, so there are no warnings
    // or messages to add here.
    if (result.PeriodicTargets == 0)
        return "No periodic targets in the list: a target needs the columns epoch and period "
               "(BJD_TDB, days) for its events to be listed here.";
    std::string text = std::to_string(result.Search.Events.size()) + " events of " +
                       std::to_string(result.PeriodicTargets) + " periodic target" +
                       (result.PeriodicTargets == 1 ? "" : "s") + ", evenings " + range +
                       ". Click an event to show its evening.";
    for (const std::string& warning : result.Search.Warnings) text += " " + warning + ".";
    for (const std::string& message : result.Messages) text += " " + message;
    return text;
}

void EventTableModel::SetResult(EventResult result)
{
    // The reset tells attached views to drop their indexes and read everything again; references
    // handed out by Event() do not outlive it.
    beginResetModel();
    result_ = std::move(result);
    endResetModel();
}

const events::FoundEvent& EventTableModel::Event(int row) const
{
    // at() throws on a row outside the table; a negative row becomes a huge unsigned number and
    // throws too.
    return result_.Search.Events.at(static_cast<std::size_t>(row));
}

int EventTableModel::FirstRowFrom(const planning::SpinDate& evening) const
{
    // Month stays below 16 and day below 64, so the keys sort as the dates do: January 31 adds 1 *
    // 64 + 31 = 95 to the year's part, February 1 adds 2 * 64 + 1 = 129.
    const auto key = [](const planning::SpinDate& d) { return (d.Year * 16 + d.Month) * 64 + d.Day; };
    const std::vector<events::FoundEvent>& found = result_.Search.Events;
    for (std::size_t row = 0; row < found.size(); ++row)
        if (key(found[row].Evening) >= key(evening)) return static_cast<int>(row);
    return found.empty() ? -1 : static_cast<int>(found.size()) - 1;
}

int EventTableModel::rowCount(const QModelIndex& parent) const
{
    // Qt asks for the children of a cell through a valid parent; a flat table has none.
    return parent.isValid() ? 0 : static_cast<int>(result_.Search.Events.size());
}

int EventTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

std::string EventTableModel::CellText(const events::FoundEvent& event, int column)
{
    switch (column) {
    case EveningColumn:
        return planning::Format("%04d-%02d-%02d", event.Evening.Year, event.Evening.Month,
                                event.Evening.Day);
    case TargetColumn: return event.Name;
    case CycleColumn: return std::to_string(event.Cycle);
    case MidColumn: return UtClock(event.MidJd);
    case BlockColumn:
        // The sigma is added only when it is above zero, so an event without a timing uncertainty
        // shows just its start and end.
        return UtClock(event.StartJd) + "\u2013" + UtClock(event.EndJd) +
               (event.SigmaMinutes > 0 ? planning::Format(" (\u03c3 %.0f min)", event.SigmaMinutes)
                                       : std::string());
    case StatusColumn: return StatusText(event);
    case UsableColumn: return planning::Format("%.0f %%", 100 * event.UsableFraction);
    case LostColumn:
        // An event with status None has no usable part, so the cell says "all" instead of naming
        // the parts.
        return event.Status == events::EventStatus::None ? "all"
                                                          : events::EventPartsText(event.LostParts);
    case AltitudeColumn:
        return planning::Format("%.0f\u00b0 / %.0f\u00b0 / %.0f\u00b0", WholeDegrees(event.Start.Altitude),
                                WholeDegrees(event.Middle.Altitude), WholeDegrees(event.End.Altitude));
    case AirmassColumn:
        return AirmassText(event.Start) + " / " + AirmassText(event.Middle) + " / " +
               AirmassText(event.End);
    case MoonColumn:
        return planning::Format("%.0f\u00b0, %.0f %% lit", event.MoonDistance,
                                100 * event.MoonIlluminated);
    default: return {};
    }
}

QVariant EventTableModel::data(const QModelIndex& index, int role) const
{
    // Only the row needs checking here, because CellText gives an empty text for a column it does
    // not know.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const events::FoundEvent& event = Event(index.row());
    if (role == Qt::DisplayRole) return QString::fromStdString(CellText(event, index.column()));
    if (role == Qt::ToolTipRole && index.column() == MidColumn)
        return QString::fromStdString(planning::Format("mid-time BJD_TDB %.6f, JD (UT) %.6f",
                                                       event.MidBjdTdb, event.MidJd));
    if (role == Qt::TextAlignmentRole && (index.column() == CycleColumn ||
                                          index.column() == UsableColumn))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant EventTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // The titles are looked up by section number, so their order must follow the Column enum, and
    // a new column needs its title at the same place.
    static const char* const Headers[] = {
        "Evening", "Target", "Cycle", "Mid UT", "Block UT", "Status", "Usable",
        "Not usable", "Altitude start/mid/end", "Airmass start/mid/end", "Moon"};
    if (section < 0 || section >= ColumnCount) return {};
    return QString::fromUtf8(Headers[section]);
}

}  // namespace ui
