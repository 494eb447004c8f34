/*
 * Turns a targets file into a list, works out what that list shows for one night, and describes
 * the columns that display it. ReadTargetFile gives the list, MakeTableNight gathers what all rows
 * share, and ComputeTargetNightRows makes one row per target. TargetTable ties targets, rows and
 * plan entries together by index alone, so its setters compare counts and a new list drops both
 * rows and plan. The columns read one TableCell at a time and give a text to show and a separate
 * key to sort by. WriteCsv needs rows that belong to the current night.
 */
#include "targets/target_table.h"

#include <algorithm>
#include <utility>

#include "astro/moon.h"
#include "text/format.h"
#include "targets/night_target.h"
#include "mount/night_chart.h"

namespace planning {

namespace {

// Bytes no CSV text holds: control characters other than tab and line ends, and sequences
// that are not UTF-8.
bool LooksBinary(std::string_view text)
{
    // The index moves by whole UTF-8 sequences, so each pass starts at a byte that must be ASCII
    // or a lead byte. A stray continuation byte gets length 0 below and ends the scan.
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F)
                return true;
            ++i;
            continue;
        }
        std::size_t length = 0;  // of the sequence that starts here; 0: no valid start
        // Lead bytes 0xC0 and 0xC1 could only begin overlong forms, and those from 0xF5 would pass
        // the end of Unicode, so neither gets a length. A Latin-1 e acute (0xE9) before a comma
        // asks for three bytes, but 0x2C & 0xC0 is 0, not 0x80, and the text counts as binary.
        if (byte >= 0xC2 && byte < 0xE0)
            length = 2;
        else if (byte >= 0xE0 && byte < 0xF0)
            length = 3;
        else if (byte >= 0xF0 && byte < 0xF5)
            length = 4;
        // The length is tested against the end before the continuation bytes are read; a sequence
        // cut off by the end of the text counts as binary too.
        if (length == 0 || i + length > text.size()) return true;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return true;
        i += length;
    }
    return false;
}

// Why a file gave no target: empty, comments only, a header alone, binary bytes, or every line
// skipped (the first of them listed).
std::string WhyNoTarget(std::string_view text, const TargetList& list)
{
    // Tested before the errors, because binary bytes can also make lines fail, and a list of those
    // would hide the simpler cause.
    if (LooksBinary(text)) return "it is not a CSV text (it holds binary data)";
    if (!list.Errors.empty()) {
        // The message begins "3 lines were skipped; the other targets were loaded:" and its first
        // colon ends that line. Cutting there keeps the colon and the listing but drops the claim
        // that other targets were loaded. Rewording SkippedLinesMessage with an earlier colon
        // would break this cut.
        const std::string skipped = SkippedLinesMessage(list);
        // The listing after the count's line.
        return "no line reads name,ra,dec" + skipped.substr(skipped.find(':'));
    }
    std::size_t lines = 0;
    // A last line without a line end runs to the end of the text; start then becomes size + 1 and
    // the loop stops.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // The carriage return is among the blanks, so an empty line ending in CRLF is not counted.
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string_view::npos && line[first] != '#') ++lines;
        start = end + 1;
    }
    if (lines > 0) return "it holds only the header line name,ra,dec";
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos
               ? "the file is empty"
               : "it holds only comments";
}

}  // namespace

// On return exactly one of the two holds: a List with at least one target, or an Error. A reading
// that skipped some lines still succeeds and carries their errors inside the List.
TargetFileReading ReadTargetFile(const std::string& fileName)
{
    TargetFileReading reading;
    TargetsFileText file = ReadTargetsFile(fileName);
    if (!file.Text) {
        reading.Error = file.Error;
        return reading;
    }
    // Refused for the whole file before parsing; ReadTargets alone would report a NUL line by
    // line.
    if (file.Text->find('\0') != std::string::npos) {
        reading.Error = fileName + ": a binary file (it holds NUL bytes), not a CSV text";
        return reading;
    }
    reading.List = ReadTargets(*file.Text, fileName);
    if (reading.List->Targets.empty()) {
        // Taking it would empty the list shown for nothing.
        reading.Error =
            fileName + ": no target was found: " + WhyNoTarget(*file.Text, *reading.List);
        // Must come after the error text is built, since WhyNoTarget reads the list's errors.
        reading.List.reset();
    }
    return reading;
}

std::string SkippedLinesMessage(const TargetList& list)
{
    std::string message;
    // With 23 errors the first 20 are listed, followed by "... and 3 more"; with exactly 20 there
    // is no closing line. Without errors the message stays empty, and the first warning then
    // starts it without a line break.
    if (const std::size_t n = list.Errors.size(); n > 0) {
        message = std::to_string(n) + (n == 1 ? " line was" : " lines were") +
                  " skipped; the other targets were loaded:";
        // The first lines name where to look; a list beyond a screenful says how many more.
        constexpr std::size_t shown = 20;
        for (std::size_t i = 0; i < n && i < shown; ++i) message += "\n" + list.Errors[i];
        if (n > shown) message += "\n... and " + std::to_string(n - shown) + " more";
    }
    // Columns of the header that were left out (their number is bounded by the reader).
    for (const std::string& warning : list.Warnings)
        message += (message.empty() ? "" : "\n") + warning;
    return message;
}

// Collects everything that does not depend on a target, so that it is computed once instead of
// once per row. The parts must describe the same evening and site: Steps, MoonAtMidnight and
// Usable are derived here from the arguments, and changing a field afterwards leaves them stale.
TableNight MakeTableNight(const SpinDate& evening, double tonightJd, const NightInterval& night,
                          double longitudeWest, double latitude, const ObservingLimits& limits)
{
    TableNight table;
    table.Evening = evening;
    table.TonightJd = tonightJd;
    table.Night = night;
    table.SiteLongitudeWest = longitudeWest;
    table.SiteLatitude = latitude;
    // As the batch computes them, found night or not, so that an export equals its rows.
    ComputeNightSteps(night.NightStartJd, night.NightEndJd, longitudeWest, table.Steps);
    // ComputeTargetNightRow measures each target's distance from this one direction and works the
    // Moon out again only when it is absent.
    table.MoonAtMidnight = astro::MoonDirectionJ2000(tonightJd, longitudeWest, latitude);
    table.Limits = limits;
    // The Moon is sampled whatever the limits: a listed target may set its own distance.
    table.Usable =
        ComputeUsableNight(tonightJd, night, limits.Night, longitudeWest, latitude, true);
    return table;
}

TargetNight TableTargetNight(const TableNight& night, const PreparedTarget& target)
{
    return TargetNightFor(target.Entry, night.TonightJd, night.Night, night.SiteLongitudeWest);
}

// Gives the same observability as the Reach of a computed row, without the crossing times, limits
// and Moon. The validity flag is passed on, where ComputeTargetNightRow returns before asking.
std::optional<Observability> TargetReach(const RestrictionTableSet& tables,
                                         const TableNight& night, const PreparedTarget& target)
{
    return ObservabilityFor(tables, TableTargetNight(night, target), night.SiteLatitude,
                            target.Entry.TargetValid);
}

TargetNightRow ComputeTargetNightRow(const RestrictionTableSet& tables, const TableNight& night,
                                     const PreparedTarget& target)
{
    TargetNightRow row;
    // A refused target has no coordinates to compute with; its default row leaves Reach, Usable
    // and MoonDistance empty, which the columns show as blank cells.
    if (!target.Entry.TargetValid) return row;
    const TargetNight targetNight = TableTargetNight(night, target);
    row.Times = ComputeAccessibilityFast(tables, night.Steps, targetNight.TargetRa,
                                         targetNight.TargetDec);
    row.Reach = ObservabilityFor(tables, targetNight, night.SiteLatitude, true);
    // Usability narrows the observability just found, so it needs Reach first and stays empty
    // without it. LimitsFor lays the target's own columns over the night's limits, so two rows of
    // one night may be judged by different limits.
    if (row.Reach) {
        row.Usable = ComputeUsability(tables, *row.Reach, targetNight,
                                      LimitsFor(night.Limits, target.Columns), night.Usable,
                                      night.SiteLatitude);
    }
    // The distance is an angle between two directions, the same on any axes: the Moon turned
    // back to J2000 against the J2000 place equals the Moon of date against the place of date.
    row.MoonDistance =
        night.MoonAtMidnight
            ? astro::MoonSeparation(*night.MoonAtMidnight, target.Entry.TargetRa,
                                    target.Entry.TargetDec)
            : astro::MoonSeparation(night.TonightJd, target.Entry.TargetRa,
                                    target.Entry.TargetDec, night.SiteLongitudeWest,
                                    night.SiteLatitude);
    return row;
}

// Row i belongs to target i. A stopped run returns the leading rows only, and SetRows refuses them
// because their count falls short of the list's.
std::vector<TargetNightRow> ComputeTargetNightRows(
    const RestrictionTableSet& tables, const TableNight& night,
    const std::vector<PreparedTarget>& targets,
    const std::function<bool(std::size_t done)>& keepGoing)
{
    constexpr std::size_t block = 256;  // rows between two calls of keepGoing
    std::vector<TargetNightRow> rows;
    rows.reserve(targets.size());
    for (const PreparedTarget& target : targets) {
        rows.push_back(ComputeTargetNightRow(tables, night, target));
        // For 600 targets keepGoing is called at 256 and 512 rows but not at the end, so a caller
        // cannot take its last call as the sign of completion. An empty function is tested first,
        // as calling it would throw.
        if (keepGoing && rows.size() % block == 0 && !keepGoing(rows.size())) break;
    }
    return rows;
}

// The list is replaced by a new shared vector and never changed in place, so a computation that
// still holds the pointer from Targets() goes on reading the old one. The night stays set, but its
// rows are gone until SetNight or SetRows supplies them.
TargetTable::Held TargetTable::SetTargets(std::vector<PreparedTarget> targets)
{
    Held held{std::exchange(targets_, std::make_shared<const std::vector<PreparedTarget>>(
                                          std::move(targets))),
              std::exchange(rows_, {}), std::exchange(plan_, {})};
    rowsCurrent_ = false;
    return held;
}

// Entry i speaks of target i. An empty plan removes the one shown; a refused plan leaves it in
// place.
bool TargetTable::SetPlan(std::vector<std::optional<TargetPlanEntry>> plan)
{
    if (!plan.empty() && plan.size() != targets_->size()) return false;
    plan_ = std::move(plan);
    return true;
}

// Computes on the calling thread and returns when all rows are there. Neither a stop nor progress
// is offered here; for a long list the pair SetNightPending and SetRows lets the work run
// elsewhere.
void TargetTable::SetNight(const RestrictionTableSet& tables, TableNight night)
{
    night_ = std::move(night);
    hasNight_ = true;
    rows_ = ComputeTargetNightRows(tables, night_, *targets_);
    rowsCurrent_ = true;
}

void TargetTable::SetNightPending(TableNight night)
{
    night_ = std::move(night);
    hasNight_ = true;
    // From here until SetRows, Night() is the new night while Row() still gives values of the
    // previous one; readers tell the two apart by RowsCurrent().
    rowsCurrent_ = false;
}

// Only the count is compared, so the caller must make sure that the rows were computed for Night()
// and for this list. On refusal the old rows and the RowsCurrent flag stay as they were.
bool TargetTable::SetRows(std::vector<TargetNightRow> rows)
{
    if (rows.size() != targets_->size()) return false;
    rows_ = std::move(rows);
    rowsCurrent_ = true;
    return true;
}

// Rows are written in the order of `indices`, so a sorted or filtered view is exported as it
// stands. Each index must be below Size(), and the rows must have been computed, since rows_ is
// read directly without a check.
void TargetTable::WriteCsv(std::ostream& out, const std::vector<std::size_t>& indices,
                           const TimeStyle& times) const
{
    WriteBatchHeader(out, times);
    BatchRowWriter writer(out, false, times);
    // Depends on the night alone, so one value serves all rows.
    const double moonIlluminated = astro::MoonIlluminatedFraction(night_.TonightJd);
    for (std::size_t i : indices) {
        BatchRow batchRow;
        batchRow.Evening = night_.Evening;
        batchRow.Target = &Target(i);
        batchRow.Night = night_.Night;
        batchRow.Times = rows_[i].Times;
        batchRow.Reach = rows_[i].Reach;
        batchRow.MoonDistance = rows_[i].MoonDistance;
        batchRow.MoonIlluminated = moonIlluminated;
        batchRow.Usable = rows_[i].Usable;
        writer.Write(batchRow);
    }
}

// Compares byte by byte, not by numbers inside the text: "M101" comes before "M31" because '1' is
// below '3'. When one text begins with the other the shorter comes first, and "m31" and "M31" are
// equal, neither before the other.
bool TextSortsBefore(std::string_view a, std::string_view b)
{
    // The cast to unsigned makes the bytes of non-ASCII letters sort after ASCII on platforms
    // where char is signed too.
    const auto fold = [](char c) {
        return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    };
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = fold(a[i]), y = fold(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

std::string ColumnText(const char* text, const TimeStyle& times)
{
    std::string filled = text;
    constexpr std::string_view mark = "{time}";
    // Only the first mark is replaced, so a caption or tooltip may use "{time}" once; a text
    // without it comes back unchanged.
    if (const std::size_t at = filled.find(mark); at != std::string::npos)
        filled.replace(at, mark.size(), times.HeaderUnit());
    return filled;
}

namespace {

SortKey Number(double value) { return {SortKey::Number, value, {}}; }
// The key only views the characters. They must outlive the sort, so pass names and reasons held by
// the list or the plan, or literals, not a string built for the call.
SortKey Word(std::string_view word) { return {SortKey::Text, 0, word}; }

std::string Fixed(double value, int decimals)
{
    std::string text;
    AppendFixed(text, value, decimals);
    return text;
}

// The observability of a cell's row, when there is one (a valid target on a found night).
const Observability* Reach(const TableCell& cell)
{
    // Null covers both a row not yet computed and a row without observability, so the columns
    // below need one test for a blank text and an empty key.
    return cell.Row && cell.Row->Reach ? &*cell.Row->Reach : nullptr;
}

// Intervals sort by their first start.
SortKey FirstStart(const PositionReach& reach)
{
    // The key is a Julian date, so a start at 23:00 sorts before one at 01:00 the next morning,
    // which clock texts would reverse. A target with no interval gets the empty key and comes
    // first in ascending order.
    return reach.Intervals.empty() ? SortKey{} : Number(reach.Intervals.front().Start.Jd);
}

// The three columns of a position: its status, its intervals and its hours.
template <PositionReach Observability::*Position>
std::string StatusOf(const TableCell& cell)
{
    const Observability* o = Reach(cell);
    return o ? StatusText((o->*Position).Status) : "";
}
// The position is a template argument, not a function argument, so that each instance is a plain
// function that fits the Text and Sort pointers of TargetColumn.
template <PositionReach Observability::*Position>
SortKey StatusKey(const TableCell& cell)
{
    const Observability* o = Reach(cell);
    return o ? Word(StatusText((o->*Position).Status)) : SortKey{};
}
template <PositionReach Observability::*Position>
std::string IntervalsOf(const TableCell& cell)
{
    const Observability* o = Reach(cell);
    return o ? IntervalsText(o->*Position, cell.Times) : "";
}
template <PositionReach Observability::*Position>
SortKey IntervalsKey(const TableCell& cell)
{
    const Observability* o = Reach(cell);
    return o ? FirstStart(o->*Position) : SortKey{};
}
template <PositionReach Observability::*Position>
std::string HoursOf(const TableCell& cell)
{
    const Observability* o = Reach(cell);
    return o ? Fixed((o->*Position).Hours, 2) : "";
}
template <PositionReach Observability::*Position>
SortKey HoursKey(const TableCell& cell)
{
    const Observability* o = Reach(cell);
    // Sorts by the unrounded hours, so rows that show the same two decimals may still have a
    // definite order.
    return o ? Number((o->*Position).Hours) : SortKey{};
}

// When either position can be used: the usable intervals of both joined (without limits they
// are the reachable ones).
std::vector<JdSpan> UsableSpans(const TableCell& cell)
{
    // Without Usable the list is empty, and both the text and the key of the usable intervals come
    // out blank.
    if (!cell.Row || !cell.Row->Usable) return {};
    return SpanUnion(ReachSpans(cell.Row->Usable->Main), ReachSpans(cell.Row->Usable->Reverse));
}

std::string UsableIntervalsOf(const TableCell& cell)
{
    std::string text;
    for (const JdSpan& span : UsableSpans(cell)) {
        if (!text.empty()) text += ", ";
        text += cell.Times.Text(span.StartJd) + "\u2013" + cell.Times.Text(span.EndJd);
    }
    return text;
}

SortKey UsableIntervalsKey(const TableCell& cell)
{
    const std::vector<JdSpan> spans = UsableSpans(cell);
    return spans.empty() ? SortKey{} : Number(spans.front().StartJd);
}

// The plan's columns: a block's order, start, end and position; a target left out, why.
const TargetPlanEntry* Block(const TableCell& cell)
{
    // Order decides between the two: above 0 is a block, 0 is a target left out. A row without a
    // plan entry is neither, so both functions return null for it.
    return cell.Plan && cell.Plan->Order > 0 ? cell.Plan : nullptr;
}
const TargetPlanEntry* LeftOut(const TableCell& cell)
{
    return cell.Plan && cell.Plan->Order == 0 ? cell.Plan : nullptr;
}

// Blocks by their order, then the targets left out grouped by their reason (texts sort after
// numbers), then the rows the plan does not name.
SortKey PlanOrderKey(const TableCell& cell)
{
    // SortsBefore compares the kinds of key before their values, so the blocks, the targets left
    // out and the rows without an entry stay in separate groups; its ascending order is none,
    // numbers, texts.
    if (const TargetPlanEntry* block = Block(cell)) return Number(block->Order);
    if (const TargetPlanEntry* out = LeftOut(cell)) return Word(out->Reason);
    return {};
}

std::string PlanOrderTip(const TableCell& cell)
{
    // Serves the order column and the reason column alike. The first case that fits wins: left
    // out, then refused, then a block, for example "Block 3 of the plan, after a flip".
    if (const TargetPlanEntry* out = LeftOut(cell)) return "Not in the plan: " + out->Reason;
    if (!cell.Target.Entry.TargetValid) return "Refused: " + EntryRefusalText(cell.Target.Entry);
    if (const TargetPlanEntry* block = Block(cell))
        return "Block " + std::to_string(block->Order) +
               (block->FlipBefore ? " of the plan, after a flip" : " of the plan");
    return "";
}

// The entries are filled by position in the order of TargetColumn's members, and their sequence is
// the default column order. The lambdas must capture nothing, or they would not convert to
// function pointers. Keys are kept in the remembered column order, so changing one loses its
// column's remembered place.
std::vector<TargetColumn> MakeColumns()
{
    using Cell = const TableCell&;
    // These have to be constant expressions to serve as template arguments of the position
    // columns.
    constexpr auto main = &Observability::Main;
    constexpr auto reverse = &Observability::Reverse;
    return {
        {"name", "Name", "Name", "Name in the targets file", 120, CellLook::Text,
         [](Cell c) { return c.Target.Name; }, [](Cell c) { return Word(c.Target.Name); }},
        {"ra", "RA", "RA", "Right ascension (J2000) as the edit shows it", 62, CellLook::Text,
         [](Cell c) { return c.Target.RaText; },
         [](Cell c) {
             return c.Target.Entry.TargetValid ? Number(c.Target.Entry.TargetRa) : SortKey{};
         }},
        {"dec", "Dec", "Dec", "Declination (J2000) as the edit shows it", 66, CellLook::Text,
         [](Cell c) { return c.Target.DecText; },
         [](Cell c) {
             // Sorts by the value, as a text comparison would put '+' before '-' and so northern
             // declinations before southern ones.
             return c.Target.Entry.TargetValid ? Number(c.Target.Entry.TargetDec) : SortKey{};
         }},
        {"valid", "\u2713", "Valid (\u2713)",
         "Whether the edits accept the coordinates; a refused row's mark tells why", 24,
         CellLook::Mark,
         [](Cell c) { return std::string(c.Target.Entry.TargetValid ? "yes" : "no"); },
         [](Cell c) { return Number(c.Target.Entry.TargetValid ? 1 : 0); },
         [](Cell c) {
             // A column with its own tooltip loses the default one that gives a refused target's
             // reason, so this one states the reason itself.
             return c.Target.Entry.TargetValid ? std::string("Accepted")
                                               : "Refused: " + EntryRefusalText(c.Target.Entry);
         }},
        // The plan's columns, beside the names (shown while a plan is).
        {"plan_order", "#", "Plan order (#)",
         "Order in the plan (\"Plan night\"); a target left out says why in this cell's "
         "tooltip",
         30, CellLook::Number,
         [](Cell c) { return Block(c) ? std::to_string(Block(c)->Order) : std::string(); },
         PlanOrderKey, PlanOrderTip},
        {"plan_start", "Start {time}", "Plan start",
         "Start of the target's block in the plan, {time}", 72, CellLook::Number,
         [](Cell c) { return Block(c) ? c.Times.Text(Block(c)->StartJd) : ""; },
         [](Cell c) { return Block(c) ? Number(Block(c)->StartJd) : SortKey{}; }},
        {"plan_end", "End {time}", "Plan end", "End of the target's block in the plan, {time}",
         72, CellLook::Number, [](Cell c) { return Block(c) ? c.Times.Text(Block(c)->EndJd) : ""; },
         [](Cell c) { return Block(c) ? Number(Block(c)->EndJd) : SortKey{}; }},
        {"plan_position", "Pos", "Plan position",
         "Mount position of the target's block in the plan: main or reverse", 52,
         CellLook::Text,
         [](Cell c) { return std::string(Block(c) ? PositionName(Block(c)->Position) : ""); },
         [](Cell c) { return Block(c) ? Word(PositionName(Block(c)->Position)) : SortKey{}; }},
        {"plan_priority", "Prio", "Plan priority",
         "Priority the plan gave the target: its priority column, else 5 (1 is the most "
         "important)",
         34, CellLook::Number,
         [](Cell c) {
             // A priority of 0 means not known: the cell stays blank and gets the empty key, so it
             // is not mistaken for something more important than 1.
             return c.Plan && c.Plan->Priority > 0 ? std::to_string(c.Plan->Priority)
                                                   : std::string();
         },
         [](Cell c) {
             return c.Plan && c.Plan->Priority > 0 ? Number(c.Plan->Priority) : SortKey{};
         }},
        {"plan_duration", "Dur [min]", "Plan duration",
         "Minutes the plan gives the target: its duration column, else the telescope's default "
         "duration",
         58, CellLook::Number,
         [](Cell c) {
             // The %g format drops trailing zeros: 20 minutes show as "20" and 12.5 as "12.5".
             return c.Plan && c.Plan->DurationMinutes > 0
                        ? Format("%g", c.Plan->DurationMinutes)
                        : std::string();
         },
         [](Cell c) {
             return c.Plan && c.Plan->DurationMinutes > 0 ? Number(c.Plan->DurationMinutes)
                                                          : SortKey{};
         }},
        {"plan_reason", "Plan", "Plan (why left out)",
         "Why an accepted target is not in the plan", 200, CellLook::Text,
         [](Cell c) { return LeftOut(c) ? LeftOut(c)->Reason : ""; },
         [](Cell c) { return LeftOut(c) ? Word(LeftOut(c)->Reason) : SortKey{}; },
         PlanOrderTip},
        // The observing run's columns, among the plan's (shown with a plan of a run of several
        // evenings or with a night log).
        {"plan_log", "Log", "Log mark",
         "The night log's mark of the target's block on the evening shown: done, partial (with "
         "its minutes) or failed",
         64, CellLook::Text, [](Cell c) { return c.Plan ? c.Plan->Mark : std::string(); },
         [](Cell c) { return c.Plan && !c.Plan->Mark.empty() ? Word(c.Plan->Mark) : SortKey{}; }},
        {"plan_run", "Run [min]", "Run planned minutes",
         "Minutes the observing run plans for the target over its evenings", 62,
         CellLook::Number,
         [](Cell c) {
             // Here 0 is a real value and shows as "0"; only an absent one is blank, unlike the
             // duration column, where 0 itself means not known.
             return c.Plan && c.Plan->RunPlannedMinutes ? Format("%g", *c.Plan->RunPlannedMinutes)
                                                        : std::string();
         },
         [](Cell c) {
             return c.Plan && c.Plan->RunPlannedMinutes ? Number(*c.Plan->RunPlannedMinutes)
                                                        : SortKey{};
         }},
        {"plan_done", "Done [min]", "Done minutes",
         "Minutes of the target logged as observed (done and partly done blocks)", 66,
         CellLook::Number,
         [](Cell c) {
             return c.Plan && c.Plan->DoneMinutes ? Format("%g", *c.Plan->DoneMinutes)
                                                  : std::string();
         },
         [](Cell c) {
             // In ascending order targets with no known minutes come first, then those with 0
             // logged, since the empty key ranks below every number.
             return c.Plan && c.Plan->DoneMinutes ? Number(*c.Plan->DoneMinutes) : SortKey{};
         }},
        {"main_status", "Main", "Main",
         "Main position: all night, never, intervals or undetermined", 64, CellLook::Text,
         StatusOf<main>, StatusKey<main>},
        {"main_intervals", "Main {time}", "Main intervals",
         "Main position: intervals inside its region, {time}", 100, CellLook::Text,
         IntervalsOf<main>, IntervalsKey<main>},
        {"main_hours", "Main [h]", "Main hours", "Main position: hours inside its region", 56,
         CellLook::Number, HoursOf<main>, HoursKey<main>},
        {"reverse_status", "Reverse", "Reverse",
         "Reverse position: all night, never, intervals or undetermined", 64, CellLook::Text,
         StatusOf<reverse>, StatusKey<reverse>},
        {"reverse_intervals", "Reverse {time}", "Reverse intervals",
         "Reverse position: intervals inside its region, {time}", 100, CellLook::Text,
         IntervalsOf<reverse>, IntervalsKey<reverse>},
        {"reverse_hours", "Reverse [h]", "Reverse hours",
         "Reverse position: hours inside its region", 62, CellLook::Number, HoursOf<reverse>,
         HoursKey<reverse>},
        {"either_hours", "Either [h]", "Either hours",
         "Hours inside either position's region", 58, CellLook::Number,
         [](Cell c) { return Reach(c) ? Fixed(Reach(c)->EitherHours, 2) : ""; },
         [](Cell c) { return Reach(c) ? Number(Reach(c)->EitherHours) : SortKey{}; }},
        {"highest_alt", "Highest alt [\u00b0]", "Highest altitude",
         "Highest altitude during the night, degrees (geometric)", 84, CellLook::Number,
         [](Cell c) { return Reach(c) ? Fixed(Reach(c)->Highest.Altitude, 1) : ""; },
         [](Cell c) { return Reach(c) ? Number(Reach(c)->Highest.Altitude) : SortKey{}; }},
        {"highest_time", "Highest {time}", "Highest time",
         "Time of the highest altitude, {time}", 78, CellLook::Number,
         [](Cell c) { return Reach(c) ? c.Times.Text(Reach(c)->Highest.Jd) : ""; },
         [](Cell c) { return Reach(c) ? Number(Reach(c)->Highest.Jd) : SortKey{}; }},
        {"moon_distance", "Moon dist [\u00b0]", "Moon distance",
         "Distance from the Moon at local midnight, degrees", 78, CellLook::Number,
         [](Cell c) {
             return c.Row && c.Row->MoonDistance ? Fixed(*c.Row->MoonDistance, 1) : "";
         },
         [](Cell c) {
             return c.Row && c.Row->MoonDistance ? Number(*c.Row->MoonDistance) : SortKey{};
         }},
        {"usable_hours", "Usable [h]", "Usable hours",
         "Hours in which either position can observe under the observing limits (without "
         "limits: as reachable)",
         62, CellLook::Number,
         [](Cell c) {
             // Read from Usable, not Reach, so these hours follow the target's limits, while the
             // "Either" column counts hours inside the regions alone.
             return c.Row && c.Row->Usable ? Fixed(c.Row->Usable->EitherHours, 2) : "";
         },
         [](Cell c) {
             return c.Row && c.Row->Usable ? Number(c.Row->Usable->EitherHours) : SortKey{};
         }},
        {"usable_intervals", "Usable {time}", "Usable intervals",
         "When either position can observe under the observing limits, {time} (without "
         "limits: as reachable)",
         100, CellLook::Text, UsableIntervalsOf, UsableIntervalsKey},
    };
}

}  // namespace

const std::vector<TargetColumn>& TargetColumns()
{
    // Built on the first call and kept until the program ends, so references to it and indices
    // into it stay valid; C++ makes this initialisation safe when several threads call first.
    static const std::vector<TargetColumn> columns = MakeColumns();
    return columns;
}

int TargetColumnIndex(std::string_view key)
{
    const std::vector<TargetColumn>& columns = TargetColumns();
    // Compares the characters, with regard to case. The -1 lets a caller pass over a remembered
    // key that names no column, and must be tested before it is used as an index.
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (key == columns[i].Key) return static_cast<int>(i);
    return -1;
}

}  // namespace planning
