// What several benchmarks share: the shipped restriction files, read from the repository's data
// folder whatever the working folder.
#pragma once

#include <cstdlib>
#include <filesystem>

#include "mount/restrictions.h"

namespace bench {

inline std::filesystem::path DataFolder() { return ORVEL_DATA_DIR; }

// The shipped outlines; a benchmark without them measures nothing, so it stops.
inline planning::RestrictionTableSet ShippedTables()
{
    planning::RestrictionTableSet tables;
    if (planning::LoadRestrictionTables(DataFolder(), tables)) std::abort();
    return tables;
}

}  // namespace bench
