// The list of targets for the batch: CSV lines of name,ra,dec.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mount/limits.h"

namespace planning {

// TargetColumns, the optional columns of a line, is declared with the limits it overrides
// (limits.h).

struct TargetLine {
    std::string Name, Ra, Dec;   // Ra and Dec as typed into the edits
    std::size_t LineNumber = 0;  // 1-based
    TargetColumns Columns;
};

struct TargetList {
    std::vector<TargetLine> Targets;
    std::vector<std::string> Errors;  // "FILE:LINE: ..." for every line that was skipped
    // "FILE:LINE: ..." for what was read but left out without skipping a line: each column of
    // the header that the planner does not know.
    std::vector<std::string> Warnings;
};

// The fields of one CSV line: separated by commas, blanks around a field dropped, a field in
// double quotes taken as it stands with "" for a quote. Empty for an unterminated quote or text
// after a closing quote.
std::optional<std::vector<std::string>> SplitCsvLine(std::string_view line);

// A targets file larger than this is refused unread (bytes).
inline constexpr std::size_t MaxTargetsFileSize = std::size_t{64} << 20;

// The whole targets file, or the message naming it and why it cannot be read (missing, a
// folder, a FIFO or device, larger than MaxTargetsFileSize, a read error):
//   list.csv: cannot read the targets file: No such file or directory
struct TargetsFileText {
    std::optional<std::string> Text;
    std::string Error;
};
TargetsFileText ReadTargetsFile(const std::string& fileName);

// The longest field a target line may have, in characters (UTF-8): no name or coordinate comes
// near it.
inline constexpr std::size_t MaxFieldLength = 1000;

// Reads the list from the file's text (a leading UTF-8 byte order mark is dropped; lines may end
// in CRLF). Blank lines and lines starting with '#' are skipped, and so is a first line that
// starts name,ra,dec (any case): the header. The header may name further columns
// (min_alt, max_airmass, moon_distance, duration, priority; the run's total_minutes,
// min_block_minutes, max_per_night_minutes; a periodic event's epoch, period, event_minutes,
// baseline_minutes, epoch_sigma_minutes, period_sigma_minutes; a fixed window's not_before and
// not_after, in any order and any case); each line's values there fill its Columns, an empty one
// staying empty, and the columns must agree with each other (ColumnsConflict).
// A column the planner does not know gives one warning and is ignored; a column named twice
// refuses the whole file (one error naming it, no target). A line without exactly
// three fields (with such a header: three up to the header's number), with a field longer than
// MaxFieldLength or holding a NUL, or with a value out of its column's range (value_ranges.h),
// is skipped with an error naming
// `fileName`, the line and, for a value, the column.
TargetList ReadTargets(std::string_view text, const std::string& fileName);

// Why a line's columns cannot hold together, one sentence; empty when they can: a fixed window
// whose not_after is not after its not_before, an epoch without a period or a period without an
// epoch, a shortest block longer than the total time wanted.
std::string ColumnsConflict(const TargetColumns& columns);

// A field for a CSV output line, quoted when it holds a comma, a quote or a line end, or starts
// or ends with a blank.
std::string CsvField(std::string_view text);
// The same field appended to `line`.
void AppendCsvField(std::string& line, std::string_view text);

}  // namespace planning
