// The name catalogue's reader on any file text, and names of any bytes looked up and completed:
// a damaged file is refused with its name and line, a read one answers every query within the
// completion limit with positions in range.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "catalogue/name_key.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto catalogue = catalogue::Catalogue::Parse(std::string(text), "fuzz.txt", error);
    if (!catalogue) {
        FUZZ_CHECK(error.rfind("fuzz.txt", 0) == 0);
        // The same bytes as a name: a key or none, never a crash.
        FUZZ_CHECK(catalogue::NameKey(text).size() <= 8 * catalogue::MaxNameLength);
        return 0;
    }
    FUZZ_CHECK(catalogue->ObjectCount() > 0);
    // Every line's text, and the whole input, as queries.
    for (std::size_t start = 0; start <= size;) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = size;
        const std::string_view query = text.substr(start, end - start);
        if (const auto found = catalogue->Resolve(query)) {
            FUZZ_CHECK(found->RaHours >= 0 && found->RaHours < 24);
            FUZZ_CHECK(found->DecDegrees >= -90 && found->DecDegrees <= 90);
            FUZZ_CHECK(!found->Designation.empty());
        }
        const auto offered = catalogue->Complete(query.substr(0, 3));
        FUZZ_CHECK(offered.size() <= catalogue::MaxCompletions);
        for (const catalogue::Completion& offer : offered)
            FUZZ_CHECK(offer.Label.rfind(offer.Text, 0) == 0);
        start = end + 1;
    }
    return 0;
}
