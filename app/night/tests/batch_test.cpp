// The batch over a small list: rows agree with the single report (which paints as the window
// does, with the step-by-step search), refused and malformed lines are handled, evenings follow
// one another as the day spin edit's up button makes them.
#include <QJsonDocument>
#include <QJsonObject>

#include <QJsonArray>

#include <fstream>
#include <vector>

#include <sys/stat.h>

#include "targets/target_list.h"
#include "app/night/tests/test_support.h"
#include "text/format.h"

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

// The group's line for a position from its three batch fields (status, hours, intervals) from
// index `first` of the row.
std::string GroupLine(const std::string& name, const std::vector<std::string>& fields,
                      std::size_t first)
{
    const std::string& status = fields[first];
    const std::string& hours = fields[first + 1];
    if (status == "all night") return name + ": all night (" + hours + " h)";
    if (status != "intervals") return name + ": " + status;
    std::string intervals;
    for (const char c : fields[first + 2]) {
        if (c == '-')
            intervals += "\u2013";
        else if (c == ';')
            intervals += ", ";
        else
            intervals += c;
    }
    return name + ": " + intervals + " UT (" + hours + " h)";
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
        "evening,name,ra,dec,valid,reason,night_start,night_end,main_in,main_out,reverse_in,"
        "reverse_out,main_status,main_hours,main_intervals,reverse_status,reverse_hours,"
        "reverse_intervals,either_hours,transit_ut,transit_alt,highest_ut,highest_alt,"
        "highest_airmass,main_usable_hours,main_usable_intervals,reverse_usable_hours,"
        "reverse_usable_intervals,either_usable_hours,moon_distance_at_midnight,moon_illuminated");
    EXPECT_EQ(lines[3], "2010-5-15,refused,24 0 0,-30  0  0,false,"
                        "\"RA must be 0 to 23 59 59.9, e.g. 5 35 17\",22.88,10.43,,,,,,,,,,,,,,,,"
                        ",,,,,"
                        ",,0.056");  // no distance from the Moon; its phase is the evening's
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
            const auto fields = planning::SplitCsvLine(row);
            ASSERT_TRUE(fields);
            ASSERT_EQ(fields->size(), 31u);
            // A valid target's report has the group "Reachable tonight" before the folder line.
            ASSERT_EQ(report.size(), (*fields)[4] == "true" ? 24u : 19u);
            EXPECT_EQ((*fields)[0], evenings[e]);
            EXPECT_TRUE(report[16].starts_with("RA: " + (*fields)[2] + " (")) << report[16];
            EXPECT_TRUE(report[17].starts_with("Dec: " + (*fields)[3] + " (")) << report[17];
            EXPECT_EQ((*fields)[4] == "true",
                      report[16].ends_with("(accepted)") && report[17].ends_with("(accepted)"));
            EXPECT_EQ((*fields)[5].empty(), (*fields)[4] == "true");
            EXPECT_EQ(report[9], planning::Format("Nautical night UT [h]: %5.2f -%5.2f",
                                                 std::stod((*fields)[6]), std::stod((*fields)[7])));
            EXPECT_EQ((*fields)[8], LabelNumber(report[13]));   // Main-In
            EXPECT_EQ((*fields)[9], LabelNumber(report[15]));   // Main-Out
            EXPECT_EQ((*fields)[10], LabelNumber(report[12]));  // Reverse-In
            EXPECT_EQ((*fields)[11], LabelNumber(report[14]));  // Reverse-Out
            if (report.size() == 24) {
                EXPECT_EQ(report[19], GroupLine("Main", *fields, 12));
                EXPECT_EQ(report[20], GroupLine("Reverse", *fields, 15));
                EXPECT_EQ(report[21], "Either: " + (*fields)[18] + " h");
                EXPECT_TRUE(report[22].starts_with("Highest: " + (*fields)[21] + " UT, h "))
                    << report[22];
                EXPECT_EQ(report[22].ends_with("below the horizon"), (*fields)[23].empty());
            }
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
    EXPECT_EQ(refused["reason"].toString(), "RA must be 0 to 23 59 59.9, e.g. 5 35 17");
    EXPECT_TRUE(refused["main_in"].isNull());
    EXPECT_EQ(refused["night_start"].toDouble(), 22.88);
    EXPECT_TRUE(refused["main_status"].isNull());
    EXPECT_TRUE(refused["highest_airmass"].isNull());
    // Orion sets in the evening: inside both regions from the night's start, no transit.
    const QJsonObject orion =
        QJsonDocument::fromJson(QByteArray::fromStdString(objects[0])).object();
    EXPECT_EQ(orion["main_status"].toString(), "intervals");
    EXPECT_EQ(orion["main_intervals"].toArray().size(), 1);
    EXPECT_EQ(orion["main_intervals"][0][0].toDouble(), 22.88);
    EXPECT_EQ(orion["main_intervals"][0][1].toDouble(), orion["main_out"].toDouble());
    EXPECT_TRUE(orion["transit_ut"].isNull());
    EXPECT_GT(orion["either_hours"].toDouble(), orion["main_hours"].toDouble());
    const QJsonObject eta = QJsonDocument::fromJson(QByteArray::fromStdString(objects[1])).object();
    EXPECT_EQ(eta["name"].toString(), "Eta \"Car\", the star");
    EXPECT_EQ(eta["dec"].toString(), "-59 41  4");
    EXPECT_TRUE(eta["reason"].isNull());
    // The Moon's two columns come last, as the single report's moon object has them.
    EXPECT_TRUE(refused["moon_distance_at_midnight"].isNull());
    const QJsonObject etaReport =
        QJsonDocument::fromJson(QByteArray::fromStdString(
                                    RunTool({"--evening", "2010-5-15", "--ra", "104503", "--dec",
                                             "-59 41 4", "--json", "--dir", ORVEL_DATA_DIR})
                                        .Out))
            .object()["moon"]
            .toObject();
    EXPECT_EQ(eta.keys().size(), 31);
    EXPECT_NEAR(eta["moon_distance_at_midnight"].toDouble(),
                etaReport["separation_at_midnight"].toDouble(), 0.005);
    EXPECT_NEAR(eta["moon_illuminated"].toDouble(), etaReport["illuminated"].toDouble(), 0.0005);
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

    // A missing reverse file: the message, then every row with the main region alone.
    const std::filesystem::path file = WriteList("one.csv", "Orion,5 35 17,-5 23 28\n");
    const std::filesystem::path mainOnly = TempDir("main_only");
    std::filesystem::copy_file(std::filesystem::path(ORVEL_DATA_DIR) /
                                   "orvel_pointingrestrictions_main.dat",
                               mainOnly / "orvel_pointingrestrictions_main.dat");
    const ToolRun noTables =
        RunTool({"--targets", file.string(), "--evening", "2010-5-15", "--dir", mainOnly.string()});
    EXPECT_EQ(noTables.Status, 1);
    EXPECT_EQ(noTables.Err, "File not found. (" +
                                (mainOnly / "orvel_pointingrestrictions_reverse.dat").string() +
                                ")\n");
    EXPECT_TRUE(Lines(noTables.Out).back().starts_with(
        "2010-5-15,Orion,\" 5 35 17\",\" -5 23 28\",true,,22.88,10.43,,0.48,,,intervals,1.60,"
        "22.88-0.48,never,0.00,,1.60,"))
        << Lines(noTables.Out).back();

    // Binary bytes, a NUL (its line refused), unbalanced quotes, empty fields: reported or
    // planned, never fatal.
    std::string odd = "bin\x01\xff,\x80";
    odd += '\0';
    odd += " 1,\x1b\n\"open,1,2\n\"x\"y,1,2\n,,\na,\"1\",\"2\" \n";
    const std::filesystem::path oddFile = WriteList("odd.csv", odd);
    const std::vector<std::string> args = {"--targets", oddFile.string(), "--evening",
                                           "2010-5-15", "--dir",          ORVEL_DATA_DIR};
    const ToolRun csv = RunTool(args);
    EXPECT_EQ(csv.Status, 1);
    EXPECT_EQ(Lines(csv.Err).size(), 3u) << csv.Err;  // line 1 (the NUL), lines 2 and 3
    EXPECT_EQ(Lines(csv.Out).size(), 1u + 2) << csv.Out;
    std::vector<std::string> jsonArgs = args;
    jsonArgs.push_back("--json");
    const ToolRun json = RunTool(jsonArgs);
    ASSERT_EQ(Lines(json.Out).size(), 2u);
    for (const std::string& line : Lines(json.Out))
        EXPECT_FALSE(QJsonDocument::fromJson(QByteArray::fromStdString(line)).isNull()) << line;

    // A list with nothing to plan fails, naming the file.
    const std::string emptyFile = WriteList("empty.csv", "").string();
    const ToolRun empty = RunTool({"--targets", emptyFile, "--dir", ORVEL_DATA_DIR});
    EXPECT_EQ(empty.Status, 1);
    EXPECT_EQ(empty.Err, emptyFile + ": the targets file lists no target\n");
    EXPECT_EQ(empty.Out, "");
}

TEST(Batch, OverlongFieldsAreRefusedAndTheRestIsPlanned)
{
    // A megabyte of digits once took minutes to split; now the line is refused with its reason.
    const std::string huge(1 << 20, '1');
    const std::string text = "first,5 35 17,-5 23 28\n"
                             "long ra," + huge + ",-5\n" +
                             "\"" + std::string(1001, 'n') + "\",1,2\n" +
                             "at the limit," + std::string(999, '1') + " ,-5d23m28s\n" +
                             "last,5h35m17s,-05:23:28\n";
    const planning::TargetList list = planning::ReadTargets(text, "t.csv");
    EXPECT_EQ(list.Errors,
              (std::vector<std::string>{
                  "t.csv:2: the ra field has 1048576 characters, more than 1000; line skipped",
                  "t.csv:3: the name field has 1001 characters, more than 1000; line skipped"}));
    ASSERT_EQ(list.Targets.size(), 3u);
    EXPECT_EQ(list.Targets[1].LineNumber, 4u);
    EXPECT_EQ(list.Targets[2].Name, "last");

    const std::filesystem::path file = WriteList("long.csv", text);
    const ToolRun run =
        RunTool({"--targets", file.string(), "--evening", "2010-5-15", "--dir", ORVEL_DATA_DIR});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(Lines(run.Err).size(), 2u);
    const std::vector<std::string> rows = Lines(run.Out);
    ASSERT_EQ(rows.size(), 1u + 3);
    // 999 digits: the first three pairs are 11 11 11 and the rest is ignored, as in the edit.
    EXPECT_TRUE(rows[2].starts_with("2010-5-15,at the limit,11 11 11,\" -5 23 28\",true,,"))
        << rows[2];
    // The catalogue forms plan as the blank-separated ones.
    EXPECT_EQ(rows[3].substr(rows[3].find(',', 10)), rows[1].substr(rows[1].find(',', 10)));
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
        EXPECT_EQ(planning::SplitCsvLine(row.line), row.fields);
    }
    EXPECT_EQ(planning::CsvField("Eta \"Car\", the star"), "\"Eta \"\"Car\"\", the star\"");
    EXPECT_EQ(planning::CsvField(" 5 35 17"), "\" 5 35 17\"");  // read back with its blank
    EXPECT_EQ(planning::CsvField("12 30  0"), "12 30  0");
}

}  // namespace
