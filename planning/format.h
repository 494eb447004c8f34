// Formatting of numbers for display: printf patterns with a point as decimal separator,
// whatever the user's locale.
#pragma once

#include <string>

namespace planning {

// The platform's Format: a printf pattern ("%12.4f", "%2d", ...) applied in the C locale.
std::string Format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

}  // namespace planning
