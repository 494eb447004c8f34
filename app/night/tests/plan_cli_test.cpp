// orvel_night --plan: the options' checks, the outputs and the CSV file.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "app/night/plan_run.h"
#include "app/night/session.h"
#include "astro/horizon.h"
#include "evening/night.h"
#include "targets/target_list.h"
#include "evening/tonight.h"
#include "app/night/tests/test_support.h"

namespace {

using namespace night_test;

// The file is read in binary, so line ends are compared as they were written. A path that cannot
// be opened gives an empty string, not an error, so callers see a missing output as a failed
// comparison.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Five southern targets that share the night and one refused line.
const char* const TargetsText =
    "name,ra,dec\n"
    "Eta Carinae,10 45 3.6,-59 41 4\n"
    "Omega Cen,13 26 47,-47 28 46\n"
    "Alpha Cen,14 39 36,-60 50 2\n"
    "Antares,16 29 24,-26 25 55\n"
    "Sgr A*,17 45 40,-29 0 28\n"
    "typo,24 0 0,-30\n";

// The folder name is the caller's, and each test passes its own, so that their files stay apart.
// Tests take parent_path() of the result to put their outputs beside the list.
std::filesystem::path TargetsFile(const std::string& dirName)
{
    const std::filesystem::path dir = TempDir(dirName);
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before the tool opens it.
    std::ofstream(dir / "targets.csv", std::ios::binary) << TargetsText;
    return dir / "targets.csv";
}

// Each row pairs a command line with the first line it must print after the "orvel_night: "
// prefix. Usage errors end with status 2, while a run that fails on its files ends with 1, as the
// tests further down expect.
TEST(PlanOptions, BadValuesExitWithUsageNamingTheOption)
{
    // The list is a real, readable one, so a row can only fail for its options. Its path is also
    // part of two of the expected messages.
    const std::string t = TargetsFile("plan_options").string();
    // Several rows sit just past a limit: 32 nights against 31, -1 minutes against 0, and a slew
    // rate of 0 where the range starts above 0. " 30" would be in range as a number and is refused
    // for its leading space. The 12:00 row is a well-formed time, refused only once the night is
    // known, which is why its message quotes the night's end.
    const std::vector<std::pair<std::vector<std::string>, std::string>> rows = {
        {{"--plan"}, "--plan needs --targets"},
        {{"--targets", t, "--flip-minutes", "3"}, "--flip-minutes needs --plan"},
        {{"--targets", t, "--plan-csv", "p.csv"}, "--plan-csv needs --plan"},
        {{"--targets", t, "--plan", "--nights", "32"},
         "--plan plans a run of at most 31 evenings: --nights 32"},
        {{"--targets", t, "--plan", "--nights", "2", "--sheet-pdf", "s.pdf"},
         "--sheet-pdf draws one evening: not with --nights"},
        {{"--targets", t, "--log", "log.csv"}, "--log needs --plan"},
        {{"--targets", t, "--plan", "--log", "log.csv", "--plan-csv", "log.csv"},
         "--plan-csv names the night log \"log.csv\", which is read: it is not overwritten"},
        {{"--targets", t, "--plan", "--flip-minutes", "-1"}, "unreadable value for --flip-minutes: \"-1\" (a number of minutes from 0 to 120)"},
        {{"--targets", t, "--plan", "--flip-minutes", "1441"}, "unreadable value for --flip-minutes: \"1441\" (a number of minutes from 0 to 120)"},
        {{"--targets", t, "--plan", "--slew-rate", "0"}, "unreadable value for --slew-rate: \"0\" (a number of degrees a second above 0 up to 100)"},
        {{"--targets", t, "--plan", "--slew-rate", "nan"}, "unreadable value for --slew-rate: \"nan\" (a number of degrees a second above 0 up to 100)"},
        {{"--targets", t, "--plan", "--overhead-minutes", "1e3"}, "unreadable value for --overhead-minutes: \"1e3\" (a number of minutes from 0 to 120)"},
        {{"--targets", t, "--plan", "--duration-minutes", "0"}, "unreadable value for --duration-minutes: \"0\" (a number of minutes above 0 up to 1440)"},
        {{"--targets", t, "--plan", "--duration-minutes", " 30"}, "unreadable value for --duration-minutes: \" 30\" (a number of minutes above 0 up to 1440)"},
        {{"--targets", t, "--plan", "--plan-place", "late"}, "unreadable value for --plan-place: \"late\" (best or earliest)"},
        {{"--targets", t, "--plan", "--plan-start", "24:00"}, "unreadable value for --plan-start: \"24:00\""},
        {{"--targets", t, "--plan", "--plan-start", "3"}, "unreadable value for --plan-start: \"3\""},
        {{"--targets", t, "--plan", "--evening", "2010-5-15", "--plan-start", "12:00"},
         "--plan-start is after the night's end (10.43 UT)"},
        {{"--targets", t, "--sheet-pdf", "s.pdf"}, "--sheet-pdf needs --plan"},
        {{"--targets", t, "--chart-png", "c.png"}, "--chart-png with --targets needs --plan"},
        {{"--targets", t, "--plan", "--sheet-pdf", "-"},
         "--sheet-pdf cannot go to standard output: a PDF needs a file"},
        {{"--targets", t, "--plan", "--sheet-pdf", t},
         "--sheet-pdf names the targets file \"" + t + "\", which is read: it is not overwritten"},
        {{"--targets", t, "--plan", "--plan-csv", t},
         "--plan-csv names the targets file \"" + t + "\", which is read: it is not overwritten"},
    };
    for (const auto& [args, message] : rows) {
        // Without the trace a failure would not tell which of the rows it came from.
        SCOPED_TRACE(::testing::PrintToString(args));
        // The row is const, so the folder option goes into a copy. It comes last, after the
        // options under test, and keeps the restriction tables from being the reason for a
        // refusal.
        std::vector<std::string> withDir = args;
        withDir.insert(withDir.end(), {"--dir", ORVEL_DATA_DIR});
        const ToolRun run = RunTool(withDir);
        EXPECT_EQ(run.Status, 2);
        // Nothing may reach standard output before the options are accepted, or a caller that
        // pipes the plan would get a partial one.
        EXPECT_EQ(run.Out, "");
        // Just the first line is fixed, which leaves the text after it free to change. at(0)
        // throws when nothing was printed, so an empty error output fails the test instead of
        // reading past the end.
        EXPECT_EQ(Lines(run.Err).at(0), "orvel_night: " + message);
    }
    EXPECT_EQ(ReadAll(t), TargetsText);  // the list named as the plan's file is untouched
}

// The options are followed into the JSON plan. 01:00 falls on 16 May UT, whose 0h is JD 2455332.5,
// so the start is 2455332.5 + 1/24 = 2455332.541666... The expected text stops after nine
// decimals, because doubles of this size are about 5e-10 apart and later digits depend on
// rounding.
TEST(PlanOptions, ParametersAndStartReachThePlan)
{
    const std::string t = TargetsFile("plan_parameters").string();
    // 7.5 and 0.5 are exact in binary, so they come back in the JSON as they were typed. Zero
    // overhead and the earliest placement together let the first block begin at the plan's own
    // start.
    const ToolRun run = RunTool({"--targets", t, "--plan", "--json", "--evening", "2010-5-15",
                                 "--flip-minutes", "7.5", "--slew-rate", "0.5",
                                 "--overhead-minutes", "0", "--duration-minutes", "45",
                                 "--plan-start", "01:00", "--plan-place", "earliest",
                                 "--dir", ORVEL_DATA_DIR});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // The text is searched as one piece, so the order of the keys and the spacing between them are
    // fixed here along with the values.
    EXPECT_NE(run.Out.find("\"parameters\": {\"flip_minutes\": 7.5, \"slew_deg_per_s\": 0.5, "
                           "\"overhead_minutes\": 0, \"duration_minutes\": 45, "
                           "\"placement\": \"earliest\"}"),
              std::string::npos) << run.Out;
    // As early as the rule allows: the first block starts with the plan, no overhead.
    EXPECT_NE(run.Out.find("\"start\": 2455332.541666666"), std::string::npos) << run.Out;
    // 01:00 UT of the night that began on the evening of 15 May 2010.
    EXPECT_NE(run.Out.find("\"plan_start\": 2455332.541666666"), std::string::npos) << run.Out;
    // A refused line does not fail the run: the status above is 0 and the target is listed with
    // its reason.
    EXPECT_NE(run.Out.find("{\"name\": \"typo\", \"reason\": \"RA must be"), std::string::npos);
}

// A Julian day turns at noon, so .5 is 0h UT. The start .4533 is 0.0467 day before midnight, about
// 22:53, and the end .9347 is 0.4347 day after it, about 10:26.
TEST(PlanOptions, NightInstantOfAUtTime)
{
    // A night from 22:53 to 10:26 UT: times before noon fall on the next UT day.
    const planning::NightInterval night{2455332.4533, 2455332.9347};
    // The first column is seconds of the UT day, held as double only because it shares an array
    // with the Julian dates. 20:00 gives 2455332.3333, which is before the night's start at .4533:
    // the time is placed on the evening side and not moved into the night.
    const double rows[][2] = {{23 * 3600, 2455332.5 - 1.0 / 24}, {1 * 3600, 2455332.5 + 1.0 / 24},
                              {10 * 3600, 2455332.5 + 10.0 / 24}, {20 * 3600, 2455332.5 - 4.0 / 24}};
    // 1e-9 day is under a tenth of a millisecond and about two steps of a double at this size, so
    // the tolerance admits rounding and nothing more.
    for (const auto& [seconds, jd] : rows) EXPECT_NEAR(night::NightInstantAt(night, int(seconds)), jd, 1e-9);
}

// The printed table and the CSV come from one run and are compared with each other. A second run,
// alike but for the CSV's path, then shows what a failed write changes.
TEST(PlanOutputs, CsvHoldsTheSamePlanAndAFailedWriteSaysSo)
{
    const std::filesystem::path t = TargetsFile("plan_csv");
    const std::filesystem::path csv = t.parent_path() / "plan.csv";
    const ToolRun run = RunTool({"--targets", t.string(), "--plan", "--evening", "2010-5-15",
                                 "--plan-csv", csv.string(), "--dir", ORVEL_DATA_DIR});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<std::string> table = Lines(run.Out);
    const std::vector<std::string> rows = Lines(ReadAll(csv));
    ASSERT_EQ(rows.size(), 6u);  // header and five accepted targets, scheduled or not
    // rfind with position 0 can match only at the start of the string, so a result of 0 means
    // "begins with". The columns after start and end are left open.
    EXPECT_EQ(rows[0].rfind("order,name,line,position,start_ut,end_ut,start_local,end_local,", 0), 0u);
    std::size_t blocks = 0;
    // A block's row is known by its order number in the third column followed by a space: "  1 Eta
    // Carinae" counts, while a heading or a refusal does not. The length is tested first so that
    // line[3] exists.
    for (const std::string& line : table)
        if (line.size() > 3 && line[2] >= '1' && line[2] <= '9' && line[3] == ' ') ++blocks;
    // With no blocks the loop below would run zero times and pass without checking anything.
    EXPECT_GT(blocks, 0u);
    // Scheduled targets come first in the CSV, numbered from 1 in sequence; rows[0] is the header,
    // so block k is at rows[k]. Targets left out of the plan follow them.
    for (std::size_t k = 1; k <= blocks; ++k) EXPECT_EQ(rows[k].rfind(std::to_string(k) + ",", 0), 0u);
    EXPECT_NE(run.Out.find("Refused: typo: RA must be"), std::string::npos);

    // A folder that does not exist: the plan is printed, the failure named, status 1.
    const std::string missing = (t.parent_path() / "no such folder" / "plan.csv").string();
    // The arguments repeat those of the first run except for the path, so that the two standard
    // outputs can be compared whole.
    const ToolRun failed = RunTool({"--targets", t.string(), "--plan", "--evening", "2010-5-15",
                                    "--plan-csv", missing, "--dir", ORVEL_DATA_DIR});
    // Status 1, not 2: the command line is valid and the failure came while writing.
    EXPECT_EQ(failed.Status, 1);
    // Equality also means that the printed plan does not mention the CSV or its path.
    EXPECT_EQ(failed.Out, run.Out);
    EXPECT_NE(failed.Err.find(missing), std::string::npos) << failed.Err;
}

// Here the plan is asked for with the leading word "plan" in place of --plan. Both drawings come
// from a single run.
TEST(PlanOutputs, SheetAndChartOfThePlan)
{
    const std::filesystem::path t = TargetsFile("plan_sheet");
    const std::filesystem::path sheet = t.parent_path() / "sheet.pdf";
    const std::filesystem::path chart = t.parent_path() / "chart.svg";
    const ToolRun run = RunTool({"plan", "--targets", t.string(), "--evening", "2010-5-15",
                                 "--sheet-pdf", sheet.string(), "--chart-svg", chart.string(),
                                 "--dir", ORVEL_DATA_DIR});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // "%PDF-" is the signature a PDF file begins with; the pages themselves are not examined.
    EXPECT_EQ(ReadAll(sheet).substr(0, 5), "%PDF-");
    // The chart names the list and draws the planned targets' blocks bold over the list's
    // curves: every accepted target, one thin curve each.
    const std::string svg = ReadAll(chart);
    // The title pads the date to 2010-05-15 although the option was given as 2010-5-15, and it
    // names the list without its folder.
    EXPECT_NE(svg.find("evening 2010-05-15 - plan of targets.csv"), std::string::npos);
    EXPECT_NE(svg.find("main block"), std::string::npos);
}

}  // namespace

namespace {

// The plan of the five targets on 2010-5-15 under a global altitude limit and one target's own.
TEST(PlanLimits, BlocksLieWhereTheLimitsHold)
{
    // This test calls the planning functions directly, because it needs the altitudes of the
    // blocks. The recorder takes the place of message boxes on the screen.
    planning::RecordingMessageBoxes messages;
    planning::RestrictionTableSet tables;
    ASSERT_TRUE(night::LoadTables(ORVEL_DATA_DIR, tables, messages));
    // Antares alone has a min_alt; the others leave the field empty and so fall under the global
    // limit set below.
    const planning::TargetList list = planning::ReadTargets(
        "name,ra,dec,min_alt\n"
        "Eta Carinae,10 45 3.6,-59 41 4,\n"
        "Omega Cen,13 26 47,-47 28 46,\n"
        "Alpha Cen,14 39 36,-60 50 2,\n"
        "Antares,16 29 24,-26 25 55,60\n"
        "Sgr A*,17 45 40,-29 0 28,\n",
        "limits.csv");
    const std::vector<planning::PreparedTarget> targets = planning::PrepareTargets(list.Targets);
    // The result is optional, so it has to be checked before the night is computed from it.
    const std::optional<planning::TonightDates> tonight =
        planning::ComputeTonightDates(2010, 5, 15, astro::SiteLongitudeWest, messages);
    ASSERT_TRUE(tonight);
    const planning::NightInterval night = planning::FindNauticalNight(
        tonight->TonightJd, astro::SiteLongitudeWest, astro::SiteLatitude);
    planning::ObservingLimits limits;
    limits.MinAltitude = 45;
    // The plan numbers targets by their place in its input, not in the list. This vector leads
    // back: accepted[block.Target] is the index into targets. Indexing targets with block.Target
    // directly would pick the wrong limit as soon as one target was left out.
    std::vector<std::size_t> accepted;
    const scheduling::PlanInput input =
        night::PlanInputFor(targets, tonight->TonightJd, night, tables, {}, &accepted, limits);
    const scheduling::Plan plan = scheduling::PlanNight(input);
    // An empty plan would satisfy the loop below without testing any limit.
    ASSERT_FALSE(plan.Blocks.empty());
    for (const scheduling::PlanBlock& block : plan.Blocks) {
        // The stricter of the two limits applies: 60 for Antares, 45 for the rest. If the target's
        // own limit were ignored, Antares could be planned anywhere above 45 and fail here.
        const double floor = targets[accepted[block.Target]].Name == "Antares" ? 60 : 45;
        SCOPED_TRACE(targets[accepted[block.Target]].Name);
        // The interval ends are found to within a second: a hundredth of a degree at most.
        EXPECT_GE(block.StartAltitude, floor - 0.01);
        // The sky turns 15 arcseconds a second, so an error of one second shifts the altitude by
        // at most 0.0042 degree, inside the 0.01 allowed. Altitude has one minimum a day, at the
        // lower culmination, so a block that does not span it is lowest at one of its ends.
        EXPECT_GE(block.EndAltitude, floor - 0.01);
    }
}

// Three evenings with a night log of the first, replanned from 03:00 UT: each evening's plan
// in the single-night format (the first from 03:00 with the log's marks under it), then the
// summary; the CSV carries the evening in its first column and the JSON the run object. The
// target logged done is planned on no evening; the failed one is planned again.
TEST(PlanRun, ThreeEveningsWithALogAndAReplan)
{
    const std::filesystem::path t = TargetsFile("plan_run");
    const std::filesystem::path log = t.parent_path() / "log.csv";
    const std::filesystem::path csv = t.parent_path() / "run.csv";
    // The first evening is written in two ways, 2010-5-15 and 2010-05-15. Both must be taken as
    // the same date, and both are printed back unpadded.
    std::ofstream(log, std::ios::binary) << "evening,name,minutes,status\n"
                                            "2010-5-15,Eta Carinae,30,done\n"
                                            "2010-05-15,Antares,30,failed\n";
    // The text run and the JSON run share these arguments, so what is checked in one holds for the
    // same plan in the other.
    const std::vector<std::string> common = {"--targets", t.string(), "--plan", "--nights", "3",
                                             "--evening", "2010-5-15", "--log", log.string(),
                                             "--plan-start", "03:00", "--dir", ORVEL_DATA_DIR};
    std::vector<std::string> args = common;
    args.insert(args.end(), {"--plan-csv", csv.string()});
    const ToolRun text = RunTool(args);
    ASSERT_EQ(text.Status, 0) << text.Err;
    const std::vector<std::string> lines = Lines(text.Out);
    EXPECT_EQ(lines.at(0), "Evening 2010-5-15");
    // The comparison runs to the end of the line, so nothing may follow the time, given in decimal
    // hours. If "from" is absent, substr throws and the test fails.
    EXPECT_EQ(lines.at(1).substr(lines.at(1).find("from")), "from 3.00 UT");
    // Whole lines are compared, column spacing included. The numbers are priority, total, planned
    // and done minutes: Eta Carinae has 30 done and 0 planned, while the failed 30 minutes of
    // Antares count as not done and are planned anew.
    for (const char* expected :
         {"Evening 2010-5-16", "Evening 2010-5-17", "Logged: 2010-5-15 Eta Carinae, 30 min done",
          "Logged: 2010-5-15 Antares, 30 min failed", "Run: 3 evenings from 2010-5-15 to 2010-5-17",
          "Eta Carinae     5         30        0     30  yes",
          "Antares         5         30       30      0  yes",
          "Completed per priority: 5: 5/5"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    const std::vector<std::string> rows = Lines(ReadAll(csv));
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0].rfind("evening,order,name,line,position,", 0), 0u);
    std::size_t blocks = 0;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        // "2010-5-1" is the common beginning of the three evenings, 15 to 17 May.
        EXPECT_EQ(rows[r].rfind("2010-5-1", 0), 0u) << rows[r];
        EXPECT_EQ(rows[r].find("Eta Carinae"), std::string::npos) << rows[r];
        // The condition adds 1 for a row with a position and 0 otherwise. The commas on both sides
        // make it match a whole field, not a part of a name.
        blocks += rows[r].find(",main,") != std::string::npos ||
                  rows[r].find(",reverse,") != std::string::npos;
    }
    EXPECT_EQ(blocks, 4u);  // the five targets but the one done

    // Starting again from the common arguments drops --plan-csv, so the JSON run leaves the CSV
    // checked above alone.
    args = common;
    args.push_back("--json");
    const ToolRun json = RunTool(args);
    ASSERT_EQ(json.Status, 0) << json.Err;
    // The first text includes line breaks and indentation, so the layout of the JSON is fixed here
    // too. [5, 5] is the same count that the text summary prints as 5/5.
    for (const char* expected :
         {"\"run\": {\n    \"nights\": [\n      {\"evening\": \"2010-5-15\", \"plan\": {",
          "{\"name\": \"Eta Carinae\", \"total_minutes\": 30, \"planned_minutes\": 0, "
          "\"done_minutes\": 30, \"complete\": true}",
          "\"completed_by_priority\": {\"5\": [5, 5]}"})
        EXPECT_NE(json.Out.find(expected), std::string::npos) << expected << "\n" << json.Out;
}

// A log that cannot be used stops the run, naming the file and the line.
TEST(PlanRun, LogErrorsStopTheRun)
{
    const std::filesystem::path t = TargetsFile("plan_run_log");
    const std::filesystem::path log = t.parent_path() / "log.csv";
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"2010-5-15,Vega,30,done\n",
         log.string() + ":1: no target of the list is named \"Vega\""},
        {"2010-5-15,Antares,30,done\n2010-5-16,Antares,30,done\n",
         log.string() + ":2: the evening 2010-5-16 is after the run's first evening 2010-5-15"},
        {"2010-5-15,Antares,thirty,done\n",
         log.string() + ":1: minutes \"thirty\" is not a number above 0 up to 1440"},
    };
    for (const auto& [content, message] : rows) {
        // Opening the stream truncates the file, so each row replaces the log of the one before.
        std::ofstream(log, std::ios::binary) << content;
        const ToolRun run = RunTool({"--targets", t.string(), "--plan", "--evening", "2010-5-15",
                                     "--log", log.string(), "--dir", ORVEL_DATA_DIR});
        EXPECT_EQ(run.Status, 1);
        // The log is checked before anything is printed, so a bad one leaves no partial plan on
        // standard output.
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(Lines(run.Err).at(0), "orvel_night: " + message);
    }
    // Only the fixed part of the message is searched for; the reason that follows the last colon
    // is not compared.
    const ToolRun missing =
        RunTool({"--targets", t.string(), "--plan", "--log", (t.parent_path() / "none.csv").string(),
                 "--dir", ORVEL_DATA_DIR});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_NE(missing.Err.find("none.csv: cannot read the night log: "), std::string::npos)
        << missing.Err;
}

}  // namespace
