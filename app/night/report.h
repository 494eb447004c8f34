// The single report: what the main window shows for one evening and one target, as text or as
// one JSON object keyed by the controls' names.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/night/session.h"
#include "mount/crossings.h"
#include "mount/limits.h"
#include "mount/observability.h"

namespace night {

struct SingleReport {
    std::string ObsLongLbl, ObsLatLbl;  // as the plot window writes them
    int ObsYearSpnEdit = 0, ObsMonthSpnEdit = 0, ObsDaySpnEdit = 0;
    std::string TonightJDlbl, TonightUTClabel, SidTimeLbl, NightintervalLbl;
    bool PlotEnabled = false, PlotChecked = false;
    planning::AccessibilityCaptions Times;  // as the paint writes them
    std::string TargetRAedit, TargetDecedit;
    bool RaAccepted = false, DecAccepted = false;
    std::string RaReason, DecReason;  // why each was refused, as the edits' tooltips; empty

    double TonightJd = 0, MidnightSiderealTime = 0;  // JD, hours
    double NightStartJd = 0, NightEndJd = 0;         // JD, -999 when not found
    double TargetRa = 0, TargetDec = 0;              // degrees
    bool TargetValid = false;

    std::vector<std::string> Messages;  // texts of the message and error boxes, in order
    std::string RestrictionFolder;      // where the restriction files were read from

    // The Moon as the night chart shows it: at local midnight (TonightJd) its illuminated
    // fraction [0, 1], altitude and distance from a valid target (degrees); its rise and set
    // between sunset and sunrise (JD). None when the evening was refused.
    struct MoonValues {
        double Illuminated = 0, AltitudeAtMidnight = 0;
        std::optional<double> SeparationAtMidnight, RiseJd, SetJd;
    };
    std::optional<MoonValues> Moon;
    std::optional<planning::Observability> Reach;  // none when the target is not valid
    // The accepted target at its place of date for the night (degrees, true equator and equinox
    // of TonightJd) that the times and the observability come from; none when the target or
    // the evening was refused.
    struct Place {
        double Ra = 0, Dec = 0, Jd = 0;
    };
    std::optional<Place> PlaceOfDate;
    std::optional<planning::Usability> Usable;     // under Limits; none without Reach
    planning::ObservingLimits Limits;
    // The name the target was given by (--name) and what the catalogue made of it (Name: what
    // the object is called, for titles); none for a target typed as coordinates.
    struct ResolvedName {
        std::string Query, Designation, Catalogue, Aliases, Ra, Dec, Name;
    };
    std::optional<ResolvedName> Resolved;
};

// {"query": ..., "designation": ..., "catalogue": ..., "ra": ..., "dec": ...}, or null.
std::string ResolvedJson(const std::optional<SingleReport::ResolvedName>& resolved);

SingleReport MakeReport(const PlannerState& state, const planning::AccessibilityCaptions& times,
                        const std::vector<std::string>& messages);

// The captions in the window's order, one a line.
void WriteText(std::ostream& out, const SingleReport& report);

void WriteJson(std::ostream& out, const SingleReport& report);

}  // namespace night
