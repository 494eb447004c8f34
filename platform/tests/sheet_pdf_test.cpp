// The night sheet as PDF, read back with poppler's pdfinfo and pdftotext: its pages and the
// plan's table as text; and the paper size by the locale.
#include "platform/sheet_pdf.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <string>

namespace ui {
namespace {

constexpr double Midnight = 2455332.6965;  // local midnight after the evening of 2010-05-15
// Julian dates count days, so the span reaches 7.2 hours to each side of midnight.
constexpr double SpanStart = Midnight - 0.3, SpanEnd = Midnight + 0.3;

// One band covers the whole span, so no twilight divides the night. The latitude must stay the one
// that Fixture gives its plan input, since the sheet is made from both.
planning::NightChartData Night()
{
    planning::NightChartData data;
    data.Sky.TonightJd = Midnight;
    data.Sky.LongitudeWest = 70.73755;
    data.Sky.Latitude = -29.25768;
    data.Sky.Sun.SpanStartJd = SpanStart;
    data.Sky.Sun.SpanEndJd = SpanEnd;
    data.Sky.Sun.Bands = {{SpanStart, SpanEnd, planning::Sky::Night}};
    data.Sky.Moon = {{SpanStart, -10}, {SpanEnd, -20}};
    return data;
}

// `blocks` targets planned one after another, and one left out.
struct Fixture {
    scheduling::PlanInput input;
    scheduling::Plan plan;
    // The loop runs one past `blocks`: Fixture(3) lists Star 1 to Star 4, places the first three
    // and leaves Star 4 unscheduled.
    explicit Fixture(int blocks)
    {
        input.NightStartJd = input.PlanStartJd = SpanStart + 0.04;
        input.NightEndJd = SpanEnd - 0.04;
        input.Latitude = -29.25768;
        for (int i = 0; i <= blocks; ++i) {
            scheduling::PlanTarget t;
            t.Name = "Star " + std::to_string(i + 1);
            t.RaJ2000 = 200 + 5 * i;
            t.DecJ2000 = -40;
            t.Night = {t.RaJ2000, t.DecJ2000, input.NightStartJd, input.NightEndJd, 70.73755};
            input.Targets.push_back(t);
            if (i == blocks) {
                plan.Unscheduled.push_back(
                    {static_cast<std::size_t>(i), scheduling::UnscheduledReason::NeverUsable});
                continue;
            }
            scheduling::PlanBlock b;
            b.Target = static_cast<std::size_t>(i);
            // Starts lie 0.02 days (28.8 minutes) apart and a block lasts 0.015 days (21.6
            // minutes), which leaves 7.2 minutes between neighbours.
            b.StartJd = input.NightStartJd + 0.02 * i;
            b.EndJd = b.StartJd + 0.015;
            plan.Blocks.push_back(b);
        }
    }
};

// Standard output of a poppler tool on the file, or none when the tool is not installed.
std::optional<std::string> Poppler(const char* tool, const QStringList& arguments)
{
    if (QStandardPaths::findExecutable(tool).isEmpty()) return std::nullopt;
    QProcess process;
    process.start(tool, arguments);
    // A hung tool yields this text instead of nullopt, so that the test fails on it rather than
    // being skipped as if the tool were absent.
    if (!process.waitForFinished(30000)) return std::string("(did not finish)");
    return process.readAllStandardOutput().toStdString();
}

TEST(SheetPdf, PagesAndTableReadBack)
{
    const planning::NightChartData data = Night();
    QTemporaryDir folder;
    // Three rows fit on one page, while 70 carry the table over page breaks, so rows near a break
    // are looked for as well.
    for (const auto& [blocks, pages] : {std::pair{3, 1}, std::pair{70, 3}}) {
        const Fixture fixture(blocks);
        const drawing::NightSheet sheet = drawing::MakeNightSheet(
            "La Silla, ORVEL", "2010-05-15", fixture.input, fixture.plan, data, {}, {});
        const QByteArray pdf = SheetPdf(sheet, QPageSize(QPageSize::A4));
        ASSERT_TRUE(pdf.startsWith("%PDF-"));
        const QString file = folder.filePath(QString("sheet%1.pdf").arg(blocks));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(pdf);
        // Closing flushes the buffered bytes; the tools open the file by its path and must find it
        // complete.
        out.close();

        const std::optional<std::string> info = Poppler("pdfinfo", {file});
        // The skip comes after the header check, so SheetPdf itself is exercised even without
        // poppler.
        if (!info) GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) not installed";
        const std::size_t count = info->find("Pages:");
        ASSERT_NE(count, std::string::npos) << *info;
        // "Pages:" is six characters long, and stoi skips the blanks between it and the number.
        EXPECT_EQ(std::stoi(info->substr(count + 6)), pages) << *info;
        EXPECT_NE(info->find("A4"), std::string::npos) << *info;
        const std::string text = Poppler("pdftotext", {"-layout", file, "-"}).value();
        EXPECT_NE(text.find("night sheet, evening 2010-05-15"), std::string::npos) << text;
        // The blank after the number keeps "Star 1" from being found in "Star 10".
        for (int i = 1; i <= blocks; ++i)
            EXPECT_NE(text.find("Star " + std::to_string(i) + " "), std::string::npos) << i;
        EXPECT_NE(text.find("Unscheduled: Star " + std::to_string(blocks + 1) + ": never usable"),
                  std::string::npos);
    }
}

TEST(SheetPdf, PaperByTheLocale)
{
    // Chile measures in metric units and still expects Letter, so the paper cannot be told from
    // the measurement system alone. The "C" locale, which names no country, expects A4.
    for (const auto& [locale, paper] : {std::pair{"en_US", QPageSize::Letter},
                                        std::pair{"es_CL", QPageSize::Letter},
                                        std::pair{"de_DE", QPageSize::A4},
                                        std::pair{"en_GB", QPageSize::A4},
                                        std::pair{"C", QPageSize::A4}})
        EXPECT_EQ(SheetPageSize(QLocale(locale)).id(), paper) << locale;
}

}  // namespace
}  // namespace ui
