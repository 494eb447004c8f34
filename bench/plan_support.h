// Set-up shared by the plan's benchmark and the optimum tool: a plan's input at the site.
#pragma once

#include "astro/horizon.h"
#include "evening/night.h"
#include "scheduling/plan.h"

namespace bench {

// The input of a plan over the nautical night of tonightJd at La Silla, without targets yet.
inline scheduling::PlanInput EmptyPlanInput(double tonightJd)
{
    const planning::NightInterval night =
        planning::FindNauticalNight(tonightJd, astro::SiteLongitudeWest, astro::SiteLatitude);
    scheduling::PlanInput input;
    input.NightStartJd = input.PlanStartJd = night.NightStartJd;
    input.NightEndJd = night.NightEndJd;
    input.Latitude = astro::SiteLatitude;
    return input;
}

}  // namespace bench
