// The target's coordinates as typed: free sexagesimal text split into numbers, checked,
// normalised to whole seconds and rewritten in a fixed layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace planning {

enum class Coordinate { RightAscension, Declination };

// The text with every separator of the catalogue forms turned into blanks: the colon, the
// degree, minute and second signs (UTF-8 ° ′ ″ and ASCII ' "), and the unit letters h, m, s
// of a right ascension or d, m, s of a declination (lower case only). So "05:35:17",
// "5h35m17s" and "-5°23′28″" read as "05 35 17", "5 35 17" and "-5 23 28". An "e" is no
// separator: it stays the exponent of a number ("1e1" is 10).
std::string SeparatorsToBlanks(std::string_view text, Coordinate coordinate);

// Splits a coordinate text that ends with a blank into its numbers. A token of more than two
// characters without a "." is cut after two characters and the rest read as the next number.
// A text that holds nothing but its closing blank gives one empty part.
// This is the plain form, which copies the rest of the text at every part (quadratic time); it
// stays as the definition that SplitCoordinateTextFast is tested against.
std::vector<std::string> SplitCoordinateText(std::string splitText);

// The same parts as SplitCoordinateText, in time linear in the text's length; only the first
// maxParts of them when fewer are needed (the readings use three).
std::vector<std::string> SplitCoordinateTextFast(std::string_view splitText,
                                                 std::size_t maxParts = SIZE_MAX);

// The platform's string-to-real conversion with "." as decimal point: optional sign, digits,
// optional fraction, optional exponent. Returns 0 on success, else the 1-based position of the
// first bad character (an empty text fails at position 1).
int ValReal(const std::string& text, long double& value);

// One coordinate after processing.
struct CoordinateReading {
    bool Accepted = false;
    long double X = 0, Y = 0, Z = 0;  // hours or signed degrees, minutes, seconds
    double Degrees = 0;               // TargetRa (15 x hours) or TargetDec (signed degrees)
    std::string Rewritten;            // the edit's new text when accepted, else empty
    std::string Reason;               // why it was refused, one short line; empty when accepted
};

// Right ascension: hours 0 to below 24, minutes and seconds 0 to below 60, each as typed, with
// blanks or the separators of SeparatorsToBlanks between them.
// A normalised total of 24 h is the same sky position as 0 h and wraps to it.
CoordinateReading ReadRightAscension(const std::string& editText);

// Declination: optional sign, degrees 0 to below 89, minutes and seconds 0 to below 60, with
// blanks or the separators of SeparatorsToBlanks between them.
// A normalised total of 89 degrees or more is refused like a typed 89.
CoordinateReading ReadDeclination(const std::string& editText);

struct TargetEntry {
    CoordinateReading Ra;
    CoordinateReading Dec;
    double TargetRa = 0;     // degrees
    double TargetDec = 0;    // degrees
    bool TargetValid = false;
};

// Both edits processed as one entry.
TargetEntry ProcessTargetEntry(const std::string& raText, const std::string& decText);

// Why an entry was refused: the RA's reason, then the Dec's, joined by "; "; empty when valid.
std::string EntryRefusalText(const TargetEntry& entry);

// The edit's text after processing: the rewritten layout when accepted, else as typed.
std::string EditTextAfter(const CoordinateReading& reading, const std::string& typed);

}  // namespace planning
