// What several benchmarks share: the shipped restriction files, read from the repository's data
// folder whatever the working folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "mount/restrictions.h"

namespace bench {

inline std::filesystem::path DataFolder() { return ORVEL_DATA_DIR; }

// Writes a targets file of n lines "name,h m s,d m s" spread over the sky the site sees, the
// same list for the same n.
inline void WriteSpreadTargets(const std::filesystem::path& path, int n)
{
    std::mt19937 random(n);
    std::uniform_int_distribution<int> hours(0, 23), sixty(0, 59), degrees(-88, 60);
    std::ofstream out(path);
    out << "name,ra,dec\n";
    for (int i = 0; i < n; ++i)
        out << "target " << i << ',' << hours(random) << ' ' << sixty(random) << ' '
            << sixty(random) << ',' << degrees(random) << ' ' << sixty(random) << ' '
            << sixty(random) << '\n';
    if (!out.flush()) std::abort();
}

// The shipped outlines; a benchmark without them measures nothing, so it stops.
inline planning::RestrictionTableSet ShippedTables()
{
    planning::RestrictionTableSet tables;
    if (planning::LoadRestrictionTables(DataFolder(), tables)) std::abort();
    return tables;
}

}  // namespace bench
