// JSON strings for any bytes, and numbers that read back exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "text/json_text.h"

namespace {

// Calls JsonString and JsonNumber directly and compares whole texts, quotes included, so a change
// in the escape form chosen for a byte shows up here.
TEST(JsonText, EscapesEveryByteSafely)
{
    struct Row {
        std::string text;
        std::string json;
    };
    const Row rows[] = {
        {"plain", "\"plain\""},
        {"say \"hi\" \\ back", "\"say \\\"hi\\\" \\\\ back\""},
        {"tab\tnew\nret\r", "\"tab\\tnew\\nret\\r\""},
        {std::string("nul\0esc\x1b", 8), "\"nul\\u0000esc\\u001b\""},
        {"\xc3\xa9t\xc3\xa9 \xe2\x88\x92"
         "5\xc2\xb0",
         "\"\xc3\xa9t\xc3\xa9 \xe2\x88\x92"
         "5\xc2\xb0\""},
        {"\xff\xc3(\xe2\x88", "\"\\ufffd\\ufffd(\\ufffd\\ufffd\""},  // stray, cut and truncated
        {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},               // a surrogate is not UTF-8
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        EXPECT_EQ(planning::JsonString(row.text), row.json);
    }
}

TEST(JsonText, NumbersReadBackToTheSameDouble)
{
    for (double value :
         {2455332.6964931944, 83.82083333333334, -999.0, 0.1, 1e-300, -5.391111111111111}) {
        const std::string text = planning::JsonNumber(value);
        // Compared exactly, without a tolerance: a digit too few in the text would already fail.
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
    }
    // JSON has no number for infinity or NaN, hence null.
    EXPECT_EQ(planning::JsonNumber(std::numeric_limits<double>::infinity()), "null");
    EXPECT_EQ(planning::JsonNumber(std::nan("")), "null");
}

}  // namespace
