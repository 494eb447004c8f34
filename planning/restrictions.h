// The telescope's pointing restrictions: the outlines of the regions it reaches in its main and
// reverse mount positions, read from two text files.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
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

// Reads one file into `table` (appending, with the closing copy of the first point at the end).
// A reverse file's points become (ha - 180, -180 - dec). Returns the error message ("File not
// found", "Invalid numeric input", "I/O error %d") of the first failure, after which the table
// keeps the points read before it and gets no closing copy.
std::optional<std::string> ReadRestrictionFile(const std::filesystem::path& path, bool reverse,
                                               RestrictionTable& table);

// Reads the main file, then the reverse file, from `directory`; stops at the first failure and
// returns its message.
std::optional<std::string> LoadRestrictionTables(const std::filesystem::path& directory,
                                                 RestrictionTableSet& tables);

}  // namespace planning
