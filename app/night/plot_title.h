// The title line of an exported plot: the site, the evening and the target.
#pragma once

#include <string>

#include "app/night/session.h"

namespace night {

// "La Silla, ORVEL — evening 2010-05-15 — RA 5 35 17, Dec -5 23 28", the coordinates as the
// edits show them with runs of blanks closed up, or the name the target was given by in their
// place ("... — Canopus"); "no target plotted" in place of the target when the picture shows
// no track.
std::string PlotTitle(const PlannerState& state, bool targetPlotted,
                      const std::string& targetName = {});

}  // namespace night
