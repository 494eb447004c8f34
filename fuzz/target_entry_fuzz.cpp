// The target entry on any two edit texts (the input's first line is the right ascension, the
// rest the declination): an accepted coordinate is finite and in range, and its rewritten text
// reads back, accepted, to the very same value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "targets/target_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = input.find('\n');
    const std::string ra = input.substr(0, lineEnd);
    const std::string dec = lineEnd == std::string::npos ? "" : input.substr(lineEnd + 1);

    const planning::TargetEntry entry = planning::ProcessTargetEntry(ra, dec);
    FUZZ_CHECK(entry.TargetValid == (entry.Ra.Accepted && entry.Dec.Accepted));
    if (entry.Ra.Accepted) {
        FUZZ_CHECK(std::isfinite(entry.TargetRa));
        FUZZ_CHECK(entry.TargetRa >= 0 && entry.TargetRa < 360);
        FUZZ_CHECK(entry.TargetRa == entry.Ra.Degrees);
        const planning::TargetEntry again = planning::ProcessTargetEntry(entry.Ra.Rewritten, dec);
        FUZZ_CHECK(again.Ra.Accepted);
        FUZZ_CHECK(again.TargetRa == entry.TargetRa);
        FUZZ_CHECK(again.Ra.Rewritten == entry.Ra.Rewritten);
    }
    if (entry.Dec.Accepted) {
        FUZZ_CHECK(std::isfinite(entry.TargetDec));
        FUZZ_CHECK(entry.TargetDec > -89 && entry.TargetDec < 89);
        FUZZ_CHECK(entry.TargetDec == entry.Dec.Degrees);
        const planning::TargetEntry again = planning::ProcessTargetEntry(ra, entry.Dec.Rewritten);
        FUZZ_CHECK(again.Dec.Accepted);
        FUZZ_CHECK(again.TargetDec == entry.TargetDec);
        FUZZ_CHECK(again.Dec.Rewritten == entry.Dec.Rewritten);
    }
    return 0;
}
