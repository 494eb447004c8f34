#include "mount/value_ranges.h"

#include <cmath>
#include <iterator>
#include <sstream>

#include "mount/limits.h"

namespace planning {

namespace {

constexpr bool InOrder()
{
    for (std::size_t i = 0; i < std::size(ValueRanges); ++i)
        if (static_cast<std::size_t>(ValueRanges[i].Which) != i) return false;
    return true;
}
static_assert(InOrder(), "ValueRanges lists the values in the order of the enumeration");

std::string Number(double x)
{
    std::ostringstream text;
    text << x;
    return text.str();
}

bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

bool InRange(Value value, double number)
{
    const ValueRange& r = RangeOf(value);
    if (!std::isfinite(number) || number > r.High) return false;
    if (r.LowOpen ? !(number > r.Low) : !(number >= r.Low)) return false;
    return !r.Whole || std::floor(number) == number;
}

std::string RangeRule(Value value)
{
    const ValueRange& r = RangeOf(value);
    std::string rule = r.Whole ? "a whole number" : "a number";
    if (*r.Unit != '\0') rule += std::string(" of ") + r.Unit;
    if (r.LowOpen) return rule + " above " + Number(r.Low) + " up to " + Number(r.High);
    return rule + " from " + Number(r.Low) + " to " + Number(r.High);
}

std::optional<double> ReadValue(Value value, std::string_view text)
{
    if (RangeOf(value).Whole && text.find_first_of(".eE") != std::string_view::npos)
        return std::nullopt;
    const std::optional<double> number = ReadDecimal(text);
    if (!number || !InRange(value, *number)) return std::nullopt;
    return *number + 0.0;  // -0 becomes 0
}

std::size_t CharacterCount(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text) count += IsContinuation(c) ? 0 : 1;
    return count;
}

std::string QuotedAsTyped(std::string_view text)
{
    std::size_t characters = 0, cut = 0;
    while (cut < text.size()) {
        if (!IsContinuation(text[cut]) && characters++ == QuotedLength)
            return "\"" + std::string(text.substr(0, cut)) + "\u2026\"";
        ++cut;
    }
    return "\"" + std::string(text) + "\"";
}

std::string RangeRefusal(std::string_view field, Value value, std::string_view typed)
{
    return std::string(field) + " must be " + RangeRule(value) + ", found " + QuotedAsTyped(typed);
}

}  // namespace planning
