// The batch: every target of a list on each of several consecutive evenings, with the night
// and the four accessibility times the windows would show, as CSV or JSON lines.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/messages.h"
#include "targets/target_list.h"
#include "evening/time_format.h"
#include "evening/tonight.h"
#include "evening/night.h"
#include "targets/target_entry.h"
#include "mount/restrictions.h"
#include "mount/crossings.h"
#include "mount/limits.h"
#include "mount/observability.h"

namespace planning {

// A target of the list with its entry processed as the target timer processes the edits.
struct PreparedTarget {
    std::string Name;
    TargetEntry Entry;
    std::string RaText, DecText;  // the edits' texts after processing
    std::string Reason;           // why it was refused ("RA ...; Dec ..."), empty when valid
    TargetColumns Columns;        // the line's own limits, duration and priority
    std::size_t LineNumber = 0;   // the line in the targets file, 1-based; 0 when from none
};
// The coordinates a name stands for, for a target line that gives a name and leaves ra and
// dec empty ("M 83,,"): Ra and Dec as the edits take them, or not Found. The name catalogue
// lives in a layer above this one, so the programs pass its look-up in.
struct NameCoordinates {
    bool Found = false;
    std::string Ra, Dec;
};
using NameResolver = std::function<NameCoordinates(const std::string& name)>;

// The reason of a target whose name the resolver does not know.
inline constexpr const char* UnknownNameReason = "unknown name";

// Each line's entry processed. With a resolver, a line with a name and both coordinates empty
// takes the name's coordinates, or is refused with UnknownNameReason.
std::vector<PreparedTarget> PrepareTargets(const std::vector<TargetLine>& lines,
                                           const NameResolver& resolve = {});

struct BatchRow {
    SpinDate Evening;  // normalised
    const PreparedTarget* Target = nullptr;
    NightInterval Night;    // JD, -999 when not found
    AccessibilityTimes Times;  // JD, -999 when none (always for an invalid target)
    std::optional<Observability> Reach;  // none for an invalid target
    std::optional<Usability> Usable;     // under the target's limits; none without Reach
    // The Moon at local midnight: its distance from a valid target (degrees) and its
    // illuminated fraction [0, 1].
    std::optional<double> MoonDistance;
    double MoonIlluminated = 0;
};

// Plans `nights` evenings from `first` (processed as the night's computation processes a date;
// each further evening is the day after the previous normalised one). Every valid target is
// plotted, and its usable time found under `limits` with its own columns over them. Rows go to
// onRow evening by evening, in the order of the targets. Returns false when an evening's year
// was refused (its message went to `messages`); no later evening is planned then.
bool PlanBatch(const SpinDate& first, int nights, const RestrictionTableSet& tables,
               const std::vector<PreparedTarget>& targets, MessageBoxes& messages,
               const std::function<void(const BatchRow&)>& onRow,
               const ObservingLimits& limits = {});

// "evening,name,ra,dec,valid,reason,night_start,night_end,main_in,main_out,reverse_in,reverse_out"
// (reason: why a refused target was refused, empty or null when it is valid), the
// observability's columns and the usable ones (targets/reach.h), and last the Moon at local
// midnight: "moon_distance_at_midnight,moon_illuminated" (degrees, empty or null for a refused
// target; the fraction lit, 0 to 1). For local times, the names ending in "_ut" end in "_local".
void WriteBatchHeader(std::ostream& out, const TimeStyle& times = {});
// Writes rows as CSV lines, or with json as JSON objects one to a line with the same fields,
// through one line buffer kept from row to row. Write lists the fields in the header's order;
// a new column is one more field call there and one more name in WriteBatchHeader.
class BatchRowWriter {
public:
    // CSV times in UT hours, or in `times`' format (the window's export); JSON keeps numbers.
    BatchRowWriter(std::ostream& out, bool json, TimeStyle times = {})
        : Out_(out), Json_(json), Times_(std::move(times)),
          Plain_(json || Times_.Effective() == TimeFormat::UtHours)
    {
    }
    void Write(const BatchRow& row);

private:
    void Key(const char* key);                      // the separator, and the key in JSON
    void Text(const char* key, std::string_view text);  // a CSV field or a JSON string
    void OptionalText(const char* key, std::string_view text);  // empty: an empty field or null
    void Bool(const char* key, bool value);
    void Hours(const char* key, double jd);  // UT hours, 2 decimals (or Times_); empty or null
                                             // when not set
    // A number with `decimals` decimals; empty or null when there is none.
    void Number(const char* key, std::optional<double> value, int decimals);

    std::ostream& Out_;
    bool Json_;
    TimeStyle Times_;
    bool Plain_;  // times in UT hours
    std::string Line_;
    std::string Scratch_;
};

// One row through a writer of its own.
void WriteBatchRow(std::ostream& out, const BatchRow& row, bool json,
                   const TimeStyle& times = {});

}  // namespace planning
