/*
 * Checks how restriction outlines are read from text files into tables of hour angle and
 * declination points. Most cases write a small file into a scratch directory, read it back, and
 * compare both the returned message and the table, because a failed read has a defined effect on
 * the table too. The single-file reader comes first, then the loader that reads the main and the
 * reverse file in that order, and last the data files of the installation. Expected messages hold
 * a placeholder for the path, which is filled in once the scratch path is known.
 */
#include "mount/restrictions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace planning {

// Local to this file: found by argument lookup for tables, and private to these tests.
static void PrintTo(const RestrictionPoint& p, std::ostream* os) {
    *os << "(" << p.Ha << ", " << p.Dec << ")";
}
// Exact comparison, with no tolerance. Zeros of either sign compare equal, so the underflow case
// checks the value and not the sign.
static bool operator==(const RestrictionPoint& a, const RestrictionPoint& b) {
    return a.Ha == b.Ha && a.Dec == b.Dec;
}

namespace {

// Gives failures a readable form, such as "[ (1, 2) (3, 4) ]", or "[ ]" for an empty table.
std::string Show(const RestrictionTable& table) {
    std::ostringstream os;
    os << "[";
    for (const RestrictionPoint& p : table) {
        os << " ";
        PrintTo(p, &os);
    }
    os << " ]";
    return os.str();
}

// A scratch directory for the files of one test, removed afterwards.
class RestrictionFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together keep tests that run at the same time out of each
        // other's files. Clearing the directory first removes what an aborted run under the same
        // id left behind.
        dir_ = std::filesystem::temp_directory_path() /
               ("orvel_restrictions_" + std::to_string(::getpid()) + "_" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path Write(const std::string& name, const std::string& text) {
        const std::filesystem::path path = dir_ / name;
        // Binary mode keeps CR LF and Ctrl-Z exactly as the case spells them. The stream is a
        // temporary, so the file is flushed and closed before the path is returned. A second write
        // to the same name replaces the text.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path dir_;
};

// One file text and its outcome. The expected table counts even when a message is expected, since
// the points read before a bad token stay in it.
struct ReaderCase {
    const char* name;
    std::string text;
    bool reverse;
    RestrictionTable expected;
    std::optional<std::string> message;
};

TEST_F(RestrictionFiles, ReadsFilesLineByLine) {
    // FILE stands for the file's path in the expected messages.
    const auto invalid = [](int line, const std::string& token) {
        return "Invalid numeric input. (FILE, line " + std::to_string(line) + ": \"" + token +
               "\")";
    };
    // A successful read appends a copy of the first point, so two data lines give three points; a
    // failed one leaves that copy out. The reverse reading turns (h, d) into (h - 180, -180 - d):
    // "90 -120" becomes (-90, -60). Limits apply to the numbers as written, so declination 200
    // passes and is stored as -380. Quoted tokens are cut after 40 characters, an unprintable byte
    // counting as one: three codes and 37 sevens. The literals are split after \x1a because a hex
    // escape would swallow the digit that follows.
    const std::vector<ReaderCase> cases = {
        {"empty file", "", false, {}, {}},
        {"blanks only", " \t\r\n  \n\n", false, {}, {}},
        {"trailing line end", "1 2\n3 4\n", false, {{1, 2}, {3, 4}, {1, 2}}, {}},
        {"no final line end", "1 2\n3 4", false, {{1, 2}, {3, 4}, {1, 2}}, {}},
        {"trailing blank lines add no point", "1 2\n3 4\n\n  \n", false,
         {{1, 2}, {3, 4}, {1, 2}}, {}},
        {"blank lines between data lines", "\n1 2\n\n \t\n3 4\n", false,
         {{1, 2}, {3, 4}, {1, 2}}, {}},
        {"third number and trailing text ignored", "1 2 3\n4 5 text, 6,7\n8 9\n", false,
         {{1, 2}, {4, 5}, {8, 9}, {1, 2}}, {}},
        {"single number takes dec from the next line", "1\n2 3\n4 5\n", false,
         {{1, 2}, {4, 5}, {1, 2}}, {}},
        {"second number missing at the end reads 0", "1 2\n3", false,
         {{1, 2}, {3, 0}, {1, 2}}, {}},
        {"signs, leading point, exponent", "-12.5E1 +.5\n1e+2 -3.\n", false,
         {{-125, 0.5}, {100, -3}, {-125, 0.5}}, {}},
        {"tabs and CR LF", "1\t2\r\n3 4\r\n\r\n", false, {{1, 2}, {3, 4}, {1, 2}}, {}},
        {"Ctrl-Z ends the file", "1 2\n\x1a" "3 4\n", false, {{1, 2}, {1, 2}}, {}},
        {"Ctrl-Z inside a line", "1 2\x1a" "3 4\n5 6\n", false, {{1, 2}, {1, 2}}, {}},
        {"reverse transform, closing copy transformed", "0 0\n90 -120\n", true,
         {{-180, -180}, {-90, -60}, {-180, -180}}, {}},
        {"reverse file with blank lines only", "\n \n", true, {}, {}},
        {"comma in the first line", "1,5 2\n3 4\n", false, {}, invalid(1, "1,5")},
        {"bad token: earlier points kept, no closing copy", "1 2\n3 x\n5 6\n", false,
         {{1, 2}}, invalid(2, "x")},
        {"bad token in the reverse file", "0 0\n90 -120\nabc\n", true,
         {{-180, -180}, {-90, -60}}, invalid(3, "abc")},
        {"declination on the next line, bad", "1 2\n3\r\n\n-100; 7\n", false, {{1, 2}},
         invalid(4, "-100;")},
        {"unprintable bytes shown as codes, a long token cut", "1 \x7f\xc2\xb0" +
         std::string(50, '7') + "\n", false, {},
         invalid(1, "\\x7F\\xC2\\xB0" + std::string(37, '7') + "...")},
        {"underflow reads as zero of its sign", "1e-400 -1e-400\n4.9e-324 -0.0e-99999\n",
         false, {{0, -0.0}, {4.9e-324, 0}, {0, -0.0}}, {}},
        {"hour angle and declination at their limits", "-540 -270\n540 270\n", false,
         {{-540, -270}, {540, 270}, {-540, -270}}, {}},
        {"hour angle beyond 540", "1 2\n540.5 0\n", false, {{1, 2}},
         "Hour angle outside -540 to 540. (FILE, line 2: \"540.5\")"},
        {"declination beyond -270, on its own line", "1 2\n3\n-270.01\n", false, {{1, 2}},
         "Declination outside -270 to 270. (FILE, line 3: \"-270.01\")"},
        {"reverse file: the range holds as written", "0 200\n1e50 0\n", true,
         {{-180, -380}}, "Hour angle outside -540 to 540. (FILE, line 2: \"1e50\")"},
        {"overflow is invalid", "1 2\n1e309 0\n", false, {{1, 2}}, invalid(2, "1e309")},
        {"64-character number", "1." + std::string(62, '0') + " 2\n", false,
         {{1, 2}, {1, 2}}, {}},
        {"65-character number is invalid", std::string("1") + std::string(64, '0') + " 2\n",
         false, {}, invalid(1, std::string("1") + std::string(39, '0') + "...")},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh table for each case, so no points carry over from the one before.
        RestrictionTable table;
        const std::filesystem::path path = Write("case.dat", c.text);
        const auto message = ReadRestrictionFile(path, c.reverse, table);
        std::optional<std::string> expected = c.message;
        // Only the first FILE is replaced. A message written without it would make replace throw,
        // as find then returns npos.
        if (expected) expected->replace(expected->find("FILE"), 4, path.string());
        EXPECT_EQ(message, expected);
        EXPECT_EQ(table, c.expected) << "got " << Show(table) << ", expected " << Show(c.expected);
    }
}

TEST_F(RestrictionFiles, AcceptsOnlyPlainDecimalNumbers) {
    const std::vector<std::pair<const char*, double>> valid = {
        {"-12.5E1", -125}, {"+.5", 0.5}, {"5.", 5},       {"007", 7},
        {"-0.25e-2", -0.0025}, {"1E+2", 100}, {"-0", 0}, {"123.456", 123.456},
    };
    for (const auto& [token, value] : valid) {
        SCOPED_TRACE(token);
        RestrictionTable table;
        // The token stands as the hour angle and the 1 after it as a valid declination, so only
        // the token can decide the outcome.
        EXPECT_EQ(ReadRestrictionFile(Write("n.dat", std::string(token) + " 1\n"), false, table),
                  std::nullopt);
        // One point and its closing copy. This has to be an ASSERT, because the next check indexes
        // the table.
        ASSERT_EQ(table.size(), 2u);
        EXPECT_DOUBLE_EQ(table[0].Ha, value);
    }
    // Several of these, such as "0x10", "inf" and "nan", are taken by strtod, so a reader built on
    // it alone would let them through. "1,5" must fail as a whole instead of being read as 1.
    for (const char* token : {"1,5", "abc", ".", "+", "-.", "1e", "1e+", "e5", "1.2.3", "--1",
                              "0x10", "inf", "nan", "1d5", "5-", "\xc2\xb0" "5"}) {
        SCOPED_TRACE(token);
        RestrictionTable table;
        const auto message =
            ReadRestrictionFile(Write("n.dat", std::string(token) + " 1\n"), false, table);
        // With a start position of 0, rfind looks for the prefix at the beginning of the message
        // only.
        EXPECT_EQ(message.value_or("").rfind("Invalid numeric input. (", 0), 0u) << *message;
        EXPECT_TRUE(table.empty()) << Show(table);
    }
}

TEST_F(RestrictionFiles, ReportsFilesThatCannotBeRead) {
    // A plain blocking open of a FIFO waits for a writer, and there is none here, so this case
    // also shows that the reader returns.
    ASSERT_EQ(::mkfifo((dir_ / "fifo.dat").c_str(), 0600), 0);
    // The blanks and the first line "1 2" fill the limit exactly, and the second line puts the
    // file 4 bytes over it. Reading just the permitted bytes would yield a believable outline with
    // a point missing, so the file has to be refused.
    const std::filesystem::path big =
        Write("big.dat", std::string(MaxRestrictionFileSize - 4, ' ') + "1 2\n3 4\n");
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {dir_ / "missing.dat", "File not found. (PATH)"},
        {dir_ / "no_dir" / "missing.dat", "File not found. (PATH)"},
        {dir_, "I/O error " + std::to_string(EISDIR) + ". (PATH: Is a directory)"},
        {dir_ / "fifo.dat", "Not a regular file. (PATH: not a regular file (a FIFO))"},
        {"/dev/zero", "Not a regular file. (PATH: not a regular file (a character device))"},
        {big, "File too large. (PATH: larger than 1 MiB)"},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        // The point already in the table must survive: a file that cannot be read leaves the
        // caller's table as it was.
        RestrictionTable table = {{7, 8}};
        std::string expected = message;
        expected.replace(expected.find("PATH"), 4, path.string());
        EXPECT_EQ(ReadRestrictionFile(path, false, table), expected);
        EXPECT_EQ(table, (RestrictionTable{{7, 8}})) << Show(table);
    }
}

TEST_F(RestrictionFiles, LoadsMainThenReverseAndStopsAtTheFirstFailure) {
    const std::string good = "-90 -30\n0 40\n90 -30\n";
    const RestrictionTable mainFull = {{-90, -30}, {0, 40}, {90, -30}, {-90, -30}};
    // The same text after the reverse transform: "0 40" becomes (0 - 180, -180 - 40) = (-180,
    // -220).
    const RestrictionTable reverseFull = {
        {-270, -150}, {-180, -220}, {-90, -150}, {-270, -150}};
    const std::string main = MainRestrictionsFile, reverse = ReverseRestrictionsFile;
    struct Case {
        const char* name;
        std::optional<std::string> mainText, reverseText;  // no value: file absent
        std::optional<std::string> message;
        RestrictionTable main, reverse;
    };
    // When the main file fails, the reverse table stays empty even though its file is good,
    // because loading stops there. When the reverse file fails, the complete main table is kept.
    const std::vector<Case> cases = {
        {"both files good", good, good, {}, mainFull, reverseFull},
        {"main file missing", {}, good, "File not found. (DIR/" + main + ")", {}, {}},
        {"reverse file missing", good, {}, "File not found. (DIR/" + reverse + ")", mainFull,
         {}},
        {"bad token in main", "-90 -30\n0 4O\n", good,
         "Invalid numeric input. (DIR/" + main + ", line 2: \"4O\")", {{-90, -30}}, {}},
        {"bad token in reverse", good, "-90 -30\n0,0 40\n",
         "Invalid numeric input. (DIR/" + reverse + ", line 2: \"0,0\")", mainFull,
         {{-270, -150}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one directory, so files of the previous case would otherwise stand in
        // for those meant to be absent. Removing a file that does not exist is no error.
        std::filesystem::remove(dir_ / MainRestrictionsFile);
        std::filesystem::remove(dir_ / ReverseRestrictionsFile);
        if (c.mainText) Write(MainRestrictionsFile, *c.mainText);
        if (c.reverseText) Write(ReverseRestrictionsFile, *c.reverseText);
        // Both tables start with a stray point, which must be gone afterwards whatever the
        // outcome: the loader empties both, including the one whose file it never reaches.
        RestrictionTableSet tables = {RestrictionTable{{1, 1}}, RestrictionTable{{2, 2}}};
        std::optional<std::string> expected = c.message;
        if (expected) expected->replace(expected->find("DIR"), 3, dir_.string());
        EXPECT_EQ(LoadRestrictionTables(dir_, tables), expected);
        EXPECT_EQ(tables[MainTable], c.main) << "main " << Show(tables[MainTable]);
        EXPECT_EQ(tables[ReverseTable], c.reverse) << "reverse " << Show(tables[ReverseTable]);
    }
}

TEST_F(RestrictionFiles, OutlinesWithoutAreaWarnAndReachNothing) {
    const std::string triangle = "-90 -30\n0 40\n90 -30\n";
    const std::string head =
        "The outline encloses no area; every target counts as never reached. (";
    // Distinct points are what count, so repeated lines do not help an outline. The decimal
    // fractions lie on one line only up to rounding, so the check for a line needs some tolerance.
    const std::pair<const char*, const char*> degenerate[] = {
        {"", "no point"},
        {" \n\n", "no point"},
        {"5 5\n5 5\n", "1 distinct point"},
        {"100 -50\n180 10\n", "2 distinct points"},
        {"1 2\n1 2\n3 4\n1 2\n", "2 distinct points"},
        {"0 0\n10 10\n-20 -20\n30 30\n", "all points on one line"},
        {"0 0\n0.1 0.2\n0.3 0.6\n", "all points on one line"},  // not exact in binary
        {"0 -90\n0 0\n0 80\n", "all points on one line"},
    };
    // Each file takes its turn as the degenerate one while the other holds a good triangle, to
    // show that the fault of one does not touch the other.
    for (const bool reverse : {false, true}) {
        const char* name = reverse ? ReverseRestrictionsFile : MainRestrictionsFile;
        const char* other = reverse ? MainRestrictionsFile : ReverseRestrictionsFile;
        Write(other, triangle);
        for (const auto& [text, why] : degenerate) {
            SCOPED_TRACE(std::string(name) + ": " + text);
            Write(name, text);
            RestrictionTableSet tables;
            std::vector<std::string> warnings;
            EXPECT_EQ(LoadRestrictionTables(dir_, tables, warnings), std::nullopt);
            // Comparing the whole list also proves that exactly one warning was given.
            EXPECT_EQ(warnings, std::vector<std::string>{head + (dir_ / name).string() + ": " +
                                                         why + ")"});
            EXPECT_TRUE(tables[reverse ? ReverseTable : MainTable].empty());
            // Three corners and the closing copy.
            EXPECT_EQ(tables[reverse ? MainTable : ReverseTable].size(), 4u);
            // A caller that shows no warnings gets it as the failure.
            EXPECT_EQ(LoadRestrictionTables(dir_, tables), warnings.front());
        }
        // A thin but real triangle is an outline.
        Write(name, "0 0\n10 10\n20 20.000001\n");
        RestrictionTableSet tables;
        std::vector<std::string> warnings;
        EXPECT_EQ(LoadRestrictionTables(dir_, tables, warnings), std::nullopt);
        EXPECT_TRUE(warnings.empty()) << warnings.front();
    }
}

// Declination rises strictly to a single highest point, then never rises again; hour angle
// grows along the outline up to its closing point.
void ExpectAscentPeakDescent(const RestrictionTable& table) {
    // Ends this helper at once on a table too short to have a point on each side of a peak.
    ASSERT_GE(table.size(), 3u);
    const auto peak = static_cast<std::size_t>(
        std::max_element(table.begin(), table.end(),
                         [](const auto& a, const auto& b) { return a.Dec < b.Dec; }) -
        table.begin());
    for (std::size_t k = 0; k + 1 < table.size(); ++k) {
        SCOPED_TRACE("point " + std::to_string(k) + " of " + Show(table));
        if (k < peak) {
            EXPECT_LT(table[k].Dec, table[k + 1].Dec);
        } else {
            // Equal declinations are allowed on the way down because the closing step can be
            // level: the main outline goes from (180, -90) back to (-180, -90).
            EXPECT_GE(table[k].Dec, table[k + 1].Dec);
        }
        // Leaves out the last step, where the hour angle jumps back to the start, as from 180 to
        // -180.
        if (k + 2 < table.size()) {
            EXPECT_LT(table[k].Ha, table[k + 1].Ha);
        }
    }
    EXPECT_LT(table[peak - 1].Ha, 0) << "entry side at negative hour angles";
    EXPECT_GT(table[peak + 1].Ha, 0) << "exit side at positive hour angles";
}

TEST(ShippedRestrictionFiles, HoldOneOutlinePerMountPosition) {
    RestrictionTableSet tables;
    // Without a place for warnings, an outline that encloses no area would count as a failure here
    // as well.
    ASSERT_EQ(LoadRestrictionTables(ORVEL_DATA_DIR, tables), std::nullopt);

    const RestrictionTable main = {
        {-180, -90}, {-120, -75}, {-100, -45}, {-90, -15}, {-80, 10}, {-60, 25},
        {-30, 31},   {0, 33},     {30, 31},    {60, 25},   {80, 10},  {90, -15},
        {100, -45},  {120, -75},  {180, -90},  {-180, -90}};
    // These are the values after the transform. The peak (10, 28), for instance, stands in the
    // file as hour angle 190 and declination -208.
    const RestrictionTable reverse = {
        {-180, -90}, {-110, -70}, {-85, -40}, {-70, -10}, {-50, 15}, {-20, 25}, {10, 28},
        {40, 25},    {70, 15},    {95, -10},  {110, -40}, {130, -70}, {170, -88}, {-180, -90}};
    EXPECT_EQ(tables[MainTable], main) << Show(tables[MainTable]);
    EXPECT_EQ(tables[ReverseTable], reverse) << Show(tables[ReverseTable]);

    // The exact tables above pin the data; these calls check the shape, which must still hold if
    // the data and the expected tables are changed together.
    ExpectAscentPeakDescent(tables[MainTable]);
    ExpectAscentPeakDescent(tables[ReverseTable]);
}

}  // namespace
}  // namespace planning
