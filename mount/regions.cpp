/*
 * Looks up an outline's two boundary hour angles at a declination, then tests an hour angle
 * against them modulo a full turn.
 */
#include "mount/regions.h"

#include <cmath>

#include "mount/crossings.h"

namespace planning {

double Mod360(double x)
{
    double r = std::fmod(x, 360.0);
    if (r < 0) r += 360.0;
    // A tiny negative x rounds up to exactly 360 after the addition: that is 0.
    return r >= 360.0 ? 0.0 : r;
}

bool InsideSpan(double ha, double entry, double exit)
{
    // Measuring both from the entry lets a span cross 0: entry 350 and exit 20 give a width of 30,
    // so ha 5 (15) is inside and ha 340 (350) outside.
    return Mod360(ha - entry) <= Mod360(exit - entry);
}

RegionSpan SpanAt(const RestrictionTable& table, double dec)
{
    return {EntryBoundary(table, dec), ExitBoundary(table, dec)};
}

RegionAnswer InsideRegion(const RegionSpan& span, double ha)
{
    if (!span.Entry && !span.Exit) return RegionAnswer::Outside;
    if (!span.Entry || !span.Exit) return RegionAnswer::Undetermined;
    return InsideSpan(ha, *span.Entry, *span.Exit) ? RegionAnswer::Inside : RegionAnswer::Outside;
}

RegionAnswer InsideRegion(const RestrictionTable& table, double ha, double dec)
{
    return InsideRegion(SpanAt(table, dec), ha);
}

}  // namespace planning
