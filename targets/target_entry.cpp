#include "targets/target_entry.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <utility>

#include "text/format.h"

namespace planning {

namespace {

constexpr long double HoursLimit = 24;        // right ascension, hours, exclusive
constexpr long double DegreesLimit = 89;      // declination magnitude, degrees, exclusive
constexpr long double SixtyLimit = 60;        // minutes and seconds, exclusive
constexpr std::int32_t SecondsPerMinute = 60;
constexpr std::int32_t SecondsPerUnit = 3600;  // seconds per hour or per degree
constexpr long double DegreesPerHour = 15;
constexpr std::size_t NumbersRead = 3;         // numbers after the third are ignored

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
    for (std::size_t i = 0; i < parts.size() && i < NumbersRead; ++i) {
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

// The field as typed, quoted for a reason: without blanks at its ends, at most 40 characters,
// cut at a whole UTF-8 character and marked with an ellipsis, control characters shown as "?".
std::string QuotedField(const std::string& typed)
{
    constexpr std::size_t MaxCharacters = 40;
    const std::string field = Trim(typed);
    std::size_t length = 0;
    std::size_t characters = 0;
    while (length < field.size()) {
        // A character starts at every byte that is not a UTF-8 continuation byte.
        if ((static_cast<unsigned char>(field[length]) & 0xC0) != 0x80 &&
            characters++ == MaxCharacters)
            break;
        ++length;
    }
    std::string quoted = "\"";
    for (std::size_t i = 0; i < length; ++i)
        quoted += static_cast<unsigned char>(field[i]) < 32 || field[i] == 127 ? '?' : field[i];
    if (length < field.size())
        quoted += "\xE2\x80\xA6";  // …
    return quoted + "\"";
}

// Why a coordinate was refused, from what the reading found; the checks in the reading's own
// order, so the first fault is named. `carried` is a declination refused because its rounded
// total reached 89 degrees.
std::string RefusalReason(Coordinate coordinate, const std::string& typed,
                          const std::vector<std::string>& parts, const ReadNumbers& numbers,
                          bool carried)
{
    const bool ra = coordinate == Coordinate::RightAscension;
    const std::string name = ra ? "RA" : "Dec";
    if (parts.size() == 1 && parts[0].empty())
        return ra ? "Type the RA as h m s, e.g. 5 35 17" : "Type the Dec as d m s, e.g. -5 23 28";
    if (!numbers.Converted)
        return name + ": " + QuotedField(typed) + " is not a number";
    // The declination's limits with a true minus sign, U+2212.
    const std::string firstRange = ra ? "RA must be 0 to 23 59 59.9, e.g. 5 35 17"
                                      : "Dec must be above \xE2\x88\x92" "89 and below +89";
    if (!ra && numbers.X < 0)
        return "Dec takes one sign, in front, e.g. -5 23 28";
    if (numbers.X < 0 || numbers.X >= (ra ? HoursLimit : DegreesLimit) || carried)
        return firstRange;
    const std::pair<const char*, long double> sixties[] = {{" minutes", numbers.Y},
                                                           {" seconds", numbers.Z}};
    for (const auto& [unit, value] : sixties) {
        if (value < 0)
            return name + unit + " cannot be negative";
        if (value >= SixtyLimit)
            return name + unit + " must be below 60";
    }
    return name + " was refused";  // not reached: every refusal is named above
}

}  // namespace

std::string SeparatorsToBlanks(std::string_view text, Coordinate coordinate)
{
    const std::string_view letters = coordinate == Coordinate::RightAscension ? "hms" : "dms";
    // The degree, minute and second signs in UTF-8: U+00B0, U+2032, U+2033.
    static constexpr std::string_view Signs[] = {"\xC2\xB0", "\xE2\x80\xB2", "\xE2\x80\xB3"};
    std::string blanked(text);
    for (std::size_t i = 0; i < blanked.size(); ++i) {
        const char c = blanked[i];
        if (c == ':' || c == '\'' || c == '"' || letters.find(c) != std::string_view::npos) {
            blanked[i] = ' ';
        } else if (c == '\xC2' || c == '\xE2') {
            // A run of blanks reads as one, so a sign's bytes all become blanks.
            for (const std::string_view sign : Signs)
                if (text.substr(i, sign.size()) == sign)
                    blanked.replace(i, sign.size(), sign.size(), ' ');
        }
    }
    return blanked;
}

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

std::vector<std::string> SplitCoordinateTextFast(std::string_view splitText,
                                                 std::size_t maxParts)
{
    // The plain form's steps on positions in the one text instead of copies of its rest. The
    // first blank and the first "." at or after the current start are kept and searched anew
    // only once the start has passed them, so each character is looked at a bounded number of
    // times.
    std::vector<std::string> parts;
    const std::size_t size = splitText.size();
    std::size_t start = 0;
    std::size_t blank = splitText.find(' ');
    std::size_t point = splitText.find('.');
    while (blank != std::string_view::npos && parts.size() < maxParts) {
        std::size_t length = blank - start;
        // No "." among the token's characters: the first "." lies at or beyond the blank.
        if (length > 2 && point >= blank)
            length = 2;
        parts.emplace_back(splitText.substr(start, length));
        start += length;
        while (start < size && IsBlankOrControl(splitText[start]))
            ++start;
        if (blank < start)
            blank = splitText.find(' ', start);
        if (point < start)
            point = splitText.find('.', start);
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
    const std::vector<std::string> parts = SplitCoordinateTextFast(
        Trim(SeparatorsToBlanks(editText, Coordinate::RightAscension)) + " ", NumbersRead);
    ReadNumbers numbers = ReadParts(parts, HoursLimit);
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
    else
        reading.Reason = RefusalReason(Coordinate::RightAscension, editText, parts, numbers, false);
    return reading;
}

CoordinateReading ReadDeclination(const std::string& editText)
{
    std::string splitText = Trim(SeparatorsToBlanks(editText, Coordinate::Declination)) + " ";
    long double sign = 1;
    if (splitText[0] == '-' || splitText[0] == '+') {
        if (splitText[0] == '-')
            sign = -1;
        // A sign alone leaves an empty text, which splits into no numbers at all: 0 0 0.
        splitText[0] = ' ';
        splitText = TrimLeft(splitText);
    }
    const std::vector<std::string> parts = SplitCoordinateTextFast(splitText, NumbersRead);
    ReadNumbers numbers = ReadParts(parts, DegreesLimit);
    bool carried = false;
    if (numbers.InRange) {
        const std::int32_t totalSeconds = TotalSeconds(numbers);
        // 88 59 59.6 would become 89 0 0: refused like a typed 89, the numbers kept as read.
        carried = totalSeconds >= static_cast<std::int32_t>(DegreesLimit) * SecondsPerUnit;
        if (carried)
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
    } else {
        reading.Reason = RefusalReason(Coordinate::Declination, editText, parts, numbers, carried);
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

std::string EntryRefusalText(const TargetEntry& entry)
{
    const std::string& ra = entry.Ra.Reason;
    const std::string& dec = entry.Dec.Reason;
    return ra.empty() || dec.empty() ? ra + dec : ra + "; " + dec;
}

}  // namespace planning
