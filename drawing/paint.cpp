#include "drawing/paint.h"

#include <cmath>
#include <optional>

#include "drawing/track.h"
#include "text/format.h"

namespace drawing {

namespace {

std::string WholeNumber(double value) { return planning::Format("%d", static_cast<int>(value)); }

// Steps 2 to 6: grid lines with their labels, the frame and the hour-angle caption.
void PaintGridAndFrame(Canvas& canvas, const PlotLayout& layout, const std::string& haCaption)
{
    const int W = layout.PaintBoxWidth, H = layout.PaintBoxHeight;
    const int L = layout.LeftMargin, R = layout.RightMargin;
    const int B = layout.BottomMargin, T = layout.TopMargin;

    // Declination lines every 15 degrees from -90 to +90, labelled at both ends.
    int th = 0;
    for (double dec = -90; dec <= 90.01; dec += 15) {
        const int y = layout.DecToY(dec);
        canvas.SetPenColor(clMedGray);
        canvas.MoveTo(L, y);
        canvas.LineTo(W - R, y);
        const std::string s = WholeNumber(dec);
        canvas.SetPenColor(clBlack);
        const int tw = canvas.TextWidth(s);
        th = canvas.TextHeight(s);
        canvas.TextOut(L - tw - 4, y - th / 2, s);
        canvas.TextOut(W - R + 4, y - th / 2, s);
    }

    // Bottom and top edges, over the grey lines of -90 and +90.
    canvas.MoveTo(L, H - B);
    canvas.LineTo(W - R, H - B);
    canvas.MoveTo(L, T);
    canvas.LineTo(W - R, T);

    canvas.TextOut((W - canvas.TextWidth(haCaption)) / 2, H - B + th + 4, haCaption);

    // Hour-angle lines every 30 degrees from -180 to +180, labelled above and below.
    for (double ha = -180; ha < 180.01; ha += 30) {
        const int x = layout.HaToX(ha);
        canvas.SetPenColor(clMedGray);
        canvas.MoveTo(x, T + 1);
        canvas.LineTo(x, H - B);
        const std::string s = WholeNumber(ha);
        canvas.SetPenColor(clBlack);
        const int tw = canvas.TextWidth(s);
        const int labelTh = canvas.TextHeight(s);
        canvas.TextOut(x - tw / 2, T - labelTh - 2, s);
        canvas.TextOut(x - tw / 2, H - B + 2, s);
    }

    // Left and right edges, at hour angles -200 and +200.
    canvas.SetPenColor(clBlack);
    canvas.MoveTo(L, H - B - 1);
    canvas.LineTo(L, T - 1);
    canvas.MoveTo(W - R, H - B);
    canvas.LineTo(W - R, T - 1);
}

// Step 8: each circle where it lies (pass 0) and its part beyond +160 degrees again, shifted by
// -360 to the left end (pass 1). Segments that would reach a vertical edge are left out whole.
void PaintCircles(Canvas& canvas, const PlotLayout& layout,
                  const std::vector<AltitudeCircle>& circles)
{
    const int left = layout.LeftMargin;
    const int right = layout.PaintBoxWidth - layout.RightMargin;
    canvas.SetPenColor(clMoneyGreen);
    for (const AltitudeCircle& circle : circles) {
        for (int pass = 0; pass <= 1; ++pass) {
            const double shift = 360.0 * pass;
            auto inside = [&](int x) { return pass == 0 ? x < right : x > left; };
            for (std::size_t j = 0; j + 1 < circle.size(); ++j) {
                const double ha = circle[j].Ha;
                if (pass == 0 ? !(ha < 200) : !(ha > 160)) continue;
                const int x1 = layout.HaToX(ha - shift);
                if (!inside(x1)) continue;
                canvas.MoveTo(x1, layout.DecToY(circle[j].Dec));
                const int x2 = layout.HaToX(circle[j + 1].Ha - shift);
                if (inside(x2)) canvas.LineTo(x2, layout.DecToY(circle[j + 1].Dec));
            }
        }
    }
}

// Step 9: each circle's altitude written centred on its point at azimuth 180.
void PaintCircleLabels(Canvas& canvas, const PlotLayout& layout,
                       const std::vector<AltitudeCircle>& circles)
{
    canvas.SetPenColor(clBlack);
    for (std::size_t r = 0; r < circles.size(); ++r) {
        std::string s = WholeNumber(20.0 * static_cast<double>(r));
        if (r == 0) s = "h = " + s;
        const RestrictionPoint& p = circles[r][180];
        canvas.TextOut(layout.HaToX(p.Ha) - canvas.TextWidth(s) / 2,
                       layout.DecToY(p.Dec) - canvas.TextHeight(s) / 2, s);
    }
}

// Step 11 for one table: its points joined in order, and its word centred 2 pixels above the
// last point (among 0 .. n-2) whose |hour angle| rounds to 180; no such point, no word.
void PaintOutline(Canvas& canvas, const PlotLayout& layout, const RestrictionTable& table,
                  Color color, const std::string& word)
{
    canvas.SetPenColor(color);
    std::optional<PenPoint> anchor;
    for (std::size_t k = 0; k + 1 < table.size(); ++k) {
        const PenPoint from{layout.HaToX(table[k].Ha), layout.DecToY(table[k].Dec)};
        canvas.MoveTo(from.X, from.Y);
        canvas.LineTo(layout.HaToX(table[k + 1].Ha), layout.DecToY(table[k + 1].Dec));
        if (Nearest(std::fabs(table[k].Ha)) == 180) anchor = from;
    }
    if (anchor)
        canvas.TextOut(anchor->X - canvas.TextWidth(word) / 2,
                       anchor->Y - canvas.TextHeight(word) / 2 - 2, word);
}

}  // namespace

AccessibilityCaptions PaintPlot(Canvas& canvas, const PlotPicture& picture)
{
    AccessibilityCaptions captions;
    if (picture.Layout == nullptr) return captions;
    const PlotLayout& layout = *picture.Layout;
    const int W = layout.PaintBoxWidth, H = layout.PaintBoxHeight;

    canvas.SetBrushColor(clSilver);
    canvas.SetPenWidth(1);
    canvas.FillRect(0, 0, W, H);

    PaintGridAndFrame(canvas, layout, picture.HaAxisCaption);

    // Declination caption in two lines near the left edge, about level with the plot's middle.
    const int thD = canvas.TextHeight(picture.DecAxisCaption);
    const int yc = H - layout.BottomMargin - (static_cast<int>(layout.PlotHeight) - thD) / 2 - 20;
    canvas.TextOut(7, yc, picture.DecAxisCaption);
    canvas.TextOut(3, yc + 15, picture.DecUnitCaption);

    if (picture.Circles != nullptr) {
        PaintCircles(canvas, layout, *picture.Circles);
        PaintCircleLabels(canvas, layout, *picture.Circles);
    }

    if (picture.TargetPlotted) {
        DrawTrack(canvas, layout, picture.Target);
        if (picture.Tables != nullptr)
            captions = CaptionsFor(ComputeAccessibility(*picture.Tables, picture.Target));
    }

    if (picture.Tables != nullptr) {
        PaintOutline(canvas, layout, (*picture.Tables)[MainTable], clPurple, "main");
        PaintOutline(canvas, layout, (*picture.Tables)[ReverseTable], clTeal, "reverse");
    }

    if (picture.TargetPlotted && picture.TrackTimes) DrawTrackTimes(canvas, layout, picture.Target);
    return captions;
}

}  // namespace drawing
