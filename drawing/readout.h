// The cursor readout's additions, shown in labels of their own beside the four design labels:
// the hour angle in hours and minutes, and which of the telescope's two reachable regions
// hold the point under the cursor.
#pragma once

#include <string>

#include "drawing/layout.h"
#include "mount/regions.h"

namespace drawing {

inline constexpr const char* HaHoursCaption = "HA [h] =";
inline constexpr const char* RegionCaption = "Region:";

struct ReadoutAdditions {
    std::string HaHoursText = HaHoursCaption;
    std::string RegionText = RegionCaption;
};

// An hour angle in degrees as signed hours and minutes, rounded to the minute: -16.5 gives
// "-1h 06m", 200 gives "13h 20m".
std::string HoursMinutes(double haDegrees);

// "main", "reverse", "both" or "neither"; a region whose outline gives only one boundary at the
// point's declination is named as undetermined.
std::string RegionWords(planning::RegionAnswer main, planning::RegionAnswer reverse);

// For a readout of ReadCursor: the bare captions when the cursor is not over the plot rectangle,
// otherwise "HA [h] = " with the hours of the same hour angle as the degrees label and
// "Region: " with the regions the inside rule puts that point in.
ReadoutAdditions ReadCursorAdditions(const PlotLayout& layout, const CursorReadout& readout,
                                     const RestrictionTableSet& tables);

}  // namespace drawing
