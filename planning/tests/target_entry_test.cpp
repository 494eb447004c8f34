/*
 * Checks coordinate entry from the bottom up: cutting the text, converting one number, reading
 * each coordinate, and joining both into an entry. Each test walks a table of typed texts and puts
 * the text into the failure message, so a new case is one more row. Rewritten texts are compared
 * exactly, degrees to within 1e-12.
 */
#include "planning/target_entry.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace planning {
namespace {

// Marks a row whose degrees are not compared. Zero could not serve, being a real expected angle,
// and since NaN never equals itself the check has to use std::isnan.
constexpr double NotChecked = std::numeric_limits<double>::quiet_NaN();

TEST(SplitCoordinateText, TokensAndTheTwoCharacterRule)
{
    struct Row {
        const char* text;
        std::vector<std::string> parts;
    };
    // The cut repeats on what is left: 123015 gives 12, then 3015 gives 30 and 15. A sign counts
    // as one of the two characters here, hence -1 and 23 from -123.
    const Row rows[] = {
        {"123015 ", {"12", "30", "15"}},
        {"1230 ", {"12", "30"}},
        {"12.5 30 ", {"12.5", "30"}},   // a token with "." stays whole
        {"123.25 ", {"123.25"}},
        {"12   30\t 15 ", {"12", "30", "15"}},
        {"-123 ", {"-1", "23"}},
        {" ", {""}},                    // an empty text gives one empty part
        {"", {}},                       // no blank: nothing to split
    };
    for (const Row& r : rows)
        EXPECT_EQ(SplitCoordinateText(r.text), r.parts) << "text \"" << r.text << "\"";
}

TEST(ValReal, GrammarAndErrorPosition)
{
    struct Row {
        const char* text;
        int error;
        long double value;
    };
    // A text that stops too early fails one past its end: "1e" at position 3, "1e-" at 4. The
    // value column of a failing row is only a filler.
    const Row rows[] = {
        {"12", 0, 12},      {"+5", 0, 5},        {"-5", 0, -5},       {"12.25", 0, 12.25L},
        {".5", 0, 0.5L},    {"5.", 0, 5},        {"1.5e2", 0, 150},   {"2E-3", 0, 0.002L},
        {"1e+2", 0, 100},   {"007", 0, 7},
        {"", 1, 0},         {"1e", 3, 0},        {"1e-", 4, 0},       {"+-5", 2, 0},
        {"12x", 3, 0},      {"1,5", 2, 0},       {".", 2, 0},         {"-", 2, 0},
        {"e5", 1, 0},       {"1.2.3", 4, 0},     {" 5", 1, 0},        {"5\t", 2, 0},
    };
    for (const Row& r : rows) {
        // No row expects -1, so a conversion that reports success without storing a value is
        // caught.
        long double value = -1;
        const int error = ValReal(r.text, value);
        EXPECT_EQ(error, r.error) << "text \"" << r.text << "\"";
        if (r.error == 0) {
            EXPECT_EQ(value, r.value) << "text \"" << r.text << "\"";
        }
    }
}

struct EntryRow {
    const char* typed;
    bool accepted;
    const char* rewritten;  // empty when refused
    double degrees;         // TargetRa or TargetDec; NaN: not checked
};

// The rewritten text is compared for refused rows too, where it must be empty, and so are the
// degrees whenever the row gives them.
void CheckReading(const CoordinateReading& reading, const EntryRow& r)
{
    SCOPED_TRACE(testing::Message() << "typed \"" << r.typed << "\"");
    EXPECT_EQ(reading.Accepted, r.accepted);
    EXPECT_EQ(reading.Rewritten, r.rewritten);
    if (!std::isnan(r.degrees)) {
        EXPECT_NEAR(reading.Degrees, r.degrees, 1e-12);
    }
}

TEST(ReadRightAscension, TypedTexts)
{
    // Fractions carry into the total: 12.5 h and 30 min make 13 h, and 23.9 h and 59 min make 24 h
    // 53 min, which wraps to 0 h 53 min or 13.25 degrees. Accepted degrees follow the rounded
    // seconds, so "12 0 0.5" gives exactly 180. A fourth number is ignored.
    const EntryRow rows[] = {
        {"123015", true, "12 30 15", 15 * (12 + 30 / 60.0 + 15 / 3600.0)},
        {"12.5", true, "12 30  0", 187.5},
        {"12 30.5", true, "12 30 30", 15 * (12 + 30.5 / 60)},
        {"12.5 30 0", true, "13  0  0", 195},
        {"  12   30 \t  15 \r\n", true, "12 30 15", NotChecked},
        {"1 2 3 4", true, " 1  2  3", NotChecked},
        {"12 0 0.5", true, "12  0  0", 180},   // half to even
        {"12 0 1.5", true, "12  0  2", NotChecked},
        {"12 59 59.6", true, "13  0  0", 195},
        {"12 0 0", true, "12  0  0", 180},
        {"0", true, " 0  0  0", 0},
        // A total of 24 h is 0 h: the same sky position, within the range the plot expects.
        {"23 59 59.6", true, " 0  0  0", 0},
        {"23.9 59 0", true, " 0 53  0", 13.25},
        {"24 0 0", false, "", NotChecked},
        {"12 60 0", false, "", 195},  // the value is formed whether accepted or not
        {"-1 0 0", false, "", NotChecked},
        {"12 x 0", false, "", NotChecked},
        {"", false, "", NotChecked},
        {"12 30 1e", false, "", NotChecked},
    };
    for (const EntryRow& r : rows)
        CheckReading(ReadRightAscension(r.typed), r);
}

TEST(ReadDeclination, TypedTexts)
{
    // The sign applies to the whole value, so "-0 30 0" is -0.5, and it is not counted in the
    // two-character cut: -885959 gives 88, 59, 59. Numbers within their own ranges can still add
    // up to too much: 88.99 degrees and 59 minutes come to about 89.97 and are refused.
    const EntryRow rows[] = {
        {"-29 15 30", true, "-29 15 30", -(29 + 15 / 60.0 + 30 / 3600.0)},
        {"+5", true, "  5  0  0", 5},
        {"5", true, "  5  0  0", 5},
        {"- 5 0 0", true, " -5  0  0", -5},
        {"-0 30 0", true, "-0 30  0", -0.5},
        {"0 30 0", true, "  0 30  0", 0.5},
        {"-0 0 0", true, "-0  0  0", 0},
        {"-", true, "-0  0  0", 0},           // no numbers at all
        {"-0 59 59.6", true, " -1  0  0", -1},
        {"88 59 59", true, " 88 59 59", 88 + 59 / 60.0 + 59 / 3600.0},
        {"-885959", true, "-88 59 59", -(88 + 59 / 60.0 + 59 / 3600.0)},
        {"", false, "", NotChecked},          // one empty number
        {"+", true, "  0  0  0", 0},
        {"89 0 0", false, "", 89},
        {"--5", false, "", NotChecked},
        {"5 -3 0", false, "", NotChecked},
        {"-5 60 0", false, "", -6},
        // Rounding would carry the total to 89 degrees: refused like a typed 89.
        {"88 59 59.6", false, "", 88 + 59 / 60.0 + 59.6 / 3600},
        {"-88 59 59.5", false, "", -(88 + 59 / 60.0 + 59.5 / 3600)},
        {"88.99 59 0", false, "", NotChecked},
    };
    for (const EntryRow& r : rows)
        CheckReading(ReadDeclination(r.typed), r);
}

TEST(ProcessTargetEntry, ValidOnlyWhenBothAreAccepted)
{
    struct Row {
        const char* ra;
        const char* dec;
        bool valid;
        double targetRa, targetDec;
    };
    // Accepted seconds are rounded before the degrees are formed, so 17.3 is expected as 17. A
    // refused coordinate keeps its unrounded, unwrapped value: 24 h stays 360, and 59.6 seconds
    // stay 59.6. One refused coordinate makes the entry invalid, but the other is still reported.
    const Row rows[] = {
        {"12 0 0", "-0 0 0", true, 180, 0},  // the texts at start-up
        {"5 35 17.3", "-5 23 28", true, 15 * (5 + 35 / 60.0 + 17 / 3600.0),
         -(5 + 23 / 60.0 + 28 / 3600.0)},
        {"5 35 17", "89", false, 15 * (5 + 35 / 60.0 + 17 / 3600.0), 89},
        {"24", "-30", false, 360, -30},
        {"23 59 59.6", "88 59 59.6", false, 0, 88 + 59 / 60.0 + 59.6 / 3600},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "typed \"" << r.ra << "\", \"" << r.dec << "\"");
        const TargetEntry entry = ProcessTargetEntry(r.ra, r.dec);
        EXPECT_EQ(entry.TargetValid, r.valid);
        EXPECT_NEAR(entry.TargetRa, r.targetRa, 1e-12);
        EXPECT_NEAR(entry.TargetDec, r.targetDec, 1e-12);
        // Compared exactly, since the entry must carry the readings' own degrees, in refused rows
        // as well.
        EXPECT_EQ(entry.TargetRa, entry.Ra.Degrees);
        EXPECT_EQ(entry.TargetDec, entry.Dec.Degrees);
    }
}

}  // namespace
}  // namespace planning
