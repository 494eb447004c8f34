/*
 * Turns a cursor position on the plot into two label texts. ReadCursorAdditions converts the
 * position to degrees once, passes the hour angle to HoursMinutes and tests the same point against
 * both outlines for RegionWords. Nothing is kept between calls.
 */
#include "drawing/readout.h"

#include <cmath>

#include "text/format.h"

namespace drawing {

using planning::RegionAnswer;

namespace {

constexpr double MinutesPerDegree = 4;  // of hour angle
constexpr int MinutesPerHour = 60;

}  // namespace

std::string HoursMinutes(double haDegrees)
{
    // The whole angle is rounded to minutes before it is split, so the minutes cannot come out as
    // 60: 14.99 degrees is 59.96 minutes, rounds to 60 and reads "1h 00m".
    const int minutes = Nearest(std::fabs(haDegrees) * MinutesPerDegree);
    // The sign is chosen after rounding: -0.1 degrees is 0.4 minutes and reads "0h 00m", without a
    // minus.
    const char* sign = haDegrees < 0 && minutes > 0 ? "-" : "";
    return planning::Format("%s%dh %02dm", sign, minutes / MinutesPerHour,
                            minutes % MinutesPerHour);
}

std::string RegionWords(RegionAnswer main, RegionAnswer reverse)
{
    const bool mainKnown = main != RegionAnswer::Undetermined;
    const bool reverseKnown = reverse != RegionAnswer::Undetermined;
    if (!mainKnown && !reverseKnown) return "undetermined";
    if (!mainKnown || !reverseKnown) {
        // Only the known region is judged here: outside main with reverse undetermined gives "not
        // main (reverse undetermined)".
        const bool knownInside = (mainKnown ? main : reverse) == RegionAnswer::Inside;
        const std::string known = mainKnown ? "main" : "reverse";
        const std::string unknown = mainKnown ? "reverse" : "main";
        return (knownInside ? known : "not " + known) + " (" + unknown + " undetermined)";
    }
    const bool inMain = main == RegionAnswer::Inside;
    const bool inReverse = reverse == RegionAnswer::Inside;
    if (inMain && inReverse) return "both";
    if (inMain) return "main";
    if (inReverse) return "reverse";
    return "neither";
}

ReadoutAdditions ReadCursorAdditions(const PlotLayout& layout, const CursorReadout& readout,
                                     const RestrictionTableSet& tables)
{
    ReadoutAdditions additions;
    if (!readout.Inside) return additions;
    // The same point as the design labels read: half a pixel left of the column.
    const double ha = layout.XToHa(readout.CursorX - 0.5);
    const double dec = layout.YToDec(readout.CursorY);
    additions.HaHoursText = std::string(HaHoursCaption) + " " + HoursMinutes(ha);
    additions.RegionText =
        std::string(RegionCaption) + " " +
        RegionWords(planning::InsideRegion(tables[MainTable], ha, dec),
                    planning::InsideRegion(tables[ReverseTable], ha, dec));
    return additions;
}

}  // namespace drawing
