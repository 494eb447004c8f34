// The target as one night sees it. Coordinates are typed and kept for J2000; the night's hour
// angles, crossings, altitudes and charts need the place of date. Every TargetNight built from
// an accepted entry comes from here, so that no computation of the night can take the J2000
// place by mistake.
#pragma once

#include "astro/place_of_date.h"
#include "mount/crossings.h"
#include "evening/night.h"
#include "targets/target_entry.h"

namespace planning {

// The night's target: a J2000 right ascension and declination (degrees) turned to the true
// equator and equinox of tonightJd (the JD of local midnight; the change over one night is far
// below a second of time), with the nautical night and the site's longitude (degrees west).
// The JD is used as given: the planner makes no time-scale correction anywhere. Aberration and
// proper motion are left out. A J2000 place that is not finite stays as it is (nothing plots it).
TargetNight TargetNightFor(double raJ2000, double decJ2000, double tonightJd,
                           const NightInterval& night, double longitudeWest);

// The same with the night's frame of date computed once for many targets (the frame of
// tonightJd): the same bits.
TargetNight TargetNightFor(const TargetEntry& entry, const astro::FrameOfDate& frame,
                           const NightInterval& night, double longitudeWest);

// The same for a processed entry (its TargetRa and TargetDec, valid or not).
TargetNight TargetNightFor(const TargetEntry& entry, double tonightJd, const NightInterval& night,
                           double longitudeWest);

}  // namespace planning
