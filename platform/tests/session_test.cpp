// Session files without a window: a session written and read back is the same session to the
// last bit, and every file that is not a whole session of this planner's version is refused
// with a message naming the file and what is wrong.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "mount/value_ranges.h"
#include "platform/session.h"

namespace {

// A session that mixes set and unset optional values, good and refused rows, a plan and a log.
// Damaged() searches its JSON for exact texts, so changing a value here can break the cases of
// RefusedFilesSayWhy and the plan tests, which also rely on the order of targets and blocks.
ui::Session Sample()
{
    ui::Session session;
    session.Evening = {2010, 5, 15};
    session.Limits.MinAltitude = 30.25;
    session.Limits.MinMoonDistance = 0.1 + 0.2;  // not a short decimal: must read back exactly
    session.Limits.Night = planning::NightChoice::Astronomical;
    // In order: flip minutes, slew rate in degrees a second, overhead minutes, default duration in
    // minutes and placement.
    session.Telescope = {7.5, 0.8, 2, 45, scheduling::PlanPlacement::Earliest};
    planning::TargetLine orion{"Orion nebula", " 5 35 17", " -5 23 28", 1, {}};
    orion.Columns.DurationMinutes = 20;
    orion.Columns.Priority = 1;
    // The quotes need escaping in JSON and the accented letters are more than one byte each, so
    // this name checks both on the way out and back.
    planning::TargetLine eta{"Eta \"Car\", \u00e9t\u00e9", "10 45 3.6", "-59 41 4", 2, {}};
    eta.Columns.MaxAirmass = 1.5;
    eta.Columns.MinAltitude = -3;
    eta.Columns.MoonDistance = 25;
    eta.Columns.Epoch = 2455000.123456789;  // an eclipse's elements and a fixed window
    eta.Columns.Period = 2.4;
    eta.Columns.EventMinutes = 150;
    eta.Columns.TotalMinutes = 240;
    // The instant is held as a Julian date, here about 2455332.47917, but written in the file as
    // the text 2010-05-15T23:30. Reading that text must give the same double again.
    eta.Columns.NotBeforeJd = *planning::ReadValue(planning::Value::UtInstant, "2010-05-15T23:30");
    // A right ascension of 24 hours is refused when targets are prepared, yet a session keeps the
    // row as typed.
    planning::TargetLine typo{"typo", "24 0 0", "-30", 3, {}};
    session.Targets = {orion, eta, typo};
    ui::SessionPlan plan;
    plan.PlanStartJd = 2455332.4533333;
    // Blocks are in order of time and name their target by its index in Targets, counted from 0:
    // first eta, for 30 minutes (30 / 1440 of a day), then orion.
    plan.Blocks = {{1, planning::MountPosition::Reverse, 2455332.46, 2455332.46 + 30.0 / 1440},
                   {0, planning::MountPosition::Main, 2455332.5012345678, 2455332.52}};
    plan.Unscheduled = {{2, "never usable"}};
    session.Plan = plan;
    using scheduling::LogStatus;
    // Marks name their target by text, not by index, and the same name may be marked on several
    // evenings. A failed mark may have 0 minutes; a done one may not.
    session.Log.Marks = {{2010, 5, 14, "Eta \"Car\", \u00e9t\u00e9", 12.5, LogStatus::Partial},
                         {2010, 5, 15, "Orion nebula", 20, LogStatus::Done},
                         {2010, 5, 15, "Eta \"Car\", \u00e9t\u00e9", 0, LogStatus::Failed}};
    return session;
}

TEST(Session, WrittenAndReadBackIsTheSameSession)
{
    // The plan is optional, so both forms must survive: without one the session must read back
    // with no plan, not with an empty one.
    for (const bool withPlan : {true, false}) {
        ui::Session session = Sample();
        if (!withPlan) session.Plan.reset();
        const QByteArray json = ui::SessionJson(session);
        // The name is only used in messages; the content comes from the bytes passed in.
        const ui::SessionReading reading = ui::ReadSession(json, "night.json");
        ASSERT_TRUE(reading.Content) << reading.Error;
        const ui::Session& back = *reading.Content;
        EXPECT_EQ(back.Evening.Year, 2010);
        EXPECT_EQ(back.Evening.Day, 15);
        EXPECT_EQ(back.Limits.MinAltitude, 30.25);
        // A limit that was not set must come back unset, not as 0 or a default number.
        EXPECT_FALSE(back.Limits.MaxAirmass);
        // The comparison is exact on purpose: the sum is 0.30000000000000004, and a writer that
        // rounded it to 0.3 would fail here.
        EXPECT_EQ(back.Limits.MinMoonDistance, 0.1 + 0.2);
        EXPECT_EQ(back.Limits.Night, planning::NightChoice::Astronomical);
        EXPECT_EQ(back.Telescope, session.Telescope);
        ASSERT_EQ(back.Targets.size(), 3u);
        EXPECT_EQ(back.Targets[1].Name, session.Targets[1].Name);
        EXPECT_EQ(back.Targets[0].Ra, " 5 35 17");  // texts as typed, blanks kept
        EXPECT_EQ(back.Targets[0].Columns.Priority, 1);
        EXPECT_FALSE(back.Targets[0].Columns.MaxAirmass);
        EXPECT_EQ(back.Targets[1].Columns.MinAltitude, -3);
        EXPECT_EQ(back.Targets[1].Columns.Epoch, 2455000.123456789);
        EXPECT_EQ(back.Targets[1].Columns.NotBeforeJd, session.Targets[1].Columns.NotBeforeJd);
        EXPECT_FALSE(back.Targets[1].Columns.NotAfterJd);
        EXPECT_EQ(back.Plan, session.Plan);
        ASSERT_EQ(back.Log.Marks.size(), session.Log.Marks.size());
        for (std::size_t i = 0; i < back.Log.Marks.size(); ++i) {
            const scheduling::LogMark &a = back.Log.Marks[i], &b = session.Log.Marks[i];
            // Tying the fields compares each mark as a whole, so a change in any one of its six
            // values is caught.
            EXPECT_EQ(std::tie(a.Year, a.Month, a.Day, a.Name, a.Minutes, a.Status),
                      std::tie(b.Year, b.Month, b.Day, b.Name, b.Minutes, b.Status));
        }
        // Nothing is lost on the way: writing it again gives the same bytes.
        EXPECT_EQ(ui::SessionJson(back), json);
    }
}

// A session written before the night log has none; one without marks is written without a log.
TEST(Session, OlderSessionWithoutLogReadsWithAnEmptyLog)
{
    ui::Session session = Sample();
    session.Log = {};
    const QByteArray json = ui::SessionJson(session);
    // An empty log leaves out the key altogether, which gives the same form as a file from before
    // the log.
    EXPECT_EQ(json.indexOf("\"log\""), -1);
    const ui::SessionReading reading = ui::ReadSession(json, "old.json");
    ASSERT_TRUE(reading.Content) << reading.Error;
    EXPECT_TRUE(reading.Content->Log.Marks.empty());
}

// A session written before the placement was a setting reads with the default placement.
TEST(Session, OlderSessionWithoutPlacementPlansAtBestAirmass)
{
    std::string json = ui::SessionJson(Sample()).toStdString();
    // The comma at the end belongs to the removed text, so that what remains is still valid JSON.
    // This relies on another telescope field following the placement.
    const std::string field = "\"placement\":\"earliest\",";
    const std::size_t at = json.find(field);
    // The test must stop if the text is not found: erase at npos would throw.
    ASSERT_NE(at, std::string::npos) << json;
    json.erase(at, field.size());
    const ui::SessionReading reading = ui::ReadSession(QByteArray::fromStdString(json), "old.json");
    ASSERT_TRUE(reading.Content) << reading.Error;
    EXPECT_EQ(reading.Content->Telescope.Placement, scheduling::PlanPlacement::Best);
    // Only the missing field takes its default; its neighbours keep the values of the file.
    EXPECT_EQ(reading.Content->Telescope.FlipMinutes, 7.5);
}

// A sample session's JSON with one text replaced.
std::string Damaged(const std::string& from, const std::string& to)
{
    std::string json = ui::SessionJson(Sample()).toStdString();
    // Only the first match is replaced, so the text searched for must first occur at the place
    // meant. The day 15 is also in the log, for instance, but the session's evening comes earlier
    // in the JSON.
    const std::size_t at = json.find(from);
    // ASSERT can't be used in a function that returns a value. A text that is not found is
    // reported here and the JSON returned undamaged, so the case that uses it fails too.
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? json : json.replace(at, from.size(), to);
}

TEST(Session, RefusedFilesSayWhy)
{
    // Each case is one file's bytes and the refusal expected for it. Several errors name the place
    // as a path into the JSON with indices from 0: targets[2] is the third target.
    const struct {
        const char* name;
        // Two cases damage a date in two steps, and take the second offset from the undamaged
        // JSON. This works because the first step swaps a day for another of the same length, so
        // nothing shifts; the 9 is the length of the text "month":5 with its quotes. The results
        // are 2010-2-31 and 2010-4-31, whose month and day are each in range but which are no
        // dates.
        std::string bytes;
        // The beginning of the message, not always the whole. Where the JSON itself is broken, as
        // when cut short or when a brace is left open in place of the log's list, the text stops
        // before the parser's own words.
        std::string error;
    } cases[] = {
        {"empty file", "", "s.json: damaged session file: illegal value at byte 0"},
        {"cut short", ui::SessionJson(Sample()).left(200).toStdString(),
         "s.json: damaged session file: "},
        {"another JSON", "{\"targets\": []}", "s.json: not a planner session file"},
        {"a list", "[1, 2]", "s.json: not a planner session file"},
        {"future version", Damaged("\"version\":1", "\"version\":2"),
         "s.json: written by a newer planner (session version 2); this one reads version 1"},
        {"version as text", Damaged("\"version\":1", "\"version\":\"1\""),
         "s.json: damaged session file: \"version\" must be a whole number from 1"},
        {"no evening", Damaged("\"evening\"", "\"morning\""),
         "s.json: damaged session file: \"evening\" is missing"},
        {"no such day", Damaged("\"day\":15", "\"day\":31").replace(
                            ui::SessionJson(Sample()).toStdString().find("\"month\":5"), 9,
                            "\"month\":2"),
         "s.json: damaged session file: \"evening\" is no date: 2010-2-31"},
        {"huge version", Damaged("\"version\":1", "\"version\":1e300"),
         "s.json: written by a newer planner (session version 1e+300); this one reads version 1"},
        {"NUL in a name", Damaged("\"name\":\"typo\",\"ra\"", "\"name\":\"ty\\u0000po\",\"ra\""),
         "s.json: damaged session file: \"targets[2].name\" holds a NUL character"},
        {"1001 characters", Damaged("\"name\":\"typo\",\"ra\"",
                                     "\"name\":\"" + std::string(1001, 'x') + "\",\"ra\""),
         "s.json: damaged session file: \"targets[2].name\" is longer than 1000 characters"},
        {"airmass 41", Damaged("\"max_airmass\":1.5", "\"max_airmass\":41"),
         "s.json: damaged session file: \"targets[1].max_airmass\" must be a number from 1 to 40"},
        {"month 13", Damaged("\"month\":5", "\"month\":13"),
         "s.json: damaged session file: \"evening.month\" must be a whole number from 1 to 12"},
        {"negative flip", Damaged("\"flip_minutes\":7.5", "\"flip_minutes\":-1"),
         "s.json: damaged session file: \"telescope.flip_minutes\" must be a number of minutes "
         "from 0 to 120"},
        {"slew zero", Damaged("\"slew_deg_per_s\":0.8", "\"slew_deg_per_s\":0"),
         "s.json: damaged session file: \"telescope.slew_deg_per_s\" must be a number of degrees "
         "a second above 0 up to 100"},
        {"placement", Damaged("\"earliest\"", "\"late\""),
         "s.json: damaged session file: \"telescope.placement\" must be \"best\" or "
         "\"earliest\""},
        {"night", Damaged("\"astronomical\"", "\"polar\""),
         "s.json: damaged session file: \"limits.night\" must be \"nautical\", \"astronomical\" "
         "or \"civil\""},
        {"priority 10", Damaged("\"priority\":1", "\"priority\":10"),
         "s.json: damaged session file: \"targets[0].priority\" must be a whole number from 1 "
         "to 9"},
        {"epoch as BJD - 2450000", Damaged("\"epoch\":2455000.123456789", "\"epoch\":5000.1"),
         "s.json: damaged session file: \"targets[1].epoch\" must be a number of days (BJD_TDB) "
         "from 2378861.5 to 2488069.5"},
        {"instant without T", Damaged("2010-05-15T23:30", "2010-05-15 23:30"),
         "s.json: damaged session file: \"targets[1].not_before\" must be a UT instant "
         "YYYY-MM-DDTHH:MM from 1801-01-01T00:00 to 2099-12-31T23:59"},
        {"window the wrong way", Damaged("\"not_before\"", "\"not_after\":\"2010-05-15T23:00\",\"not_before\""),
         "s.json: damaged session file: \"targets[1]\" not_after 2010-05-15T23:00 must be after "
         "not_before 2010-05-15T23:30"},
        {"RA a number", Damaged("\"ra\":\"24 0 0\"", "\"ra\":24"),
         "s.json: damaged session file: \"targets[2].ra\" must be a text"},
        {"block of no target", Damaged("\"target\":1", "\"target\":3"),
         "s.json: damaged session file: \"plan.blocks[0].target\" must be the index of a listed "
         "target"},
        {"log status", Damaged("\"status\":\"failed\"", "\"status\":\"skipped\""),
         "s.json: damaged session file: \"log[2].status\" must be \"done\", \"partial\" or "
         "\"failed\""},
        {"done for no minutes", Damaged("\"minutes\":20", "\"minutes\":0"),
         "s.json: damaged session file: \"log[1].minutes\" must be a number above 0"},
        {"log not a list", Damaged("\"log\":[", "\"log\":{\"x\":["),
         "s.json: damaged session file: "},
        {"mark on no date", Damaged("\"day\":14", "\"day\":31").replace(
                                ui::SessionJson(Sample()).toStdString().find("\"month\":5,\"year\":2010},\"minutes\":12.5"), 9, "\"month\":4"),
         "s.json: damaged session file: \"log[0].evening\" is no date: 2010-4-31"},
        {"position", Damaged("\"reverse\"", "\"east\""),
         "s.json: damaged session file: \"plan.blocks[0].position\" must be \"main\" or "
         "\"reverse\""},
    };
    for (const auto& c : cases) {
        const ui::SessionReading reading =
            ui::ReadSession(QByteArray::fromStdString(c.bytes), "s.json");
        // A refusal must give no content at all, so that a caller can't go on with a half-read
        // session.
        EXPECT_FALSE(reading.Content) << c.name;
        EXPECT_EQ(reading.Error.substr(0, c.error.size()), c.error) << c.name;
    }
}

TEST(Session, FilesThatCannotBeReadAreNamed)
{
    // The process id keeps the directories of test runs at the same time apart.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("orvel_session_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string missing = (dir / "none.json").string();
    EXPECT_EQ(ui::ReadSessionFile(missing).Error, missing + ": No such file or directory");
    // A path that exists but is a directory must be refused as well; the wording is left open.
    EXPECT_FALSE(ui::ReadSessionFile(dir.string()).Content);

    const std::string good = (dir / "good.json").string();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is read on the next line.
    std::ofstream(good, std::ios::binary) << ui::SessionJson(Sample()).toStdString();
    EXPECT_TRUE(ui::ReadSessionFile(good).Content);
    std::filesystem::remove_all(dir);
}

// Every number at either end of its range, and the longest texts (counted in characters, a
// name of "\u00e9" taking two bytes each), are written and read back as they were: whatever the
// window or a targets file takes, a session keeps.
TEST(Session, ExtremesAreSavedAndReopened)
{
    for (const bool high : {false, true}) {
        // Gives the last allowed value at the chosen end. Where the low bound itself is excluded,
        // this is the next double above it: for a range above 0 that is about 4.9e-324, which the
        // JSON must carry without turning it into 0.
        const auto end = [high](planning::Value value) {
            const planning::ValueRange& range = planning::RangeOf(value);
            if (high) return range.High;
            return range.LowOpen ? std::nextafter(range.Low, range.High) : range.Low;
        };
        ui::Session session = Sample();
        session.Limits.MinAltitude = end(planning::Value::MinAltitude);
        session.Limits.MaxAirmass = end(planning::Value::MaxAirmass);
        session.Limits.MinMoonDistance = end(planning::Value::MoonDistance);
        // The placement is not given, so it takes its default in place of the sample's earliest.
        session.Telescope = {end(planning::Value::FlipMinutes), end(planning::Value::SlewRate),
                             end(planning::Value::OverheadMinutes),
                             end(planning::Value::Duration)};
        // The sample's plan and log stay in 2010 while the evening moves centuries away, and the
        // file must still be read: whether a plan fits its night is not decided by ReadSession but
        // by SessionPlanProblem.
        session.Evening = high ? planning::SpinDate{2099, 12, 31} : planning::SpinDate{1801, 1, 1};
        std::string longest;
        for (std::size_t i = 0; i < planning::MaxFieldLength; ++i) longest += "\u00e9";
        planning::TargetLine& line = session.Targets[0];
        // The coordinates get the long text too. It is no valid position, but a session checks
        // only the length of such texts and keeps them.
        line.Name = line.Ra = line.Dec = longest;
        // In order: altitude, airmass, moon distance, duration and priority. The remaining
        // columns, such as epoch and period, are left unset.
        line.Columns = {end(planning::Value::MinAltitude), end(planning::Value::MaxAirmass),
                        end(planning::Value::MoonDistance), end(planning::Value::Duration),
                        static_cast<int>(end(planning::Value::Priority))};
        const QByteArray json = ui::SessionJson(session);
        const ui::SessionReading reading = ui::ReadSession(json, "x.json");
        ASSERT_TRUE(reading.Content) << reading.Error;
        // Equal bytes cover the fields that are not compared one by one.
        EXPECT_EQ(ui::SessionJson(*reading.Content), json);
        EXPECT_EQ(reading.Content->Targets[0].Columns.DurationMinutes,
                  line.Columns.DurationMinutes);
        EXPECT_EQ(reading.Content->Telescope, session.Telescope);
    }
}

// A saved plan that does not fit its list or its night is named, so that the window plans
// again rather than show it.
TEST(Session, PlansThatDoNotFitAreFound)
{
    const ui::Session session = Sample();
    // The problems are judged against the prepared targets, because only these say in Reason
    // whether a row is refused. The two assertions make sure that the cases below have one usable
    // and one refused row to work with.
    const std::vector<planning::PreparedTarget> targets = planning::PrepareTargets(session.Targets);
    ASSERT_TRUE(targets[0].Reason.empty());
    ASSERT_FALSE(targets[2].Reason.empty());  // RA 24 0 0
    // The night as Julian dates. The sample's blocks, from 2455332.46 to 2455332.52, lie inside
    // it.
    const double start = 2455332.45, end = 2455332.75;
    const ui::SessionPlan good = *session.Plan;
    EXPECT_EQ(ui::SessionPlanProblem(good, targets, start, end), "");
    // Applies one change to a fresh copy of the good plan and returns the problem found, so the
    // cases do not affect each other.
    const auto changed = [&](auto change) {
        ui::SessionPlan plan = good;
        change(plan);
        return ui::SessionPlanProblem(plan, targets, start, end);
    };
    using P = ui::SessionPlan;
    // Messages count blocks and targets from 1, so index 2 in Blocks[1] reads as target 3 in block
    // 2. In the overlap case the second block is moved to 2455332.46, while the first runs until
    // about 2455332.4808. The target allowed twice is eta, which has TotalMinutes; orion has none
    // and is refused twice. An evening without a night is passed as NotSet for both ends.
    const std::pair<std::string, std::string> cases[] = {
        {changed([](P& p) { p.Blocks[1].Target = 2; }),
         "block 2 names target 3 (\"typo\"), which is refused"},
        {changed([](P& p) { p.Blocks[0].Target = 0; }),
         "target 1 (\"Orion nebula\") is planned twice"},
        // A target with total_minutes may get two blocks in a run's night.
        {changed([](P& p) { p.Blocks[1].Target = 1; }), ""},
        {changed([](P& p) { p.Blocks[1].EndJd = p.Blocks[1].StartJd + 3000; }),
         "block 2 lies outside the evening's night"},
        {changed([](P& p) { p.Blocks[0].StartJd -= 1; }),
         "block 1 lies outside the evening's night"},
        {changed([](P& p) { p.Blocks[1].StartJd = p.Blocks[0].StartJd; }),
         "block 2 starts before the block before it ends"},
        {changed([](P& p) { p.Unscheduled.push_back({0, "too late"}); }),
         "target 1 (\"Orion nebula\") is both planned and unscheduled"},
        {changed([](P& p) { p.Unscheduled.push_back({2, "again"}); }),
         "target 3 (\"typo\") is unscheduled twice"},
        {ui::SessionPlanProblem(good, targets, planning::NotSet, planning::NotSet),
         "block 1 lies in no night: the evening has none"},
    };
    for (const auto& [problem, expected] : cases) EXPECT_EQ(problem, expected);
    // A target marked in the log may have its failed block beside the one planned again.
    ui::SessionPlan twice = good;
    // The same change gave "planned twice" above; only the name passed as the last argument makes
    // it acceptable.
    twice.Blocks[0].Target = 0;
    EXPECT_EQ(ui::SessionPlanProblem(twice, targets, start, end, {"Orion nebula"}), "");
}

// The largest session the window saves (250,000 targets, planned) is within the read cap.
TEST(Session, TheLargestListSavesWithinTheReadCap)
{
    ui::Session session = Sample();
    session.Targets.clear();
    // The plan is changed in place through this reference, so session.Plan must hold a value, as
    // Sample() sees to, and must not be reset while it is in use.
    ui::SessionPlan& plan = *session.Plan;
    plan.Blocks.clear();
    plan.Unscheduled.clear();
    constexpr std::size_t Count = 250000;
    for (std::size_t i = 0; i < Count; ++i) {
        planning::TargetLine line{"NGC " + std::to_string(i) + " field star of the survey",
                                  "12 34 56.78", "-12 34 56.7", i + 1, {}};
        // Five set columns on each row, beside a name and coordinates of ordinary length, make the
        // row's size in the file a realistic one.
        line.Columns = {30.5, 2.25, 45, 12.5, 5};
        session.Targets.push_back(line);
        // Forty blocks of 0.0005 day start 0.001 day apart, so they do not overlap; the last
        // starts at 2455332.499. The other 249,960 targets each carry a reason text, which makes
        // up most of the plan's size.
        if (i < 40)
            plan.Blocks.push_back({i, planning::MountPosition::Reverse, 2455332.46 + i * 0.001,
                                   2455332.4605 + i * 0.001});
        else
            plan.Unscheduled.push_back({i, "no usable time left in the night"});
    }
    const QByteArray json = ui::SessionJson(session);
    // Held to half the cap, not just below it, so rows with somewhat longer texts still fit.
    EXPECT_LT(static_cast<std::size_t>(json.size()), ui::MaxSessionFileSize / 2);
    const ui::SessionReading reading = ui::ReadSession(json, "large.json");
    ASSERT_TRUE(reading.Content) << reading.Error;
    EXPECT_EQ(reading.Content->Targets.size(), Count);
}

TEST(Session, TelescopeParametersInRange)
{
    // An empty text means no problem, and the default parameters must pass.
    EXPECT_EQ(ui::TelescopeParametersProblem({}), "");
    // The values are flip, slew, overhead and duration. This line and the next take opposite ends
    // of the ranges; slew and duration must be above 0, so their low end is tried with small
    // positive numbers.
    EXPECT_EQ(ui::TelescopeParametersProblem({0, 100, 0, 1440}), "");
    EXPECT_EQ(ui::TelescopeParametersProblem({120, 0.01, 120, 1e-9}), "");
    EXPECT_EQ(ui::TelescopeParametersProblem({5, 1, 3, 0}),
              "duration_minutes must be a number of minutes above 0 up to 1440");
    // Comparisons with NaN are false, so a check that only asks whether a value is below or above
    // its bounds would let it pass; it must be refused like a number out of range.
    EXPECT_EQ(ui::TelescopeParametersProblem({5, std::nan(""), 3, 30}),
              "slew_deg_per_s must be a number of degrees a second above 0 up to 100");
    EXPECT_EQ(ui::TelescopeParametersProblem({121, 1, 3, 30}),
              "flip_minutes must be a number of minutes from 0 to 120");
}

}  // namespace
