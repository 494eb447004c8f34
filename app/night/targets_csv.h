// The list of targets for the batch: CSV lines of name,ra,dec.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace night {

struct TargetLine {
    std::string Name, Ra, Dec;   // Ra and Dec as typed into the edits
    std::size_t LineNumber = 0;  // 1-based
};

struct TargetList {
    std::vector<TargetLine> Targets;
    std::vector<std::string> Errors;  // "FILE:LINE: ..." for every line that was skipped
};

// The fields of one CSV line: separated by commas, blanks around a field dropped, a field in
// double quotes taken as it stands with "" for a quote. Empty for an unterminated quote or text
// after a closing quote.
std::optional<std::vector<std::string>> SplitCsvLine(std::string_view line);

// The whole file, or empty when it cannot be read (missing, a folder, a read error).
std::optional<std::string> ReadWholeFile(const std::string& fileName);

// The longest field a target line may have, in bytes: no name or coordinate comes near it.
inline constexpr std::size_t MaxFieldLength = 1000;

// Reads the list from the file's text. Blank lines and lines starting with '#' are skipped, and so
// is a first line that reads name,ra,dec (any case). A line without exactly three fields, or with
// a field longer than MaxFieldLength, is skipped with an error naming `fileName` and the line.
TargetList ReadTargets(std::string_view text, const std::string& fileName);

// A field for a CSV output line, quoted when it holds a comma, a quote or a line end, or starts
// or ends with a blank.
std::string CsvField(std::string_view text);

}  // namespace night
