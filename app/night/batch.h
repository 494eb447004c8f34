// The batch: every target of a list on each of several consecutive evenings, with the night
// and the four accessibility times the windows would show, as CSV or JSON lines.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/night/options.h"
#include "app/night/targets_csv.h"
#include "planning/messages.h"
#include "planning/night.h"
#include "planning/target_entry.h"
#include "planning/restrictions.h"
#include "planning/crossings.h"
#include "planning/observability.h"

namespace night {

// A target of the list with its entry processed as the target timer processes the edits.
struct PreparedTarget {
    std::string Name;
    planning::TargetEntry Entry;
    std::string RaText, DecText;  // the edits' texts after processing
    std::string Reason;           // why it was refused ("RA ...; Dec ..."), empty when valid
};
std::vector<PreparedTarget> PrepareTargets(const std::vector<TargetLine>& lines);

struct BatchRow {
    SpinDate Evening;  // normalised
    const PreparedTarget* Target = nullptr;
    planning::NightInterval Night;    // JD, -999 when not found
    planning::AccessibilityTimes Times;  // JD, -999 when none (always for an invalid target)
    std::optional<planning::Observability> Reach;  // none for an invalid target
};

// Plans `nights` evenings from `first` (processed as the night's computation processes a date;
// each further evening is the day after the previous normalised one). Every valid target is
// plotted. Rows go to onRow evening by evening, in the order of the targets. Returns false
// when an evening's year was refused (its message went to `messages`); no later evening is
// planned then.
bool PlanBatch(const SpinDate& first, int nights, const planning::RestrictionTableSet& tables,
               const std::vector<PreparedTarget>& targets, planning::MessageBoxes& messages,
               const std::function<void(const BatchRow&)>& onRow);

// "evening,name,ra,dec,valid,reason,night_start,night_end,main_in,main_out,reverse_in,reverse_out"
// (reason: why a refused target was refused, empty or null when it is valid) and the
// observability's columns (app/night/reach.h)
void WriteBatchHeader(std::ostream& out);
// One CSV line, or with json one JSON object on a line with the same fields.
void WriteBatchRow(std::ostream& out, const BatchRow& row, bool json);

}  // namespace night
