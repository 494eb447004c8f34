// The subcommands: each one's help lists its own options alone, options of another command and
// missing input are refused naming the command, and the forms the goldens do not cover (the
// name look-up, the season's CSV) give the flat forms' bytes. The manual page and the bash
// completion are made from the same tables and name every command and option.
#include <fstream>
#include <iterator>
#include <regex>

#include "app/night/manual.h"
#include "app/night/options.h"
#include "app/night/tests/test_support.h"

namespace {

using namespace night_test;

// Whether the text names the option as a whole word ("--night" but not in "--nights").
bool Names(const std::string& text, const std::string& option)
{
    return std::regex_search(text, std::regex("--" + option + "(?![a-z-])"));
}

TEST(Subcommands, HelpListsTheCommandsOwnOptionsAlone)
{
    for (const night::Subcommand& command : night::Subcommands()) {
        SCOPED_TRACE(command.Name);
        const ToolRun run = RunTool({command.Name, "--help"});
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Out.rfind("Usage: orvel_night " + command.Name, 0), 0u) << run.Out;
        // The usage lines and the options' names at the start of their entries (an entry's
        // text may mention another option).
        std::string named = run.Out.substr(0, run.Out.find("\n\n"));
        for (const std::string& line : Lines(run.Out))
            if (line.rfind("  --", 0) == 0)  // the text starts in column 19 after a blank
                named += "\n" + (line.size() > 19 && line[18] == ' ' ? line.substr(0, 19) : line);
        for (const night::OptionHelp& row : night::OptionHelps()) {
            if (row.Name == "help") continue;
            const bool taken = std::find(command.Takes.begin(), command.Takes.end(), row.Name) !=
                               command.Takes.end();
            EXPECT_EQ(Names(named, row.Name), taken) << "--" << row.Name << "\n" << run.Out;
        }
    }
    // The plan's help fits on a screen of 50 lines.
    EXPECT_LT(Lines(RunTool({"plan", "--help"}).Out).size(), 50u);
    // The flat help lists the commands before the flat forms.
    const ToolRun flat = RunTool({"--help"});
    for (const night::Subcommand& command : night::Subcommands())
        EXPECT_NE(flat.Out.find("\n  " + command.Name + " "), std::string::npos) << command.Name;
}

TEST(Subcommands, RefuseOtherCommandsOptionsAndMissingInputWithTheirUsage)
{
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"batch", "--targets", "t.csv", "--png", "x.png"}, "batch does not take --png"},
        {{"report", "--plan"}, "report does not take --plan"},
        {{"plan", "--png", "x.png", "--targets", "t.csv"}, "plan does not take --png"},
        {{"resolve", "M 42", "--evening", "2010-5-15"}, "resolve does not take --evening"},
        {{"plan", "--evening", "2010-5-15"}, "plan needs --targets"},
        {{"batch"}, "batch needs --targets"},
        {{"season", "--ra", "6 0 0"}, "season needs --season-png, --season-svg or --season-csv"},
        {{"resolve"}, "resolve needs a NAME"},
        {{"resolve", "M 42", "M 43"}, "unknown argument \"M 43\""},
        {{"report", "--bogus"}, "unknown argument \"--bogus\""},
        // The flat checks still hold inside a command.
        {{"report", "--evening", "2010-5-15", "--utc", "2010-05-15T22:00"},
         "--evening and --utc exclude each other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.error);
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err.rfind("orvel_night: " + c.error + "\n\nUsage: orvel_night " +
                                    c.args.front() + " ",
                                0),
                  0u)
            << run.Err;
    }
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Subcommands, ResolveAndSeasonGiveTheFlatFormsBytes)
{
    const std::vector<std::string> dir = {"--dir", ORVEL_DATA_DIR};
    const auto same = [&](std::vector<std::string> flat, std::vector<std::string> command) {
        flat.insert(flat.end(), dir.begin(), dir.end());
        command.insert(command.end(), dir.begin(), dir.end());
        const ToolRun a = RunTool(flat), b = RunTool(command);
        EXPECT_EQ(a.Status, b.Status);
        EXPECT_EQ(a.Out, b.Out);
        EXPECT_EQ(a.Err, b.Err);
        return a;
    };
    EXPECT_EQ(same({"--resolve", "eta Carinae"}, {"resolve", "eta Carinae"}).Status, 0);
    same({"--resolve", "NGC 3372", "--json"}, {"resolve", "NGC 3372", "--json"});
    EXPECT_EQ(same({"--resolve", "no such star"}, {"resolve", "no such star"}).Status, 1);

    const std::filesystem::path work = TempDir("season_command");
    const std::vector<std::string> season = {"--evening", "2026-12-15", "--ra", "6 0 0",
                                             "--dec", "-30", "--min-altitude", "30"};
    std::vector<std::string> flat = season, command = season;
    flat.insert(flat.end(), {"--season-csv", (work / "flat.csv").string()});
    command.insert(command.begin(), "season");
    command.insert(command.end(), {"--season-csv", (work / "command.csv").string()});
    EXPECT_EQ(same(flat, command).Status, 0);
    const std::string csv = ReadFile(work / "flat.csv");
    EXPECT_NE(csv.find("evening,night_hours"), std::string::npos);
    EXPECT_EQ(ReadFile(work / "command.csv"), csv);
}

TEST(ManualAndCompletion, NameEveryCommandAndItsOptions)
{
    const std::string manual = night::ManualPage();
    const std::string completion = night::BashCompletion();
    EXPECT_EQ(manual.rfind(".TH ORVEL_NIGHT 1 ", 0), 0u);
    for (const night::Subcommand& command : night::Subcommands()) {
        SCOPED_TRACE(command.Name);
        EXPECT_NE(manual.find(".SS " + command.Name + "\n"), std::string::npos);
        // The command's case in the completion offers exactly its options.
        const std::string start = "        " + command.Name + ") options=\"";
        const std::size_t at = completion.find(start);
        ASSERT_NE(at, std::string::npos);
        const std::string offered =
            completion.substr(at + start.size(), completion.find('"', at + start.size()) -
                                                     at - start.size());
        for (const night::OptionHelp& row : night::OptionHelps()) {
            const bool taken = row.Name == "help" ||
                               std::find(command.Takes.begin(), command.Takes.end(),
                                         row.Name) != command.Takes.end();
            EXPECT_EQ(Names(offered, row.Name), taken) << row.Name;
        }
    }
    for (const night::OptionHelp& row : night::OptionHelps()) {
        std::string escaped = "\\-\\-";
        for (char c : row.Name) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(manual.find("\\fB" + escaped + "\\fR"), std::string::npos) << row.Name;
    }
}

}  // namespace
