#include "drawing/night_chart.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "astro/caltime.h"
#include "astro/moon.h"
#include "drawing/chart_parts.h"
#include "text/format.h"

namespace drawing {

namespace {

using planning::AltitudePoint;
using planning::NightChartData;

constexpr double MjdOffset = 2400000.5;   // JD - MJD, days
constexpr double HoursPerDay = 24;
constexpr double SecondsPerDay = 86400;
constexpr double MaxAltitude = 90;        // degrees at the plot's top
constexpr int AltitudeTickStep = 10;      // degrees
constexpr int Pad = 4;                    // pixels at the canvas edges and between parts
constexpr int TickLength = 4;             // pixels
constexpr int SwatchWidth = 22;           // pixels of a legend entry's line sample
constexpr int LegendGap = 12;             // pixels between legend entries
constexpr int CurveWidth = 2;             // pixels of the target's curve
constexpr int FlipMarkWidth = 3;          // pixels of the flip's mark on the lane

// Text centred on x, kept inside [0, width); written only when the row has room for it.
void CentredLabel(Canvas& canvas, RowSpace& row, int x, int top, int canvasWidth,
                  const std::string& text)
{
    const int width = canvas.TextWidth(text);
    const int left = std::clamp(x - width / 2, 0, std::max(0, canvasWidth - width));
    if (row.Take(left, left + width)) canvas.TextOut(left, top, text);
}

// UT hours [0, 24) of a Julian date.
double UtHours(double jd)
{
    return (jd - 0.5 - std::floor(jd - 0.5)) * HoursPerDay;
}

std::string UtText(double jd) { return ClockText(UtHours(jd)); }

// The curve's points in pixels, split into the runs above the horizon; where the curve crosses
// 0 degrees the run ends on the crossing, found along the straight line between two samples.
std::vector<std::vector<PenPoint>> RunsAboveHorizon(const NightChartLayout& layout,
                                                    const std::vector<AltitudePoint>& points)
{
    std::vector<std::vector<PenPoint>> runs;
    std::vector<PenPoint> run;
    auto pixel = [&](double jd, double altitude) {
        return PenPoint{layout.JdToX(jd), layout.AltitudeToY(altitude)};
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        const AltitudePoint& p = points[i];
        if (i > 0) {
            const AltitudePoint& q = points[i - 1];
            if ((q.Altitude >= 0) != (p.Altitude >= 0)) {
                const double f = q.Altitude / (q.Altitude - p.Altitude);
                run.push_back(pixel(q.Jd + f * (p.Jd - q.Jd), 0));
                if (p.Altitude < 0) {
                    runs.push_back(std::move(run));
                    run.clear();
                }
            }
        }
        if (p.Altitude >= 0) run.push_back(pixel(p.Jd, p.Altitude));
    }
    if (!run.empty()) runs.push_back(std::move(run));
    // A single pixel still shows where the curve touches the horizon.
    for (std::vector<PenPoint>& r : runs)
        if (r.size() == 1) r.push_back(r.front());
    return runs;
}

void DrawCurve(Canvas& canvas, const NightChartLayout& layout,
               const std::vector<AltitudePoint>& points)
{
    for (const std::vector<PenPoint>& run : RunsAboveHorizon(layout, points)) canvas.Polyline(run);
}

// Pen of the target's curve where the given regions reach it: solid where it can be observed,
// dashed where no region reaches it or the observing limits leave it unusable.
void SetReachPen(Canvas& canvas, const planning::CurvePiece& piece)
{
    SetPen(canvas, ReachColor(piece.Region), CurveWidth,
           piece.Region == planning::Reach::Neither || !piece.Usable ? PenStyle::Dashed
                                                                     : PenStyle::Solid);
}

struct LegendEntry {
    std::string Text;
    Color Line;
    int Width;
    PenStyle Style;
};

constexpr int OverlayBlockWidth = 3;      // pixels of a planned block on an overlay curve
constexpr Color OverlayHaloColor{255, 255, 255};

std::vector<LegendEntry> Legend(const NightChartData& data,
                                const std::vector<OverlayCurve>& overlay = {})
{
    std::vector<LegendEntry> entries;
    if (data.Target) {
        entries.push_back({"main", MainReachColor, CurveWidth, PenStyle::Solid});
        entries.push_back({"reverse only", ReverseReachColor, CurveWidth, PenStyle::Solid});
        entries.push_back({"neither", NeitherReachColor, CurveWidth, PenStyle::Dashed});
        if (data.Target->Usable)
            entries.push_back({"not usable", MainReachColor, CurveWidth, PenStyle::Dashed});
    }
    if (!data.LimitAltitudes.empty())
        entries.push_back({"limit", LimitLineColor, 1, PenStyle::Solid});
    entries.push_back({"Moon", MoonCurveColor, 1, PenStyle::Solid});
    if (!overlay.empty()) {
        entries.push_back({"targets", OverlayCurveColor, 1, PenStyle::Solid});
        const bool blocks = std::any_of(overlay.begin(), overlay.end(),
                                        [](const OverlayCurve& c) { return !c.Blocks.empty(); });
        if (blocks && !data.Target) {
            entries.push_back({"main block", MainReachColor, OverlayBlockWidth, PenStyle::Solid});
            entries.push_back(
                {"reverse block", ReverseReachColor, OverlayBlockWidth, PenStyle::Solid});
        }
    }
    return entries;
}

int LegendWidth(Canvas& canvas, const std::vector<LegendEntry>& entries)
{
    int width = 0;
    for (const LegendEntry& e : entries)
        width += SwatchWidth + Pad + canvas.TextWidth(e.Text) + LegendGap;
    return width - LegendGap;
}

// Each entry: a sample of the line on the night's shade, then its name.
void PaintLegend(Canvas& canvas, const NightChartLayout& layout,
                 const std::vector<LegendEntry>& entries)
{
    const int height = canvas.TextHeight("M");
    int x = layout.LegendLeft;
    for (const LegendEntry& e : entries) {
        canvas.SetBrushColor(NightShade);
        canvas.FillRect(x, layout.LegendTop, x + SwatchWidth, layout.LegendTop + height);
        SetPen(canvas, e.Line, e.Width, e.Style);
        const int y = layout.LegendTop + height / 2;
        canvas.MoveTo(x + 2, y);
        canvas.LineTo(x + SwatchWidth - 2, y);
        canvas.SetBrushColor(ChartBackground);
        canvas.TextOut(x + SwatchWidth + Pad, layout.LegendTop, e.Text);
        x = canvas.PenPos().X + LegendGap;
    }
}

// The hour step between labels: the smallest of 1, 2, 3, 4, 6 hours whose labels keep apart.
int LabelHourStep(double pixelsPerHour, int labelWidth)
{
    for (int step : {1, 2, 3, 4, 6})
        if (step * pixelsPerHour >= labelWidth + 2 * Pad) return step;
    return 12;
}

// Time axis: a tick at every whole UT hour, and in the label rows the UT hour, the local time
// and the local sidereal time at the labelled ticks.
void PaintTimeAxis(Canvas& canvas, const NightChartLayout& layout,
                   const NightChartPicture& picture)
{
    const PixelRect& plot = layout.Plot;
    const double hoursAcross = (layout.EndJd - layout.StartJd) * HoursPerDay;
    const double pixelsPerHour = hoursAcross > 0 ? (plot.Right - plot.Left) / hoursAcross : 0;
    const int step = LabelHourStep(pixelsPerHour, canvas.TextWidth("00:00"));
    const double longitudeWest = picture.Data->Sky.LongitudeWest;

    RowSpace utRow(Pad), localRow(Pad), lstRow(Pad);
    canvas.SetBrushColor(ChartBackground);
    // Row names first, so that the labels keep clear of them.
    for (const auto& [top, name, row] : {std::tuple{layout.UtRowTop, "UT", &utRow},
                                         std::tuple{layout.LocalRowTop, "local", &localRow},
                                         std::tuple{layout.LstRowTop, "LST", &lstRow}}) {
        if (top < 0) continue;
        canvas.TextOut(Pad, top, name);
        row->Take(Pad, canvas.PenPos().X);
    }

    SetPen(canvas, clBlack, 1, PenStyle::Solid);
    const double firstHour = std::ceil((layout.StartJd - 0.5) * HoursPerDay - 1e-9);
    for (double hour = firstHour;; ++hour) {
        const double jd = hour / HoursPerDay + 0.5;
        if (jd > layout.EndJd) break;
        const int x = layout.JdToX(jd);
        const int utHour = static_cast<int>(std::lround(UtHours(jd))) % 24;
        const bool labelled = utHour % step == 0;
        canvas.MoveTo(x, plot.Bottom);
        canvas.LineTo(x, plot.Bottom + (labelled ? TickLength : TickLength / 2));
        if (!labelled) continue;
        CentredLabel(canvas, utRow, x, layout.UtRowTop, picture.Width,
                     planning::Format("%d", utHour));
        if (layout.LocalRowTop >= 0) {
            const double localHours = UtHours(jd) + picture.UtcOffsetSeconds(jd) / 3600.0;
            CentredLabel(canvas, localRow, x, layout.LocalRowTop, picture.Width,
                         ClockText(localHours));
        }
        CentredLabel(canvas, lstRow, x, layout.LstRowTop, picture.Width,
                     ClockText(astro::LocalSiderealTime(jd - MjdOffset, longitudeWest)));
    }
}

// Altitude on the left every 10 degrees with a dashed grid line; airmass marks on the right.
void PaintAltitudeAxes(Canvas& canvas, const NightChartLayout& layout,
                       const NightChartPicture& picture)
{
    const PixelRect& plot = layout.Plot;
    const int textHeight = canvas.TextHeight("0");
    const int labelStep =
        (plot.Bottom - plot.Top) * AltitudeTickStep / MaxAltitude >= textHeight ? 10 : 30;
    for (int altitude = 0; altitude <= MaxAltitude; altitude += AltitudeTickStep) {
        const int y = layout.AltitudeToY(altitude);
        if (altitude > 0 && altitude < MaxAltitude) {
            SetPen(canvas, GridColor, 1, PenStyle::Dashed);
            canvas.MoveTo(plot.Left + 1, y);
            canvas.LineTo(plot.Right - 1, y);
        }
        SetPen(canvas, clBlack, 1, PenStyle::Solid);
        canvas.MoveTo(plot.Left - TickLength, y);
        canvas.LineTo(plot.Left, y);
        if (altitude % labelStep != 0) continue;
        const std::string text = planning::Format("%d", altitude);
        canvas.SetBrushColor(ChartBackground);
        canvas.TextOut(plot.Left - TickLength - 2 - canvas.TextWidth(text), y - textHeight / 2,
                       text);
    }

    int lastTop = -textHeight;  // keeps airmass labels from overlapping (1.0 and 1.2 are close)
    for (const AltitudePoint& mark : picture.Data->Sky.AirmassAltitudes) {
        const int y = layout.AltitudeToY(mark.Altitude);
        SetPen(canvas, clBlack, 1, PenStyle::Solid);
        canvas.MoveTo(plot.Right - 1, y);
        canvas.LineTo(plot.Right - 1 + TickLength, y);
        const int top = std::max(y - textHeight / 2, lastTop + textHeight);
        if (top + textHeight > plot.Bottom + textHeight / 2) continue;
        canvas.SetBrushColor(ChartBackground);
        canvas.TextOut(plot.Right + TickLength + 1, top, planning::Format("%.1f", mark.Jd));
        lastTop = top;
    }
}

// A bracket over the plot from the night's start to its end, with the two times as the main
// window shows them (UT hours), and the axes' names where there is room.
void PaintNightMark(Canvas& canvas, const NightChartLayout& layout,
                    const NightChartPicture& picture)
{
    const planning::NightInterval& night = picture.Data->Sky.Night;
    RowSpace row(Pad);
    canvas.SetBrushColor(ChartBackground);
    if (night.NightStartJd > planning::NotSetLimit && night.NightEndJd > planning::NotSetLimit) {
        const int x0 = std::max(layout.JdToX(night.NightStartJd), layout.Plot.Left);
        const int x1 = std::min(layout.JdToX(night.NightEndJd), layout.Plot.Right - 1);
        const int y = layout.Plot.Top - 3;
        SetPen(canvas, clBlack, 1, PenStyle::Solid);
        canvas.MoveTo(x0, layout.Plot.Top);
        canvas.LineTo(x0, y);
        canvas.LineTo(x1, y);
        canvas.LineTo(x1, layout.Plot.Top);
        const std::string start =
            planning::Format("%.2f", planning::UtHoursOfJd(night.NightStartJd));
        const std::string end = planning::Format("%.2f", planning::UtHoursOfJd(night.NightEndJd));
        CentredLabel(canvas, row, x0, layout.NightMarkTop, picture.Width, start);
        CentredLabel(canvas, row, x1, layout.NightMarkTop, picture.Width, end);
        CentredLabel(canvas, row, (x0 + x1) / 2, layout.NightMarkTop, picture.Width,
                     "nautical night [UT h]");
    }
    if (row.Take(Pad, Pad + canvas.TextWidth("alt [deg]")))
        canvas.TextOut(Pad, layout.NightMarkTop, "alt [deg]");
    const int airmassWidth = canvas.TextWidth("airmass");
    if (row.Take(picture.Width - Pad - airmassWidth, picture.Width - Pad))
        canvas.TextOut(picture.Width - Pad - airmassWidth, layout.NightMarkTop, "airmass");
}

// The label of a lane bar with `room` pixels for text: the whole name where it fits, else its
// start cut at a character and followed by an ellipsis ("Eta Car…") while at least
// MinimumElidedCharacters of it fit, else the block's place in the plan (the list's "#"), else
// nothing.
constexpr std::size_t MinimumElidedCharacters = 2;
std::string LaneLabel(Canvas& canvas, const std::string& name, std::size_t order, int room)
{
    if (canvas.TextWidth(name) <= room) return name;
    // The ends of the name's UTF-8 characters, so that a cut never splits one.
    std::vector<std::size_t> ends;
    for (std::size_t at = 1; at <= name.size(); ++at)
        if (at == name.size() || (static_cast<unsigned char>(name[at]) & 0xC0) != 0x80)
            ends.push_back(at);
    for (std::size_t n = ends.size(); n-- > MinimumElidedCharacters;) {
        std::string cut = name.substr(0, ends[n - 1]);
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();
        if (cut.empty()) break;
        cut += "\u2026";
        if (canvas.TextWidth(cut) <= room) return cut;
    }
    const std::string number = std::to_string(order);
    return canvas.TextWidth(number) <= room ? number : std::string();
}

// Pixels between a bar and a name standing beside it, and that name's colour on the lane.
constexpr int LaneNameGap = 3;
constexpr Color LaneBesideTextColor = ChartBackground;

// The plan's lane: a bar per block in its position's colour (grey while the plan is out of
// date), its name on it or beside it in the idle lane, else its label (LaneLabel) on it, a
// mark between two blocks where the mount flips; a pinned block's bar outlined, and split with
// a flip mark where it flips inside.
void PaintLane(Canvas& canvas, const NightChartLayout& layout, const NightChartPicture& picture)
{
    const PixelRect& lane = layout.Lane;
    canvas.SetBrushColor(NightShade);
    canvas.FillRect(lane.Left, lane.Top, lane.Right, lane.Bottom);
    const int textHeight = canvas.TextHeight("M");
    canvas.SetTextBoxOpaque(false);
    for (std::size_t i = 0; i < picture.Lane.size(); ++i) {
        const LaneBlock& block = picture.Lane[i];
        const PixelRect bar = LaneBar(layout, block);
        if (bar.Right <= bar.Left) continue;
        auto barColor = [&](planning::MountPosition position) {
            return picture.LaneStale                              ? StaleLaneColor
                   : position == planning::MountPosition::Main ? MainReachColor
                                                                  : ReverseReachColor;
        };
        canvas.SetBrushColor(barColor(block.Position));
        canvas.FillRect(bar.Left, bar.Top, bar.Right, bar.Bottom);
        // A flip inside a pinned block: the rest of the bar in the position after it.
        const int flipX = block.FlipJd ? std::clamp(layout.JdToX(*block.FlipJd), bar.Left, bar.Right)
                                       : bar.Right;
        if (flipX < bar.Right) {
            canvas.SetBrushColor(barColor(block.EndPosition));
            canvas.FillRect(flipX, bar.Top, bar.Right, bar.Bottom);
        }
        const int textTop = lane.Top + (lane.Bottom - lane.Top - textHeight) / 2;
        const int nameWidth = canvas.TextWidth(block.Name);
        // A name longer than its bar stands beside it, in light text, where the lane is idle
        // up to the next bar (or the flip mark before it); else the bar holds what fits.
        int idleRight = lane.Right;
        for (std::size_t j = i + 1; j < picture.Lane.size(); ++j) {
            const PixelRect next = LaneBar(layout, picture.Lane[j]);
            if (next.Right <= next.Left) continue;
            idleRight = next.Left;
            if (picture.Lane[j].FlipBefore)
                idleRight = std::min(
                    idleRight,
                    layout.JdToX((picture.Lane[j - 1].EndJd + picture.Lane[j].StartJd) / 2));
            break;
        }
        const int besideLeft = bar.Right + LaneNameGap;
        if (nameWidth > bar.Right - bar.Left - 4 && nameWidth <= idleRight - LaneNameGap - besideLeft) {
            canvas.SetFontColor(LaneBesideTextColor);
            canvas.TextOut(besideLeft, textTop, block.Name);
            canvas.SetFontColor(clBlack);
        } else if (const std::string label =
                       LaneLabel(canvas, block.Name, i + 1, bar.Right - bar.Left - 4);
                   !label.empty()) {
            canvas.TextOut(bar.Left + 2, textTop, label);
        }
        if (block.Pinned) {
            SetPen(canvas, PinnedOutlineColor, 1, PenStyle::Solid);
            canvas.MoveTo(bar.Left, bar.Top);
            canvas.LineTo(bar.Right - 1, bar.Top);
            canvas.LineTo(bar.Right - 1, bar.Bottom - 1);
            canvas.LineTo(bar.Left, bar.Bottom - 1);
            canvas.LineTo(bar.Left, bar.Top);
        }
        if (flipX < bar.Right) {
            SetPen(canvas, FlipMarkColor, FlipMarkWidth, PenStyle::Solid);
            canvas.MoveTo(flipX, lane.Top - 2);
            canvas.LineTo(flipX, lane.Bottom + 2);
        }
        if (block.FlipBefore && i > 0) {
            // Midway between the end of the block before and the start of this one.
            const int x = layout.JdToX((picture.Lane[i - 1].EndJd + block.StartJd) / 2);
            if (x < lane.Left || x >= lane.Right) continue;
            SetPen(canvas, FlipMarkColor, FlipMarkWidth, PenStyle::Solid);
            canvas.MoveTo(x, lane.Top - 2);
            canvas.LineTo(x, lane.Bottom + 2);
        }
    }
    canvas.SetTextBoxOpaque(true);
}

// The points of a curve from startJd to endJd, its ends on the straight line between samples.
std::vector<AltitudePoint> CurveBetween(const std::vector<AltitudePoint>& points, double startJd,
                                        double endJd)
{
    std::vector<AltitudePoint> part;
    auto at = [&](double jd) {
        const auto next = std::lower_bound(
            points.begin(), points.end(), jd,
            [](const AltitudePoint& p, double t) { return p.Jd < t; });
        if (next == points.begin()) return points.front().Altitude;
        if (next == points.end()) return points.back().Altitude;
        const AltitudePoint& q = *(next - 1);
        const double f = next->Jd > q.Jd ? (jd - q.Jd) / (next->Jd - q.Jd) : 0;
        return q.Altitude + f * (next->Altitude - q.Altitude);
    };
    if (points.empty() || !(endJd > startJd)) return part;
    startJd = std::max(startJd, points.front().Jd);
    endJd = std::min(endJd, points.back().Jd);
    if (!(endJd > startJd)) return part;
    part.push_back({startJd, at(startJd)});
    for (const AltitudePoint& p : points)
        if (p.Jd > startJd && p.Jd < endJd) part.push_back(p);
    part.push_back({endJd, at(endJd)});
    return part;
}

// The list's curves thin, then their blocks bold, then each label at its curve's highest point
// above the horizon, on its opaque box, left out where it would cover a label already placed.
void PaintOverlay(Canvas& canvas, const NightChartLayout& layout,
                  const std::vector<OverlayCurve>& overlay, const planning::NightInterval& night)
{
    const bool nightKnown =
        night.NightStartJd > planning::NotSetLimit && night.NightEndJd > night.NightStartJd;
    SetPen(canvas, OverlayCurveColor, 1, PenStyle::Solid);
    for (const OverlayCurve& curve : overlay) DrawCurve(canvas, layout, curve.Points);
    // A block is its position's colour on a white halo, so that it stands out from the thin
    // curves in grey too (a printed sheet).
    for (const OverlayCurve& curve : overlay)
        for (const OverlayBlock& block : curve.Blocks) {
            const std::vector<AltitudePoint> part =
                CurveBetween(curve.Points, block.StartJd, block.EndJd);
            SetPen(canvas, OverlayHaloColor, OverlayBlockWidth + 2, PenStyle::Solid);
            DrawCurve(canvas, layout, part);
            SetPen(canvas,
                   block.Position == planning::MountPosition::Main ? MainReachColor
                                                                   : ReverseReachColor,
                   OverlayBlockWidth, PenStyle::Solid);
            DrawCurve(canvas, layout, part);
        }
    const int textHeight = canvas.TextHeight("0");
    std::vector<PixelRect> placed;
    canvas.SetBrushColor(ChartBackground);
    for (const OverlayCurve& curve : overlay) {
        if (curve.Label.empty() || curve.Points.empty()) continue;
        // The highest point within the night, where the observer looks for it.
        auto from = curve.Points.begin(), to = curve.Points.end();
        if (nightKnown) {
            from = std::lower_bound(from, to, night.NightStartJd,
                                    [](const AltitudePoint& p, double t) { return p.Jd < t; });
            to = std::upper_bound(from, to, night.NightEndJd,
                                  [](double t, const AltitudePoint& p) { return t < p.Jd; });
            if (from == to) continue;
        }
        const auto top = std::max_element(
            from, to,
            [](const AltitudePoint& a, const AltitudePoint& b) { return a.Altitude < b.Altitude; });
        if (top->Altitude < 0) continue;
        const int width = canvas.TextWidth(curve.Label) + 2;
        const int x = std::clamp(layout.JdToX(top->Jd) - width / 2, layout.Plot.Left + 1,
                                 std::max(layout.Plot.Left + 1, layout.Plot.Right - 1 - width));
        const int y = std::clamp(layout.AltitudeToY(top->Altitude) - textHeight - 2,
                                 layout.Plot.Top + 1,
                                 std::max(layout.Plot.Top + 1, layout.Plot.Bottom - textHeight));
        const PixelRect box{x, y, x + width, y + textHeight};
        const bool covers = std::any_of(placed.begin(), placed.end(), [&](const PixelRect& r) {
            return box.Left < r.Right && r.Left < box.Right && box.Top < r.Bottom &&
                   r.Top < box.Bottom;
        });
        if (covers) continue;
        placed.push_back(box);
        canvas.FillRect(box.Left, box.Top, box.Right, box.Bottom);
        canvas.TextOut(x + 1, y, curve.Label);
    }
}

}  // namespace

PixelRect LaneBar(const NightChartLayout& layout, const LaneBlock& block)
{
    const PixelRect& lane = layout.Lane;
    PixelRect bar{std::max(layout.JdToX(block.StartJd), lane.Left), lane.Top + 1,
                  std::min(layout.JdToX(block.EndJd), lane.Right), lane.Bottom - 1};
    // A block shorter than a pixel still shows, one pixel wide.
    if (bar.Right == bar.Left && bar.Left < lane.Right) ++bar.Right;
    if (bar.Right < bar.Left) bar.Right = bar.Left;
    return bar;
}

std::string LaneBlockText(const LaneBlock& block)
{
    return block.Name + ": " + (block.Position == planning::MountPosition::Main ? "main" : "reverse") + ", " +
           UtText(block.StartJd) + " to " + UtText(block.EndJd) + " UT" +
           (block.FlipBefore ? ", after a flip" : "") + (block.Pinned ? ", pinned" : "") +
           (block.FlipJd ? ", flip inside at " + UtText(*block.FlipJd) + " UT" : "");
}

std::optional<std::size_t> LaneBlockAt(const NightChartLayout& layout,
                                       const NightChartPicture& picture, int x, int y)
{
    if (!layout.Lane.Contains(x, y)) return std::nullopt;
    for (std::size_t i = 0; i < picture.Lane.size(); ++i) {
        const PixelRect bar = LaneBar(layout, picture.Lane[i]);
        if (x >= bar.Left && x < bar.Right) return i;
    }
    return std::nullopt;
}

Color ShadeOf(planning::Sky sky)
{
    switch (sky) {
    case planning::Sky::Day: return DayShade;
    case planning::Sky::Civil: return CivilShade;
    case planning::Sky::Nautical: return NauticalShade;
    case planning::Sky::Astronomical: return AstronomicalShade;
    case planning::Sky::Night: return NightShade;
    }
    return NightShade;
}

Color ReachColor(planning::Reach reach)
{
    switch (reach) {
    case planning::Reach::Main: return MainReachColor;
    case planning::Reach::ReverseOnly: return ReverseReachColor;
    case planning::Reach::Neither: return NeitherReachColor;
    }
    return NeitherReachColor;
}

int NightChartLayout::JdToX(double jd) const
{
    const double f = EndJd > StartJd ? (jd - StartJd) / (EndJd - StartJd) : 0;
    return Plot.Left + static_cast<int>(std::lround(f * (Plot.Right - 1 - Plot.Left)));
}

double NightChartLayout::XToJd(double x) const
{
    const int across = Plot.Right - 1 - Plot.Left;
    return StartJd + (across > 0 ? (x - Plot.Left) / across : 0) * (EndJd - StartJd);
}

int NightChartLayout::AltitudeToY(double altitude) const
{
    return Plot.Bottom - 1 -
           static_cast<int>(std::lround(altitude / MaxAltitude * (Plot.Bottom - 1 - Plot.Top)));
}

std::string ClockText(double hours)
{
    int minutes = static_cast<int>(std::lround(hours * 60)) % (24 * 60);
    if (minutes < 0) minutes += 24 * 60;
    return planning::Format("%02d:%02d", minutes / 60, minutes % 60);
}

std::string MoonCaption(const NightChartData& data)
{
    const planning::NightSky& sky = data.Sky;
    std::string text =
        planning::Format("Moon: %.0f%% illuminated", 100 * sky.MoonIlluminated);
    std::vector<std::pair<double, std::string>> events;
    if (sky.MoonRiseJd) events.push_back({*sky.MoonRiseJd, "rises " + UtText(*sky.MoonRiseJd)});
    if (sky.MoonSetJd) events.push_back({*sky.MoonSetJd, "sets " + UtText(*sky.MoonSetJd)});
    std::sort(events.begin(), events.end());
    for (const auto& [jd, event] : events) text += ", " + event + " UT";
    if (events.empty())
        text += sky.Moon.empty() || sky.Moon.front().Altitude < 0 ? ", down all night"
                                                                    : ", up all night";
    if (data.MoonSeparationAtMidnight)
        text += planning::Format(", %.0f deg from the target at midnight",
                                 *data.MoonSeparationAtMidnight);
    return text;
}

std::vector<std::string> LegendEntries(const NightChartData& data,
                                       const std::vector<OverlayCurve>& overlay)
{
    std::vector<std::string> names;
    for (const LegendEntry& e : Legend(data, overlay)) names.push_back(e.Text);
    return names;
}

NightChartLayout ComputeNightChartLayout(Canvas& canvas, const NightChartPicture& picture)
{
    NightChartLayout layout;
    const NightChartData& data = *picture.Data;
    layout.StartJd = data.Sky.Sun.SpanStartJd;
    layout.EndJd = data.Sky.Sun.SpanEndJd;
    const int textHeight = canvas.TextHeight("0");

    int y = Pad / 2;
    if (!picture.Title.empty()) {
        layout.TitleTop = y;
        y += textHeight + 2;
    }
    const int captionWidth = canvas.TextWidth(MoonCaption(data));
    const int legendWidth = LegendWidth(canvas, Legend(data, picture.Overlay));
    layout.Caption = {Pad, y, Pad + captionWidth, y + textHeight};
    if (Pad + captionWidth + 2 * LegendGap + legendWidth + Pad > picture.Width)
        y += textHeight + 2;  // no room beside the caption: the legend gets its own row
    layout.LegendTop = y;
    layout.LegendLeft = std::max(Pad, picture.Width - Pad - legendWidth);
    y += textHeight + 4;
    const int laneTop = y;  // the plan's lane, when there is one, below the legend
    if (!picture.Lane.empty()) y += textHeight + 8;
    layout.NightMarkTop = y;

    const int rows = picture.UtcOffsetSeconds ? 3 : 2;
    const int left = std::max(canvas.TextWidth("local") + Pad,
                              canvas.TextWidth("90") + TickLength + 2) + Pad + 2;
    const int right = canvas.TextWidth("1.5") + TickLength + 1 + Pad;
    layout.Plot.Left = left;
    layout.Plot.Right = std::max(left + 2, picture.Width - right);
    layout.Plot.Top = y + textHeight + 8;
    layout.Plot.Bottom = std::max(layout.Plot.Top + 2,
                                  picture.Height - Pad / 2 - rows * textHeight - TickLength - 2);
    layout.UtRowTop = layout.Plot.Bottom + TickLength + 1;
    layout.LocalRowTop = picture.UtcOffsetSeconds ? layout.UtRowTop + textHeight : -1;
    layout.LstRowTop = layout.UtRowTop + (rows - 1) * textHeight;
    if (!picture.Lane.empty())
        layout.Lane = {layout.Plot.Left, laneTop + 2, layout.Plot.Right, laneTop + textHeight + 6};
    return layout;
}

int NightChartTopRowsWidth(Canvas& canvas, const NightChartPicture& picture)
{
    const NightChartData& data = *picture.Data;
    const int widest = std::max({picture.Title.empty() ? 0 : canvas.TextWidth(picture.Title),
                                 canvas.TextWidth(MoonCaption(data)),
                                 LegendWidth(canvas, Legend(data, picture.Overlay))});
    return Pad + widest + Pad;
}

ChartSize SmallestNightChart(Canvas& canvas, const std::string& longestTitle)
{
    // Every legend entry, the longest caption: rise and set both, the widest numbers.
    NightChartData data;
    data.Sky.MoonIlluminated = 1;
    data.Sky.MoonRiseJd = 2451545.0 + 20.0 / 24;  // 20:00 UT
    data.Sky.MoonSetJd = 2451545.0 + 20.5 / 24;   // 20:30 UT
    data.MoonSeparationAtMidnight = 180;
    data.Target = planning::ChartTarget{};
    data.Target->Usable = std::vector<planning::JdSpan>{};
    data.LimitAltitudes = {30};

    NightChartPicture picture;
    picture.Data = &data;
    picture.Title = longestTitle;
    picture.UtcOffsetSeconds = [](double) { return 0; };
    picture.Lane = {LaneBlock{}};
    picture.Width = NightChartTopRowsWidth(canvas, picture);
    // The rows above and below the plot do not depend on the height: take them at a height
    // that surely holds them, then give the plot its least.
    picture.Height = 10000;
    const NightChartLayout tall = ComputeNightChartLayout(canvas, picture);
    const int plotHeight = tall.Plot.Bottom - tall.Plot.Top;
    return {picture.Width, picture.Height - (plotHeight - MinimumChartPlotHeight)};
}

NightChartLayout PaintNightChart(Canvas& canvas, const NightChartPicture& picture)
{
    const NightChartLayout layout = ComputeNightChartLayout(canvas, picture);
    const NightChartData& data = *picture.Data;
    const PixelRect& plot = layout.Plot;

    canvas.SetBrushColor(ChartBackground);
    canvas.FillRect(0, 0, picture.Width, picture.Height);
    if (!picture.Title.empty()) canvas.TextOut(Pad, layout.TitleTop, picture.Title);
    canvas.TextOut(layout.Caption.Left, layout.Caption.Top, MoonCaption(data));
    PaintLegend(canvas, layout, Legend(data, picture.Overlay));

    // The sky's shades, from sunset to sunrise.
    for (const planning::SkyBand& band : data.Sky.Sun.Bands) {
        canvas.SetBrushColor(ShadeOf(band.Shade));
        canvas.FillRect(layout.JdToX(band.StartJd), plot.Top, layout.JdToX(band.EndJd) + 1,
                        plot.Bottom);
    }

    PaintAltitudeAxes(canvas, layout, picture);
    PaintTimeAxis(canvas, layout, picture);
    PaintNightMark(canvas, layout, picture);
    if (!picture.Lane.empty()) PaintLane(canvas, layout, picture);

    // The observing limits' altitudes, thin across the plot, under the curves.
    SetPen(canvas, LimitLineColor, 1, PenStyle::Solid);
    for (const double altitude : data.LimitAltitudes) {
        if (altitude < 0 || altitude > MaxAltitude) continue;
        const int y = layout.AltitudeToY(altitude);
        canvas.MoveTo(plot.Left + 1, y);
        canvas.LineTo(plot.Right - 1, y);
    }

    SetPen(canvas, MoonCurveColor, 1, PenStyle::Solid);
    DrawCurve(canvas, layout, data.Sky.Moon);
    if (!picture.Overlay.empty()) PaintOverlay(canvas, layout, picture.Overlay, data.Sky.Night);
    if (data.Target) {
        for (const planning::CurvePiece& piece : data.Target->Pieces) {
            SetReachPen(canvas, piece);
            DrawCurve(canvas, layout, piece.Points);
        }
    }

    if (picture.NowJd && *picture.NowJd >= layout.StartJd && *picture.NowJd <= layout.EndJd) {
        SetPen(canvas, NowLineColor, 1, PenStyle::Solid);
        const int x = layout.JdToX(*picture.NowJd);
        canvas.MoveTo(x, plot.Top);
        canvas.LineTo(x, plot.Bottom);
    }

    // The frame last, over the ends of the shades and curves.
    SetPen(canvas, clBlack, 1, PenStyle::Solid);
    canvas.MoveTo(plot.Left, plot.Top);
    canvas.LineTo(plot.Right - 1, plot.Top);
    canvas.LineTo(plot.Right - 1, plot.Bottom - 1);
    canvas.LineTo(plot.Left, plot.Bottom - 1);
    canvas.LineTo(plot.Left, plot.Top);
    return layout;
}

std::string ChartReadout(const NightChartLayout& layout, const NightChartPicture& picture, int x,
                         planning::TimeFormat format)
{
    if (!picture.Data || x < layout.Plot.Left || x >= layout.Plot.Right) return "";
    const NightChartData& data = *picture.Data;
    const double jd = layout.XToJd(x);
    const std::string ut = "UT " + UtText(jd);
    const std::string local =
        picture.UtcOffsetSeconds
            ? "local " + ClockText(UtHours(jd) + picture.UtcOffsetSeconds(jd) / 3600.0)
            : "";
    std::string text;
    if (format == planning::TimeFormat::LocalClock && !local.empty())
        text = local + "  " + ut;
    else
        text = (format == planning::TimeFormat::UtHours
                    ? "UT " + planning::TimeStyle{}.Text(jd) + " h"
                    : ut) +
               (local.empty() ? "" : "  " + local);
    if (data.Target) {
        const planning::ChartTarget& target = *data.Target;
        const double altitude = planning::TargetAltitude(target.Night, jd, data.Sky.Latitude);
        text += planning::Format("  target %.1f deg", altitude);
        if (const std::optional<double> airmass = planning::Airmass(altitude))
            text += planning::Format(", airmass %.2f", *airmass);
        const bool main = planning::ReachAt(target.Main, {}, jd) == planning::Reach::Main;
        const bool reverse =
            planning::ReachAt({}, target.Reverse, jd) == planning::Reach::ReverseOnly;
        text += main && reverse ? ", main and reverse"
                : main          ? ", main"
                : reverse       ? ", reverse"
                                : ", neither region";
        if ((main || reverse) && target.Usable && !planning::InsideSpans(*target.Usable, jd))
            text += ", not usable";
    }
    text += planning::Format("  Moon %.1f deg",
                             astro::MoonAltitude(jd, data.Sky.LongitudeWest, data.Sky.Latitude));
    return text;
}

}  // namespace drawing
