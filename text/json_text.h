// Pieces of JSON text: strings escaped for any input bytes, and doubles that read back exactly.
#pragma once

#include <string>
#include <string_view>

namespace planning {

// The text as a quoted JSON string. Quotes, backslashes and control characters are escaped;
// valid UTF-8 passes through and every byte that is not part of valid UTF-8 becomes U+FFFD.
std::string JsonString(std::string_view text);
// The same quoted string appended to `json`.
void AppendJsonString(std::string& json, std::string_view text);

// "%.17g" of the value, which reads back to the same double; null when it is not finite.
std::string JsonNumber(double value);

inline const char* JsonBool(bool value)
{
    return value ? "true" : "false";
}

}  // namespace planning
