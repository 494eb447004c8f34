// The night sheet: one evening's plan on paper or a second screen, page by page. The first page
// has the title, the night's and the Moon's times, and the overlay chart (every planned target's
// altitude curve, its blocks bold, with the plan's lane); then the plan's table, two lines a
// block, and the unscheduled and refused targets with their reasons. Texts and lines only, in
// black on white except the chart, so that it reads in grey too.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "drawing/canvas.h"
#include "drawing/night_chart.h"
#include "scheduling/plan.h"

namespace drawing {

// One block of the table: its cells under the columns' headings, and a second line of detail
// (its places and its targets-file line) under the name.
struct SheetRow {
    std::vector<std::string> Cells;
    std::string Detail;
};

struct NightSheet {
    std::string Title;                 // "La Silla, ORVEL — night sheet, evening 2026-12-15"
    std::vector<std::string> Header;   // lines under the title
    // The night's times: a heading row then the rows "UT", "local" and "LST", one column per
    // twilight limit crossed, sunset to sunrise.
    std::vector<std::vector<std::string>> Times;
    // The chart's picture without its size (set for the page) or title: the night, the
    // overlay of the planned targets and the lane.
    NightChartPicture Chart;
    std::vector<std::string> Columns;  // the table's headings
    std::vector<SheetRow> Rows;        // one per block, in the plan's order
    std::vector<std::string> Notes;    // after the table: the totals, then one line per target
                                       // left out of the plan or refused, with its reason
};

// The sheet's texts from the plan. `chartData` holds the night (no target of its own) and stays
// the caller's, alive while the sheet is painted; `local` gives the site's UTC offset in seconds
// (empty: local times are left out); `refused` are the list's lines that could not be read
// ("name: reason").
NightSheet MakeNightSheet(const std::string& site, const std::string& evening,
                          const scheduling::PlanInput& input, const scheduling::Plan& plan,
                          const planning::NightChartData& chartData,
                          const std::function<int(double)>& local,
                          const std::vector<std::string>& refused);

// The planned targets' curves over the span from startJd to endJd, each labelled with the
// number of its first block and bold over its blocks; the plan's blocks as a lane.
std::vector<OverlayCurve> PlanOverlay(const scheduling::PlanInput& input,
                                      const scheduling::Plan& plan, double startJd, double endJd);
// Every target of the plan's input over the span, at most `most` of them in list order: the
// planned ones as PlanOverlay draws them, the others thin and without a label.
std::vector<OverlayCurve> ListOverlay(const scheduling::PlanInput& input,
                                      const scheduling::Plan& plan, double startJd, double endJd,
                                      std::size_t most);
std::vector<LaneBlock> PlanLaneOf(const scheduling::PlanInput& input,
                                  const scheduling::Plan& plan);

// A page in the canvas's units (pixels of 1/96 inch on paper) and its margin.
struct SheetPage {
    int Width = 794, Height = 1123;  // A4
    int Margin = 48;
};

// The number of pages the sheet takes at this size, at least one.
int SheetPageCount(Canvas& canvas, const NightSheet& sheet, const SheetPage& page);

// Paints page `index` (from 0) of the sheet.
void PaintSheetPage(Canvas& canvas, const NightSheet& sheet, const SheetPage& page, int index);

}  // namespace drawing
