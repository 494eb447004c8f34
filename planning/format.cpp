#include "planning/format.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>

namespace planning {

namespace {

// A locale whose numeric category is "C": a point as decimal separator, no grouping.
locale_t CNumericLocale()
{
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

}  // namespace

std::string Format(const char* pattern, ...)
{
    // Switch this thread to the C numeric locale, whatever setlocale made of the global one.
    const locale_t previous = uselocale(CNumericLocale());

    va_list args;
    va_start(args, pattern);
    va_list measureArgs;
    va_copy(measureArgs, args);
    const int length = std::vsnprintf(nullptr, 0, pattern, measureArgs);
    va_end(measureArgs);

    std::string text;
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length));
        std::vsnprintf(text.data(), text.size() + 1, pattern, args);
    }
    va_end(args);

    uselocale(previous);
    return text;
}

}  // namespace planning
