// Whether an hour angle lies inside a mount position's reachable region at a declination: on
// the span from the entry boundary westward (increasing hour angle) to the exit boundary.
#pragma once

#include <optional>

#include "mount/restrictions.h"

namespace planning {

// The answer for one region at one declination.
enum class RegionAnswer {
    Inside,
    Outside,       // including a declination the outline does not reach
    Undetermined,  // the outline has only one of the two boundaries at that declination
};

// x reduced to [0, 360) degrees.
double Mod360(double x);

// Inside the span from entry to exit (degrees, any values): (ha - entry) mod 360 is at most
// (exit - entry) mod 360. Both boundaries themselves count as inside.
bool InsideSpan(double ha, double entry, double exit);

// The two boundaries of a table's region at a declination, as the four labels look them up.
struct RegionSpan {
    std::optional<double> Entry, Exit;  // hour angles in degrees
};
RegionSpan SpanAt(const RestrictionTable& table, double dec);

// Where hour angle ha (degrees) stands against the span at its declination.
RegionAnswer InsideRegion(const RegionSpan& span, double ha);
RegionAnswer InsideRegion(const RestrictionTable& table, double ha, double dec);

}  // namespace planning
