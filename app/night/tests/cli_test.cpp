// The real program, spawned once from the folder with the shipped restriction files, and the
// single report fed with hostile texts.
#include <QJsonDocument>
#include <QImage>
#include <QJsonObject>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "app/night/tests/test_support.h"

namespace {

using namespace night_test;

// Runs a shell command and returns its standard output and exit status.
std::pair<std::string, int> Shell(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {"", -1};
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    const int status = pclose(pipe);
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(Program, RunsFromTheDataFolderAsInProcess)
{
    const auto [out, status] =
        Shell(std::string("cd '") + ORVEL_DATA_DIR + "' && '" + ORVEL_NIGHT_BINARY +
              "' --evening 2010-5-15 --ra '5 35 17' --dec '-5 23 28' --plot");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, RunTool({"--evening", "2010-5-15", "--ra", "5 35 17", "--dec", "-5 23 28",
                            "--plot", "--dir", ORVEL_DATA_DIR})
                       .Out);
    EXPECT_NE(out.find("Main-Out UT [h]:        0.48"), std::string::npos) << out;

    // Without an application of its own the program makes one on the offscreen platform, and
    // standard error stays free of Qt's notes.
    const std::filesystem::path dir = TempDir("cli");
    const auto [report, exportStatus] =
        Shell("env -u QT_QPA_PLATFORM '" + std::string(ORVEL_NIGHT_BINARY) +
              "' --evening 2010-5-15 --png '" + (dir / "plot.png").string() + "' --dir '" +
              ORVEL_DATA_DIR + "' 2>'" + (dir / "err.txt").string() + "'");
    EXPECT_EQ(exportStatus, 0);
    EXPECT_EQ(Lines(report).size(), 24u);  // the labels, the group "Reachable tonight", the folder
    // The paint box's 900 x 432 under a title line 18 pixels high.
    EXPECT_EQ(QImage(QString::fromStdString((dir / "plot.png").string())).size(), QSize(900, 450));
    std::ifstream errors(dir / "err.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(errors), {}), "");

    const auto [usage, usageStatus] =
        Shell(std::string("'") + ORVEL_NIGHT_BINARY + "' --evening 2>/dev/null");
    EXPECT_EQ(usageStatus, 2);
    EXPECT_EQ(usage, "");
}

TEST(Program, AFailedWriteToStandardOutputIsSaid)
{
    // Standard error goes to the pipe, standard output to a full device or nowhere.
    const std::pair<const char*, const char*> outputs[] = {
        {">/dev/full", "No space left on device"}, {">&-", "Bad file descriptor"}};
    for (const auto& [redirect, reason] : outputs) {
        // The batch's rows run far past any buffer: the write fails long before the end.
        const std::string batch = std::string("--targets '") + ORVEL_GOLDEN_DIR +
                                  "/targets.csv' --nights 100 --evening 2010-5-15";
        for (const std::string& args :
             {std::string("--help"), std::string("--evening 2010-5-15 --json"), batch}) {
            SCOPED_TRACE(args + " " + redirect);
            const auto [err, status] =
                Shell(std::string("cd '") + ORVEL_DATA_DIR + "' && '" + ORVEL_NIGHT_BINARY +
                      "' " + args + " 2>&1 " + redirect);
            EXPECT_EQ(status, 1);
            EXPECT_EQ(err, std::string("orvel_night: cannot write to standard output: ") +
                               reason + "\n");
        }
    }
}

TEST(Program, RestrictionFilesOfTheWorkingFolderAreNamedAsGiven)
{
    const std::filesystem::path dir = TempDir("cwd");
    std::ofstream(dir / "orvel_pointingrestrictions_main.dat") << "0 0\n10 10\n-100; 0\n";
    const auto [err, status] = Shell("cd '" + dir.string() + "' && '" + ORVEL_NIGHT_BINARY +
                                     "' --evening 2010-5-15 2>&1 >/dev/null");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err,
              "Invalid numeric input. (orvel_pointingrestrictions_main.dat, line 3: \"-100;\")\n");
}

TEST(SingleReport, HostileTextsAreRefusedAndTheJsonStaysValid)
{
    const std::string texts[] = {"",
                                 "1e999 0 0",
                                 "99999999999999999999",
                                 "-1e308",
                                 "nan",
                                 "inf 0 0",
                                 std::string("\x01\xff\"\\\n", 5),
                                 std::string(2000, '9'),
                                 "12 30 0 1 2 3 4 5"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(::testing::PrintToString(text));
        const ToolRun run = RunTool({"--evening", "2010-5-15", "--ra", text, "--dec", text,
                                     "--plot", "--json", "--dir", ORVEL_DATA_DIR});
        EXPECT_EQ(run.Status, 0);
        QJsonParseError error;
        const QJsonObject o =
            QJsonDocument::fromJson(QByteArray::fromStdString(run.Out), &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << run.Out;
        // Refused entries leave the box disabled, so no track and bare captions.
        if (!o["values"]["TargetValid"].toBool()) {
            EXPECT_FALSE(o["PltObjChkbox"]["enabled"].toBool());
            EXPECT_EQ(o["ObjMainInHourlbl"].toString(), "Main-In UT [h]:");
        }
    }
}

}  // namespace
