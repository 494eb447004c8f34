/*
 * Checks how typed right ascension and declination texts become degrees, working from the small
 * steps up to the verdict on a pair. The splitters cut a text into parts and ValReal turns one
 * part into a number. The two readings yield degrees, a rewritten text and a reason for refusal,
 * and ProcessTargetEntry joins one reading of each kind. Nearly all the tests walk a table of
 * typed texts and expected outcomes, and no state passes from one test to another. The plain
 * splitter serves as the reference for the fast one.
 */
#include "targets/target_entry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

namespace planning {
namespace {

// Marks a row whose degrees are left out of the comparison. NaN is unequal even to itself, so it
// has to be recognised with std::isnan, as CheckReading does; an == test against it would never
// hold.
constexpr double NotChecked = std::numeric_limits<double>::quiet_NaN();

// A token without a point is cut into pairs from the left, and a sign takes up one of the two
// places: "-123" gives "-1" and "23", not "-12" and "3". An odd digit at the end would stand
// alone. The last two rows differ only by the blank, which is what closes a part, so a caller has
// to append one to get its last part.
TEST(SplitCoordinateText, TokensAndTheTwoCharacterRule)
{
    struct Row {
        const char* text;
        std::vector<std::string> parts;
    };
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

// The linear split against the plain one on texts made mostly of the characters the split
// looks at: digits, points, blanks, control characters and other bytes, in runs long and short.
TEST(SplitCoordinateTextFast, GivesThePlainSplitsParts)
{
    // The point and the blank are listed twice so that they are drawn twice as often as a given
    // digit. The NUL is added as a char because building a std::string from a literal stops at the
    // first NUL. The last two bytes of the literal form one UTF-8 character but are drawn singly,
    // so broken sequences occur too.
    const std::string alphabet = std::string("0123456789..  \t\n-+ex\x01\xC2\xB0") + '\0';
    // The fixed seed makes a failure repeat with the same standard library; the distributions may
    // draw differently in another one.
    std::mt19937 random(15);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 40), run(1, 8);
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        const int size = length(random);
        // A run is appended whole, so a text can pass its drawn size by up to 7 characters: 39
        // characters with a size of 40 may grow to 47. A size of 0 leaves the text empty.
        while (static_cast<int>(text.size()) < size)
            text.append(static_cast<std::size_t>(run(random)), alphabet[pick(random)]);
        // The odd rounds get no added blank, so texts whose last token is never closed are
        // compared as well.
        if (n % 2 == 0)
            text += ' ';  // as the readings call it
        const std::vector<std::string> plain = SplitCoordinateText(text);
        ASSERT_EQ(SplitCoordinateTextFast(text), plain) << "text \"" << text << "\"";
        // With a limit of 3 the fast split must return the first three parts of the full split, or
        // all of them when there are fewer. Without the minimum, begin() + 3 would run past the
        // end of a short result.
        const std::size_t first = std::min<std::size_t>(plain.size(), 3);
        ASSERT_EQ(SplitCoordinateTextFast(text, 3),
                  std::vector<std::string>(plain.begin(), plain.begin() + first))
            << "text \"" << text << "\"";
    }
}

TEST(SplitCoordinateTextFast, LongTexts)
{
    // 128k characters: digits cut in pairs, a token with a point kept whole, blanks skipped.
    const std::size_t size = 128 * 1024;
    // 131072 digits and a closing blank must give 65536 pairs, with no part left over for the
    // blank.
    const std::vector<std::string> pairs = SplitCoordinateTextFast(std::string(size, '7') + " ");
    ASSERT_EQ(pairs.size(), size / 2);
    EXPECT_EQ(pairs.front(), "77");
    EXPECT_EQ(pairs.back(), "77");
    const std::string pointed = std::string(size, '7') + ". ";
    // The expected part is size + 1 characters long: the digits and the point, without the closing
    // blank.
    EXPECT_EQ(SplitCoordinateTextFast(pointed),
              std::vector<std::string>{pointed.substr(0, size + 1)});
    EXPECT_EQ(SplitCoordinateTextFast("1" + std::string(size, ' ') + "2 "),
              (std::vector<std::string>{"1", "2"}));

    // A whole entry: the numbers after the third are read no further.
    std::string ra = "5 35 17";
    // Each round adds 8 characters, so the text ends at least 128k long while its first three
    // numbers stay 5, 35 and 17.
    while (ra.size() < size)
        ra += " 1234567";
    const CoordinateReading reading = ReadRightAscension(ra);
    EXPECT_TRUE(reading.Accepted);
    EXPECT_EQ(reading.Rewritten, " 5 35 17");
}

// The result is 0 for a well-formed number, otherwise the position, counted from 1, of the first
// character that does not fit. Where the text ends too early the position is one past its end:
// "1e" gives 3 and the empty text gives 1. Blanks and tabs are faults here, so they must be gone
// before a part is converted.
TEST(ValReal, GrammarAndErrorPosition)
{
    struct Row {
        const char* text;
        int error;
        long double value;
    };
    const Row rows[] = {
        {"12", 0, 12},      {"+5", 0, 5},        {"-5", 0, -5},       {"12.25", 0, 12.25L},
        {".5", 0, 0.5L},    {"5.", 0, 5},        {"1.5e2", 0, 150},   {"2E-3", 0, 0.002L},
        {"1e+2", 0, 100},   {"007", 0, 7},
        {"", 1, 0},         {"1e", 3, 0},        {"1e-", 4, 0},       {"+-5", 2, 0},
        {"12x", 3, 0},      {"1,5", 2, 0},       {".", 2, 0},         {"-", 2, 0},
        {"e5", 1, 0},       {"1.2.3", 4, 0},     {" 5", 1, 0},        {"5\t", 2, 0},
    };
    for (const Row& r : rows) {
        // No row expects -1, so a call that reports success without storing a value fails the
        // comparison below.
        long double value = -1;
        const int error = ValReal(r.text, value);
        EXPECT_EQ(error, r.error) << "text \"" << r.text << "\"";
        // The value is compared exactly, and only after success; what the variable holds after an
        // error is left open.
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

// Compares one reading with its row. The tolerance of 1e-12 degrees absorbs the rounding of the
// arithmetic, yet is far finer than a second, so degrees formed from unrounded seconds would not
// pass for rounded ones.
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

// The sign belongs to the whole angle, not to the degrees number, which is why "-0 30 0" is -0.5.
// The rewritten text keeps "-0" for the same reason: with a plain 0 it would read back as +0.5.
TEST(ReadDeclination, TypedTexts)
{
    // Declination does not wrap as right ascension does, so the total is limited too: "88.99 59 0"
    // comes to about 89.97 and is refused. Seconds of 59.5 round to the even 60 and carry 88 59 to
    // 89, which is also refused. Such a refused reading keeps its unrounded degrees, whereas an
    // accepted one holds the rounded value.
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

// The catalogue forms read as their blank-separated texts; the edit shows the blank layout.
TEST(CatalogueForms, SeparatorsReadLikeBlanks)
{
    struct Row {
        Coordinate coordinate;
        const char* typed;
        const char* sameAs;  // the blank-separated text with the same outcome
    };
    const Row rows[] = {
        {Coordinate::RightAscension, "05:35:17", "05 35 17"},
        {Coordinate::RightAscension, "5h35m17s", "5 35 17"},
        {Coordinate::Declination, "-05:23:28", "-05 23 28"},
        {Coordinate::Declination, "-5d23m28s", "-5 23 28"},
        {Coordinate::Declination, "-5\u00b023\u203228\u2033", "-5 23 28"},  // ° ′ ″
        {Coordinate::Declination, "-5\u00b023'28\"", "-5 23 28"},
        {Coordinate::RightAscension, "12h 30.5m", "12 30.5"},
        {Coordinate::RightAscension, "1.5e1h30m", "1.5e1 30"},  // an "e" stays an exponent
        {Coordinate::Declination, "+88d59m59.6s", "+88 59 59.6"},  // refused as blank-separated
        {Coordinate::RightAscension, "5:", "5"},
        // Only the coordinate's own unit letters, in lower case, separate.
        {Coordinate::RightAscension, "5d35m17s", "5d35 17"},
        {Coordinate::Declination, "-5h23m", "-5h23"},
        {Coordinate::RightAscension, "5H35M17S", "5H35M17S"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "typed \"" << r.typed << "\"");
        const bool ra = r.coordinate == Coordinate::RightAscension;
        const CoordinateReading got = ra ? ReadRightAscension(r.typed) : ReadDeclination(r.typed);
        const CoordinateReading want =
            ra ? ReadRightAscension(r.sameAs) : ReadDeclination(r.sameAs);
        // Both texts should lead to the same numbers and the same arithmetic, so the degrees are
        // compared exactly, without a tolerance.
        EXPECT_EQ(got.Accepted, want.Accepted);
        EXPECT_EQ(got.Degrees, want.Degrees);
        EXPECT_EQ(got.Rewritten, want.Rewritten);
    }
    // The loop would also pass if both texts of a row were wrongly refused, so a few outcomes are
    // fixed here outright.
    EXPECT_TRUE(ReadRightAscension("05:35:17").Accepted);
    EXPECT_EQ(ReadRightAscension("5h35m17s").Rewritten, " 5 35 17");
    EXPECT_EQ(ReadDeclination("-5\u00b023\u203228\u2033").Rewritten, " -5 23 28");
    EXPECT_EQ(ReadRightAscension("1.5e1h30m").Rewritten, "15 30  0");
    EXPECT_FALSE(ReadRightAscension("5d35m17s").Accepted);
}

TEST(RefusalReasons, NameTheFirstFault)
{
    struct Row {
        Coordinate coordinate;
        const char* typed;
        const char* reason;  // empty: accepted
    };
    // A part that is not a number is reported before a range fault, even when it comes later in
    // the text. A well-formed but huge number such as "1.e9999" counts as out of range instead.
    // The quoted field loses its outer blanks and shows a control character as "?". The ellipsis
    // comes on top of the 40 characters: two accented letters, a blank, "0." and 35 digits make
    // exactly 40 and stay whole, and a 36th digit is replaced by it.
    const Row rows[] = {
        {Coordinate::RightAscension, "5 35 17", ""},
        {Coordinate::RightAscension, "", "Type the RA as h m s, e.g. 5 35 17"},
        {Coordinate::RightAscension, " : ", "Type the RA as h m s, e.g. 5 35 17"},
        {Coordinate::RightAscension, "24 0 0", "RA must be 0 to 23 59 59.9, e.g. 5 35 17"},
        {Coordinate::RightAscension, "-1", "RA must be 0 to 23 59 59.9, e.g. 5 35 17"},
        {Coordinate::RightAscension, "24 x", "RA: \"24 x\" is not a number"},  // the first fault
        {Coordinate::RightAscension, "12 60 0", "RA minutes must be below 60"},
        {Coordinate::RightAscension, "12 0 -1", "RA seconds cannot be negative"},
        {Coordinate::RightAscension, "12 0 1.e9999", "RA seconds must be below 60"},
        // The whole field is quoted, not the piece the reading split off.
        {Coordinate::RightAscension, "Sirius", "RA: \"Sirius\" is not a number"},
        {Coordinate::RightAscension, "  1 2.5.5 ", "RA: \"1 2.5.5\" is not a number"},
        // At most 40 characters, cut at a whole character, é and ° counting as one each.
        {Coordinate::RightAscension, "1 0.12345678901234567890123456789012345678x",
         "RA: \"1 0.123456789012345678901234567890123456\u2026\" is not a number"},
        {Coordinate::RightAscension, "\u00e9\u00e9 0.12345678901234567890123456789012345",
         "RA: \"\u00e9\u00e9 0.12345678901234567890123456789012345\" is not a number"},
        {Coordinate::RightAscension, "\u00e9\u00e9 0.123456789012345678901234567890123456",
         "RA: \"\u00e9\u00e9 0.12345678901234567890123456789012345\u2026\" is not a number"},
        {Coordinate::RightAscension, "1\x01 2", "RA: \"1? 2\" is not a number"},
        {Coordinate::Declination, "-5 23 28", ""},
        {Coordinate::Declination, "", "Type the Dec as d m s, e.g. -5 23 28"},
        {Coordinate::Declination, "89", "Dec must be above \u221289 and below +89"},
        {Coordinate::Declination, "-89 0 0", "Dec must be above \u221289 and below +89"},
        {Coordinate::Declination, "88 59 59.6", "Dec must be above \u221289 and below +89"},
        {Coordinate::Declination, "--5", "Dec takes one sign, in front, e.g. -5 23 28"},
        {Coordinate::Declination, "5 -3 0", "Dec minutes cannot be negative"},
        {Coordinate::Declination, "5 0 60", "Dec seconds must be below 60"},
        {Coordinate::Declination, "5 0 x", "Dec: \"5 0 x\" is not a number"},
        {Coordinate::Declination, "-5\u00b0 x", "Dec: \"-5\u00b0 x\" is not a number"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "typed \"" << r.typed << "\"");
        const bool ra = r.coordinate == Coordinate::RightAscension;
        const CoordinateReading reading =
            ra ? ReadRightAscension(r.typed) : ReadDeclination(r.typed);
        EXPECT_EQ(reading.Reason, r.reason);
        // A reading is accepted exactly when its reason is empty, so either one can be tested for
        // the other.
        EXPECT_EQ(reading.Accepted, std::string(r.reason).empty());
    }
}

// One refused coordinate makes the pair invalid, but both degree values are still filled in. They
// can then lie outside the usual range, as "24" gives 360, so TargetValid has to be checked before
// they are used.
TEST(ProcessTargetEntry, ValidOnlyWhenBothAreAccepted)
{
    struct Row {
        const char* ra;
        const char* dec;
        bool valid;
        double targetRa, targetDec;
    };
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
        // The entry must carry the very values of its two readings, so these are compared exactly,
        // unlike the computed expectations above.
        EXPECT_EQ(entry.TargetRa, entry.Ra.Degrees);
        EXPECT_EQ(entry.TargetDec, entry.Dec.Degrees);
    }
}

}  // namespace
}  // namespace planning
