// The plan's input for a list over one night, shared by orvel_night --plan and the planner's
// window, so that both plan the same list of the same evening alike.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "targets/batch.h"
#include "mount/limits.h"
#include "evening/night.h"
#include "mount/restrictions.h"
#include "targets/target_list.h"
#include "scheduling/plan.h"

namespace scheduling {

// The plan's input for the accepted targets of a list over a night (tonightJd: local midnight,
// for the place of date): each target's windows are its usable intervals under `limits` with
// its own columns over them (without limits: its reachable intervals), its duration and
// priority its columns or the defaults; separations use the J2000 places. The plan starts at
// the night's start. `accepted` gets, for each plan target, its index in `targets`. A target
// given again (the same name and coordinates as an accepted one) is planned once: it is left
// out, and `repeats` gets a warning naming both lines.
PlanInput PlanInputFor(const std::vector<planning::PreparedTarget>& targets, double tonightJd,
                       const planning::NightInterval& night,
                       const planning::RestrictionTableSet& tables,
                       const PlanParameters& parameters,
                       std::vector<std::size_t>* accepted = nullptr,
                       const planning::ObservingLimits& limits = {},
                       std::vector<std::string>* repeats = nullptr);

// A target's fixed times over the night [nightStartJd, nightEndJd]. A fixed window
// (not_before, not_after) clips its usable windows; when that leaves none of the ones it had,
// it is refused as OutsideFixedWindow. A periodic target (an epoch or a period) is pinned at
// one of its events: of the events whose blocks lie wholly inside the night, the first whose
// block one position reaches whole, else (with `allowFlipInEvent`) the first reached with a
// flip inside (PinEvent). Its duration becomes the block's length. Without such an event it is
// refused: EventElementsRefused, NoEventInNight, or the first event's EventNeedsFlip or
// EventNotUsable. A refused target keeps no window.
void ApplyFixedTimes(PlanTarget& target, const struct planning::TargetColumns& columns,
                     double nightStartJd, double nightEndJd, bool allowFlipInEvent);

// What a repeated row is told in the window's plan column.
inline constexpr const char* RepeatReason = "repeats an earlier row; planned once";

// The instant of the night at a UT time of day (seconds): the one within half a day of the
// night's middle.
double NightInstantAt(const planning::NightInterval& night, int utSeconds);

}  // namespace scheduling
