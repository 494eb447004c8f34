/*
 * Builds a printable sheet for one night and lays it out in pages on a canvas. MakeNightSheet
 * turns a plan and the night's chart data into texts, table rows and a chart picture; after that
 * SheetPageCount and PaintSheetPage need only the sheet and a page size. Both run the same walk,
 * WalkSheet, which goes through the whole sheet each time and draws on at most one page, so
 * counted and painted pages agree as long as the canvas measures text alike. The overlay and lane
 * builders number blocks by their place in the plan, from 1, which ties the chart's labels to the
 * table's first column.
 */
#include "drawing/night_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "drawing/chart_parts.h"
#include "drawing/offset_canvas.h"
#include "evening/night.h"
#include "evening/time_format.h"
#include "astro/caltime.h"
#include "mount/night_chart.h"
#include "scheduling/plan_report.h"
#include "text/format.h"

namespace drawing {

namespace {

using planning::Format;

constexpr Color Paper{255, 255, 255};
constexpr Color StripeShade{236, 236, 236};  // every other block of the table
constexpr Color RuleColor{0, 0, 0};
constexpr double MjdOffset = 2400000.5;      // JD - MJD, days
// Included in each column's width. Texts are fitted to the width less half of it, so a narrowed
// column still keeps 5 pixels clear of the next one.
constexpr int ColumnGap = 10;                // pixels between the table's columns
constexpr int ChartMinimumHeight = 240;
constexpr int ChartMaximumHeight = 420;

std::string Ut(double jd) { return ClockText(planning::UtHoursOfJd(jd)); }

// The offset is asked for at the instant itself, so a clock change during the night shows in the
// times after it. ClockText wraps the sum: 1.5 h UT with an offset of -10800 s gives -1.5 h, shown
// as 22:30. Without a zone the result is "-".
std::string Local(double jd, const std::function<int(double)>& local)
{
    return local ? ClockText(planning::UtHoursOfJd(jd) + local(jd) / 3600.0) : std::string("-");
}

std::string Lst(double jd, double longitudeWest)
{
    return ClockText(astro::LocalSiderealTime(jd - MjdOffset, longitudeWest));
}

// "UTC-03:00" for an offset in seconds.
std::string ZoneText(int seconds)
{
    // The sign is taken from the seconds, not from the hours, so that -1800 gives "UTC-00:30".
    // Seconds beyond a whole minute are dropped.
    const int minutes = std::abs(seconds) / 60;
    return Format("UTC%c%02d:%02d", seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

// The text cut at a character and ended with an ellipsis until it fits the width; the whole
// text when it fits, nothing when not even its first character does.
std::string Fitted(Canvas& canvas, const std::string& text, int width)
{
    if (canvas.TextWidth(text) <= width) return text;
    // Byte offsets just past each character. A UTF-8 continuation byte has the top bits 10, so an
    // offset pointing at one lies inside a character and is passed over: "Café" has 5 bytes and
    // the ends 1, 2, 3 and 5.
    std::vector<std::size_t> ends;
    for (std::size_t at = 1; at <= text.size(); ++at)
        if (at == text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80)
            ends.push_back(at);
    // Tries the longest cut first. The last end is the whole text, already found too wide, so
    // "Café" starts with "Caf" and its ellipsis. With one character or none the loop does not run.
    for (std::size_t n = ends.size(); n-- > 1;) {
        const std::string cut = text.substr(0, ends[n - 1]) + "\u2026";
        if (canvas.TextWidth(cut) <= width) return cut;
    }
    return {};
}

// Column lefts of a table of texts (headings first) within `width`; a column wider than its
// share is narrowed, the widest first, and its texts are fitted into it.
std::vector<int> ColumnWidths(Canvas& canvas, const std::vector<std::vector<std::string>>& rows,
                              int width)
{
    std::vector<int> widths;
    for (const std::vector<std::string>& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c) {
            // Rows may differ in length; the list grows to the longest row, and a shorter row
            // leaves the later columns as they are.
            if (widths.size() <= c) widths.resize(c + 1, 0);
            widths[c] = std::max(widths[c], canvas.TextWidth(row[c]) + ColumnGap);
        }
    int total = 0;
    for (int w : widths) total += w;
    // Takes the excess from the widest column, at most half of it per pass, then looks for the
    // widest again. Widths 400, 100, 100 in 500 pixels lose 100 in one pass and become 300, 100,
    // 100; in 300 pixels the first column is halved to 200 and then to 100.
    while (total > width && !widths.empty()) {
        auto widest = std::max_element(widths.begin(), widths.end());
        const int cut = std::min(total - width, *widest / 2);
        // A column of 0 or 1 pixel cannot be halved. When even the widest is that narrow, the loop
        // has to stop here or it would run forever.
        if (cut <= 0) break;
        *widest -= cut;
        total -= cut;
    }
    return widths;
}

// The layout walk: lays the sheet out page by page and paints the page `paint` (none when it
// is negative) as it passes it; returns the number of pages.
int WalkSheet(Canvas& canvas, const NightSheet& sheet, const SheetPage& page, int paint)
{
    const int textHeight = canvas.TextHeight("M");
    const int left = page.Margin, right = page.Width - page.Margin;
    const int top = page.Margin, bottom = page.Height - page.Margin;
    const int width = right - left;
    // A table row has two lines of text, the cells and the detail below them, with 4 pixels to
    // spare.
    const int rowHeight = 2 * textHeight + 4;

    // The headings are measured together with all the rows, so columns keep the same widths on
    // each page. Details are left out, as they run across the columns.
    std::vector<std::vector<std::string>> cells{sheet.Columns};
    for (const SheetRow& row : sheet.Rows) cells.push_back(row.Cells);
    const std::vector<int> columns = ColumnWidths(canvas, cells, width);
    // The detail line starts under the second column, which leaves the first column's number
    // standing alone at the left.
    const int detailLeft = columns.size() > 1 ? left + columns[0] : left;

    int index = 0;
    bool painting = paint == 0;
    int y = top;
    auto text = [&](int x, int at, const std::string& t, int room) {
        if (painting) canvas.TextOut(x, at, Fitted(canvas, t, room));
    };
    auto begin = [&]() {
        if (!painting) return;
        // Runs once at the start of the painted page. Text boxes are made transparent so that a
        // text's background does not cover the stripe below it.
        canvas.SetBrushColor(Paper);
        canvas.FillRect(0, 0, page.Width, page.Height);
        canvas.SetTextBoxOpaque(false);
    };
    auto newPage = [&]() {
        // Here painting still refers to the page being left, so the canvas gets its opaque text
        // boxes back before the index moves on. Past the painted page the walk goes on silently to
        // count the rest.
        if (painting) canvas.SetTextBoxOpaque(true);
        ++index;
        painting = index == paint;
        begin();
        y = top;
        text(left, y, sheet.Title + " (continued)", width);
        y += textHeight + 8;
    };
    auto heading = [&]() {
        int x = left;
        for (std::size_t c = 0; c < sheet.Columns.size() && c < columns.size(); ++c) {
            text(x, y, sheet.Columns[c], columns[c] - ColumnGap / 2);
            x += columns[c];
        }
        // The steps here add up to textHeight + 5, the same height that the check before the table
        // reserves for the heading.
        y += textHeight + 2;
        if (painting) {
            SetPen(canvas, RuleColor, 1, PenStyle::Solid);
            canvas.MoveTo(left, y);
            canvas.LineTo(right, y);
        }
        y += 3;
    };

    begin();
    text(left, y, sheet.Title, width);
    y += textHeight + 8;
    for (const std::string& line : sheet.Header) {
        text(left, y, line, width);
        y += textHeight + 2;
    }
    if (!sheet.Times.empty()) {
        y += 4;
        const std::vector<int> timeColumns = ColumnWidths(canvas, sheet.Times, width);
        for (const std::vector<std::string>& row : sheet.Times) {
            int x = left;
            for (std::size_t c = 0; c < row.size() && c < timeColumns.size(); ++c) {
                text(x, y, row[c], timeColumns[c] - ColumnGap / 2);
                x += timeColumns[c];
            }
            y += textHeight + 2;
        }
    }
    y += 8;
    if (sheet.Chart.Data) {
        // A copy, since the sheet is const and the size depends on the page. The title goes
        // because the sheet prints its own.
        NightChartPicture chart = sheet.Chart;
        chart.Width = width;
        // Half of the height left on the page, within the limits: 900 pixels left give 450, cut to
        // 420.
        chart.Height = std::clamp((bottom - y) / 2, ChartMinimumHeight, ChartMaximumHeight);
        chart.Title.clear();
        if (painting) {
            canvas.SetTextBoxOpaque(true);
            // The chart paints from its own origin, and this canvas shifts it to its place on the
            // page. The chart gets opaque text boxes, and the sheet's transparent ones are set
            // again after it.
            OffsetCanvas onPage(canvas, left, y);
            PaintNightChart(onPage, chart);
            canvas.SetTextBoxOpaque(false);
            SetPen(canvas, RuleColor, 1, PenStyle::Solid);
            canvas.MoveTo(left, y);
            canvas.LineTo(right - 1, y);
            canvas.LineTo(right - 1, y + chart.Height - 1);
            canvas.LineTo(left, y + chart.Height - 1);
            canvas.LineTo(left, y);
        }
        y += chart.Height + 12;
    }

    if (!sheet.Rows.empty()) {
        // The heading moves to a new page together with the first row, so it does not stand alone
        // at the foot of a page.
        if (y + textHeight + 5 + rowHeight > bottom) newPage();
        heading();
        for (std::size_t r = 0; r < sheet.Rows.size(); ++r) {
            if (y + rowHeight > bottom) {
                newPage();
                heading();
            }
            const SheetRow& row = sheet.Rows[r];
            // Stripes follow the row's index in the table, not its place on the page, so the
            // alternation carries on over a page break. The shade must be filled before the texts
            // are drawn on it.
            if (painting && r % 2 == 1) {
                canvas.SetBrushColor(StripeShade);
                canvas.FillRect(left, y - 1, right, y + rowHeight - 1);
            }
            int x = left;
            for (std::size_t c = 0; c < row.Cells.size() && c < columns.size(); ++c) {
                text(x, y, row.Cells[c], columns[c] - ColumnGap / 2);
                x += columns[c];
            }
            text(detailLeft, y + textHeight, row.Detail, right - detailLeft);
            y += rowHeight;
        }
        y += 6;
    }
    for (const std::string& note : sheet.Notes) {
        if (y + textHeight > bottom) newPage();
        text(left, y, note, width);
        y += textHeight + 2;
    }
    // Needed when the painted page is the last one, since no newPage call follows to restore the
    // text boxes.
    if (painting) canvas.SetTextBoxOpaque(true);
    return index + 1;
}

}  // namespace

// One curve per planned target, in the order in which targets first appear in the plan. A target
// with several blocks keeps the number of its first: blocks of targets 2, 0, 2 give curve "1" with
// two blocks and curve "2" with one.
std::vector<OverlayCurve> PlanOverlay(const scheduling::PlanInput& input,
                                      const scheduling::Plan& plan, double startJd, double endJd)
{
    std::vector<OverlayCurve> curves;
    // Index of each target's curve; SIZE_MAX marks a target that has none yet.
    std::vector<std::size_t> curveOf(input.Targets.size(), SIZE_MAX);
    for (std::size_t k = 0; k < plan.Blocks.size(); ++k) {
        const scheduling::PlanBlock& block = plan.Blocks[k];
        if (block.Target >= input.Targets.size()) continue;
        if (curveOf[block.Target] == SIZE_MAX) {
            curveOf[block.Target] = curves.size();
            curves.push_back({std::to_string(k + 1),
                              planning::TargetCurve(input.Targets[block.Target].Night, startJd,
                                                    endJd, input.Latitude),
                              {}});
        }
        curves[curveOf[block.Target]].Blocks.push_back(
            {block.StartJd, block.EndJd, block.Position});
    }
    return curves;
}

// Here curve i belongs to target i, for the first `most` targets of the list, planned or not. A
// target without a block keeps an empty label and no blocks, and blocks of targets beyond the
// limit are passed over.
std::vector<OverlayCurve> ListOverlay(const scheduling::PlanInput& input,
                                      const scheduling::Plan& plan, double startJd, double endJd,
                                      std::size_t most)
{
    std::vector<OverlayCurve> curves(std::min(most, input.Targets.size()));
    for (std::size_t i = 0; i < curves.size(); ++i)
        curves[i].Points =
            planning::TargetCurve(input.Targets[i].Night, startJd, endJd, input.Latitude);
    for (std::size_t k = 0; k < plan.Blocks.size(); ++k) {
        const scheduling::PlanBlock& block = plan.Blocks[k];
        if (block.Target >= curves.size()) continue;
        OverlayCurve& curve = curves[block.Target];
        if (curve.Label.empty()) curve.Label = std::to_string(k + 1);
        curve.Blocks.push_back({block.StartJd, block.EndJd, block.Position});
    }
    return curves;
}

// Keeps an entry for each block, with an empty name when its target index is outside the list.
// Dropping one would shift the numbers that the chart counts along the lane.
std::vector<LaneBlock> PlanLaneOf(const scheduling::PlanInput& input, const scheduling::Plan& plan)
{
    std::vector<LaneBlock> lane;
    for (const scheduling::PlanBlock& block : plan.Blocks)
        lane.push_back({block.StartJd, block.EndJd, block.Position,
                        block.Target < input.Targets.size() ? input.Targets[block.Target].Name
                                                            : std::string(),
                        block.Flip, block.Pinned, block.FlipJd, block.EndPosition});
    return lane;
}

// The sheet's chart keeps a pointer to chartData, so that object must outlive the sheet and stay
// unchanged while pages are painted. The offset function is copied and may be empty, which turns
// local times into "-".
NightSheet MakeNightSheet(const std::string& site, const std::string& evening,
                          const scheduling::PlanInput& input, const scheduling::Plan& plan,
                          const planning::NightChartData& chartData,
                          const std::function<int(double)>& local,
                          const std::vector<std::string>& refused)
{
    NightSheet sheet;
    const planning::NightSky& sky = chartData.Sky;
    sheet.Title = site + " \u2014 night sheet, evening " + evening;
    // The zone is named by its offset at mid-night, while each local time uses the offset at its
    // own instant.
    const double middle = 0.5 * (input.NightStartJd + input.NightEndJd);
    sheet.Header.push_back(
        "Night for the plan (nautical): " + Ut(input.NightStartJd) + " to " +
        Ut(input.NightEndJd) + " UT, " + Local(input.NightStartJd, local) + " to " +
        Local(input.NightEndJd, local) + " local" +
        (local ? " (" + ZoneText(local(middle)) + ")" : std::string(", zone not known")) +
        ", LST " + Lst(input.NightStartJd, sky.LongitudeWest) + " to " +
        Lst(input.NightEndJd, sky.LongitudeWest));
    sheet.Header.push_back(MoonCaption(chartData));
    const scheduling::PlanParameters& p = input.Parameters;
    // The plan cannot start before the night does, so the later of the two instants is shown.
    const double start = std::max(input.PlanStartJd, input.NightStartJd);
    sheet.Header.push_back(
        "Plan from " + Ut(start) + " UT: flip " + Format("%g", p.FlipMinutes) + " min, slew " +
        Format("%g", p.SlewDegPerS) + " deg/s, overhead " + Format("%g", p.OverheadMinutes) +
        " min, duration " + Format("%g", p.DefaultDurationMinutes) + " min, placement " +
        (p.Placement == scheduling::PlanPlacement::Earliest ? "earliest" : "best airmass"));

    // Twilight: the evening's crossings of 0, -6, -12 and -18 degrees, then the morning's.
    sheet.Times.push_back({"", "sunset", "-6\u00b0", "-12\u00b0", "-18\u00b0", "-18\u00b0",
                           "-12\u00b0", "-6\u00b0", "sunrise"});
    // Evening crossings are read forwards and morning ones backwards, which puts the eight times
    // in the order of the night and under the headings above. A crossing that does not happen is
    // empty and prints as "-".
    std::vector<std::optional<double>> crossings;
    for (const planning::LimitCrossings& c : sky.Sun.Crossings) crossings.push_back(c.Evening);
    for (auto c = sky.Sun.Crossings.rbegin(); c != sky.Sun.Crossings.rend(); ++c)
        crossings.push_back(c->Morning);
    for (const char* clock : {"UT", "local", "LST"}) {
        std::vector<std::string> row{clock};
        for (const std::optional<double>& jd : crossings)
            row.push_back(!jd                             ? "-"
                          : std::string(clock) == "UT"    ? Ut(*jd)
                          : std::string(clock) == "local" ? Local(*jd, local)
                                                          : Lst(*jd, sky.LongitudeWest));
        sheet.Times.push_back(row);
    }

    sheet.Chart.Data = &chartData;
    sheet.Chart.UtcOffsetSeconds = local;
    sheet.Chart.Lane = PlanLaneOf(input, plan);
    sheet.Chart.Overlay = PlanOverlay(input, plan, sky.Sun.SpanStartJd, sky.Sun.SpanEndJd);

    // The cells of each row below must follow this order, since they are matched to the headings
    // by position alone.
    sheet.Columns = {"#", "Target", "Position", "UT", "Local", "Altitude s/m/e",
                     "Airmass s/m/e", "Before", "Flip"};
    auto airmass = [](const std::optional<double>& a) {
        return a ? Format("%.2f", *a) : std::string("-");
    };
    for (std::size_t k = 0; k < plan.Blocks.size(); ++k) {
        const scheduling::PlanBlock& b = plan.Blocks[k];
        // A skipped block still uses up its number, so the table's numbers keep matching the lane
        // and the curves.
        if (b.Target >= input.Targets.size()) continue;
        const scheduling::PlanTarget& t = input.Targets[b.Target];
        SheetRow row;
        row.Cells = {std::to_string(k + 1),
                     t.Name,
                     scheduling::PositionText(b.Position),
                     Ut(b.StartJd) + "-" + Ut(b.EndJd),
                     local ? Local(b.StartJd, local) + "-" + Local(b.EndJd, local) : "-",
                     Format("%.0f/%.0f/%.0f\u00b0", b.StartAltitude, b.MidAltitude,
                            b.EndAltitude),
                     airmass(b.StartAirmass) + "/" + airmass(b.MidAirmass) + "/" +
                         airmass(b.EndAirmass),
                     Format("%.1f min", b.TransitionMinutes),
                     b.Flip ? "flip" : ""};
        row.Detail = "J2000 " + scheduling::HoursText(t.RaJ2000) + " " +
                     scheduling::DegreesText(t.DecJ2000) + ", of date " +
                     scheduling::HoursText(t.Night.TargetRa) + " " +
                     scheduling::DegreesText(t.Night.TargetDec) +
                     (t.Line > 0 ? ", line " + std::to_string(t.Line) : std::string());
        sheet.Rows.push_back(std::move(row));
    }

    std::string totals = plan.Blocks.empty() ? "No target can be scheduled. " : "";
    totals += "Flips: " + std::to_string(plan.Flips) + ". Airmass sum: " +
              Format("%.2f", plan.AirmassSum) + ". Scheduled by priority:";
    // Priorities are numbered from 1 and stored from 0; those with no listed target are left out.
    // The last semicolon then becomes a full stop, as in "Scheduled by priority: 1: 3 of 4; 2: 0
    // of 1."
    for (int i = 0; i < scheduling::PriorityCount; ++i)
        if (plan.ListedByPriority[i] > 0)
            totals += Format(" %d: %d of %d;", i + 1, plan.ScheduledByPriority[i],
                             plan.ListedByPriority[i]);
    if (totals.back() == ';') totals.back() = '.';
    sheet.Notes.push_back(totals);
    for (const scheduling::UnscheduledTarget& u : plan.Unscheduled)
        if (u.Target < input.Targets.size())
            sheet.Notes.push_back("Unscheduled: " + input.Targets[u.Target].Name + ": " +
                                  scheduling::ReasonText(u.Reason));
    for (const std::string& line : refused) sheet.Notes.push_back("Refused: " + line);
    return sheet;
}

int SheetPageCount(Canvas& canvas, const NightSheet& sheet, const SheetPage& page)
{
    // Pages are numbered from 0, so -1 matches none and nothing is drawn; the canvas serves only
    // to measure text.
    return WalkSheet(canvas, sheet, page, -1);
}

void PaintSheetPage(Canvas& canvas, const NightSheet& sheet, const SheetPage& page, int index)
{
    // The footer comes after the walk because the number of pages is known only at its end. An
    // index outside the sheet paints nothing, and a single page gets no footer.
    const int pages = WalkSheet(canvas, sheet, page, index);
    if (pages > 1 && index >= 0 && index < pages) {
        const std::string footer = Format("page %d of %d", index + 1, pages);
        canvas.SetTextBoxOpaque(false);
        // Set against the right margin, in the bottom margin, half a text height below the
        // content. With text 16 pixels high it starts 8 pixels down and needs a margin of 24.
        canvas.TextOut(page.Width - page.Margin - canvas.TextWidth(footer),
                       page.Height - page.Margin + canvas.TextHeight("M") / 2, footer);
        canvas.SetTextBoxOpaque(true);
    }
}

}  // namespace drawing
