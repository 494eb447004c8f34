// Helpers shared by the tool's tests: a fixed clock and zone, and the tool run in-process.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/night/run.h"
#include "evening/tests/fixed_clock.h"

namespace night_test {

using window_test::At;
using window_test::FixedClock;
using window_test::FixedZone;
using window_test::LocalTimeReading;
using window_test::TimeZoneReading;
using window_test::TimeZoneState;
using window_test::Utc;

struct ToolRun {
    int Status = -1;
    std::string Out, Err;
};

// The tool with only the working folder to look in for the restriction files (none there):
// the user's and the installed folders of the machine stay out of the tests.
inline planning::RestrictionPlaces WorkingFolderOnly()
{
    planning::RestrictionPlaces places;
    places.Working = std::filesystem::current_path();
    return places;
}

inline ToolRun RunTool(const std::vector<std::string>& args,
                       LocalTimeReading now = At(2010, 5, 15, 22), TimeZoneReading zone = Utc,
                       const planning::RestrictionPlaces& places = WorkingFolderOnly())
{
    const FixedClock clock(now);
    const FixedZone timeZone(zone);
    std::ostringstream out, err;
    ToolRun run;
    run.Status = night::RunNight(args, out, err, clock, timeZone, places);
    run.Out = out.str();
    run.Err = err.str();
    return run;
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A fresh empty folder under the system's temporary folder, of this process alone: CTest runs
// tests in parallel processes, which must not clear each other's files.
inline std::filesystem::path TempDir(const std::string& name)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("orvel_night_test_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace night_test
