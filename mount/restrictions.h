// The telescope's pointing restrictions: the outlines of the regions it reaches in its main and
// reverse mount positions, read from two text files.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace planning {

// Hour angle then declination, in degrees.
struct RestrictionPoint {
    double Ha = 0;
    double Dec = 0;
};

using RestrictionTable = std::vector<RestrictionPoint>;

inline constexpr std::size_t MainTable = 0;
inline constexpr std::size_t ReverseTable = 1;

// Element 0 is MainRestrictions, element 1 ReverseRestrictions.
using RestrictionTableSet = std::array<RestrictionTable, 2>;

inline constexpr const char* MainRestrictionsFile = "orvel_pointingrestrictions_main.dat";
inline constexpr const char* ReverseRestrictionsFile = "orvel_pointingrestrictions_reverse.dat";

// A restriction file is a short list of points; anything larger is refused unread.
inline constexpr std::size_t MaxRestrictionFileSize = std::size_t{1} << 20;  // bytes, 1 MiB

// Reads one file into `table` (appending, with the closing copy of the first point at the end).
// A reverse file's points become (ha - 180, -180 - dec). A number too small for a double reads
// as zero. A point whose hour angle as written lies outside -540..540 or whose declination lies
// outside -270..270 is refused like a bad number:
//   Hour angle outside -540 to 540. (orvel_pointingrestrictions_main.dat, line 2: "1e50")
// Returns the message of the first failure, after which the table keeps the points
// read before it and gets no closing copy. The message is the platform's text ("File not
// found", "Invalid numeric input", "I/O error %d"; "Not a regular file" for a FIFO or device,
// "File too large" above MaxRestrictionFileSize), a full stop, then in brackets the path as
// given, and the line and offending text of a bad number or the system's reason:
//   Invalid numeric input. (orvel_pointingrestrictions_main.dat, line 3: "-100;")
//   I/O error 21. (data: Is a directory)
std::optional<std::string> ReadRestrictionFile(const std::filesystem::path& path, bool reverse,
                                               RestrictionTable& table);

// The same for a file's text held in memory, `fileName` naming it in the message.
std::optional<std::string> ReadRestrictionText(std::string_view text, const std::string& fileName,
                                               bool reverse, RestrictionTable& table);

// A warning naming the file when its outline (as read, closing copy included) encloses no
// area: it has no point, fewer than three distinct points, or all of them on one line.
//   The outline encloses no area; every target counts as never reached. (main.dat: no point)
std::optional<std::string> OutlineWarning(const RestrictionTable& table,
                                          const std::string& fileName);

// Reads the main file, then the reverse file, from `directory` ("" or "." for the working
// folder, whose files are then named without a folder); stops at the first failure and returns
// its message. A file whose outline encloses no area leaves its table empty (its position
// reaches nothing) and adds its OutlineWarning to `warnings`.
std::optional<std::string> LoadRestrictionTables(const std::filesystem::path& directory,
                                                 RestrictionTableSet& tables,
                                                 std::vector<std::string>& warnings);

// The same for a caller that shows no warnings: the first warning is returned as its message.
std::optional<std::string> LoadRestrictionTables(const std::filesystem::path& directory,
                                                 RestrictionTableSet& tables);

}  // namespace planning
