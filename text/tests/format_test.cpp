#include "text/format.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <locale.h>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace planning {
namespace {

TEST(Format, AppliesPrintfPatterns)
{
    EXPECT_EQ(Format("JD %12.4f", 2455332.69649), "JD 2455332.6965");
    EXPECT_EQ(Format("JD %12.4f", -1.0), "JD      -1.0000");
    EXPECT_EQ(Format("UT %4d-%2d-%7.4f", 2010, 5, 16.19649), "UT 2010- 5-16.1965");
    EXPECT_EQ(Format("%5.2f", 3.14159), " 3.14");
    EXPECT_EQ(Format("%s", ""), "");
}

TEST(AppendFixed, SameTextAsPrintf)
{
    std::vector<double> values = {0.0, -0.0, 0.005, 0.015, 0.125, 0.375, 2.675, 23.995, 23.999999,
                                  -1.005, 1e-320, 1e22, 9.999999999e15, 2455332.6965};
    // Exact ties at every number of decimals below: multiples of 1/1024 and 1/8.
    for (int k = -3000; k <= 3000; k += 7) values.push_back(k / 1024.0);
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> hours(0, 24), anything(-1e6, 1e6);
    for (int i = 0; i < 20000; ++i) values.push_back(i % 2 ? hours(random) : anything(random));
    for (double value : values) {
        for (int decimals : {0, 1, 2, 4, 7}) {
            std::string text = "x";
            AppendFixed(text, value, decimals);
            ASSERT_EQ(text, "x" + Format("%.*f", decimals, value))
                << "value " << value << ", " << decimals << " decimals";
        }
    }
    for (int value : {0, 1, -1, 2010, 2147483647, -2147483647 - 1}) {
        std::string text;
        AppendInt(text, value);
        EXPECT_EQ(text, Format("%d", value));
    }
}

TEST(Format, KeepsLongTextWhole)
{
    const std::string longText(5000, 'x');
    EXPECT_EQ(Format("<%s>", longText.c_str()), "<" + longText + ">");
}

// Compiles de_DE.UTF-8 into a private folder and points the C library at it, for machines that
// have the locale sources (Debian's "locales") but no comma locale generated.
bool CompileCommaLocale()
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "orvel_format_test_locales";
    std::filesystem::create_directories(folder);
    const std::string command = "localedef -i de_DE -f UTF-8 '" +
                                (folder / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return false;
    return setenv("LOCPATH", folder.c_str(), 1) == 0;
}

// A GUI toolkit calls setlocale(LC_ALL, "") and may get a locale whose decimal separator is a
// comma; the planner's labels must keep the point.
TEST(Format, UsesPointUnderCommaLocale)
{
    const char* const candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8",
                                      "nl_NL.UTF-8", "ru_RU.UTF-8", "de_DE", "fr_FR"};
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* commaLocale = nullptr;
    for (const char* name : candidates) {
        if (std::setlocale(LC_ALL, name) != nullptr && *std::localeconv()->decimal_point == ',') {
            commaLocale = name;
            break;
        }
    }
    if (commaLocale == nullptr && CompileCommaLocale() &&
        std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr &&
        *std::localeconv()->decimal_point == ',')
        commaLocale = "de_DE.UTF-8";
    if (commaLocale == nullptr) {
        std::setlocale(LC_ALL, previous.c_str());
        GTEST_SKIP() << "no locale with a decimal comma is installed or can be compiled";
    }

    char plain[32];
    std::snprintf(plain, sizeof plain, "%5.2f", 3.25);
    EXPECT_STREQ(plain, " 3,25") << "the locale " << commaLocale << " is not in force";
    EXPECT_EQ(Format("Sidereal Time [h] = %5.2f", 3.25), "Sidereal Time [h] =  3.25");
    // The global locale is back in force afterwards.
    std::snprintf(plain, sizeof plain, "%5.2f", 3.25);
    EXPECT_STREQ(plain, " 3,25");

    std::setlocale(LC_ALL, previous.c_str());
}

}  // namespace
}  // namespace planning
