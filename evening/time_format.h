// How the planner writes an instant of the night for the group "Reachable tonight", the list of
// targets, the night chart's readout and the window's exports: UT in decimal hours (the
// planner's own way), UT as hh:mm, or local hh:mm in the site's civil time zone.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace planning {

enum class TimeFormat { UtHours, UtClock, LocalClock };

// The setting's stored names ("ut-hours", "ut-clock", "local-clock") and back; none for an
// unknown name.
const char* TimeFormatKey(TimeFormat format);
std::optional<TimeFormat> TimeFormatFromKey(const std::string& key);
// What a chooser lists: "UT hours", "UT hh:mm", "Local hh:mm".
const char* TimeFormatLabel(TimeFormat format);

// A format with the zone it needs: `UtcOffsetSeconds` gives the seconds local time is ahead of
// UT at a Julian date. Without it, the local format falls back to UT hh:mm (and says "UT").
struct TimeStyle {
    TimeFormat Format = TimeFormat::UtHours;
    std::function<int(double jd)> UtcOffsetSeconds;

    // The format in effect: LocalClock only when the zone is known.
    TimeFormat Effective() const;
    // "22.88" (UT hours, two decimals), "22:53" (UT, to the nearest minute) or "19:53" (local).
    std::string Text(double jd) const;
    // The scale the texts are in: "UT" or "local".
    const char* Scale() const;
    // The unit a column header gives: "UT [h]", "UT [hh:mm]" or "local [hh:mm]".
    std::string HeaderUnit() const;
};

// "hh:mm" of hours, to the nearest minute, wrapped into 00:00..23:59 (23.999 h is "00:00").
std::string ClockText(double hours);

}  // namespace planning
