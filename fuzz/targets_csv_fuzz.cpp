// The targets list on any file text: every line is a target, an error or skipped, never more;
// and a line's fields written back as CSV split into the same fields.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "targets/target_list.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t lines =
        static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;

    const planning::TargetList list = planning::ReadTargets(text, "fuzz.csv");
    FUZZ_CHECK(list.Targets.size() + list.Errors.size() <= lines);
    std::size_t previous = 0;
    for (const planning::TargetLine& target : list.Targets) {
        FUZZ_CHECK(target.LineNumber > previous && target.LineNumber <= lines);
        previous = target.LineNumber;
    }
    for (const std::string& error : list.Errors) FUZZ_CHECK(error.rfind("fuzz.csv:", 0) == 0);

    // The first line's fields, written as a CSV line, read back the same.
    const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
    if (const auto fields = planning::SplitCsvLine(line)) {
        std::string written;
        for (std::size_t i = 0; i < fields->size(); ++i)
            written += (i == 0 ? "" : ",") + planning::CsvField((*fields)[i]);
        const auto again = planning::SplitCsvLine(written);
        FUZZ_CHECK(again && *again == *fields);
    }
    return 0;
}
