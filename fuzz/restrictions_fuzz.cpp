// The restriction reader on any file text: it returns a message naming the file and line, or a
// closed outline of finite points within the written ranges, never more points than the text
// has bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "mount/restrictions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (bool reverse : {false, true}) {
        planning::RestrictionTable table;
        const auto message = planning::ReadRestrictionText(text, "fuzz.dat", reverse, table);
        FUZZ_CHECK(table.size() <= size + 1);
        for (const planning::RestrictionPoint& p : table)
            FUZZ_CHECK(std::isfinite(p.Ha) && std::isfinite(p.Dec));
        if (message) {
            // Only a bad or out-of-range number can fail here; it names the file and a line.
            bool known = false;
            for (const char* head : {"Invalid numeric input. (fuzz.dat, line ",
                                     "Hour angle outside -540 to 540. (fuzz.dat, line ",
                                     "Declination outside -270 to 270. (fuzz.dat, line "})
                known = known || message->rfind(head, 0) == 0;
            FUZZ_CHECK(known);
            FUZZ_CHECK(message->back() == ')');
        } else if (!table.empty()) {
            // As read: the reverse file's points are turned, (ha - 180, -180 - dec).
            for (const planning::RestrictionPoint& p : table) {
                const double ha = reverse ? p.Ha + 180 : p.Ha;
                const double dec = reverse ? -180 - p.Dec : p.Dec;
                FUZZ_CHECK(std::fabs(ha) <= 540 + 1e-9 && std::fabs(dec) <= 270 + 1e-9);
            }
            FUZZ_CHECK(table.size() >= 2);
            FUZZ_CHECK(table.front().Ha == table.back().Ha);
            FUZZ_CHECK(table.front().Dec == table.back().Dec);
        }
    }
    return 0;
}
