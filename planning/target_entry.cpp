#include "planning/target_entry.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>

#include "planning/format.h"

namespace planning {

namespace {

constexpr long double HoursLimit = 24;        // right ascension, hours, exclusive
constexpr long double DegreesLimit = 89;      // declination magnitude, degrees, exclusive
constexpr long double SixtyLimit = 60;        // minutes and seconds, exclusive
constexpr std::int32_t SecondsPerMinute = 60;
constexpr std::int32_t SecondsPerUnit = 3600;  // seconds per hour or per degree
constexpr long double DegreesPerHour = 15;

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text without characters of code 0 to 32 at its start.
std::string TrimLeft(const std::string& text)
{
    std::size_t first = 0;
    while (first < text.size() && IsBlankOrControl(text[first]))
        ++first;
    return text.substr(first);
}

// The text without characters of code 0 to 32 at both ends.
std::string Trim(const std::string& text)
{
    std::string trimmed = TrimLeft(text);
    while (!trimmed.empty() && IsBlankOrControl(trimmed.back()))
        trimmed.pop_back();
    return trimmed;
}

// Three numbers read from a coordinate text.
struct ReadNumbers {
    long double X = 0, Y = 0, Z = 0;
    bool Converted = true;  // every present number was a valid real
    bool InRange = true;    // each number alone, as typed, within its range
};

ReadNumbers ReadParts(const std::vector<std::string>& parts, long double firstLimit)
{
    ReadNumbers numbers;
    long double* const fields[] = {&numbers.X, &numbers.Y, &numbers.Z};
    for (std::size_t i = 0; i < parts.size() && i < 3; ++i) {
        if (ValReal(parts[i], *fields[i]) != 0)
            numbers.Converted = false;
    }
    numbers.InRange = !(numbers.X < 0 || numbers.X >= firstLimit || numbers.Y < 0 ||
                        numbers.Y >= SixtyLimit || numbers.Z < 0 || numbers.Z >= SixtyLimit);
    return numbers;
}

// Whole seconds (of time or of arc) of three in-range numbers, a half rounded to even.
std::int32_t TotalSeconds(const ReadNumbers& numbers)
{
    return static_cast<std::int32_t>(
        std::nearbyint(numbers.X * SecondsPerUnit + numbers.Y * SecondsPerMinute + numbers.Z));
}

// Splits whole seconds into whole units, minutes and seconds.
void SetFromTotalSeconds(std::int32_t totalSeconds, ReadNumbers& numbers)
{
    numbers.Z = totalSeconds % SecondsPerMinute;
    totalSeconds -= static_cast<std::int32_t>(numbers.Z);
    numbers.Y = (totalSeconds % SecondsPerUnit) / SecondsPerMinute;
    totalSeconds -= SecondsPerMinute * static_cast<std::int32_t>(numbers.Y);
    numbers.X = totalSeconds / SecondsPerUnit;
}

long double Sexagesimal(long double x, long double y, long double z)
{
    return x + y / 60 + z / 3600;
}

}  // namespace

std::vector<std::string> SplitCoordinateText(std::string splitText)
{
    std::vector<std::string> parts;
    std::size_t blank;
    while ((blank = splitText.find(' ')) != std::string::npos) {
        // The leading token; without a "." it is cut after two characters.
        std::size_t length = blank;
        if (length > 2 && splitText.find('.') >= length)
            length = 2;
        parts.push_back(splitText.substr(0, length));
        splitText = TrimLeft(splitText.substr(length));
    }
    return parts;
}

int ValReal(const std::string& text, long double& value)
{
    value = 0;
    const std::size_t size = text.size();
    std::size_t i = 0;
    if (i < size && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < size && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < size && text[i] == '.') {
        ++i;
        while (i < size && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return static_cast<int>(i) + 1;
    if (i < size && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < size && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (i >= size || !IsDigit(text[i]))
            return static_cast<int>(i) + 1;
        while (i < size && IsDigit(text[i]))
            ++i;
    }
    if (i < size)
        return static_cast<int>(i) + 1;

    // The grammar is checked; strtold_l reads it with a point whatever the global locale.
    // Beyond the range of long double it gives an infinity (refused later) or 0.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    const long double read = strtold_l(text.c_str(), nullptr, cLocale);
    value = read;
    return 0;
}

CoordinateReading ReadRightAscension(const std::string& editText)
{
    ReadNumbers numbers = ReadParts(SplitCoordinateText(Trim(editText) + " "), HoursLimit);
    if (numbers.InRange) {
        // A total of 24 h or more (23 59 59.6, 23.9 59 0) wraps: 24 h is the sky position of 0 h.
        constexpr std::int32_t SecondsPerDay = 24 * SecondsPerUnit;
        SetFromTotalSeconds(TotalSeconds(numbers) % SecondsPerDay, numbers);
    }

    CoordinateReading reading;
    reading.Accepted = numbers.Converted && numbers.InRange;
    reading.X = numbers.X;
    reading.Y = numbers.Y;
    reading.Z = numbers.Z;
    reading.Degrees =
        static_cast<double>(DegreesPerHour * Sexagesimal(numbers.X, numbers.Y, numbers.Z));
    if (reading.Accepted)
        reading.Rewritten = Format("%2d %2d %2d", static_cast<int>(numbers.X),
                                   static_cast<int>(numbers.Y), static_cast<int>(numbers.Z));
    return reading;
}

CoordinateReading ReadDeclination(const std::string& editText)
{
    std::string splitText = Trim(editText) + " ";
    long double sign = 1;
    if (splitText[0] == '-' || splitText[0] == '+') {
        if (splitText[0] == '-')
            sign = -1;
        // A sign alone leaves an empty text, which splits into no numbers at all: 0 0 0.
        splitText[0] = ' ';
        splitText = TrimLeft(splitText);
    }
    ReadNumbers numbers = ReadParts(SplitCoordinateText(splitText), DegreesLimit);
    if (numbers.InRange) {
        const std::int32_t totalSeconds = TotalSeconds(numbers);
        // 88 59 59.6 would become 89 0 0: refused like a typed 89, the numbers kept as read.
        if (totalSeconds >= static_cast<std::int32_t>(DegreesLimit) * SecondsPerUnit)
            numbers.InRange = false;
        else
            SetFromTotalSeconds(totalSeconds, numbers);
    }

    CoordinateReading reading;
    reading.Accepted = numbers.Converted && numbers.InRange;
    reading.Degrees = static_cast<double>(sign * Sexagesimal(numbers.X, numbers.Y, numbers.Z));
    reading.X = sign * numbers.X;
    reading.Y = numbers.Y;
    reading.Z = numbers.Z;
    if (reading.Accepted) {
        const int degrees = static_cast<int>(std::nearbyint(reading.X));
        const int minutes = static_cast<int>(numbers.Y);
        const int seconds = static_cast<int>(numbers.Z);
        // Between -1 and 0 degrees the sign would vanish from "%3d".
        reading.Rewritten = degrees == 0 && sign < 0
                                ? Format("-%1d %2d %2d", 0, minutes, seconds)
                                : Format("%3d %2d %2d", degrees, minutes, seconds);
    }
    return reading;
}

TargetEntry ProcessTargetEntry(const std::string& raText, const std::string& decText)
{
    TargetEntry entry;
    entry.Ra = ReadRightAscension(raText);
    entry.Dec = ReadDeclination(decText);
    entry.TargetRa = entry.Ra.Degrees;
    entry.TargetDec = entry.Dec.Degrees;
    entry.TargetValid = entry.Ra.Accepted && entry.Dec.Accepted;
    return entry;
}

std::string EditTextAfter(const CoordinateReading& reading, const std::string& typed)
{
    return reading.Accepted ? reading.Rewritten : typed;
}

}  // namespace planning
