// The season chart without windows: its range from the command line, its numbers for the
// target, and the chart and its rows written into PNG, SVG and CSV files.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "app/night/options.h"
#include "app/night/session.h"
#include "drawing/season_chart.h"
#include "mount/restrictions.h"
#include "season/season.h"

namespace night {

// --season-from to --season-to; a missing end is that of the semester holding the other end,
// and with neither the range is the semester holding the evening.
planning::SeasonRange SeasonRangeOf(const Options& options, const SpinDate& evening);

// Writes the chart's picture (its Width and Height) into a file; the reason when it cannot.
std::optional<std::string> SaveSeasonPng(const drawing::SeasonChartPicture& picture,
                                         const std::string& file);
std::optional<std::string> SaveSeasonSvg(const drawing::SeasonChartPicture& picture,
                                         const std::string& file);

// The season's outputs the options ask for, for the state's evening and target under the
// options' limits: every file written whole or not at all. The chart's title names the target
// by `targetName` when it was given by name, else by its coordinates. Failures are said on
// `err`; false when any output failed (a refused year, a file that cannot be written).
bool WriteSeasonOutputs(const Options& options, const PlannerState& state,
                        const planning::RestrictionTableSet& tables, std::ostream& err,
                        const std::string& targetName = {});

}  // namespace night
