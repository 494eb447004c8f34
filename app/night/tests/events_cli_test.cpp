// orvel_night events (--targets FILE --events): the options' checks and the outputs.
#include <fstream>
#include <iterator>

#include "app/night/tests/test_support.h"

namespace {

using namespace night_test;

// A file that cannot be opened reads as an empty string, so compare the result with text that is
// known not to be empty. Binary mode keeps the line ends as written.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const char* const TargetsText = "name,ra,dec\nEta Carinae,10 45 3.6,-59 41 4\n";

// Each row pairs a command line with the message expected on the first line of standard error. The
// rows mix the flat form and the subcommand, whose messages differ: "--events needs --targets"
// against "events needs --targets".
TEST(EventsOptions, RefusedRangesAndMisplacedOptionsExitWithUsage)
{
    const std::filesystem::path dir = TempDir("events_options");
    std::ofstream(dir / "targets.csv", std::ios::binary) << TargetsText;
    const std::string t = (dir / "targets.csv").string();
    // Both ends of a range count: 2027-01-01 to 2028-01-01 is 366 evenings, as 2027 has 365 days,
    // so ending on 2028-01-02 gives 367, one too many.
    const std::vector<std::pair<std::vector<std::string>, std::string>> rows = {
        {{"events", "--targets", t, "--from", "2027-02-01", "--to", "2027-01-31"},
         "--to 2027-01-31 is before --from 2027-02-01"},
        {{"--targets", t, "--events", "--from", "2027-01-01", "--to", "2028-01-02"},
         "the range 2027-01-01 to 2028-01-02 holds 367 evenings; at most 366"},
        {{"events", "--targets", t, "--from", "2027-02-30"},
         "unreadable value for --from: \"2027-02-30\" (a calendar date Y-M-D)"},
        {{"events", "--from", "2027-01-01"}, "events needs --targets"},
        {{"--events"}, "--events needs --targets"},
        {{"--targets", t, "--from", "2027-01-01"}, "--from needs --events"},
        {{"--targets", t, "--events-csv", "e.csv"}, "--events-csv needs --events"},
        {{"--targets", t, "--events", "--plan"}, "--events and --plan exclude each other"},
        {{"--targets", t, "--events", "--nights", "2"},
         "--events takes its evenings from --from and --to: no --nights"},
        {{"events", "--targets", t, "--plan-csv", "p.csv"}, "events does not take --plan-csv"},
        {{"events", "--targets", t, "--events-csv", t},
         "--events-csv names the targets file \"" + t + "\", which is read: it is not overwritten"},
    };
    for (const auto& [args, message] : rows) {
        SCOPED_TRACE(::testing::PrintToString(args));
        std::vector<std::string> withDir = args;
        withDir.insert(withDir.end(), {"--dir", ORVEL_DATA_DIR});
        const ToolRun run = RunTool(withDir);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        // Only the first line is compared, which leaves the usage text after it free to change.
        EXPECT_EQ(Lines(run.Err).at(0), "orvel_night: " + message);
    }
    EXPECT_EQ(ReadAll(t), TargetsText);  // the list named as the CSV's file is untouched
}

TEST(EventsOutputs, JsonObjectAndCsvFileOfTheExampleList)
{
    const std::filesystem::path csv = TempDir("events_outputs") / "events.csv";
    const std::string list =
        (std::filesystem::path(ORVEL_DATA_DIR) / "examples" / "periodic_targets.csv").string();
    const ToolRun run =
        RunTool({"events", "--targets", list,
                 "--from", "2027-06-29", "--to", "2027-07-04", "--json", "--events-csv",
                 csv.string(), "--dir", ORVEL_DATA_DIR});
    // A failed run ends the test here, before the checks that read its report and its CSV file.
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    // Searching backwards from position 0 can match only at the very start, so this pins the
    // beginning of the object, up to the first event's cycle.
    EXPECT_EQ(run.Out.rfind("{\n  \"from\": \"2027-06-29\",\n  \"to\": \"2027-07-04\",\n"
                            "  \"night\": \"nautical\",\n  \"refused\": [],\n"
                            "  \"warnings\": [],\n  \"events\": [\n    {\"name\": \"EB-C\", "
                            "\"cycle\": 0, ",
                            0),
              0u)
        << run.Out;
    EXPECT_NE(run.Out.find("\"status\": \"full with flip\", \"position\": \"main\""),
              std::string::npos);
    const std::vector<std::string> rows = Lines(ReadAll(csv));
    // The size is asserted because the lines below index the rows.
    ASSERT_EQ(rows.size(), 8u);  // the header and the seven events of the week
    EXPECT_EQ(rows[0].rfind("evening,name,cycle,mid_bjd_tdb,mid_jd,start_jd,end_jd,", 0), 0u);
    // The same event opens the JSON list. Its mid-time 2461586.701 falls at about 04:49 on
    // 2027-06-30, since 2461586.5 is that day's midnight, yet the row carries the date of the
    // evening before.
    EXPECT_EQ(rows[1].rfind("2027-06-29,EB-C,0,2461586.701000,", 0), 0u);
}

}  // namespace
