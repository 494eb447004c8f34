/*
 * Draws a chart with one column per evening: the length of the night, the hours a target can be
 * observed, and the Moon. ComputeSeasonChartLayout measures texts and fixes all positions;
 * PaintSeasonChart then paints from that layout in back-to-front order and returns it, so that
 * SeasonReadout can turn a pixel column back into an evening. The painters share the mapping of
 * SeasonChartLayout, where EveningLeft decides which columns belong to an evening. Observing hours
 * all come through HoursOf, which keeps the areas, lines, scale and readout in agreement.
 */
#include "drawing/season_chart.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "drawing/chart_parts.h"
#include "text/format.h"

namespace drawing {

namespace {

using planning::SeasonEvening;
using planning::SeasonNight;

constexpr int Pad = 4;             // pixels at the canvas edges and between parts
constexpr int TickLength = 4;      // pixels
constexpr int SwatchWidth = 22;    // pixels of a legend entry's sample
constexpr int LegendGap = 12;      // pixels between legend entries
// Pixels of the main and reverse lines: main the wider, so that where both give the same hours
// (the target is high in both regions) it shows on either side of reverse.
constexpr int MainWidth = 4;
constexpr int ReverseWidth = 2;
constexpr int MarkWidth = 3;       // pixels of a full Moon's mark
constexpr int BandGap = 7;         // pixels between the plot and the Moon band (the marks' room)
constexpr double FullMoonFloor = 0.9;  // illuminated fraction a full Moon's evening exceeds
constexpr int DayTickSpacing = 6;  // pixels ten days need for their day ticks

constexpr const char* MonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Gives the nights only when there is exactly one per evening, otherwise null. Callers rely on
// this to use one index for both lists, and treat null as having no target to show.
const std::vector<SeasonNight>* NightsOf(const SeasonChartPicture& picture)
{
    const std::vector<SeasonEvening>* evenings = picture.Evenings;
    if (!picture.Nights || !evenings || picture.Nights->size() != evenings->size()) return nullptr;
    return picture.Nights;
}

// The hours a series shows for one night; none where the night has no observability.
enum class Series { Main, Reverse, Either, UsableEither };

std::optional<double> HoursOf(const SeasonNight& night, Series series, bool limited)
{
    if (!night.Reach) return std::nullopt;
    // `limited` switches only Main and Reverse to their usable hours. Either stays the plain reach
    // and UsableEither the limited one, so both areas can be drawn together. Past the next check
    // Usable is present wherever the switch reads it.
    const bool usable = (limited && series != Series::Either) || series == Series::UsableEither;
    if (usable && !night.Usable) return std::nullopt;
    switch (series) {
    case Series::Main: return usable ? night.Usable->Main.Hours : night.Reach->Main.Hours;
    case Series::Reverse:
        return usable ? night.Usable->Reverse.Hours : night.Reach->Reverse.Hours;
    case Series::Either: return night.Reach->EitherHours;
    case Series::UsableEither: return night.Usable->EitherHours;
    }
    return std::nullopt;
}

struct LegendEntry {
    std::string Text;
    Color Swatch;
    bool Filled;    // a filled box; otherwise a line on the night's shade
    int Width = 0;  // the line's
};

// The order matters: PaintLegend stops at the first entry that does not fit, so on a narrow canvas
// the last entries go first. The layout measures this same list to place the legend.
std::vector<LegendEntry> Legend(const SeasonChartPicture& picture)
{
    std::vector<LegendEntry> entries = {{"night", SeasonNightShade, true}};
    if (NightsOf(picture)) {
        entries.push_back({"either", EitherShade, true});
        if (picture.Limited) entries.push_back({"usable", UsableShade, true});
        entries.push_back({"main", MainReachColor, false, MainWidth});
        entries.push_back({"reverse", ReverseReachColor, false, ReverseWidth});
    }
    entries.push_back({"full Moon", FullMoonMarkColor, false, MarkWidth});
    return entries;
}

// Entries from the left edge given, as many as fit before `right`.
void PaintLegend(Canvas& canvas, const SeasonChartLayout& layout,
                 const std::vector<LegendEntry>& entries, int right)
{
    const int height = canvas.TextHeight("M");
    int x = layout.LegendLeft;
    for (const LegendEntry& e : entries) {
        if (x + SwatchWidth + Pad + canvas.TextWidth(e.Text) > right) break;
        // A line's sample lies on the night's shade, as the line mostly does in the plot, so its
        // colour is seen with similar contrast.
        canvas.SetBrushColor(e.Filled ? e.Swatch : SeasonNightShade);
        canvas.FillRect(x, layout.LegendTop + 1, x + SwatchWidth, layout.LegendTop + height - 1);
        if (!e.Filled) {
            SetPen(canvas, e.Swatch, e.Width, PenStyle::Solid);
            const int y = layout.LegendTop + height / 2;
            canvas.MoveTo(x + 2, y);
            canvas.LineTo(x + SwatchWidth - 2, y);
        }
        canvas.SetBrushColor(ChartBackground);
        canvas.TextOut(x + SwatchWidth + Pad, layout.LegendTop, e.Text);
        // The pen position after TextOut serves as the right end of the text, from which the next
        // entry is spaced.
        x = canvas.PenPos().X + LegendGap;
    }
}

int LegendWidth(Canvas& canvas, const std::vector<LegendEntry>& entries)
{
    int width = 0;
    for (const LegendEntry& e : entries)
        width += SwatchWidth + Pad + canvas.TextWidth(e.Text) + LegendGap;
    // The loop adds a gap after each entry, and the last one is taken off. The list must not be
    // empty; Legend puts in at least the night and the full Moon.
    return width - LegendGap;
}

// One series as connected lines through the evenings' centres, broken where a night has none.
void PaintSeries(Canvas& canvas, const SeasonChartLayout& layout,
                 const std::vector<SeasonNight>& nights, Series series, bool limited)
{
    std::vector<PenPoint> run;
    // Ends the current run and starts a new one. Hours of 5, 6, none, 4 give a line through two
    // points and then a single point, doubled so that it still forms a line.
    const auto flush = [&] {
        if (run.size() == 1) run.push_back(run.front());  // a lone night still shows
        canvas.Polyline(run);
        run.clear();
    };
    for (std::size_t i = 0; i < nights.size(); ++i) {
        const std::optional<double> hours = HoursOf(nights[i], series, limited);
        if (!hours) {
            flush();
            continue;
        }
        run.push_back({layout.EveningToX(i), layout.HoursToY(*hours)});
    }
    flush();
}

// Each evening's column filled from the bottom up to its hours.
template <class HoursAt>
void FillColumns(Canvas& canvas, const SeasonChartLayout& layout, Color color,
                 const HoursAt& hoursAt)
{
    canvas.SetBrushColor(color);
    for (std::size_t i = 0; i < layout.Count; ++i) {
        const std::optional<double> hours = hoursAt(i);
        // Zero hours must be skipped, because HoursToY(0) is the plot's lowest row and the fill
        // would leave a strip one pixel high. Written this way the test also turns away a NaN.
        if (!hours || !(*hours > 0)) continue;
        const int left = layout.EveningLeft(i);
        // When evenings outnumber columns, neighbours can share a left edge; the column is then
        // one pixel wide and the later evening covers the earlier.
        const int right = std::max(layout.EveningLeft(i + 1), left + 1);
        canvas.FillRect(left, layout.HoursToY(*hours), right, layout.Plot.Bottom);
    }
}

// The hour step between labels: the smallest of 1, 2, 3, 4, 6 hours whose labels keep apart.
int HourLabelStep(double pixelsPerHour, int textHeight)
{
    // With 10 pixels an hour and text 13 high, step 1 gives 10 pixels and fails, step 2 gives 20
    // and is taken.
    for (int step : {1, 2, 3, 4, 6})
        if (step * pixelsPerHour >= textHeight) return step;
    return 12;
}

// Hours on the left with a dashed grid line at each labelled hour.
void PaintHoursAxis(Canvas& canvas, const SeasonChartLayout& layout)
{
    const PixelRect& plot = layout.Plot;
    const int textHeight = canvas.TextHeight("0");
    // The same scale as HoursToY: the first and last rows of the plot stand for MaxHours and 0,
    // hence the 1 taken off.
    const double pixelsPerHour = (plot.Bottom - 1 - plot.Top) / layout.MaxHours;
    const int step = HourLabelStep(pixelsPerHour, textHeight);
    for (int hour = 0; hour <= layout.MaxHours; hour += step) {
        const int y = layout.HoursToY(hour);
        // No grid line at 0 or at the top hour, where the frame is drawn; those hours still get a
        // tick and a label.
        if (hour > 0 && hour < layout.MaxHours) {
            SetPen(canvas, GridColor, 1, PenStyle::Dashed);
            canvas.MoveTo(plot.Left + 1, y);
            canvas.LineTo(plot.Right - 1, y);
        }
        SetPen(canvas, clBlack, 1, PenStyle::Solid);
        canvas.MoveTo(plot.Left - TickLength, y);
        canvas.LineTo(plot.Left, y);
        const std::string text = planning::Format("%d", hour);
        canvas.SetBrushColor(ChartBackground);
        canvas.TextOut(plot.Left - TickLength - 2 - canvas.TextWidth(text), y - textHeight / 2,
                       text);
    }
}

// Whether the months are too narrow for their names (years of evenings across the plot).
bool MonthsTooNarrow(Canvas& canvas, const SeasonChartLayout& layout)
{
    if (layout.Count == 0) return false;
    // 30.4 is about the mean number of days in a month. A year across 730 pixels gives about 61
    // pixels a month, ten years only about 6, too few for a name.
    const double pixelsPerMonth =
        30.4 * (layout.Plot.Right - layout.Plot.Left) / static_cast<double>(layout.Count);
    return pixelsPerMonth < canvas.TextWidth("May") + 2 * Pad;
}

// Dashed lines up the plot where a month begins (a year, when the months are narrow).
void PaintMonthGrid(Canvas& canvas, const SeasonChartLayout& layout,
                    const std::vector<SeasonEvening>& evenings)
{
    const bool yearsOnly = MonthsTooNarrow(canvas, layout);
    SetPen(canvas, GridColor, 1, PenStyle::Dashed);
    // Starts at the second evening, since the first lies on the plot's left edge, where the frame
    // goes.
    for (std::size_t i = 1; i < evenings.size(); ++i) {
        if (evenings[i].Evening.Day != 1 || (yearsOnly && evenings[i].Evening.Month != 1))
            continue;
        const int x = layout.EveningLeft(i);
        canvas.MoveTo(x, layout.Plot.Top + 1);
        canvas.LineTo(x, layout.Plot.Bottom - 1);
    }
}

// Under the Moon band: a long tick where each month begins with its name (and the year in
// January and at the first label; the year alone when the months are too narrow for names),
// short ticks on the 10th and 20th with the day where there is room.
void PaintDateAxis(Canvas& canvas, const SeasonChartLayout& layout,
                   const std::vector<SeasonEvening>& evenings, int canvasWidth)
{
    const int top = layout.MoonBand.Bottom;
    // Shared by both passes below. Months and years claim their room first, so a day number is
    // written only where they left space.
    RowSpace row(Pad);
    canvas.SetBrushColor(ChartBackground);
    SetPen(canvas, clBlack, 1, PenStyle::Solid);
    // Months too narrow for their names (years of evenings): the years alone, at January.
    const double pixelsPerEvening =
        layout.Count ? static_cast<double>(layout.Plot.Right - layout.Plot.Left) / layout.Count
                     : 0;
    const bool yearsOnly = MonthsTooNarrow(canvas, layout);
    bool yearShown = false;
    for (std::size_t i = 0; i < evenings.size(); ++i) {
        const planning::SpinDate& d = evenings[i].Evening;
        // The first evening gets a tick and a label even in the middle of a month, so the axis
        // states where it starts.
        if (d.Day != 1 && i != 0) continue;
        const int x = layout.EveningLeft(i);
        canvas.MoveTo(x, top);
        canvas.LineTo(x, top + TickLength + 1);
        if (yearsOnly) {
            // The tick above is already drawn, so each month keeps one; only the first evening and
            // the Januaries go on to a year.
            if (d.Month != 1 && i != 0) continue;
            const std::string year = planning::Format("%d", d.Year);
            const int width = canvas.TextWidth(year);
            // Shifts a label near the right end to the left so that it ends within the canvas.
            const int left = std::min(x + 2, canvasWidth - width);
            if (row.Take(left, left + width)) canvas.TextOut(left, layout.DateRowTop, year);
            continue;
        }
        const std::string name =
            d.Month >= 1 && d.Month <= 12 ? MonthNames[d.Month - 1] : std::string("?");
        std::string text = name;
        // The year is offered with each label until one has been written with it, and again each
        // January. If there is room only for the name, yearShown stays false and the next month
        // tries again.
        if (!yearShown || d.Month == 1) text += planning::Format(" %d", d.Year);
        const int width = canvas.TextWidth(text);
        const int left = std::min(x + 2, canvasWidth - width);
        if (row.Take(left, left + width)) {
            canvas.TextOut(left, layout.DateRowTop, text);
            yearShown = true;
        } else if (row.Take(left, left + canvas.TextWidth(name))) {
            canvas.TextOut(left, layout.DateRowTop, name);
        }
    }
    // Below 0.6 pixels an evening the ticks of the 10th and 20th would crowd together, so the
    // whole second pass is left out.
    if (layout.Count == 0 || 10 * pixelsPerEvening < DayTickSpacing) return;
    for (std::size_t i = 0; i < evenings.size(); ++i) {
        const int day = evenings[i].Evening.Day;
        if (day != 10 && day != 20) continue;
        const int x = layout.EveningToX(i);
        canvas.MoveTo(x, top);
        canvas.LineTo(x, top + TickLength / 2 + 1);
        const std::string text = planning::Format("%d", day);
        const int width = canvas.TextWidth(text);
        if (row.Take(x - width / 2, x - width / 2 + width))
            canvas.TextOut(x - width / 2, layout.DateRowTop, text);
    }
}

// The Moon band: each evening's illuminated fraction at local midnight as a grey from dark (new)
// to light (full); above it a mark at each full Moon.
void PaintMoonBand(Canvas& canvas, const SeasonChartLayout& layout,
                   const std::vector<SeasonEvening>& evenings)
{
    const PixelRect& band = layout.MoonBand;
    for (std::size_t i = 0; i < evenings.size(); ++i) {
        // The clamp keeps the grey levels within a byte: 0 gives 20, a half gives 135 and 1 gives
        // 250. Blue rises only to 230, which makes a bright Moon slightly yellow.
        const double f = std::clamp(evenings[i].MoonIlluminated, 0.0, 1.0);
        const auto level = static_cast<std::uint8_t>(std::lround(20 + 230 * f));
        const auto blue = static_cast<std::uint8_t>(std::lround(20 + 210 * f));
        canvas.SetBrushColor({level, level, blue});
        const int left = layout.EveningLeft(i);
        canvas.FillRect(left, band.Top, std::max(layout.EveningLeft(i + 1), left + 1),
                        band.Bottom);
    }
    SetPen(canvas, FullMoonMarkColor, MarkWidth, PenStyle::Solid);
    for (std::size_t i : FullMoonEvenings(evenings)) {
        const int x = layout.EveningToX(i);
        // The mark runs from 5 pixels above the band to its edge, inside the gap of 7 that the
        // layout leaves under the plot.
        canvas.MoveTo(x, band.Top - BandGap + 2);
        canvas.LineTo(x, band.Top - 1);
    }
    SetPen(canvas, clBlack, 1, PenStyle::Solid);
    canvas.MoveTo(band.Left, band.Top);
    canvas.LineTo(band.Right - 1, band.Top);
    canvas.LineTo(band.Right - 1, band.Bottom - 1);
    canvas.LineTo(band.Left, band.Bottom - 1);
    canvas.LineTo(band.Left, band.Top);
}

// A night without an answer shows a dash, which keeps it apart from a night with 0.00 hours.
std::string HoursText(const char* name, std::optional<double> hours)
{
    return hours ? planning::Format("%s %.2f h", name, *hours) : std::string(name) + " -";
}

}  // namespace

// The first pixel column of evening i. Passing Count gives Plot.Right, which callers use as the
// end of the last evening. Three evenings over 100 columns begin at 0, 33 and 66 from the left.
// The product is formed in long long so that many evenings times a wide plot does not overflow an
// int.
int SeasonChartLayout::EveningLeft(std::size_t i) const
{
    if (Count == 0) return Plot.Left;
    // Whole columns from the left: the last evening still begins inside the plot when there are
    // more evenings than columns.
    const long long across = Plot.Right - Plot.Left;
    return Plot.Left + static_cast<int>(static_cast<long long>(i) * across /
                                        static_cast<long long>(Count));
}

int SeasonChartLayout::EveningToX(std::size_t i) const
{
    const int left = EveningLeft(i);
    // The middle of the evening's own columns: those from 33 to 65 give 33 + 32 / 2 = 49. Evenings
    // that share a column would give a negative width, so the max holds them at their left edge.
    return left + std::max(0, EveningLeft(i + 1) - left - 1) / 2;
}

std::optional<std::size_t> SeasonChartLayout::XToEvening(int x) const
{
    if (Count == 0 || x < Plot.Left || x >= Plot.Right) return std::nullopt;
    const double across = Plot.Right - Plot.Left;
    // A first guess by proportion, which the loops below correct to agree with the rounded-down
    // edges of EveningLeft. With three evenings over 100 columns, column 33 gives 0.99 and so
    // evening 0, but evening 1 begins there and the second loop moves on to it.
    auto i = static_cast<std::size_t>((x - Plot.Left) * static_cast<double>(Count) / across);
    i = std::min(i, Count - 1);
    // The last evening that begins at or before x (several share a column when they outnumber
    // the columns).
    while (i > 0 && x < EveningLeft(i)) --i;
    while (i + 1 < Count && x >= EveningLeft(i + 1)) ++i;
    return i;
}

int SeasonChartLayout::HoursToY(double hours) const
{
    // Hours outside the scale are held at the plot's edges. With Top 20, Bottom 121 and a scale of
    // 10 hours, 5 hours lie at 120 - 50 = 70.
    const double f = MaxHours > 0 ? std::clamp(hours / MaxHours, 0.0, 1.0) : 0;
    return Plot.Bottom - 1 - static_cast<int>(std::lround(f * (Plot.Bottom - 1 - Plot.Top)));
}

std::vector<std::size_t> FullMoonEvenings(const std::vector<SeasonEvening>& evenings)
{
    std::vector<std::size_t> full;
    // Needs a neighbour on both sides, so the first and last evenings are not marked. Writing i +
    // 1 < size() rather than subtracting from the unsigned size keeps an empty list from wrapping
    // round.
    for (std::size_t i = 1; i + 1 < evenings.size(); ++i) {
        const double f = evenings[i].MoonIlluminated;
        // At least as bright as the evening before but strictly brighter than the one after, so
        // two equal peaks give one mark: 0.98, 0.99, 0.99, 0.97 marks only the second 0.99.
        if (f > FullMoonFloor && f >= evenings[i - 1].MoonIlluminated &&
            f > evenings[i + 1].MoonIlluminated)
            full.push_back(i);
    }
    return full;
}

std::vector<std::string> SeasonLegendEntries(const SeasonChartPicture& picture)
{
    std::vector<std::string> names;
    // Lists the full legend, including entries that PaintLegend may drop for want of room.
    for (const LegendEntry& e : Legend(picture)) names.push_back(e.Text);
    return names;
}

std::vector<std::string> SeasonTitleLines(Canvas& canvas, const std::string& title, int width)
{
    if (title.empty()) return {};
    if (canvas.TextWidth(title) <= width) return {title};
    // The pieces between " - ", and a piece still too wide cut at its ", " (the limits), each
    // with what joins it to the piece before.
    auto split = [](const std::string& text, std::string_view separator) {
        std::vector<std::string> pieces;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find(separator, start)) != std::string::npos;
             start = end + separator.size())
            pieces.push_back(text.substr(start, end - start));
        pieces.push_back(text.substr(start));
        return pieces;
    };
    struct Piece {
        std::string Text, Joint;
    };
    std::vector<Piece> pieces;
    for (const std::string& part : split(title, " - ")) {
        const std::string joint = pieces.empty() ? "" : " - ";
        if (canvas.TextWidth(part) <= width) {
            pieces.push_back({part, joint});
            continue;
        }
        // The first item keeps the joint of the whole part and the others are joined by ", ", so
        // pieces put back on one line reproduce the title exactly.
        const std::vector<std::string> items = split(part, ", ");
        for (std::size_t i = 0; i < items.size(); ++i)
            pieces.push_back({items[i], i == 0 ? joint : ", "});
    }
    // As many pieces a line as fit; a line cut at a comma keeps the comma.
    std::vector<std::string> lines;
    for (const Piece& piece : pieces) {
        // The joint is measured along with the text. A piece wider than a whole line is not cut
        // further but gets a line to itself.
        if (!lines.empty() && canvas.TextWidth(lines.back() + piece.Joint + piece.Text) <= width)
            lines.back() += piece.Joint + piece.Text;
        else {
            // At a line break the " - " is dropped, while a comma stays at the end of the line to
            // show that the list goes on.
            if (!lines.empty() && piece.Joint == ", ") lines.back() += ",";
            lines.push_back(piece.Text);
        }
    }
    return lines;
}

SeasonChartLayout ComputeSeasonChartLayout(Canvas& canvas, const SeasonChartPicture& picture)
{
    SeasonChartLayout layout;
    const int textHeight = canvas.TextHeight("0");
    layout.Count = picture.Evenings ? picture.Evenings->size() : 0;

    // Hours at the top: the longest night, or more where a chosen night is longer.
    double longest = 0;
    if (picture.Evenings)
        for (const SeasonEvening& e : *picture.Evenings) longest = std::max(longest, e.NightHours());
    if (const std::vector<SeasonNight>* nights = NightsOf(picture))
        for (const SeasonNight& n : *nights)
            for (Series s : {Series::Main, Series::Reverse, Series::Either, Series::UsableEither})
                if (const std::optional<double> h = HoursOf(n, s, picture.Limited))
                    longest = std::max(longest, *h);
    // Whole hours, from 1 to 24: 13.2 becomes 14. The small subtraction keeps rounding noise just
    // above 10 from raising the scale to 11, and the minimum of 1 keeps it valid to divide by when
    // there are no evenings.
    layout.MaxHours = std::max(1.0, std::ceil(std::min(longest, 24.0) - 1e-9));

    int y = Pad / 2;
    layout.TitleTop = y;
    layout.TitleLines = SeasonTitleLines(canvas, picture.Title, picture.Width - 2 * Pad);
    // Everything below moves down by the number of title lines; an empty title takes no room.
    y += static_cast<int>(layout.TitleLines.size()) * (textHeight + 2);
    layout.LegendTop = y;
    const int hoursWidth = canvas.TextWidth("hours");
    // Placed against the right edge, but not over the "hours" caption. If the legend is too wide
    // for that, it starts after the caption and PaintLegend leaves out what does not fit.
    layout.LegendLeft = std::max(Pad + hoursWidth + LegendGap,
                                 picture.Width - Pad - LegendWidth(canvas, Legend(picture)));
    y += textHeight + 6;

    // The margin holds the wider of the "Moon" caption and a two-digit hour label with its tick.
    const int left = std::max(canvas.TextWidth("Moon"),
                              canvas.TextWidth("24") + TickLength + 2) + 2 * Pad;
    layout.Plot.Left = left;
    layout.Plot.Right = std::max(left + 2, picture.Width - 2 * Pad);
    layout.Plot.Top = y;
    // The rows under the plot from top to bottom: the marks' gap, the Moon band one text line
    // high, the ticks, the date labels and a small edge. Text 13 pixels high needs 41.
    // PaintMoonBand and PaintDateAxis draw into this room, so a change there must be matched here.
    const int below = BandGap + textHeight + TickLength + 2 + textHeight + Pad / 2;
    layout.Plot.Bottom = std::max(layout.Plot.Top + 2, picture.Height - below);
    layout.MoonBand = {layout.Plot.Left, layout.Plot.Bottom + BandGap, layout.Plot.Right,
                       layout.Plot.Bottom + BandGap + textHeight};
    layout.DateRowTop = layout.MoonBand.Bottom + TickLength + 2;
    return layout;
}

// Later parts cover earlier ones, so the order is part of the picture: areas, grid, lines, the
// chosen evening, the Moon band with its dates, then the frame. The returned layout is the one
// painted, fit for SeasonReadout with the same picture.
SeasonChartLayout PaintSeasonChart(Canvas& canvas, const SeasonChartPicture& picture)
{
    const SeasonChartLayout layout = ComputeSeasonChartLayout(canvas, picture);
    const PixelRect& plot = layout.Plot;

    canvas.SetBrushColor(ChartBackground);
    canvas.FillRect(0, 0, picture.Width, picture.Height);
    for (std::size_t i = 0; i < layout.TitleLines.size(); ++i)
        canvas.TextOut(Pad, layout.TitleTop + static_cast<int>(i) * (canvas.TextHeight("0") + 2),
                       layout.TitleLines[i]);
    canvas.TextOut(Pad, layout.LegendTop, "hours");
    PaintLegend(canvas, layout, Legend(picture), picture.Width - Pad);

    // Outside the night: day.
    canvas.SetBrushColor(DayShade);
    canvas.FillRect(plot.Left, plot.Top, plot.Right, plot.Bottom);
    // Without evenings the picture ends with the plain day area; Count is 0, so XToEvening finds
    // nothing in the returned layout.
    if (!picture.Evenings) return layout;
    const std::vector<SeasonEvening>& evenings = *picture.Evenings;
    const std::vector<SeasonNight>* nights = NightsOf(picture);

    // These fills all start at the plot's bottom and overlap. The night has to come first and the
    // usable hours last, or the night's shade would hide the others.
    FillColumns(canvas, layout, SeasonNightShade,
                [&](std::size_t i) { return std::optional<double>(evenings[i].NightHours()); });
    if (nights) {
        FillColumns(canvas, layout, EitherShade, [&](std::size_t i) {
            return HoursOf((*nights)[i], Series::Either, picture.Limited);
        });
        if (picture.Limited)
            FillColumns(canvas, layout, UsableShade, [&](std::size_t i) {
                return HoursOf((*nights)[i], Series::UsableEither, picture.Limited);
            });
    }
    PaintHoursAxis(canvas, layout);
    PaintMonthGrid(canvas, layout, evenings);
    if (nights) {
        // Main goes under reverse: it is the wider line, and drawn second it would cover reverse
        // wherever the two agree.
        SetPen(canvas, MainReachColor, MainWidth, PenStyle::Solid);
        PaintSeries(canvas, layout, *nights, Series::Main, picture.Limited);
        SetPen(canvas, ReverseReachColor, ReverseWidth, PenStyle::Solid);
        PaintSeries(canvas, layout, *nights, Series::Reverse, picture.Limited);
    } else {
        const std::string text = "no valid target";
        canvas.SetBrushColor(DayShade);
        canvas.TextOut((plot.Left + plot.Right - canvas.TextWidth(text)) / 2, plot.Top + Pad,
                       text);
    }
    // An index beyond the evenings, such as one kept from a longer season, draws no line.
    if (picture.Selected && *picture.Selected < layout.Count) {
        SetPen(canvas, SelectedEveningColor, 1, PenStyle::Solid);
        const int x = layout.EveningToX(*picture.Selected);
        canvas.MoveTo(x, plot.Top);
        canvas.LineTo(x, plot.Bottom);
    }

    PaintMoonBand(canvas, layout, evenings);
    // The Moon band leaves the brush at a shade of grey, which would otherwise fill the box behind
    // the caption.
    canvas.SetBrushColor(ChartBackground);
    canvas.TextOut(Pad, layout.MoonBand.Top, "Moon");
    PaintDateAxis(canvas, layout, evenings, picture.Width);

    // The frame last, over the ends of the areas and lines.
    SetPen(canvas, clBlack, 1, PenStyle::Solid);
    canvas.MoveTo(plot.Left, plot.Top);
    canvas.LineTo(plot.Right - 1, plot.Top);
    canvas.LineTo(plot.Right - 1, plot.Bottom - 1);
    canvas.LineTo(plot.Left, plot.Bottom - 1);
    canvas.LineTo(plot.Left, plot.Top);
    return layout;
}

std::string SeasonReadout(const SeasonChartLayout& layout, const SeasonChartPicture& picture,
                          int x)
{
    if (!picture.Evenings) return "";
    const std::optional<std::size_t> i = layout.XToEvening(x);
    // The second test covers a layout computed for a longer list of evenings than the picture now
    // holds.
    if (!i || *i >= picture.Evenings->size()) return "";
    const SeasonEvening& e = (*picture.Evenings)[*i];
    std::string text = EveningText(e.Evening) + planning::Format("  night %.2f h", e.NightHours());
    if (const std::vector<SeasonNight>* nights = NightsOf(picture)) {
        const SeasonNight& n = (*nights)[*i];
        // `limited` is passed as false here so that the plain reach is shown even under limits;
        // the usable hours then follow as a group of their own.
        text += "  " + HoursText("main", HoursOf(n, Series::Main, false)) + ", " +
                HoursText("reverse", HoursOf(n, Series::Reverse, false)) + ", " +
                HoursText("either", HoursOf(n, Series::Either, false));
        if (picture.Limited)
            text += "  usable: " + HoursText("main", HoursOf(n, Series::Main, true)) + ", " +
                    HoursText("reverse", HoursOf(n, Series::Reverse, true)) + ", " +
                    HoursText("either", HoursOf(n, Series::UsableEither, true));
    }
    text += planning::Format("  Moon %.0f%%", 100 * e.MoonIlluminated);
    return text;
}

std::string EveningText(const planning::SpinDate& evening)
{
    return planning::Format("%04d-%02d-%02d", evening.Year, evening.Month, evening.Day);
}

// Joins the limits that are set with ", ", the separator at which SeasonTitleLines may break a
// long title. A minimum altitude of 30 and a maximum airmass of 2 give "min altitude 30 deg, max
// airmass 2".
std::string LimitsText(const planning::ObservingLimits& limits)
{
    std::vector<std::string> parts;
    if (limits.MinAltitude) parts.push_back(planning::Format("min altitude %g deg", *limits.MinAltitude));
    if (limits.MaxAirmass) parts.push_back(planning::Format("max airmass %g", *limits.MaxAirmass));
    if (limits.MinMoonDistance)
        parts.push_back(planning::Format("Moon distance %g deg", *limits.MinMoonDistance));
    // A nautical night goes unmentioned, so a text of "no limits" still implies that choice.
    if (limits.Night != planning::NightChoice::Nautical)
        parts.push_back(std::string(planning::NightChoiceName(limits.Night)) + " night");
    if (parts.empty()) return "no limits";
    std::string text = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) text += ", " + parts[i];
    return text;
}

std::string SeasonTitle(const planning::SeasonRange& range, const std::string& typed,
                        const planning::ObservingLimits& limits)
{
    // Runs of blanks (the edits' layout) closed up to one.
    std::string target;
    // A blank is kept only after a character that is not one, which drops leading blanks and
    // shortens runs; at most one is left at the end for the loop below. "  12  30 " becomes "12
    // 30".
    for (const char c : typed)
        if (c != ' ' || (!target.empty() && target.back() != ' ')) target += c;
    while (!target.empty() && target.back() == ' ') target.pop_back();
    // The parts are joined by " - ", where SeasonTitleLines breaks the title first when it is too
    // wide.
    return "Observatory La Silla, ORVEL - season " + EveningText(range.From) + " to " +
           EveningText(range.To) + " - " +
           (target.empty() ? std::string("no valid target") : "target " + target) + " - " +
           LimitsText(limits);
}

}  // namespace drawing
