// The batch's crossing search against the window's step-by-step one: over many nights, targets
// and boundaries, the two must give the very same Julian dates.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

#include "astro/caltime.h"
#include "astro/horizon.h"
#include "text/messages.h"
#include "evening/night.h"
#include "evening/tonight.h"
#include "mount/crossings.h"
#include "mount/crossings_fast.h"

namespace {

using planning::CrossingMode;

// The name is a pointer to a string literal and only labels a failing case. The interval can hold
// values that are no real night, as the last two entries of TestNights do.
struct Night {
    const char* name;
    planning::NightInterval interval;
};

// Nights of different seasons and centuries (the 1850s have negative MJDs), and the two kinds
// of night a failed search would leave.
std::vector<Night> TestNights()
{
    const struct {
        const char* name;
        int year, month, day;
    } evenings[] = {{"2010-5-15", 2010, 5, 15},   {"2011-12-21", 2011, 12, 21},
                    {"2012-3-20", 2012, 3, 20},   {"2013-6-21", 2013, 6, 21},
                    {"2014-9-23", 2014, 9, 23},   {"1850-1-1", 1850, 1, 1},
                    {"1858-11-16", 1858, 11, 16}, {"2099-12-31", 2099, 12, 31}};
    std::vector<Night> nights;
    planning::RecordingMessageBoxes messages;
    for (const auto& e : evenings) {
        // One call per evening gives the JD around which the nautical night is then searched, so
        // each interval is a real night at the site's own longitude and latitude.
        const auto tonight = planning::ComputeTonightDates(e.year, e.month, e.day,
                                                          astro::SiteLongitudeWest, messages);
        nights.push_back(
            {e.name, planning::FindNauticalNight(tonight->TonightJd, astro::SiteLongitudeWest,
                                                astro::SiteLatitude)});
    }
    nights.push_back({"not found", {}});
    // Index 0 is the evening of 2010-5-15, so the loop above has to run first. Its start time goes
    // into a new Night before push_back can move the vector's storage.
    nights.push_back({"no end", {nights[0].interval.NightStartJd, planning::NotSet}});
    return nights;
}

// The braces fill TargetNight by position: right ascension, declination, start, end, longitude.
// The first four are plain numbers, so swapping two of them would still compile.
planning::TargetNight TargetOn(const Night& night, double ra, double dec)
{
    return {ra, dec, night.interval.NightStartJd, night.interval.NightEndJd,
            astro::SiteLongitudeWest};
}

// The shipped outlines (as read from the data folder).
planning::RestrictionTableSet ShippedTables()
{
    planning::RestrictionTableSet tables;
    // The loader's result tests false on success. ASSERT_FALSE cannot stand here, because it
    // leaves the function with a bare return and this one has to return a table set.
    EXPECT_FALSE(planning::LoadRestrictionTables(ORVEL_DATA_DIR, tables));
    return tables;
}

TEST(FastCrossingSearch, AccessibilityIdenticalOverAGridOfTargets)
{
    const planning::RestrictionTableSet tables = ShippedTables();
    for (const Night& night : TestNights()) {
        // The steps depend on the night and the longitude but not on the target, so one set serves
        // each right ascension and declination below.
        const planning::NightSteps steps = planning::ComputeNightSteps(
            night.interval.NightStartJd, night.interval.NightEndJd, astro::SiteLongitudeWest);
        // Right ascension every 50 minutes, 0 and 359.99 degrees; declinations across the tables,
        // their points' own declinations included (a point exactly at the target's declination).
        std::vector<double> ras{0.0, 359.99, 360.0};
        // Adds 29 values, 3.7, 16.2 and so on to 353.7, which makes 32 with the three above.
        for (double ra = 3.7; ra < 360; ra += 12.5) ras.push_back(ra);
        std::vector<double> decs{-88.5, -33.0, -15.0, 10.0, 25.0, 31.0, 33.0, 33.5};
        // Runs from -80 to 75.7 in ten values, so there are 18 declinations and 576 targets for
        // each night.
        for (double dec = -80; dec < 89; dec += 17.3) decs.push_back(dec);
        for (double ra : ras) {
            for (double dec : decs) {
                const planning::TargetNight target = TargetOn(night, ra, dec);
                const planning::AccessibilityTimes plain =
                    planning::ComputeAccessibilityPlain(tables, target);
                const planning::AccessibilityTimes fast =
                    planning::ComputeAccessibilityFast(tables, steps, ra, dec);
                // Seventeen significant digits are enough to give back the exact double, so a
                // failing case can be repeated from its message.
                std::ostringstream where;
                where.precision(17);
                where << night.name << " ra " << ra << " dec " << dec;
                // Compared without any tolerance: the two searches must pick the same step and
                // also round the same way.
                EXPECT_EQ(fast.ReverseIn, plain.ReverseIn) << where.str();
                EXPECT_EQ(fast.ReverseOut, plain.ReverseOut) << where.str();
                EXPECT_EQ(fast.MainIn, plain.MainIn) << where.str();
                EXPECT_EQ(fast.MainOut, plain.MainOut) << where.str();
            }
        }
    }
}

TEST(FastCrossingSearch, IdenticalForAnyBoundaryAndMode)
{
    // The fixed seed repeats the same cases on each run. Adding or removing a draw shifts all the
    // cases after it.
    std::mt19937_64 random(20100515);
    std::uniform_real_distribution<double> anyRa(0, 360), anyBoundary(-400, 400), unit(0, 1);
    for (const Night& night : TestNights()) {
        const planning::NightSteps steps = planning::ComputeNightSteps(
            night.interval.NightStartJd, night.interval.NightEndJd, astro::SiteLongitudeWest);
        for (int i = 0; i < 120; ++i) {
            const double ra = anyRa(random);
            const CrossingMode mode = i % 2 ? CrossingMode::Entry : CrossingMode::Exit;
            double boundary = anyBoundary(random);
            // A night with fewer than two steps has no hour angle worth picking, so it falls
            // through to the other choices.
            if (i % 3 == 0 && steps.Size() > 1) {
                // Exactly a step's own hour angle (as the search reduces it), or the edges 0 and
                // -360 where the reduction jumps.
                const std::size_t k =
                    static_cast<std::size_t>(unit(random) * double(steps.Size() - 1));
                // Undoes the subtraction of ra, then turns the result into the range of the mode:
                // 50 degrees becomes -310 for an entry and stays 50 for an exit, while -20 stays
                // for an entry and becomes 340 for an exit.
                boundary = steps.HaBase[k] - ra;
                if (mode == CrossingMode::Entry)
                    while (boundary > 0) boundary -= 360;
                else
                    while (boundary < 0) boundary += 360;
            } else if (i % 10 == 1) {
                // Such an i is odd, so the mode here is Entry: i = 1 gets the boundary 0 and i =
                // 11 gets -360.
                boundary = i % 20 == 1 ? 0.0 : -360.0;
            }
            // The declination is 0 because the boundary is given directly and no outline is looked
            // up; the fast search takes no declination at all.
            const double plain =
                planning::CrossingSearchPlain(boundary, mode, TargetOn(night, ra, 0));
            const double fast = planning::FastCrossingSearch(boundary, mode, ra, steps);
            std::ostringstream where;
            where.precision(17);
            where << night.name << " ra " << ra << " boundary " << boundary
                  << (mode == CrossingMode::Entry ? " entry" : " exit");
            EXPECT_EQ(fast, plain) << where.str();
        }
    }
}

TEST(FastCrossingSearch, StepsAreThePlainSearchSteps)
{
    const Night night = TestNights()[0];
    const planning::NightSteps steps = planning::ComputeNightSteps(
        night.interval.NightStartJd, night.interval.NightEndJd, astro::SiteLongitudeWest);
    // One step beyond the night's end, none more.
    ASSERT_GT(steps.Size(), 4000u);
    // The subtraction and addition are written out on purpose: doubles near JD 2.4 million lie
    // about 5e-10 apart, so the sum may differ from the start time in its last bit.
    EXPECT_EQ(steps.Jd.front(), night.interval.NightStartJd - 0.0001 + 0.0001);
    EXPECT_GT(steps.Jd.back(), night.interval.NightEndJd);
    // Together with the line above, this shows that exactly one step lies past the end. The size
    // check before it keeps the index valid.
    EXPECT_LE(steps.Jd[steps.Size() - 2], night.interval.NightEndJd);
    // Strictly rising values mean no jump at a full turn; a wrapped hour angle would fall by 360
    // somewhere and fail here.
    for (std::size_t i = 1; i < steps.Size(); ++i)
        ASSERT_GT(steps.Unwrapped[i], steps.Unwrapped[i - 1]) << i;
}

}  // namespace
