// Formatting of numbers for display: printf patterns with a point as decimal separator,
// whatever the user's locale.
#pragma once

#include <cstddef>
#include <string>

namespace planning {

// The platform's Format: a printf pattern ("%12.4f", "%2d", ...) applied in the C locale.
std::string Format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// Appends the same text as Format("%.*f", decimals, value) for a finite value, without the
// locale switch and the formatting of a pattern: for output written many times over.
void AppendFixed(std::string& text, double value, int decimals);

// Appends the same text as Format("%d", value).
void AppendInt(std::string& text, int value);

// The characters of UTF-8 text as a terminal shows them (every byte but continuation bytes),
// and the text padded with blanks on the right to that many characters, for the tables the
// command-line tool prints.
std::size_t DisplayWidth(const std::string& text);
std::string Padded(const std::string& text, std::size_t width);

}  // namespace planning
