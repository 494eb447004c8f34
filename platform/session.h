// A planner session as a file: the evening, the observing limits, the telescope parameters, the
// targets with their own columns and the plan made for them, written and read as JSON. The
// content is a plain struct, so a session can be built, written, read back and compared without
// a window.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "targets/batch.h"
#include "mount/limits.h"
#include "targets/target_list.h"
#include "evening/tonight.h"
#include "scheduling/night_log.h"
#include "scheduling/plan.h"

namespace ui {

// The newest session layout this planner writes and reads; a file with a higher "version" is
// refused rather than half understood.
inline constexpr int SessionVersion = 1;

// A session file larger than this is refused unread (bytes). It covers the largest session the
// window saves: 250,000 targets (a targets file of at most 64 MiB of text) with a plan, which
// repeats the names, and about 300 bytes of keys and numbers per target.
inline constexpr std::size_t MaxSessionFileSize = std::size_t{512} << 20;

// The telescope's parameters for planning, with the planner's defaults.
struct TelescopeParameters {
    // Each within its range of planning/value_ranges.h.
    double FlipMinutes = 5;       // minutes to change mount position
    double SlewDegPerS = 1.0;     // slew rate, degrees per second
    double OverheadMinutes = 3;   // acquisition before each target, minutes
    double DurationMinutes = 30;  // a target's observation when its row gives none
    // Where each block stands in its room: at the best airmass, or as early as possible.
    scheduling::PlanPlacement Placement = scheduling::PlanPlacement::Best;
    bool operator==(const TelescopeParameters&) const = default;
};

// The session's and the settings' names of the placements: "best" and "earliest" (as
// orvel_night's --plan-place); none for another text.
const char* PlacementText(scheduling::PlanPlacement placement);
std::optional<scheduling::PlanPlacement> PlacementFromText(const std::string& text);

// Why a telescope parameter cannot be taken ("flip_minutes must be a number from 0 to 120"),
// empty when all four are in range.
std::string TelescopeParametersProblem(const TelescopeParameters& parameters);

// One block of a saved plan: the target (an index into the session's targets), the position,
// start and end (JD).
struct SessionBlock {
    std::size_t Target = 0;
    planning::MountPosition Position = planning::MountPosition::Main;
    double StartJd = 0, EndJd = 0;
    bool operator==(const SessionBlock&) const = default;
};

// A listed target left out of the plan, and why.
struct SessionUnscheduled {
    std::size_t Target = 0;
    std::string Reason;
    bool operator==(const SessionUnscheduled&) const = default;
};

struct SessionPlan {
    double PlanStartJd = 0;
    std::vector<SessionBlock> Blocks;  // in time order
    std::vector<SessionUnscheduled> Unscheduled;
    bool operator==(const SessionPlan&) const = default;
};

struct Session {
    planning::SpinDate Evening;  // the evening on which the night begins
    planning::ObservingLimits Limits;
    TelescopeParameters Telescope;
    std::vector<planning::TargetLine> Targets;  // names and coordinates as typed, own columns
    std::optional<SessionPlan> Plan;            // none when no plan was made
    // The night log: what became of planned blocks (the window's marks), in the order marked.
    scheduling::NightLog Log;
};

// The session as a JSON document (UTF-8, compact: one line), numbers written so that they read back
// bit for bit.
QByteArray SessionJson(const Session& session);

// A session read from a file's bytes, or why it cannot be taken, naming `fileName`:
//   night.json: written by a newer planner (session version 2); this one reads version 1
//   night.json: damaged session file: "telescope.flip_minutes" must be a number from 0 to 120
struct SessionReading {
    std::optional<Session> Content;
    std::string Error;
};
SessionReading ReadSession(const QByteArray& bytes, const std::string& fileName);

// The same from the file (a regular file of at most MaxSessionFileSize bytes).
SessionReading ReadSessionFile(const std::string& fileName);

// Writes the session to the file whole or not at all: a failed write leaves a previous file as
// it was. Empty on success, else why: cannot write "night.json": Permission denied
std::string WriteSessionFile(const std::string& fileName, const Session& session);

// Why a session's plan cannot be shown as it stands, empty when it can: every block names an
// accepted target (one whose Reason is empty) once, lies within the evening's chosen night
// [nightStartJd, nightEndJd] (NotSet when the evening has none) after the block before it,
// and no target is both planned and unscheduled, nor unscheduled twice. A target with
// total_minutes, or named in `marked` (marked in the night log on the evening), may have
// several blocks. A plan that fails is opened out of date and made again.
std::string SessionPlanProblem(const SessionPlan& plan,
                               const std::vector<planning::PreparedTarget>& targets,
                               double nightStartJd, double nightEndJd,
                               const std::vector<std::string>& marked = {});

// A session saved or read on another thread: the file, why it failed (empty on success) and,
// for one read, its content with the targets prepared as the list shows them.
struct SessionJob {
    bool Open = false;
    std::string FileName;
    std::string Error;
    std::optional<Session> Content;
    std::vector<planning::PreparedTarget> Targets;
    std::shared_ptr<const std::vector<QString>> Names;  // the targets' names for the table
};


}  // namespace ui
