#include "text/format.h"

#include <charconv>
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

void AppendFixed(std::string& text, double value, int decimals)
{
    // Both round the exact binary value to the nearest decimal, ties to even: to_chars in its
    // own code, printf in the C library's; the tests compare them over ties and random values.
    char buffer[400];  // the longest finite double in fixed notation, with room for decimals
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error == std::errc())
        text.append(buffer, end);
    else
        text += Format("%.*f", decimals, value);
}

void AppendInt(std::string& text, int value)
{
    char buffer[16];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, end);
}

std::size_t DisplayWidth(const std::string& text)
{
    std::size_t width = 0;
    for (const char c : text) width += (c & 0xC0) != 0x80 ? 1 : 0;
    return width;
}

std::string Padded(const std::string& text, std::size_t width)
{
    const std::size_t shown = DisplayWidth(text);
    return shown >= width ? text : text + std::string(width - shown, ' ');
}

}  // namespace planning
