// The batch over a small list: rows agree with the single report (which paints as the window
// does, with the step-by-step search), refused and malformed lines are handled, evenings follow
// one another as the day spin edit's up button makes them.
#include <QJsonDocument>
#include <QJsonObject>

#include <fstream>

#include <sys/stat.h>

#include "app/night/targets_csv.h"

#include "app/night/tests/test_support.h"
#include "planning/format.h"

namespace {

using namespace night_test;

const char* const SmallList =
    "# name, ra, dec as typed into the edits\n"
    "Name,RA,Dec\n"
    "Orion nebula, 5 35 17, -5 23 28\n"
    "\"Eta \"\"Car\"\", the star\",104503,-59 41 4\n"
    "\n"
    "refused,24 0 0,-30\n"
    "malformed,1 2 3\n"
    "Sgr A*,17 45 40,-29 0 28\r\n";

std::filesystem::path WriteList(const std::string& name, const std::string& text)
{
    const std::filesystem::path file = TempDir("batch") / name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

// The four times' numbers as the single report's labels show them (bare caption: empty).
std::string LabelNumber(const std::string& caption)
{
    const std::size_t colon = caption.find(':');
    const std::size_t digit = caption.find_first_not_of(' ', colon + 1);
    return digit == std::string::npos ? "" : caption.substr(digit);
}

TEST(Batch, RowsAgreeWithTheSingleReportAndBadLinesAreReported)
{
    const std::filesystem::path file = WriteList("small.csv", SmallList);
    const ToolRun run = RunTool({"--targets", file.string(), "--evening", "2010-5-15", "--nights",
                                 "2", "--dir", ORVEL_DATA_DIR});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err,
              file.string() + ":7: expected three fields name,ra,dec, found 2; line skipped\n");

    const std::vector<std::string> lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), 1u + 2 * 4);
    EXPECT_EQ(
        lines[0],
        "evening,name,ra,dec,valid,night_start,night_end,main_in,main_out,reverse_in,reverse_out");
    EXPECT_EQ(lines[3], "2010-5-15,refused,24 0 0,-30  0  0,false,22.88,10.43,,,,");
    EXPECT_TRUE(
        lines[2].starts_with("2010-5-15,\"Eta \"\"Car\"\", the star\",10 45  3,-59 41  4,true,"))
        << lines[2];

    // Every row against the single report for its evening and target.
    const struct {
        const char* ra;
        const char* dec;
    } targets[] = {{"5 35 17", "-5 23 28"},
                   {"104503", "-59 41 4"},
                   {"24 0 0", "-30"},
                   {"17 45 40", "-29 0 28"}};
    const char* const evenings[] = {"2010-5-15", "2010-5-16"};
    for (std::size_t e = 0; e < 2; ++e) {
        for (std::size_t t = 0; t < 4; ++t) {
            const std::string& row = lines[1 + 4 * e + t];
            SCOPED_TRACE(row);
            const std::vector<std::string> report =
                Lines(RunTool({"--evening", evenings[e], "--ra", targets[t].ra, "--dec",
                               targets[t].dec, "--plot", "--dir", ORVEL_DATA_DIR})
                          .Out);
            ASSERT_EQ(report.size(), 18u);
            const auto fields = night::SplitCsvLine(row);
            ASSERT_TRUE(fields);
            ASSERT_EQ(fields->size(), 11u);
            EXPECT_EQ((*fields)[0], evenings[e]);
            EXPECT_TRUE(report[16].starts_with("RA: " + (*fields)[2] + " (")) << report[16];
            EXPECT_TRUE(report[17].starts_with("Dec: " + (*fields)[3] + " (")) << report[17];
            EXPECT_EQ((*fields)[4] == "true",
                      report[16].ends_with("(accepted)") && report[17].ends_with("(accepted)"));
            EXPECT_EQ(report[9], planning::Format("Nautical night UT [h]: %5.2f -%5.2f",
                                                 std::stod((*fields)[5]), std::stod((*fields)[6])));
            EXPECT_EQ((*fields)[7], LabelNumber(report[13]));   // Main-In
            EXPECT_EQ((*fields)[8], LabelNumber(report[15]));   // Main-Out
            EXPECT_EQ((*fields)[9], LabelNumber(report[12]));   // Reverse-In
            EXPECT_EQ((*fields)[10], LabelNumber(report[14]));  // Reverse-Out
        }
    }

    // The same rows as JSON lines, times as numbers or null.
    const ToolRun json = RunTool(
        {"--targets", file.string(), "--evening", "2010-5-15", "--json", "--dir", ORVEL_DATA_DIR});
    const std::vector<std::string> objects = Lines(json.Out);
    ASSERT_EQ(objects.size(), 4u);
    const QJsonObject refused =
        QJsonDocument::fromJson(QByteArray::fromStdString(objects[2])).object();
    EXPECT_EQ(refused["name"].toString(), "refused");
    EXPECT_FALSE(refused["valid"].toBool());
    EXPECT_TRUE(refused["main_in"].isNull());
    EXPECT_EQ(refused["night_start"].toDouble(), 22.88);
    const QJsonObject eta = QJsonDocument::fromJson(QByteArray::fromStdString(objects[1])).object();
    EXPECT_EQ(eta["name"].toString(), "Eta \"Car\", the star");
    EXPECT_EQ(eta["dec"].toString(), "-59 41  4");
}

TEST(Batch, EveningsFollowTheDaySpinEditAndStopAtARefusedYear)
{
    const std::filesystem::path file = WriteList("one.csv", "Orion,5 35 17,-5 23 28\n");
    auto eveningsOf = [](const std::string& out) {
        std::vector<std::string> evenings;
        for (const std::string& line : Lines(out))
            evenings.push_back(line.substr(0, line.find(',')));
        return evenings;
    };

    const ToolRun newYear = RunTool({"--targets", file.string(), "--evening", "2010-12-31",
                                     "--nights", "3", "--dir", ORVEL_DATA_DIR});
    EXPECT_EQ(newYear.Status, 0);
    EXPECT_EQ(eveningsOf(newYear.Out),
              (std::vector<std::string>{"evening", "2010-12-31", "2011-1-1", "2011-1-2"}));

    const ToolRun leap = RunTool({"--targets", file.string(), "--evening", "2012-2-30", "--nights",
                                  "2", "--dir", ORVEL_DATA_DIR});
    EXPECT_EQ(eveningsOf(leap.Out), (std::vector<std::string>{"evening", "2012-3-1", "2012-3-2"}));

    // Day 32 of December 2099 still has an accepted year and becomes the evening of 1 January
    // 2100, as in the window; the evening after it has the year 2100 and is refused.
    const ToolRun end = RunTool({"--targets", file.string(), "--evening", "2099-12-31", "--nights",
                                 "3", "--dir", ORVEL_DATA_DIR});
    EXPECT_EQ(end.Status, 1);
    EXPECT_EQ(eveningsOf(end.Out), (std::vector<std::string>{"evening", "2099-12-31", "2100-1-1"}));
    EXPECT_EQ(end.Err, "Computes JD only between 1801 and 2099.\n");

    // A first evening that is refused prints nothing.
    const ToolRun refused =
        RunTool({"--targets", file.string(), "--evening", "1800-5-1", "--dir", ORVEL_DATA_DIR});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_EQ(refused.Out, "");
}

TEST(Batch, MissingFilesAndOddLines)
{
    // Files that cannot be read are named with the reason; a FIFO or a device is refused
    // without waiting for or reading from it.
    const std::string folder = TempDir("folder").string();
    const std::string fifo = folder + "/fifo.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::string, std::string> unreadable[] = {
        {"/nonexistent/list.csv", "No such file or directory"},
        {folder, "Is a directory"},
        {fifo, "not a regular file (a FIFO)"},
        {"/dev/zero", "not a regular file (a character device)"}};
    for (const auto& [name, reason] : unreadable) {
        const ToolRun run = RunTool({"--targets", name, "--dir", ORVEL_DATA_DIR});
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, name + ": cannot read the targets file: " + reason + "\n");
    }

    // Missing restriction files: the message, then every row with bare times.
    const std::filesystem::path file = WriteList("one.csv", "Orion,5 35 17,-5 23 28\n");
    const std::filesystem::path emptyDir = TempDir("empty");
    const ToolRun noTables =
        RunTool({"--targets", file.string(), "--evening", "2010-5-15", "--dir", emptyDir.string()});
    EXPECT_EQ(noTables.Status, 1);
    EXPECT_EQ(noTables.Err,
              "File not found. (" + (emptyDir / "orvel_pointingrestrictions_main.dat").string() +
                  ")\n");
    EXPECT_EQ(Lines(noTables.Out).back(),
              "2010-5-15,Orion,\" 5 35 17\",\" -5 23 28\",true,22.88,10.43,,,,");

    // Binary bytes, a NUL, unbalanced quotes, empty fields: reported or planned, never fatal.
    std::string odd = "bin\x01\xff,\x80";
    odd += '\0';
    odd += " 1,\x1b\n\"open,1,2\n\"x\"y,1,2\n,,\na,\"1\",\"2\" \n";
    const std::filesystem::path oddFile = WriteList("odd.csv", odd);
    const std::vector<std::string> args = {"--targets", oddFile.string(), "--evening",
                                           "2010-5-15", "--dir",          ORVEL_DATA_DIR};
    const ToolRun csv = RunTool(args);
    EXPECT_EQ(csv.Status, 1);
    EXPECT_EQ(Lines(csv.Err).size(), 2u) << csv.Err;  // lines 2 and 3
    EXPECT_EQ(Lines(csv.Out).size(), 1u + 3) << csv.Out;
    std::vector<std::string> jsonArgs = args;
    jsonArgs.push_back("--json");
    const ToolRun json = RunTool(jsonArgs);
    ASSERT_EQ(Lines(json.Out).size(), 3u);
    for (const std::string& line : Lines(json.Out))
        EXPECT_FALSE(QJsonDocument::fromJson(QByteArray::fromStdString(line)).isNull()) << line;

    const ToolRun empty =
        RunTool({"--targets", WriteList("empty.csv", "").string(), "--dir", ORVEL_DATA_DIR});
    EXPECT_EQ(empty.Status, 0);
    EXPECT_EQ(Lines(empty.Out).size(), 1u);
}

TEST(CsvLine, FieldsQuotesAndBlanks)
{
    struct Row {
        const char* line;
        std::optional<std::vector<std::string>> fields;
    };
    const Row rows[] = {
        {"a,b,c", std::vector<std::string>{"a", "b", "c"}},
        {" a , 12 30 0 ,\t-5 ", std::vector<std::string>{"a", "12 30 0", "-5"}},
        {"\"a, b\",\"say \"\"hi\"\"\",\"\"", std::vector<std::string>{"a, b", "say \"hi\"", ""}},
        {",,", std::vector<std::string>{"", "", ""}},
        {"\"unterminated,1,2", std::nullopt},
        {"\"x\"y,1,2", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(night::SplitCsvLine(row.line), row.fields);
    }
    EXPECT_EQ(night::CsvField("Eta \"Car\", the star"), "\"Eta \"\"Car\"\", the star\"");
    EXPECT_EQ(night::CsvField(" 5 35 17"), "\" 5 35 17\"");  // read back with its blank
    EXPECT_EQ(night::CsvField("12 30  0"), "12 30  0");
}

}  // namespace
