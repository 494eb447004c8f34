// The night chart without windows: its numbers for a planned evening, its title line, and the
// chart painted into PNG and SVG files exactly as the main window paints it.
#pragma once

#include <optional>
#include <string>

#include "app/night/session.h"
#include "drawing/night_chart.h"
#include "mount/night_chart.h"
#include "evening/startup.h"

namespace night {

// The chart's numbers as the main window computes them: the night's sky, the Moon's distance
// from a valid target and, when the target is plotted, its curve by the regions that reach it.
planning::NightChartData ChartDataFor(const PlannerState& state,
                                      const planning::RestrictionTableSet& tables);

// "Observatory La Silla, ORVEL - evening 2010-05-15 - target 5 35 17, -5 23 28"; with the name
// the target was given by in place of its coordinates: "... - target Canopus".
std::string ChartTitle(const PlannerState& state, const std::string& targetName = {});

// Sets the chart's title: with the target's name where the title then fits the chart's width,
// else with its coordinates (the smallest chart is measured for those).
void SetChartTitle(drawing::NightChartPicture& picture, const PlannerState& state,
                   const std::string& targetName);

// The smallest chart file on which the title, the Moon's caption and the legend fit whole, in
// the files' font, for the longest title the tool writes (a target at 23 59 59, -88 59 59).
drawing::ChartSize SmallestChartSize();

// Writes the chart's picture (its Width and Height) into a file; the reason when it cannot.
std::optional<std::string> SaveChartPng(const drawing::NightChartPicture& picture,
                                        const std::string& file);
std::optional<std::string> SaveChartSvg(const drawing::NightChartPicture& picture,
                                        const std::string& file);

}  // namespace night
