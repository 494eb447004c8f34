// The command examples of README.md and docs/command-line.md, run as written and compared with
// the outputs shown. An example sits in a fenced block marked `console`: a line "$ COMMAND"
// followed by the command's standard output up to the next "$ " line or the block's end. A line
// "..." ends what is shown of an output: the lines before it must then begin the output.
//
// Each command runs through the shell in the repository's root with the orvel_night just built
// first on the path, and with a scratch HOME, so the user's data folder of the machine stays
// out. As in the golden test, the folder of the restriction files differs between checkouts:
// the documents write the repository as /home/you/orvel.
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

#include "app/night/tests/test_support.h"

namespace {

using namespace night_test;

const std::filesystem::path Root = ORVEL_SOURCE_DIR;
const std::filesystem::path Binary = ORVEL_NIGHT_BINARY;

struct Example {
    int Line = 0;  // of the "$ " line in its document
    std::string Command;
    std::vector<std::string> Output;
    bool Elided = false;  // the output shown is only the output's beginning
};

std::vector<Example> ExamplesIn(std::istream& in)
{
    std::vector<Example> examples;
    bool inBlock = false;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!inBlock) {
            inBlock = line == "```console";
        } else if (line.rfind("```", 0) == 0) {
            inBlock = false;
        } else if (line.rfind("$ ", 0) == 0) {
            examples.push_back({number, line.substr(2), {}, false});
        } else if (!examples.empty() && !examples.back().Elided) {
            if (line == "...") examples.back().Elided = true;
            else examples.back().Output.push_back(line);
        }
    }
    return examples;
}

struct ShellRun {
    int Status = -1;
    std::string Out;
};

ShellRun RunInRoot(const std::string& command, const std::filesystem::path& home)
{
    const std::string shell = "cd '" + Root.string() + "' && HOME='" + home.string() +
                              "' XDG_DATA_HOME='" + (home / "data").string() + "' PATH='" +
                              Binary.parent_path().string() + "':\"$PATH\" " + command +
                              " 2>/dev/null";
    ShellRun run;
    FILE* pipe = ::popen(shell.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        run.Out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const std::string data = (Root / "data").lexically_normal().string();
    for (std::size_t at; (at = run.Out.find(data)) != std::string::npos;)
        run.Out.replace(at, data.size(), "/home/you/orvel/data");
    return run;
}

TEST(DocumentExamples, ReadCommandsAndTheirOutputsFromConsoleBlocks)
{
    std::istringstream text(
        "```sh\n$ not an example\n```\n"
        "```console\n$ first\none\ntwo\n$ second\n...\n$ third\nshown\n...\nhidden\n```\n"
        "$ outside\n");
    const std::vector<Example> got = ExamplesIn(text);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].Command, "first");
    EXPECT_EQ(got[0].Output, (std::vector<std::string>{"one", "two"}));
    EXPECT_FALSE(got[0].Elided);
    EXPECT_EQ(got[1].Line, 8);
    EXPECT_TRUE(got[1].Output.empty());
    EXPECT_TRUE(got[1].Elided);
    EXPECT_EQ(got[2].Output, std::vector<std::string>{"shown"});
    EXPECT_TRUE(got[2].Elided);
}

TEST(DocumentExamples, GiveTheOutputsShown)
{
    const std::filesystem::path home = TempDir("docs_home");
    for (const char* document : {"README.md", "docs/command-line.md"}) {
        std::ifstream in(Root / document);
        ASSERT_TRUE(in) << document;
        const std::vector<Example> examples = ExamplesIn(in);
        // A document whose blocks lost their marking would check nothing.
        EXPECT_FALSE(examples.empty()) << document << " shows no console example";
        for (const Example& example : examples) {
            SCOPED_TRACE(std::string(document) + ":" + std::to_string(example.Line) + ": " +
                         example.Command);
            const ShellRun run = RunInRoot(example.Command, home);
            std::vector<std::string> got = Lines(run.Out);
            if (example.Elided && got.size() > example.Output.size())
                got.resize(example.Output.size());
            EXPECT_EQ(got, example.Output) << "exit status " << run.Status;
        }
    }
    std::filesystem::remove_all(home);
}

}  // namespace
