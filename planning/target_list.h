// The list of targets for the batch: CSV lines of name,ra,dec.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace planning {

// The optional columns a header line may name after name,ra,dec; empty where the file has
// no such column or leaves the field empty (the global setting then holds).
struct TargetColumns {
    std::optional<double> MinAltitude;      // min_alt, degrees
    std::optional<double> MaxAirmass;       // max_airmass, at least 1
    std::optional<double> MoonDistance;     // moon_distance, degrees
    std::optional<double> DurationMinutes;  // duration, minutes of observing
    std::optional<int> Priority;            // priority, 1 (most important) to 9
};

struct TargetLine {
    std::string Name, Ra, Dec;   // Ra and Dec as typed into the edits
    std::size_t LineNumber = 0;  // 1-based
    TargetColumns Columns;
};

struct TargetList {
    std::vector<TargetLine> Targets;
    std::vector<std::string> Errors;  // "FILE:LINE: ..." for every line that was skipped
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

// The longest field a target line may have, in bytes: no name or coordinate comes near it.
inline constexpr std::size_t MaxFieldLength = 1000;

// Reads the list from the file's text. Blank lines and lines starting with '#' are skipped, and so
// is a first line that reads name,ra,dec (any case). A line without exactly three fields, or with
// a field longer than MaxFieldLength, is skipped with an error naming `fileName` and the line.
TargetList ReadTargets(std::string_view text, const std::string& fileName);

// A field for a CSV output line, quoted when it holds a comma, a quote or a line end, or starts
// or ends with a blank.
std::string CsvField(std::string_view text);
// The same field appended to `line`.
void AppendCsvField(std::string& line, std::string_view text);

}  // namespace planning
