// The command line of orvel_night from any arguments (the input split at NUL bytes): read into
// options within the documented ranges, or refused with a reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/night/options.h"
#include "drawing/layout.h"
#include "fuzz/fuzz_check.h"

// Runs the parser once on the built list and checks either the refusal's reason or the options'
// ranges; a failed check aborts, so returning 0 means each check reached held.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One empty argument to start with keeps back() valid from the first byte, so n NUL bytes give
    // n + 1 arguments, some perhaps empty.
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    const night::ParsedOptions parsed = night::ParseOptions(args);
    if (!parsed.Parsed) {
        FUZZ_CHECK(!parsed.Error.empty());
        return 0;
    }
    const night::Options& o = *parsed.Parsed;
    FUZZ_CHECK(o.Width >= drawing::MinimumOuterWidth && o.Width <= night::MaximumOuterWidth);
    FUZZ_CHECK(o.Nights >= 1 && o.Nights <= night::MaximumNights);
    if (o.Evening) {
        FUZZ_CHECK(o.Evening->Year >= 0 && o.Evening->Year <= 3000);
        // Month and day may lie one past the calendar at either end, so month 13 or day 0 passes
        // here but not in the UTC time below.
        FUZZ_CHECK(o.Evening->Month >= 0 && o.Evening->Month <= 13);
        FUZZ_CHECK(o.Evening->Day >= 0 && o.Evening->Day <= 32);
    }
    if (o.Utc) {
        FUZZ_CHECK(o.Utc->Month >= 1 && o.Utc->Month <= 12);
        FUZZ_CHECK(o.Utc->Day >= 1 && o.Utc->Day <= 31);
        FUZZ_CHECK(o.Utc->Hour >= 0 && o.Utc->Hour <= 23);
        FUZZ_CHECK(o.Utc->Minute >= 0 && o.Utc->Minute <= 59);
        FUZZ_CHECK(o.Utc->Second >= 0 && o.Utc->Second <= 59);
    }
    return 0;
}
