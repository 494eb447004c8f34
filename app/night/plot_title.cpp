/*
 * Joins the site, the evening's date and the target into one title line, with em dashes between
 * them.
 */
#include "app/night/plot_title.h"

#include "text/format.h"

namespace night {

namespace {

constexpr const char* SiteName = "La Silla, ORVEL";
constexpr const char* Separator = " \u2014 ";  // an em dash between blanks

// The text without leading or trailing blanks, and single blanks between its parts.
std::string ClosedUp(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        // Blanks at the start or after another blank are dropped, so at most one can be left at
        // the end: "  5  35 17 " becomes "5 35 17 " in this loop and "5 35 17" after the pop.
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace

std::string PlotTitle(const PlannerState& state, bool targetPlotted,
                      const std::string& targetName)
{
    const std::string evening =
        planning::Format("evening %04d-%02d-%02d", state.Tonight.EveningYear,
                         state.Tonight.EveningMonth, state.Tonight.EveningDay);
    // A picture without a track says so even when a name was given; otherwise a name wins over the
    // coordinates.
    const std::string target = !targetPlotted     ? "no target plotted"
                               : targetName.empty() ? "RA " + ClosedUp(state.RaText) + ", Dec " +
                                                          ClosedUp(state.DecText)
                                                    : targetName;
    return std::string(SiteName) + Separator + evening + Separator + target;
}

}  // namespace night
