// orvel_night with object names: --resolve, --name and targets given by name alone.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/night/tests/test_support.h"

namespace night_test {
namespace {

// The tests run the tool through RunTool with a full argument list, then compare exit status,
// standard output and standard error with literal text. DataDir comes from a build-time macro and
// is handed over as --dir, so the designations and coordinates expected below depend on the
// catalogue in that folder. The last test borrows just the restriction files from it, to get a
// folder that lacks a catalogue.
const std::string DataDir = ORVEL_DATA_DIR;

TEST(NameCli, ResolvePrintsTheDesignationAndCoordinatesAlone)
{
    const struct {
        std::vector<std::string> Args;
        int Status;
        // Plain output is one line of three tab-separated fields: the names joined by " = ", then
        // right ascension, then declination. With --json a failed lookup still prints a valid
        // document, null, while the reason goes to standard error and the status is 1.
        const char* Out;
        const char* Err;
    } cases[] = {
        {{"--resolve", "eta Carinae"}, 0, "Foramen = eta Car = HR 4210 = HD 93308\t10 45 4\t-59 41 3\n", ""},
        {{"--resolve", "NGC 1976"}, 0, "Orion Nebula = M 42 = NGC 1976\t5 35 16\t-5 23 25\n", ""},
        {{"--resolve", "Suhail"}, 0, "Suhail = lam Vel = HR 3634 = HD 78647\t9 8 0\t-43 25 57\n", ""},
        {{"--resolve", "NGC 3372", "--json"}, 0,
         "{\"query\": \"NGC 3372\", \"designation\": \"NGC 3372\", \"catalogue\": \"NGC\", "
         "\"ra\": \"10 45 6\", \"dec\": \"-59 52 0\"}\n", ""},
        {{"--resolve", "Vulcan"}, 1, "", "orvel_night: unknown name \"Vulcan\"\n"},
        {{"--resolve", "Vulcan", "--json"}, 1, "null\n", "orvel_night: unknown name \"Vulcan\"\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.Args;
        // The folder goes at the end so that c.Args[1] remains the queried name, which labels a
        // failure.
        args.insert(args.end(), {"--dir", DataDir});
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.Status, c.Status) << c.Args[1];
        // Whole-string equality, not a search: a stray extra line on either stream fails the row.
        EXPECT_EQ(run.Out, c.Out) << c.Args[1];
        EXPECT_EQ(run.Err, c.Err) << c.Args[1];
    }
}

// --name plans the target exactly as its coordinates typed with --plot would (a named target is
// drawn, as in the window), and says what it resolved.
TEST(NameCli, NamePlansLikeTheTypedCoordinates)
{
    // Both runs share the evening and --json, so the two documents can be compared byte for byte
    // once the resolved entry is accounted for.
    const std::vector<std::string> common = {"--dir", DataDir, "--evening", "2026-3-20",
                                             "--json"};
    std::vector<std::string> byName = common, byCoordinates = common;
    byName.insert(byName.end(), {"--name", "omega Cen"});
    byCoordinates.insert(byCoordinates.end(),
                         {"--ra", "13 26 47", "--dec", "-47 28 51", "--plot"});
    const ToolRun named = RunTool(byName);
    const ToolRun typed = RunTool(byCoordinates);
    // A failed run would make the comparison below meaningless, so the test stops here and shows
    // the tool's own message.
    ASSERT_EQ(named.Status, 0) << named.Err;
    ASSERT_EQ(typed.Status, 0) << typed.Err;
    const std::string resolved =
        "  \"resolved\": {\"query\": \"omega Cen\", \"designation\": \"NGC 5139\", "
        "\"catalogue\": \"NGC\", \"ra\": \"13 26 47\", \"dec\": \"-47 28 51\"},\n";
    ASSERT_NE(named.Out.find(resolved), std::string::npos) << named.Out;
    std::string expected = typed.Out;
    const std::string none = "  \"resolved\": null,\n";
    // std::string::replace throws when its position is npos, so the null entry must be found
    // before it is swapped.
    ASSERT_NE(expected.find(none), std::string::npos);
    // The typed run has nothing to resolve and prints null there. Putting the resolved record in
    // its place gives the document the named run must match, which pins the rest of the plan
    // without spelling it out.
    expected.replace(expected.find(none), none.size(), resolved);
    EXPECT_EQ(named.Out, expected);

    const std::vector<std::string> text = {"--dir", DataDir, "--evening", "2026-3-20",
                                           "--name", "NGC 1976"};
    // The leading newline ties the sentence to the start of a line in the text report.
    EXPECT_NE(RunTool(text).Out.find("\nName: NGC 1976 resolves to Orion Nebula = M 42 = NGC 1976\n"),
              std::string::npos);
}

// The pictures' titles name a target given by name, by the name the catalogue gives it first.
TEST(NameCli, TitlesNameATargetGivenByName)
{
    const std::filesystem::path dir = TempDir("name_titles");
    // Returns the text between the first pair of title tags; 7 is the length of "<title>", so tags
    // at 100 and 120 give substr(107, 13). A missing file or tag gives an empty string, which then
    // fails the comparison instead of making substr throw.
    auto title = [](const std::filesystem::path& svg) {
        std::ifstream in(svg);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        const std::size_t begin = text.find("<title>"), end = text.find("</title>");
        return begin == std::string::npos || end == std::string::npos
                   ? std::string()
                   : text.substr(begin + 7, end - begin - 7);
    };
    // One run writes three pictures. The query is "alf Car" but the titles must say Canopus, and
    // the season typed as 2026-3-1 must appear zero-padded as 2026-03-01.
    const ToolRun named = RunTool(
        {"--dir", DataDir, "--evening", "2026-3-20", "--plot", "--name", "alf Car",
         "--svg", (dir / "plot.svg").string(), "--chart-svg", (dir / "chart.svg").string(),
         "--season-svg", (dir / "season.svg").string(), "--season-from", "2026-3-1",
         "--season-to", "2026-3-31"});
    ASSERT_EQ(named.Status, 0) << named.Err;
    EXPECT_EQ(title(dir / "chart.svg"),
              "Observatory La Silla, ORVEL - evening 2026-03-20 - target Canopus");
    EXPECT_EQ(title(dir / "season.svg"),
              "Observatory La Silla, ORVEL - season 2026-03-01 to 2026-03-31 - target Canopus - "
              "no limits");
    std::ifstream plot(dir / "plot.svg");
    const std::string plotText((std::istreambuf_iterator<char>(plot)), {});
    // The plot is checked by its visible heading. The ">" and "</text>" around it require that
    // this be the element's entire text, with nothing added after the name.
    EXPECT_NE(plotText.find(">La Silla, ORVEL \u2014 evening 2026-03-20 \u2014 Canopus</text>"),
              std::string::npos);

    std::filesystem::remove_all(dir);
}

TEST(NameCli, RefusesNamesWithCoordinatesAndUnknownNames)
{
    // Status 2 marks a command line refused for its form or its combination of options; status 1
    // marks a well-formed one whose name the catalogue lacks. The first two rows swap the order of
    // the options to show that the conflict is found either way.
    const struct {
        std::vector<std::string> Args;
        int Status;
        const char* Err;
    } cases[] = {
        {{"--name", "M 42", "--ra", "1 0 0"}, 2, "--name and --ra/--dec exclude each other"},
        {{"--dec", "1 0 0", "--name", "M 42"}, 2, "--name and --ra/--dec exclude each other"},
        {{"--name", ""}, 2, "unreadable value for --name"},
        {{"--resolve", "M 42", "--plot"}, 2, "--resolve takes only --dir and --json, not --plot"},
        {{"--name", "M 42", "--targets", "x.csv"}, 2, "--name is not taken with --targets"},
        {{"--name", "Vulcan"}, 1, "orvel_night: unknown name \"Vulcan\"\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.Args;
        args.insert(args.end(), {"--dir", DataDir});
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.Status, c.Status) << c.Args[0];
        // Err is a fragment looked for anywhere in standard error, since a refused command line
        // prints usage text as well.
        EXPECT_NE(run.Err.find(c.Err), std::string::npos) << run.Err;
        if (c.Status == 1) EXPECT_EQ(run.Out, "");
    }
}

// A targets line with a name and empty coordinates takes the catalogue's; an unknown name is
// refused with its reason and planned as nothing; without a catalogue the tool says why.
TEST(NameCli, TargetsGivenByNameAreResolved)
{
    const std::filesystem::path dir = TempDir("names");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the tool reads it. Sirius has blanks between its commas, so blank fields must
    // count as empty too.
    std::ofstream(dir / "list.csv") << "name,ra,dec\nM 83,,\nVulcan,,\nSirius, , \n"
                                       "typed,5 35 17,-5 23 28\n";
    const std::string list = (dir / "list.csv").string();
    const ToolRun batch =
        RunTool({"--targets", list, "--dir", DataDir, "--evening", "2026-3-20"});
    ASSERT_EQ(batch.Status, 0) << batch.Err;
    const std::vector<std::string> rows = Lines(batch.Out);
    // One heading row plus four targets. The check also guards the indexing below.
    ASSERT_EQ(rows.size(), 5u);
    // rfind with position 0 and result 0 means "starts with"; the computed columns after the
    // prefix are left open.
    EXPECT_EQ(rows[1].rfind("2026-3-20,M 83,13 37  0,-29 51 51,true,,", 0), 0u) << rows[1];
    EXPECT_EQ(rows[2].rfind("2026-3-20,Vulcan,,,false,unknown name,", 0), 0u) << rows[2];
    // A field that begins with a blank is expected in quotes, as " 6 45  9" is, while 13 37  0
    // above has blanks only inside and stays bare.
    EXPECT_EQ(rows[3].rfind("2026-3-20,Sirius,\" 6 45  9\",-16 42 58,true,,", 0), 0u) << rows[3];
    EXPECT_EQ(rows[4].rfind("2026-3-20,typed,\" 5 35 17\",\" -5 23 28\",true,,", 0), 0u) << rows[4];

    const ToolRun plan = RunTool(
        {"--targets", list, "--dir", DataDir, "--evening", "2026-3-20", "--plan", "--json"});
    // The refused name must also show up in the plan's JSON, not just in the batch table.
    EXPECT_NE(plan.Out.find("unknown name"), std::string::npos) << plan.Out;

    // The restriction files without a catalogue anywhere.
    std::filesystem::copy(DataDir + "/orvel_pointingrestrictions_main.dat", dir);
    std::filesystem::copy(DataDir + "/orvel_pointingrestrictions_reverse.dat", dir);
    // Now the restriction files load and the catalogue is the one thing absent. The run fails with
    // status 1, unlike the earlier one where a single unknown name left it at 0, and the reason
    // appears both in the row and on standard error.
    const ToolRun bare = RunTool({"--targets", list, "--dir", dir.string(), "--evening", "2026-3-20"});
    EXPECT_EQ(bare.Status, 1);
    EXPECT_NE(bare.Out.find("M 83,,,false,name catalogue unreadable: orvel_catalogue.txt was "
                            "found in none of these folders,"),
              std::string::npos)
        << bare.Out;
    EXPECT_NE(bare.Err.find("orvel_catalogue.txt was found in none of these folders"),
              std::string::npos) << bare.Err;
    // The same absence met through --name, which looks up one target without a list.
    const ToolRun single = RunTool({"--name", "M 83", "--dir", dir.string()});
    EXPECT_EQ(single.Status, 1);
    EXPECT_NE(single.Err.find("orvel_catalogue.txt was found in none"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace night_test
