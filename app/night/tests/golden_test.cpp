// orvel_night's outputs for a fixed set of command lines, compared byte for byte with the
// files in golden/. They pin the tool's text, JSON, CSV and SVG so that a reorganisation or a
// speed-up cannot change a character unnoticed. Each command line is run in its flat form and
// in the subcommand form that stands for it, and both must give the recorded bytes. After a deliberate change of output, run the
// test with ORVEL_UPDATE_GOLDEN=1 to rewrite the files, and review the difference.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/night/tests/test_support.h"

namespace {

using namespace night_test;

const std::filesystem::path GoldenDir = ORVEL_GOLDEN_DIR;

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct GoldenCase {
    const char* name;
    std::vector<std::string> args;
    const char* imageFile;  // an image the command writes, compared too; nullptr when none
};

const GoldenCase Cases[] = {
    {"readme_report",
     {"--evening", "2010-5-15", "--ra", "5 35 17", "--dec", "-5 23 28", "--plot"},
     nullptr},
    {"readme_json",
     {"--evening", "2010-5-15", "--ra", "5 35 17", "--dec", "-5 23 28", "--plot", "--json"},
     nullptr},
    {"rollover_json",
     {"--evening", "2026-13-0", "--ra", "6 0 0", "--dec", "27 30 0", "--plot", "--json"},
     nullptr},
    {"utc_south",
     {"--utc", "2026-06-21T03:00", "--ra", "18 0 0", "--dec", "-60", "--plot"},
     nullptr},
    {"refused_year", {"--evening", "1800-1-1", "--plot"}, nullptr},
    {"refused_target", {"--evening", "2026-12-15", "--ra", "24 0 0", "--dec", "5 61"}, nullptr},
    {"readme_batch",
     {"--targets", "targets.csv", "--evening", "2010-5-15", "--nights", "2"},
     nullptr},
    {"batch_json",
     {"--targets", "targets.csv", "--evening", "2026-12-15", "--nights", "3", "--json"},
     nullptr},
    // Observing limits: positions cut by the altitude in the astronomical night; a flip window
    // between the reachable intervals; the Moon's distance and an airmass; a list whose header
    // sets each target's own limits over the global ones.
    {"limits_report",
     {"--evening", "2010-5-22", "--ra", "18 6 5", "--dec", "0 30 0", "--plot", "--min-altitude",
      "30", "--moon-distance", "40", "--night", "astronomical"},
     nullptr},
    {"flip_report",
     {"--evening", "2099-6-21", "--ra", "18 6 5", "--dec", "0 30 0", "--plot"},
     nullptr},
    {"limits_json",
     {"--evening", "2010-5-22", "--ra", "13 0 0", "--dec", "-8", "--plot", "--max-airmass",
      "1.5", "--moon-distance", "25", "--json"},
     nullptr},
    {"limits_batch",
     {"--targets", "targets_limits.csv", "--evening", "2010-5-22", "--nights", "2",
      "--min-altitude", "20", "--moon-distance", "25", "--night", "civil"},
     nullptr},
    // Tonight's plan of the list, as a table and as JSON with parameters and a later start.
    {"plan_text", {"--targets", "targets.csv", "--evening", "2026-12-15", "--plan"}, nullptr},
    {"plan_json",
     {"--targets", "targets.csv", "--evening", "2010-5-15", "--plan", "--json", "--flip-minutes",
      "8", "--plan-start", "02:00"},
     nullptr},
    // The plot window's design picture alone, and the exported picture with its title line and
    // the track's hours and arrowhead.
    {"plot_svg",
     {"--evening", "2026-12-15", "--ra", "6 0 0", "--dec", "27 30 0", "--plot", "--svg", "plot.svg",
      "--bare"},
     "plot.svg"},
    {"plot_titled_svg",
     {"--evening", "2026-12-15", "--ra", "6 0 0", "--dec", "27 30 0", "--plot", "--svg",
      "plot_titled.svg"},
     "plot_titled.svg"},
};

// The subcommand form of a flat command line: plan for a list with --plan (which the command
// implies), batch for a list, season with a season file, resolve for a name, else report.
std::vector<std::string> CommandForm(std::vector<std::string> args)
{
    const auto has = [&](const std::string& word) {
        return std::find(args.begin(), args.end(), word) != args.end();
    };
    const auto hasPrefix = [&](const std::string& prefix) {
        return std::any_of(args.begin(), args.end(),
                           [&](const std::string& a) { return a.rfind(prefix, 0) == 0; });
    };
    std::string command = "report";
    if (has("--plan")) {
        command = "plan";
        args.erase(std::find(args.begin(), args.end(), "--plan"));
    } else if (has("--targets")) {
        command = "batch";
    } else if (hasPrefix("--season-")) {
        command = "season";
    }
    args.insert(args.begin(), command);
    return args;
}

TEST(GoldenOutputs, MatchTheRecordedFilesByteForByte)
{
    const bool update = std::getenv("ORVEL_UPDATE_GOLDEN") != nullptr;
    const std::filesystem::path work = TempDir("golden");
    const char* const lists[] = {"targets.csv", "targets_limits.csv"};
    for (const char* list : lists) std::filesystem::copy_file(GoldenDir / list, work / list);
    for (const GoldenCase& c : Cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args;
        for (const std::string& a : c.args) {
            // Files named in the command live in the scratch folder.
            const bool isFile = std::find(std::begin(lists), std::end(lists), a) !=
                                    std::end(lists) ||
                                (c.imageFile && a == c.imageFile);
            args.push_back(isFile ? (work / a).string() : a);
        }
        args.insert(args.end(), {"--dir", ORVEL_DATA_DIR});
        for (const bool subcommand : {false, true}) {
            SCOPED_TRACE(subcommand ? "subcommand form" : "flat form");
            const ToolRun run = RunTool(subcommand ? CommandForm(args) : args);
            std::string got = "status " + std::to_string(run.Status) + "\n" + run.Out +
                              "--- standard error\n" + run.Err;
            // The report names the folder of the restriction files, which differs between
            // checkouts: it is recorded as DATA.
            const std::string data =
                std::filesystem::path(ORVEL_DATA_DIR).lexically_normal().string();
            for (std::size_t at; (at = got.find(data)) != std::string::npos;)
                got.replace(at, data.size(), "DATA");
            const std::filesystem::path file = GoldenDir / (std::string(c.name) + ".txt");
            if (update && !subcommand) std::ofstream(file, std::ios::binary) << got;
            EXPECT_EQ(got, ReadFile(file));
            if (c.imageFile) {
                const std::string image = ReadFile(work / c.imageFile);
                const std::filesystem::path imageGolden = GoldenDir / c.imageFile;
                if (update && !subcommand) std::ofstream(imageGolden, std::ios::binary) << image;
                EXPECT_EQ(image, ReadFile(imageGolden));
                std::filesystem::remove(work / c.imageFile);
            }
        }
    }
}

}  // namespace
