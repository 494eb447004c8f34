// What orvel_night writes never destroys what it reads, several outputs are replaced together
// or not at all, standard output takes text only, and a list that gives nothing to do says so.
#include <fstream>
#include <iterator>

#include "app/night/outputs.h"
#include "app/night/tests/test_support.h"
#include "catalogue/catalogue.h"
#include "mount/restrictions.h"

namespace {

using namespace night_test;

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A copy of the data folder (restriction files and name catalogue) and a targets file.
std::filesystem::path DataCopy(const std::string& name)
{
    const std::filesystem::path dir = TempDir(name);
    for (const char* file : {planning::MainRestrictionsFile, planning::ReverseRestrictionsFile,
                             catalogue::CatalogueFileName})
        std::filesystem::copy_file(std::filesystem::path(ORVEL_DATA_DIR) / file, dir / file);
    std::ofstream(dir / "t.csv") << "name,ra,dec\nEta Carinae,10 45 3.6,-59 41 4\n";
    std::filesystem::create_directories(dir / "sub");
    return dir;
}

// Every output naming a file the run reads, directly, through "..", or through a link, is
// refused before anything is written; the input keeps its bytes.
TEST(Outputs, AnOutputNamingAnInputIsRefused)
{
    const std::filesystem::path dir = DataCopy("outputs_inputs");
    const std::string d = dir.string();
    const std::string main = d + "/" + planning::MainRestrictionsFile;
    std::filesystem::create_symlink(dir / catalogue::CatalogueFileName, dir / "link.svg");
    const std::string before = ReadAll(main), catalogueBefore =
                                                  ReadAll(dir / catalogue::CatalogueFileName);
    const struct {
        std::vector<std::string> args;
        std::string message;
    } rows[] = {
        {{"--png", main}, "--png names the restriction file \"" + main + "\", which is read"},
        {{"--chart-svg", d + "/link.svg"},
         "--chart-svg names the name catalogue \"" + d + "/" + catalogue::CatalogueFileName +
             "\", which is read"},
        {{"--season-csv", d + "/sub/../" + planning::ReverseRestrictionsFile},
         "--season-csv names the restriction file \"" + d + "/" +
             planning::ReverseRestrictionsFile + "\", which is read"},
        {{"--targets", d + "/t.csv", "--plan", "--plan-csv", d + "/sub/../t.csv"},
         "--plan-csv names the targets file \"" + d + "/t.csv\", which is read"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        std::vector<std::string> args = {"--evening", "2010-5-15", "--dir", d};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(Lines(run.Err).at(0).rfind("orvel_night: " + row.message, 0), 0u) << run.Err;
    }
    EXPECT_EQ(ReadAll(main), before);
    EXPECT_EQ(ReadAll(dir / catalogue::CatalogueFileName), catalogueBefore);
}

// A second output that cannot be written leaves the first file as it was, and no temporary
// file behind; with both writable, both are replaced.
TEST(Outputs, AFailingOutputReplacesNoOther)
{
    const std::filesystem::path dir = TempDir("outputs_all_or_nothing");
    const std::string keep = (dir / "keep.png").string();
    std::ofstream(keep) << "the earlier picture";
    const std::vector<std::string> common = {"--evening", "2010-5-15", "--dir", ORVEL_DATA_DIR,
                                             "--png", keep};
    for (const char* second : {"--svg", "--season-csv", "--chart-png"}) {
        SCOPED_TRACE(second);
        std::vector<std::string> args = common;
        args.insert(args.end(), {second, "/nonexistent/x"});
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.Status, 1);
        EXPECT_NE(run.Err.find("/nonexistent/x"), std::string::npos) << run.Err;
        EXPECT_EQ(ReadAll(keep), "the earlier picture");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                                std::filesystem::directory_iterator()),
                  1);
    }
    std::vector<std::string> args = common;
    args.insert(args.end(), {"--svg", (dir / "x.svg").string()});
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadAll(keep).substr(1, 3), "PNG");
    EXPECT_TRUE(std::filesystem::exists(dir / "x.svg"));
}

// "-" and /dev/stdout are standard output: text goes there after the report, images are
// refused (nothing named "-" is made).
TEST(Outputs, StandardOutputTakesTextOnly)
{
    const std::filesystem::path dir = DataCopy("outputs_stdout");
    const std::string t = (dir / "t.csv").string();
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(dir / "sub");
    for (const char* name : {"-", "/dev/stdout"}) {
        SCOPED_TRACE(name);
        const ToolRun plan = RunTool({"--targets", t, "--plan", "--plan-csv", name, "--evening",
                                      "2010-5-15", "--dir", dir.string()});
        EXPECT_EQ(plan.Status, 0) << plan.Err;
        const std::size_t report = plan.Out.find("Evening 2010-5-15");
        const std::size_t csv = plan.Out.find("order,");
        EXPECT_EQ(report, 0u);
        EXPECT_NE(csv, std::string::npos);
        EXPECT_GT(csv, report);
        for (const char* image : {"--png", "--chart-svg", "--season-png"}) {
            const ToolRun run =
                RunTool({"--evening", "2010-5-15", "--dir", dir.string(), image, name});
            EXPECT_EQ(run.Status, 2);
            EXPECT_EQ(Lines(run.Err).at(0), std::string("orvel_night: ") + image +
                                                " cannot go to standard output: an image "
                                                "needs a file");
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir / "sub"));
    std::filesystem::current_path(here);
}

// A list that gives nothing to plan, and a catalogue that cannot be read, fail naming why.
TEST(Outputs, EmptyListsAndAnUnreadableCatalogueFail)
{
    const std::filesystem::path dir = DataCopy("outputs_lists");
    const std::string empty = (dir / "empty.csv").string();
    std::ofstream(empty) << "name,ra,dec\n# nothing yet\n";
    for (const bool plan : {false, true}) {
        std::vector<std::string> args = {"--targets", empty, "--evening", "2010-5-15", "--dir",
                                         dir.string()};
        if (plan) args.push_back("--plan");
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, empty + ": the targets file lists no target\n");
        EXPECT_EQ(run.Out, "");
    }
    // The catalogue damaged: a line given by name is refused for that reason, not as unknown.
    std::ofstream(dir / catalogue::CatalogueFileName, std::ios::trunc) << "not a catalogue\n";
    const std::string named = (dir / "named.csv").string();
    std::ofstream(named) << "name,ra,dec\nM 42,,\nEta Carinae,10 45 3.6,-59 41 4\n";
    const ToolRun run =
        RunTool({"--targets", named, "--evening", "2010-5-15", "--dir", dir.string()});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("orvel_night: name catalogue unreadable: "), std::string::npos)
        << run.Err;
    EXPECT_NE(run.Out.find("name catalogue unreadable: "), std::string::npos) << run.Out;
}

}  // namespace
