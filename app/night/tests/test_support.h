// Helpers shared by the tool's tests: a fixed clock and zone, the two windows driven offscreen
// (as the window tests drive them), and the tool run in-process.
#pragma once

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/night/run.h"
#include "planner/startup.h"
#include "planner/w_orvel_pointing.h"
#include "plot/w_pointingsplot.h"

namespace night_test {

using planner::LocalTimeReading;
using planner::TimeZoneReading;
using planner::TimeZoneState;

class FixedClock : public planner::Clock {
public:
    explicit FixedClock(LocalTimeReading now) : now_(now) {}
    LocalTimeReading LocalNow() const override { return now_; }

private:
    LocalTimeReading now_;
};

class FixedZone : public planner::TimeZoneSource {
public:
    explicit FixedZone(TimeZoneReading zone) : zone_(zone) {}
    TimeZoneReading Read(const LocalTimeReading&) const override { return zone_; }

private:
    TimeZoneReading zone_;
};

inline LocalTimeReading At(int year, int month, int day, int hour, int minute = 0)
{
    return {year, month, day, hour, minute, 0, 0};
}

inline constexpr TimeZoneReading Utc{0, 0, TimeZoneState::Standard};

// Both windows as the program creates them, with a fixed clock and zone.
struct Planner {
    explicit Planner(LocalTimeReading now, TimeZoneReading zone = Utc,
                     std::filesystem::path directory = ORVEL_DATA_DIR)
        : clock(now), timeZone(zone)
    {
        main = std::make_unique<Tw_orvel_pointing>(clock, timeZone, messages);
        plot = new Tw_pointingsplot(main.get(), messages, directory, "orvel_obsplanner");
        main->w_pointingsplot = plot;
    }

    // Shows the main window, lets the start-up timer expire and processes the target entry.
    void Start()
    {
        main->show();
        main->Timer1.Fire();
        FireTimer2();
    }

    void FireTimer2()
    {
        if (main->Timer2.Enabled()) main->Timer2.Fire();
    }

    void Type(planner::Edit* edit, const std::string& text)
    {
        edit->selectAll();
        edit->del();
        QTest::keyClicks(edit, QString::fromStdString(text));
    }

    // Types the target, processes it and ticks "Plot Object" when asked and possible.
    void Target(const std::string& ra, const std::string& dec, bool plot)
    {
        Type(main->TargetRAedit, ra);
        Type(main->TargetDecedit, dec);
        FireTimer2();
        if (plot != main->PltObjChkbox->isChecked() && main->PltObjChkbox->isEnabled())
            QTest::mouseClick(main->PltObjChkbox, Qt::LeftButton);
    }

    // Paints the plot as the screen would, which writes the four accessibility labels.
    void Paint() { plot->pointingscanvas->grab(); }

    FixedClock clock;
    FixedZone timeZone;
    planner::RecordingMessageBoxes messages;
    std::unique_ptr<Tw_orvel_pointing> main;
    Tw_pointingsplot* plot;
};

struct ToolRun {
    int Status = -1;
    std::string Out, Err;
};

inline ToolRun RunTool(const std::vector<std::string>& args,
                       LocalTimeReading now = At(2010, 5, 15, 22), TimeZoneReading zone = Utc)
{
    const FixedClock clock(now);
    const FixedZone timeZone(zone);
    std::ostringstream out, err;
    ToolRun run;
    run.Status = night::RunNight(args, out, err, clock, timeZone);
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

// A fresh empty folder under the system's temporary folder.
inline std::filesystem::path TempDir(const std::string& name)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("orvel_night_test_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace night_test
