// The target's coordinates as typed: free sexagesimal text split into numbers, checked,
// normalised to whole seconds and rewritten in a fixed layout.
#pragma once

#include <string>
#include <vector>

namespace planning {

// Splits a coordinate text that ends with a blank into its numbers. A token of more than two
// characters without a "." is cut after two characters and the rest read as the next number.
// A text that holds nothing but its closing blank gives one empty part.
std::vector<std::string> SplitCoordinateText(std::string splitText);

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
};

// Right ascension: hours 0 to below 24, minutes and seconds 0 to below 60, each as typed.
// A normalised total of 24 h is the same sky position as 0 h and wraps to it.
CoordinateReading ReadRightAscension(const std::string& editText);

// Declination: optional sign, degrees 0 to below 89, minutes and seconds 0 to below 60.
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

// The edit's text after processing: the rewritten layout when accepted, else as typed.
std::string EditTextAfter(const CoordinateReading& reading, const std::string& typed);

}  // namespace planning
