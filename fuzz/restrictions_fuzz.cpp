// The restriction reader on any file text: it returns a message naming the file and line, or a
// closed outline of finite points, never more points than the text has bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "planning/restrictions.h"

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
            // Only a bad number can fail here; it names the file and a line of the text.
            FUZZ_CHECK(message->rfind("Invalid numeric input. (fuzz.dat, line ", 0) == 0);
            FUZZ_CHECK(message->back() == ')');
        } else if (!table.empty()) {
            FUZZ_CHECK(table.size() >= 2);
            FUZZ_CHECK(table.front().Ha == table.back().Ha);
            FUZZ_CHECK(table.front().Dec == table.back().Dec);
        }
    }
    return 0;
}
