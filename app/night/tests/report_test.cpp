// The single report against the windows themselves: the same evening and target driven through
// the real windows offscreen must give the same captions, to the character.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <fstream>

#include "app/night/tests/test_support.h"
#include "ui/tests/window_driver.h"
#include "astro/horizon.h"
#include "text/format.h"
#include "evening/night.h"

namespace {

using namespace night_test;
using window_test::Planner;

// What the tool's text report would be if it were read off the windows.
std::vector<std::string> WindowLines(const Tw_orvel_pointing& w)
{
    // The windows show a refusal by the colour of the coordinate's label: black is accepted, any
    // other colour refused.
    const auto acceptance = [](const ui::Label* label) {
        return std::string(label->FontColor() == Qt::black ? " (accepted)" : " (refused)");
    };
    // The order here is the order of the report's lines, and the tests compare the whole vector.
    // The date line is put together from the three spin values and a caption, so 15 May 2010
    // begins "2010 5 15 ".
    std::vector<std::string> lines = {
        w.ObservatoryLbl->Caption(),
        w.ObsLongLbl->Caption(),
        w.ObsLatLbl->Caption(),
        w.Label1->Caption(),
        std::to_string(w.ObsYearSpnEdit->Value()) + " " +
            std::to_string(w.ObsMonthSpnEdit->Value()) + " " +
            std::to_string(w.ObsDaySpnEdit->Value()) + " " + w.Label2->Caption(),
        w.Label3->Caption(),
        w.TonightJDlbl->Caption(),
        w.TonightUTClabel->Caption(),
        w.SidTimeLbl->Caption(),
        w.NightintervalLbl->Caption(),
        w.Label5->Caption(),
        std::string(w.PltObjChkbox->isChecked() ? "[x] " : "[ ] ") +
            w.PltObjChkbox->text().toStdString() +
            (w.PltObjChkbox->isEnabled() ? "" : " (disabled)"),
        w.ObjRevInHourlbl->Caption(),
        w.ObjMainInHourlbl->Caption(),
        w.ObjRevOutHourlbl->Caption(),
        w.ObjMainOutHourlbl->Caption(),
        "RA: " + w.TargetRAedit->Text() + acceptance(w.RAlbl),
        "Dec: " + w.TargetDecedit->Text() + acceptance(w.DecLbl),
    };
    // isHidden tells whether the group itself was hidden. isVisible would also be false when a
    // parent window is not shown, and could drop these lines for the wrong reason.
    if (!w.ReachGroup->isHidden())
        lines.insert(lines.end(), {w.ReachGroup->title().toStdString(), w.ReachMainLbl->Caption(),
                                   w.ReachReverseLbl->Caption(), w.ReachEitherLbl->Caption(),
                                   w.ReachHighestLbl->Caption()});
    // The folder is the last line, with or without the group above it; a later test relies on
    // that.
    lines.push_back("Restriction files from: " + w.w_pointingsplot->RestrictionFolder.string());
    return lines;
}

// A missing key, a null or a number gives an empty string, so such a field shows as a mismatch
// with the caption instead of stopping the test.
std::string Str(const QJsonValue& value)
{
    return value.toString().toStdString();
}

// A line of the group "Reachable tonight" made from a position of the JSON "observability".
std::string ReachLineFromJson(const char* name, const QJsonObject& position)
{
    // A status other than "all night" and "intervals" is printed as it stands, giving "Main:
    // never". Intervals of 23.00 to 1.50 and 3.00 to 4.00 with 3.5 hours would give "Main:
    // 23.00–1.50, 3.00–4.00 UT (3.50 h)".
    const std::string status = Str(position["status"]);
    const double hours = position["hours"].toDouble();
    if (status == "all night") return planning::Format("%s: all night (%.2f h)", name, hours);
    if (status != "intervals") return std::string(name) + ": " + status;
    std::string intervals;
    for (const QJsonValue& i : position["intervals"].toArray())
        intervals += (intervals.empty() ? "" : ", ") +
                     planning::Format("%.2f\u2013%.2f",
                                      planning::UtHoursOfJd(i["start"].toDouble()),
                                      planning::UtHoursOfJd(i["end"].toDouble()));
    // The hours come from the JSON and are not added up from the intervals, so the caption checks
    // that number as well.
    return planning::Format("%s: %s UT (%.2f h)", name, intervals.c_str(), hours);
}

// Every captioned field of the JSON report against the window's control of that name.
void ExpectJsonMatchesWindow(const std::string& json, const Tw_orvel_pointing& w)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    // ASSERT returns from this helper alone, and the test that called it goes on. Parsing comes
    // first because every check below would fail without a useful message on text that is not
    // JSON.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n"
                                                     << json;
    const QJsonObject o = document.object();
    EXPECT_EQ(o["ObsYearSpnEdit"].toInt(), w.ObsYearSpnEdit->Value());
    EXPECT_EQ(o["ObsMonthSpnEdit"].toInt(), w.ObsMonthSpnEdit->Value());
    EXPECT_EQ(o["ObsDaySpnEdit"].toInt(), w.ObsDaySpnEdit->Value());
    // The JSON keys are the names of the window's controls, so a failure names the control to look
    // at.
    const std::pair<const char*, const ui::Label*> labels[] = {
        {"ObsLongLbl", w.ObsLongLbl},
        {"ObsLatLbl", w.ObsLatLbl},
        {"TonightJDlbl", w.TonightJDlbl},
        {"TonightUTClabel", w.TonightUTClabel},
        {"SidTimeLbl", w.SidTimeLbl},
        {"NightintervalLbl", w.NightintervalLbl},
        {"ObjRevInHourlbl", w.ObjRevInHourlbl},
        {"ObjMainInHourlbl", w.ObjMainInHourlbl},
        {"ObjRevOutHourlbl", w.ObjRevOutHourlbl},
        {"ObjMainOutHourlbl", w.ObjMainOutHourlbl}};
    for (const auto& [key, label] : labels) EXPECT_EQ(Str(o[key]), label->Caption()) << key;
    EXPECT_EQ(Str(o["TargetRAedit"]), w.TargetRAedit->Text());
    EXPECT_EQ(Str(o["TargetDecedit"]), w.TargetDecedit->Text());
    EXPECT_EQ(Str(o["RAlbl"]), w.RAlbl->FontColor() == Qt::black ? "accepted" : "refused");
    EXPECT_EQ(Str(o["DecLbl"]), w.DecLbl->FontColor() == Qt::black ? "accepted" : "refused");
    // A reason for each refused coordinate, as the edit's tooltip; null when accepted.
    const std::pair<const char*, const ui::Edit*> reasons[] = {{"RA", w.TargetRAedit},
                                                               {"Dec", w.TargetDecedit}};
    for (const auto& [key, edit] : reasons) {
        const QJsonValue reason = o["reasons"][key];
        // An accepted coordinate needs an explicit null: a missing key is undefined, which isNull
        // does not count as null. The next check holds for null too, as it converts to an empty
        // string like the empty tooltip.
        EXPECT_EQ(reason.isNull(), edit->toolTip().isEmpty()) << key;
        EXPECT_EQ(reason.toString(), edit->toolTip()) << key;
    }
    EXPECT_EQ(o["PltObjChkbox"]["enabled"].toBool(), w.PltObjChkbox->isEnabled());
    EXPECT_EQ(o["PltObjChkbox"]["checked"].toBool(), w.PltObjChkbox->isChecked());
    // The values read back to the very doubles the window holds.
    const QJsonObject values = o["values"].toObject();
    // Equality is exact, so the JSON must carry enough digits for each double to survive being
    // printed and parsed. A rounded value would pass by eye and fail here.
    EXPECT_EQ(values["TonightJd"].toDouble(), w.TonightJd);
    EXPECT_EQ(values["MidnightSiderealTime"].toDouble(), w.MidnightSiderealTime);
    EXPECT_EQ(values["NightStartJd"].toDouble(), w.NightStartJd);
    EXPECT_EQ(values["NightEndJd"].toDouble(), w.NightEndJd);
    EXPECT_EQ(values["TargetRa"].toDouble(), w.TargetRa);
    EXPECT_EQ(values["TargetDec"].toDouble(), w.TargetDec);
    EXPECT_EQ(values["TargetValid"].toBool(), w.TargetValid);
    // The place of date the times come from, as the window's plot takes it; null for a refused
    // target or evening.
    const QJsonValue place = o["place_of_date"];
    // A refused evening is recognised by its label, which then still reads "Tonight JD" without a
    // number. Changing that caption would break this test of the condition.
    EXPECT_EQ(place.isNull(), !w.TargetValid || w.TonightJDlbl->Caption() == "Tonight JD");
    if (!place.isNull()) {
        // The window works out the place again for this comparison, from the same longitude.
        const planning::TargetNight tonight = w.TonightTarget(astro::SiteLongitudeWest);
        EXPECT_EQ(place["ra"].toDouble(), tonight.TargetRa);
        EXPECT_EQ(place["dec"].toDouble(), tonight.TargetDec);
        EXPECT_EQ(place["jd"].toDouble(), w.TonightJd);
    }
    // The observability's numbers round to the group's lines; null when the group is hidden.
    const QJsonValue reach = o["observability"];
    // If one side has the group and the other has not, the lines below would compare against
    // nothing, so the helper stops here.
    ASSERT_EQ(reach.isNull(), w.ReachGroup->isHidden());
    if (reach.isNull()) return;
    // The JSON holds unrounded numbers and the captions rounded ones, so the captions are rebuilt
    // with the same formats rather than parsed.
    EXPECT_EQ(ReachLineFromJson("Main", reach["main"].toObject()), w.ReachMainLbl->Caption());
    EXPECT_EQ(ReachLineFromJson("Reverse", reach["reverse"].toObject()),
              w.ReachReverseLbl->Caption());
    EXPECT_EQ(planning::Format("Either: %.2f h", reach["either_hours"].toDouble()),
              w.ReachEitherLbl->Caption());
    const QJsonObject highest = reach["highest"].toObject();
    // Just the beginning of the caption is compared, up to the altitude and the comma; the text
    // that follows is not checked here.
    EXPECT_TRUE(w.ReachHighestLbl->Caption().starts_with(
        planning::Format("Highest: %.2f UT, h %.1f\u00b0, ",
                         planning::UtHoursOfJd(highest["jd"].toDouble()),
                         highest["altitude"].toDouble())))
        << w.ReachHighestLbl->Caption();
    // Airmass has no meaning for a target on or below the horizon, so it is null exactly when the
    // highest altitude is 0 or less.
    EXPECT_EQ(highest["airmass"].isNull(), highest["altitude"].toDouble() <= 0);
    // When the target transits during the night, it is highest at that moment, and both fields
    // must hold the same double.
    if (!reach["transit"].isNull()) {
        EXPECT_EQ(reach["transit"]["jd"].toDouble(), highest["jd"].toDouble());
    }
}

// No expected numbers are written down: the window is driven with the same input as the tool and
// its captions are the reference. A change in the astronomy that reaches both sides passes here
// and has to be caught by other tests.
TEST(SingleReport, AgreesWithTheWindowsToTheCharacter)
{
    struct Row {
        const char* name;
        LocalTimeReading ut;  // the windows' clock (zone UT); the tool gets it as --utc
        const char* ra;
        const char* dec;
        bool plot;
    };
    // The rows mix accepted and refused coordinates with unusual ways of writing them. "104503" is
    // cut into 10 45 03, but the same digits with a point are read as one number. A new case needs
    // only its input, as the window supplies the answer.
    const Row rows[] = {
        {"Orion in May, plotted", At(2010, 5, 15, 22), "5 35 17", "-5 23 28", true},
        {"the same target not plotted", At(2010, 5, 15, 22), "5 35 17", "-5 23 28", false},
        {"the start-up target", At(2010, 5, 15, 22), "12 0 0", "-0 0 0", true},
        {"Sgr A* near the December solstice", At(2011, 12, 20, 23, 30), "17 45 40", "-29 0 28",
         true},
        {"Eta Carinae, digits cut in pairs", At(2012, 3, 1, 10, 59), "104503", "-59 41 4", true},
        {"a number with a point is taken whole", At(2012, 3, 1, 10, 59), "104503.6", "-59 41 4",
         true},
        {"refused RA", At(2010, 5, 15, 22), "24 0 0", "-30", true},
        {"refused Dec", At(2010, 5, 15, 22), "6", "89 0 0", false},
        {"both refused", At(2010, 5, 15, 22), "x", "5 61", true},
        {"catalogue forms", At(2010, 5, 15, 22), "05:35:17", "-5\u00b023\u203228\u2033", true},
        {"wrap of 23 59 59.6", At(2030, 7, 1, 2), "23 59 59.6", "-0 30 0", true},
        // Accepted on J2000; its place of date that night lies 0.1 degree from the pole.
        {"pole-near target in 1801", At(1801, 1, 1, 23), "0 0 0", "-88 59 0", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Planner planner(row.ut);
        planner.Start();
        // Tick first while the start-up target is valid, so that a refused entry leaves the
        // box ticked and disabled as in the window.
        if (row.plot) planner.Target("12 0 0", "-0 0 0", true);
        // This second entry replaces the start-up target. In the rows that are not plotted it is
        // the only entry made.
        planner.Target(row.ra, row.dec, row.plot);
        planner.Paint();

        // The clock's zone is UT, so its reading can be given to --utc unchanged. The fields are
        // padded with zeros: 1 March 2012 at 10:59 becomes 2012-03-01T10:59.
        const std::string utc =
            QString::asprintf("%04d-%02d-%02dT%02d:%02d", row.ut.Year, row.ut.Month, row.ut.Day,
                              row.ut.Hour, row.ut.Minute)
                .toStdString();
        std::vector<std::string> args = {"--utc", utc,     "--ra",  row.ra,
                                         "--dec", row.dec, "--dir", ORVEL_DATA_DIR};
        if (row.plot) args.push_back("--plot");
        const ToolRun text = RunTool(args);
        // Refused coordinates do not change the status. They are part of the report, marked
        // "(refused)", and standard error stays empty.
        EXPECT_EQ(text.Status, 0);
        EXPECT_EQ(text.Err, "");
        EXPECT_EQ(Lines(text.Out), WindowLines(*planner.main));

        // The JSON run adds one option to the same arguments, so it describes the evening and
        // target that the window still shows.
        args.push_back("--json");
        const ToolRun json = RunTool(args);
        EXPECT_EQ(json.Status, 0);
        ExpectJsonMatchesWindow(json.Out, *planner.main);
    }
}

// Three ways to name the evening are checked against a window brought to the same state: the clock
// with its zone, a month past December and a day past the month's end.
TEST(SingleReport, EveningFromTheClockAndZoneAndFromTheSpinValues)
{
    // Local 20:00 with bias 240 and daylight bias -60 in force is 23:00 UT: that day's evening.
    const TimeZoneReading daylight{240, -60, TimeZoneState::Daylight};
    Planner fromClock(At(2011, 3, 1, 20), daylight);
    fromClock.Start();
    fromClock.Paint();
    // No date is given to the tool, so it has to apply the zone to the clock itself, as the window
    // does.
    EXPECT_EQ(Lines(RunTool({"--dir", ORVEL_DATA_DIR}, At(2011, 3, 1, 20), daylight).Out),
              WindowLines(*fromClock.main));

    // Month 13 rolls over into January of the next year, as the month spin edit's up button.
    Planner rolled(At(2010, 12, 15, 22));
    rolled.Start();
    // The step takes the month from 12 to 13. The timer is then fired by hand, so the window
    // settles the date without waiting for real time to pass.
    rolled.main->ObsMonthSpnEdit->stepUp();
    rolled.FireTimer2();
    rolled.Paint();
    // This makes sure that the window did roll over to 2011. Otherwise both sides could agree on a
    // date that was never normalised.
    ASSERT_EQ(rolled.main->ObsYearSpnEdit->Value(), 2011);
    EXPECT_EQ(Lines(RunTool({"--evening", "2010-13-15", "--dir", ORVEL_DATA_DIR}).Out),
              WindowLines(*rolled.main));

    // Day 32 of December is the first of January once normalised.
    Planner dayUp(At(2010, 12, 31, 22));
    dayUp.Start();
    dayUp.main->ObsDaySpnEdit->stepUp();
    dayUp.FireTimer2();
    dayUp.Paint();
    EXPECT_EQ(Lines(RunTool({"--evening", "2010-12-32", "--dir", ORVEL_DATA_DIR}).Out),
              WindowLines(*dayUp.main));
}

// Each row writes a pair of restriction files, which the window and the tool then both read. A bad
// table gives an error message and status 1, but the report is still printed in full.
TEST(SingleReport, RestrictionFileErrorsAreReportedAndTheReportFollows)
{
    // A null pointer and an empty string mean different things: with null the file is not written
    // at all, with "" it exists and is empty. The two lead to different messages.
    struct Row {
        const char* name;
        const char* main;  // file contents; nullptr: missing
        const char* reverse;
        const char* message;  // DIR stands for the folder
        const char* mainLine = nullptr;  // the group's line for the main position, if checked
    };
    // A region that reaches the target all night.
    const char* Triangle = "-170 -90\n0 80\n170 -90\n";
    // The window's error box and the tool's standard error carry the same text, which names
    // the file, and the line and text of a bad number.
    const Row rows[] = {
        {"reverse file missing", "0 0\n10 10\n20 0\n", nullptr,
         "File not found. (DIR/orvel_pointingrestrictions_reverse.dat)"},
        {"a bad token in the main file", "0 0\n10 10\n-100; 0\n", "0 0\n",
         "Invalid numeric input. (DIR/orvel_pointingrestrictions_main.dat, line 3: \"-100;\")"},
        {"an hour angle beyond a turn and a half", "3e9 0\n0 -30\n", Triangle,
         "Hour angle outside -540 to 540. (DIR/orvel_pointingrestrictions_main.dat, line 1: "
         "\"3e9\")"},
        {"points at the limits and an underflow are read", "540 0\n0 -270\n-540 270\n1e-400 0\n",
         "0 270\n90 0\n-90 0\n", ""},
        // An outline without area reaches nothing, and says so.
        {"an empty main file", "", Triangle,
         "The outline encloses no area; every target counts as never reached. "
         "(DIR/orvel_pointingrestrictions_main.dat: no point)",
         "Main: never"},
        {"a main file of two points", "100 -50\n180 10\n", Triangle,
         "The outline encloses no area; every target counts as never reached. "
         "(DIR/orvel_pointingrestrictions_main.dat: 2 distinct points)",
         "Main: never"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::filesystem::path dir = TempDir("tables");
        std::string message = row.message;
        // The folder is known only at run time, so the placeholder is replaced here. Only the
        // first occurrence is, which suits messages that name the folder once.
        if (const auto at = message.find("DIR"); at != std::string::npos)
            message.replace(at, 3, dir.string());
        const std::vector<std::string> messages =
            message.empty() ? std::vector<std::string>{} : std::vector<std::string>{message};
        // Any message means status 1, even for an outline without area, where the planning goes on
        // and reports "never".
        const int status = message.empty() ? 0 : 1;
        if (row.main) std::ofstream(dir / "orvel_pointingrestrictions_main.dat") << row.main;
        if (row.reverse)
            std::ofstream(dir / "orvel_pointingrestrictions_reverse.dat") << row.reverse;

        // The window gets the same folder as the tool's --dir, so a difference between them cannot
        // come from the tables.
        Planner planner(At(2010, 5, 15, 22), Utc, dir);
        planner.Start();
        planner.Target("5 35 17", "-5 23 28", true);
        planner.Paint();
        // The window is checked first, against the written text. A failure here means that the
        // message itself changed, not that the tool departs from the window.
        ASSERT_EQ(planner.messages.Messages, messages);

        const std::vector<std::string> args = {"--ra",   "5 35 17", "--dec",     "-5 23 28",
                                               "--plot", "--dir",   dir.string()};
        const ToolRun text = RunTool(args);
        EXPECT_EQ(text.Status, status);
        // The text is the message and a line end, without the "orvel_night: " prefix that other
        // errors carry.
        EXPECT_EQ(text.Err, message.empty() ? "" : message + "\n");
        EXPECT_EQ(Lines(text.Out), WindowLines(*planner.main));
        if (row.mainLine) {
            const std::vector<std::string> lines = Lines(text.Out);
            EXPECT_NE(std::find(lines.begin(), lines.end(), row.mainLine), lines.end())
                << text.Out;
        }
        if (row.mainLine) {
            const std::vector<std::string> lines = Lines(text.Out);
            EXPECT_NE(std::find(lines.begin(), lines.end(), row.mainLine), lines.end())
                << text.Out;
        }

        // No target is given here, since the messages depend on the files alone.
        const ToolRun json = RunTool({"--json", "--dir", dir.string()});
        EXPECT_EQ(json.Status, status);
        const QJsonArray jsonMessages =
            QJsonDocument::fromJson(QByteArray::fromStdString(json.Out))
                .object()["messages"]
                .toArray();
        ASSERT_EQ(jsonMessages.size(), static_cast<qsizetype>(messages.size()));
        // The first element exists only when a message is expected; the sizes were asserted equal
        // just before.
        if (!messages.empty()) {
            EXPECT_EQ(Str(jsonMessages[0]), message);
        }
    }
}

// The search is tried first with three folders that lack the tables and then with the tables in
// the last of them. No run here uses --dir, which would name the folder outright.
TEST(SingleReport, TheFilesAreLookedForAndNoneFoundPlansNothing)
{
    const std::filesystem::path work = TempDir("work");
    const std::filesystem::path user = TempDir("user");
    const std::filesystem::path installed = TempDir("installed");
    // The three places are handed to the tool, so the result does not depend on what the machine
    // running the test has in its own folders.
    planning::RestrictionPlaces places;
    places.Working = work;
    places.UserData = user;
    places.Installed = installed;
    const std::vector<std::string> single = {"--evening", "2010-5-15", "--plot"};

    // None holds them: no report, no rows, one message listing the folders tried.
    const std::string tried =
        "orvel_night: orvel_pointingrestrictions_main.dat was found in none of these folders:\n"
        "  " + work.string() + " (the working folder)\n"
        "  " + user.string() + " (your data folder)\n"
        "  " + installed.string() + " (the installed data folder)\n"
        "Name the folder with --dir DIR.\n";
    // The list lies in the working folder, which shows that a folder with other files in it does
    // not count as holding the tables.
    const std::filesystem::path list = work / "list.csv";
    std::ofstream(list) << "Orion,5 35 17,-5 23 28\n";
    // Single report and target list, each as text and as JSON, must fail in the same way.
    const std::vector<std::string> argSets[] = {
        single, {"--json"}, {"--targets", list.string()}, {"--targets", list.string(), "--json"}};
    for (const std::vector<std::string>& args : argSets) {
        SCOPED_TRACE(args.front());
        const ToolRun run = RunTool(args, At(2010, 5, 15, 22), Utc, places);
        EXPECT_EQ(run.Status, 1);
        // Nothing is printed even with --json, unlike a refused year, where the JSON is still
        // written with its message.
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, tried);
    }

    // The installed folder when it is the only one holding them; the report names it.
    for (const char* name : {planning::MainRestrictionsFile, planning::ReverseRestrictionsFile})
        std::filesystem::copy_file(std::filesystem::path(ORVEL_DATA_DIR) / name, installed / name);
    // Both tables are now in the installed folder and the other two still lack them, so the search
    // has to reach the third place.
    const ToolRun text = RunTool(single, At(2010, 5, 15, 22), Utc, places);
    EXPECT_EQ(text.Status, 0);
    EXPECT_EQ(Lines(text.Out).back(), "Restriction files from: " + installed.string());
    const ToolRun json = RunTool({"--json"}, At(2010, 5, 15, 22), Utc, places);
    // The JSON names the folder in a field of its own, which has to agree with the last line of
    // the text.
    EXPECT_EQ(Str(QJsonDocument::fromJson(QByteArray::fromStdString(json.Out))
                      .object()["restriction_folder"]),
              installed.string());
}

TEST(SingleReport, RefusedYearPrintsItsMessageAndNoReport)
{
    struct Row {
        std::vector<std::string> args;
        LocalTimeReading clock;
    };
    // The dates lie a day outside the range on both sides: 31 December 1800 and 1 January 2100.
    // The year comes from --evening, from --utc and from the clock, and each way must end in the
    // same message.
    const Row rows[] = {
        {{"--evening", "1800-12-31"}, At(2010, 5, 15, 22)},
        {{"--evening", "2100-1-1", "--json"}, At(2010, 5, 15, 22)},
        {{"--evening", "0-0-0"}, At(2010, 5, 15, 22)},  // month 0 rolls the year below 0: kept at 0
        {{"--utc", "2100-01-01T12:00"}, At(2010, 5, 15, 22)},
        {{}, At(2100, 6, 1, 23)},  // from the clock
    };
    for (const Row& row : rows) {
        std::vector<std::string> args = row.args;
        // The tables are found through --dir, so the year is the one thing left to refuse.
        args.insert(args.end(), {"--dir", ORVEL_DATA_DIR});
        SCOPED_TRACE(::testing::PrintToString(args));
        const ToolRun run = RunTool(args, row.clock);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, "Computes JD only between 1801 and 2099.\n");
        // Without --json a refused year prints no report, so there is nothing more to check in
        // that row.
        if (std::find(args.begin(), args.end(), "--json") == args.end()) {
            EXPECT_EQ(run.Out, "");
            continue;
        }
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(run.Out)).object();
        // The year is fixed at 2100 because the one row with --json asks for it. Another JSON row
        // with a different year would need its own expected value.
        EXPECT_EQ(o["ObsYearSpnEdit"].toInt(), 2100);
        ASSERT_EQ(o["messages"].toArray().size(), 1);
        EXPECT_EQ(Str(o["messages"][0]), "Computes JD only between 1801 and 2099.");
        EXPECT_TRUE(o["moon"].isNull()) << "no night, so no Moon:\n" << run.Out;
    }
}

// The year is refused through the clock on both sides, and the JSON is compared with the window in
// that state. Here the helper takes its branch for a refused evening, where the place of date must
// be null although the target is valid.
TEST(SingleReport, RefusedYearWithJsonShowsTheWindowAsTheRefusalLeavesIt)
{
    // The tick box is tried both ways, as the JSON reports whether it is checked and enabled.
    for (bool plotted : {false, true}) {
        SCOPED_TRACE(plotted);
        Planner planner(At(2100, 6, 1, 23), Utc, ORVEL_DATA_DIR);
        planner.Start();
        planner.Target("5 35 17", "-5 23 28", plotted);
        planner.Paint();
        // The target is entered and the window painted after the refusal, yet the message must
        // have come once and not again with each step.
        ASSERT_EQ(planner.messages.Messages.size(), 1u);

        std::vector<std::string> args = {"--ra", "5 35 17", "--dec", "-5 23 28", "--json",
                                         "--dir", ORVEL_DATA_DIR};
        if (plotted) args.push_back("--plot");
        const ToolRun run = RunTool(args, At(2100, 6, 1, 23));
        EXPECT_EQ(run.Status, 1);
        ExpectJsonMatchesWindow(run.Out, *planner.main);
        const QJsonArray messages =
            QJsonDocument::fromJson(QByteArray::fromStdString(run.Out)).object()["messages"]
                .toArray();
        // The size is asserted before the first element is read, and the tool must report the
        // refusal once, as the window did.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(Str(messages[0]), planner.messages.Messages[0]);
    }
}

}  // namespace
