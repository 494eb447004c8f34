/*
 * Builds JSON strings from arbitrary bytes and JSON numbers from doubles. AppendJsonString does
 * the work for both string functions in a single pass: ASCII is escaped or copied there, and
 * Utf8SequenceLength judges whatever starts at 0x80 or above.
 */
#include "text/json_text.h"

#include <cmath>
#include <cstddef>

#include "text/format.h"

namespace planning {

namespace {

// Length of the valid UTF-8 sequence that starts at text[i], or 0 when the bytes there are not
// one (overlong forms, surrogates and code points beyond U+10FFFF are not valid).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // A smaller second byte would be an overlong form of a code point below U+0800.
        if (lead == 0xE0) low = 0xA0;
        // ED A0 and up would encode the surrogates from U+D800.
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        // F4 90 would already be U+110000.
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads below, which would otherwise run past the end on a cut-off
    // sequence.
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

}  // namespace

std::string JsonString(std::string_view text)
{
    std::string json;
    AppendJsonString(json, text);
    return json;
}

void AppendJsonString(std::string& json, std::string_view text)
{
    json += '"';
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = Utf8SequenceLength(text, i);
            if (length == 0) {
                json += "\\ufffd";
                // Steps over one byte only, so that good text right after it survives: E2 82 41
                // gives two replacements, then "A".
                ++i;
            } else {
                json.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
        case '"': json += "\\\""; break;
        case '\\': json += "\\\\"; break;
        case '\b': json += "\\b"; break;
        case '\f': json += "\\f"; break;
        case '\n': json += "\\n"; break;
        case '\r': json += "\\r"; break;
        case '\t': json += "\\t"; break;
        default:
            if (c < 0x20)
                json += planning::Format("\\u%04x", c);
            else
                json += static_cast<char>(c);
        }
        ++i;
    }
    json += '"';
}

std::string JsonNumber(double value)
{
    // JSON has no notation for NaN or infinity.
    if (!std::isfinite(value)) return "null";
    return planning::Format("%.17g", value);
}

}  // namespace planning
