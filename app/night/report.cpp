/*
 * Gathers what the planner state holds for one evening and one target into a SingleReport, and
 * writes such a report as caption lines or as one JSON object. MakeReport copies the state and
 * adds the Moon's values. The caller then fills in the restriction folder, the place of date, the
 * observability with its limits and usability, and the resolved name, before handing the report to
 * WriteText or WriteJson. Optional parts that were left unset come out as null in the JSON.
 */
#include "app/night/report.h"

#include "astro/horizon.h"
#include "astro/moon.h"
#include "drawing/layout.h"
#include "text/json_text.h"
#include "targets/reach.h"
#include "mount/night_chart.h"

namespace night {

using planning::JsonBool;
using planning::JsonNumber;
using planning::JsonString;
using planning::ReachJson;
using planning::WriteReachText;

namespace {

// Design captions of the main window that no handler changes.
constexpr const char* ObservatoryCaption = "Observatory La Silla, ORVEL";
constexpr const char* SessionCaption = "Observing session";
constexpr const char* EveningDateCaption = "(evening date)";
constexpr const char* MidnightCaption = "Local Midnight:";
constexpr const char* TargetCaption = "Object/Target";
constexpr const char* PlotObjectCaption = "Plot Object";

// None becomes null, so that a missing value is not mistaken for zero.
std::string JsonNumberOrNull(const std::optional<double>& value)
{
    return value ? JsonNumber(*value) : "null";
}

const char* Acceptance(bool accepted)
{
    return accepted ? "accepted" : "refused";
}

std::string JsonReason(const std::string& reason)
{
    // An edit that was accepted has no reason, which the JSON shows as null and not as an empty
    // string.
    return reason.empty() ? "null" : JsonString(reason);
}

std::string PlaceJson(const std::optional<SingleReport::Place>& place)
{
    if (!place) return "null";
    return "{\"ra\": " + JsonNumber(place->Ra) + ", \"dec\": " + JsonNumber(place->Dec) +
           ", \"jd\": " + JsonNumber(place->Jd) + "}";
}

}  // namespace

SingleReport MakeReport(const PlannerState& state, const planning::AccessibilityCaptions& times,
                        const std::vector<std::string>& messages)
{
    SingleReport r;
    r.ObsLongLbl = drawing::SiteLongitudeCaption(astro::SiteLongitudeWest);
    r.ObsLatLbl = drawing::SiteLatitudeCaption(astro::SiteLatitude);
    r.ObsYearSpnEdit = state.Tonight.EveningYear;
    r.ObsMonthSpnEdit = state.Tonight.EveningMonth;
    r.ObsDaySpnEdit = state.Tonight.EveningDay;
    r.TonightJDlbl = state.Tonight.TonightJDlbl;
    r.TonightUTClabel = state.Tonight.TonightUTClabel;
    r.SidTimeLbl = state.Tonight.SidTimeLbl;
    r.NightintervalLbl = planning::NightIntervalCaption(state.Night);
    r.PlotEnabled = state.PlotEnabled();
    r.PlotChecked = state.PlotChecked;
    // The crossing captions are taken from the argument, so the caller has to paint the picture
    // for them before it makes the report.
    r.Times = times;
    r.TargetRAedit = state.RaText;
    r.TargetDecedit = state.DecText;
    r.RaAccepted = state.Entry.Ra.Accepted;
    r.DecAccepted = state.Entry.Dec.Accepted;
    r.RaReason = state.Entry.Ra.Reason;
    r.DecReason = state.Entry.Dec.Reason;
    r.TonightJd = state.Tonight.TonightJd;
    r.MidnightSiderealTime = state.Tonight.MidnightSiderealTime;
    // Both instants are passed on as they are, the -999 of an instant not found included, so a
    // reader of the values has to test for it.
    r.NightStartJd = state.Night.NightStartJd;
    r.NightEndJd = state.Night.NightEndJd;
    r.TargetRa = state.Entry.TargetRa;
    r.TargetDec = state.Entry.TargetDec;
    r.TargetValid = state.Entry.TargetValid;
    r.Messages = messages;

    // A refused evening has no midnight to compute a sky for, so Moon stays none. Everything set
    // above is filled in either way, which lets the JSON report show a refusal.
    if (state.EveningRefused) return r;
    const planning::NightSky sky = planning::ComputeNightSky(
        state.Tonight.TonightJd, state.Night, astro::SiteLongitudeWest, astro::SiteLatitude);
    // The values are made inside the report and `moon` refers to them, so the assignments below
    // need no copy back.
    SingleReport::MoonValues& moon = r.Moon.emplace();
    moon.Illuminated = sky.MoonIlluminated;
    moon.AltitudeAtMidnight = sky.MoonAltitudeAtMidnight;
    // The distance needs coordinates, so it stays unset for an invalid target while the Moon's
    // other values are still given.
    if (state.Entry.TargetValid) {
        moon.SeparationAtMidnight = astro::MoonSeparation(
            state.Tonight.TonightJd, state.Entry.TargetRa, state.Entry.TargetDec);
    }
    moon.RiseJd = sky.MoonRiseJd;
    moon.SetJd = sky.MoonSetJd;
    return r;
}

// Writes captions and the observability only. The Moon, the place of date, the raw values and the
// reasons of a refusal appear in the JSON alone, as do the messages, which RunTyped prints on
// standard error by itself.
void WriteText(std::ostream& out, const SingleReport& r)
{
    out << ObservatoryCaption << '\n'
        << r.ObsLongLbl << '\n'
        << r.ObsLatLbl << '\n'
        << SessionCaption << '\n'
        << r.ObsYearSpnEdit << ' ' << r.ObsMonthSpnEdit << ' ' << r.ObsDaySpnEdit << ' '
        << EveningDateCaption << '\n'
        << MidnightCaption << '\n'
        << r.TonightJDlbl << '\n'
        << r.TonightUTClabel << '\n'
        << r.SidTimeLbl << '\n'
        << r.NightintervalLbl << '\n'
        << TargetCaption << '\n'
        << (r.PlotChecked ? "[x] " : "[ ] ") << PlotObjectCaption
        << (r.PlotEnabled ? "" : " (disabled)") << '\n'
        << r.Times.ReverseIn << '\n'
        << r.Times.MainIn << '\n'
        << r.Times.ReverseOut << '\n'
        << r.Times.MainOut << '\n'
        << "RA: " << r.TargetRAedit << " (" << Acceptance(r.RaAccepted) << ")\n"
        << "Dec: " << r.TargetDecedit << " (" << Acceptance(r.DecAccepted) << ")\n";
    // A target typed as coordinates has no resolved name and adds no line here.
    if (r.Resolved)
        out << "Name: " << r.Resolved->Query << " resolves to " << r.Resolved->Aliases << '\n';
    // Reach and Usable are none for an invalid target; the limits are handed over in either case.
    WriteReachText(out, r.Reach, r.Usable, r.Limits);
    out << "Restriction files from: " << r.RestrictionFolder << '\n';
}

namespace {

// The illuminated fraction and the altitude are there whenever the object is. The distance, the
// rise and the set can each be null on their own, as when the Moon does not rise between sunset
// and sunrise.
std::string MoonJson(const std::optional<SingleReport::MoonValues>& moon)
{
    if (!moon) return "null";
    return "{\"illuminated\": " + JsonNumber(moon->Illuminated) +
           ", \"altitude_at_midnight\": " + JsonNumber(moon->AltitudeAtMidnight) +
           ", \"separation_at_midnight\": " + JsonNumberOrNull(moon->SeparationAtMidnight) +
           ", \"rise_jd\": " + JsonNumberOrNull(moon->RiseJd) +
           ", \"set_jd\": " + JsonNumberOrNull(moon->SetJd) + "}";
}

}  // namespace

// Stands outside the unnamed namespace because --resolve with --json prints this object alone,
// while WriteJson nests it in the report. The coordinates are written as strings, as the catalogue
// gave them, not as numbers.
std::string ResolvedJson(const std::optional<SingleReport::ResolvedName>& resolved)
{
    if (!resolved) return "null";
    return "{\"query\": " + JsonString(resolved->Query) +
           ", \"designation\": " + JsonString(resolved->Designation) +
           ", \"catalogue\": " + JsonString(resolved->Catalogue) +
           ", \"ra\": " + JsonString(resolved->Ra) + ", \"dec\": " + JsonString(resolved->Dec) +
           "}";
}

void WriteJson(std::ostream& out, const SingleReport& r)
{
    // The list is joined beforehand: two messages a and b become "a", "b", and no message leaves
    // the brackets empty.
    std::string messages;
    for (const std::string& message : r.Messages)
        messages += (messages.empty() ? "" : ", ") + JsonString(message);

    // The object is put together by hand, so a new member has to bring its own comma; "messages"
    // comes last and has none. Captions, reasons, paths and messages pass through JsonString
    // because they are free text. "values" carries the plain numbers beside the formatted
    // captions, so that a reader need not parse those.
    out << "{\n"
        << "  \"ObsYearSpnEdit\": " << r.ObsYearSpnEdit << ",\n"
        << "  \"ObsMonthSpnEdit\": " << r.ObsMonthSpnEdit << ",\n"
        << "  \"ObsDaySpnEdit\": " << r.ObsDaySpnEdit << ",\n"
        << "  \"ObsLongLbl\": " << JsonString(r.ObsLongLbl) << ",\n"
        << "  \"ObsLatLbl\": " << JsonString(r.ObsLatLbl) << ",\n"
        << "  \"TonightJDlbl\": " << JsonString(r.TonightJDlbl) << ",\n"
        << "  \"TonightUTClabel\": " << JsonString(r.TonightUTClabel) << ",\n"
        << "  \"SidTimeLbl\": " << JsonString(r.SidTimeLbl) << ",\n"
        << "  \"NightintervalLbl\": " << JsonString(r.NightintervalLbl) << ",\n"
        << "  \"ObjRevInHourlbl\": " << JsonString(r.Times.ReverseIn) << ",\n"
        << "  \"ObjMainInHourlbl\": " << JsonString(r.Times.MainIn) << ",\n"
        << "  \"ObjRevOutHourlbl\": " << JsonString(r.Times.ReverseOut) << ",\n"
        << "  \"ObjMainOutHourlbl\": " << JsonString(r.Times.MainOut) << ",\n"
        << "  \"TargetRAedit\": " << JsonString(r.TargetRAedit) << ",\n"
        << "  \"TargetDecedit\": " << JsonString(r.TargetDecedit) << ",\n"
        << "  \"RAlbl\": " << JsonString(Acceptance(r.RaAccepted)) << ",\n"
        << "  \"DecLbl\": " << JsonString(Acceptance(r.DecAccepted)) << ",\n"
        << "  \"reasons\": {\"RA\": " << JsonReason(r.RaReason)
        << ", \"Dec\": " << JsonReason(r.DecReason) << "},\n"
        << "  \"PltObjChkbox\": {\"enabled\": " << JsonBool(r.PlotEnabled)
        << ", \"checked\": " << JsonBool(r.PlotChecked) << "},\n"
        << "  \"values\": {"
        << "\"TonightJd\": " << JsonNumber(r.TonightJd)
        << ", \"MidnightSiderealTime\": " << JsonNumber(r.MidnightSiderealTime)
        << ", \"NightStartJd\": " << JsonNumber(r.NightStartJd)
        << ", \"NightEndJd\": " << JsonNumber(r.NightEndJd)
        << ", \"TargetRa\": " << JsonNumber(r.TargetRa)
        << ", \"TargetDec\": " << JsonNumber(r.TargetDec)
        << ", \"TargetValid\": " << JsonBool(r.TargetValid) << "},\n"
        << "  \"place_of_date\": " << PlaceJson(r.PlaceOfDate) << ",\n"
        << "  \"observability\": " << ReachJson(r.Reach) << ",\n"
        << "  \"usable\": " << planning::UsableJson(r.Usable) << ",\n"
        << "  \"moon\": " << MoonJson(r.Moon) << ",\n"
        << "  \"resolved\": " << ResolvedJson(r.Resolved) << ",\n"
        << "  \"restriction_folder\": " << JsonString(r.RestrictionFolder) << ",\n"
        << "  \"messages\": [" << messages << "]\n"
        << "}\n";
}

}  // namespace night
