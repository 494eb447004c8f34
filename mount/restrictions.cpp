#include "mount/restrictions.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <string_view>

#include "text/text_file.h"

namespace planning {
namespace {

// Ctrl-Z: the text-file end marker; nothing after it is read.
constexpr char EndOfFileMark = 26;
// The longest number token the reader accepts, in characters.
constexpr std::size_t MaxNumberLength = 64;

// The platform's texts, the first part of every message.
constexpr const char* FileNotFoundMessage = "File not found";
constexpr const char* InvalidNumberMessage = "Invalid numeric input";
// The widest values a point may have as written in the file, degrees: an hour angle beyond a
// turn and a half or a declination beyond three quarters of a turn is a typing error.
constexpr double MaxWrittenHourAngle = 540;
constexpr double MaxWrittenDeclination = 270;
// Points this close to the line through two others count as on it (relative to the lengths).
constexpr double CollinearTolerance = 1e-12;
// The offending text is quoted up to this many bytes.
constexpr std::size_t MaxQuotedLength = 40;

bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Converts a whole token: sign, digits with an optional point, optional exponent; at least one
// digit before the exponent. False for anything else, a comma included.
bool ParseReal(std::string_view token, double& value) {
    if (token.empty() || token.size() > MaxNumberLength) return false;
    std::size_t i = 0;
    const auto skipDigits = [&] {
        std::size_t n = 0;
        for (; i < token.size() && IsDigit(token[i]); ++i) ++n;
        return n;
    };
    if (token[i] == '+' || token[i] == '-') ++i;
    std::size_t mantissaDigits = skipDigits();
    if (i < token.size() && token[i] == '.') {
        ++i;
        mantissaDigits += skipDigits();
    }
    if (mantissaDigits == 0) return false;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
        if (skipDigits() == 0) return false;
    }
    if (i != token.size()) return false;

    if (token.front() == '+') token.remove_prefix(1);  // from_chars takes no plus sign
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (end != token.data() + token.size()) return false;
    if (error == std::errc::result_out_of_range) {
        // The mantissa alone (at most MaxNumberLength digits) stays well inside the range of a
        // double, so only a negative exponent leaves it below: a value too small for any
        // subnormal, whose nearest double is zero of its sign. A positive one overflows.
        const std::size_t exponent = token.find_first_of("eE");
        if (exponent == std::string_view::npos || token.substr(exponent + 1, 1) != "-")
            return false;
        value = token.front() == '-' ? -0.0 : 0.0;
        return true;
    }
    return error == std::errc();
}

// The platform's text-file reader over a file held in memory.
class TextReader {
public:
    explicit TextReader(std::string_view text) : text_(text.substr(0, text.find(EndOfFileMark))) {}

    // Passes over characters of code <= 32, line ends included; false when the text ends first.
    bool SkipSeparators() {
        while (pos_ < text_.size() && IsSeparator(text_[pos_])) ++pos_;
        return pos_ < text_.size();
    }

    // Reads the next number; 0 when only separators remain. False for a malformed token,
    // which LastToken() and LastTokenLine() then describe.
    bool ReadReal(double& value) {
        value = 0;
        if (!SkipSeparators()) return true;
        tokenStart_ = pos_;
        while (pos_ < text_.size() && !IsSeparator(text_[pos_])) ++pos_;
        return ParseReal(LastToken(), value);
    }

    std::string_view LastToken() const { return text_.substr(tokenStart_, pos_ - tokenStart_); }

    // 1-based line of the last token; counted only when a message needs it.
    std::size_t LastTokenLine() const {
        const std::string_view before = text_.substr(0, tokenStart_);
        return 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    }

    // Skips the rest of the line up to and including its LF (a CR before it goes with it).
    void SkipLine() {
        const std::size_t lineEnd = text_.find('\n', pos_);
        pos_ = lineEnd == std::string_view::npos ? text_.size() : lineEnd + 1;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t tokenStart_ = 0;
};

// The platform's text, a full stop, then what it concerns in brackets.
std::string Message(const std::string& text, const std::string& where) {
    return text + ". (" + where + ")";
}

// The offending token as it can be shown: cut when long, bytes outside printable ASCII as \xHH.
std::string Quoted(std::string_view token) {
    std::string quoted = "\"";
    for (std::size_t i = 0; i < token.size() && i < MaxQuotedLength; ++i) {
        const auto byte = static_cast<unsigned char>(token[i]);
        if (byte >= 32 && byte < 127) {
            quoted += static_cast<char>(byte);
        } else {
            constexpr char Hex[] = "0123456789ABCDEF";
            quoted += {'\\', 'x', Hex[byte >> 4], Hex[byte & 15]};
        }
    }
    return quoted + (token.size() > MaxQuotedLength ? "...\"" : "\"");
}

std::string ReadFailureMessage(const std::filesystem::path& path, const TextFileRead& read) {
    const std::string file = path.string();
    switch (read.Failure) {
    case FileReadFailure::NotFound:
        return Message(FileNotFoundMessage, file);
    case FileReadFailure::TooLarge:
        return Message("File too large", file + ": " + read.Reason);
    case FileReadFailure::NotRegular:
        if (read.ErrorCode == 0) return Message("Not a regular file", file + ": " + read.Reason);
        [[fallthrough]];
    default:
        return Message("I/O error " + std::to_string(read.ErrorCode), file + ": " + read.Reason);
    }
}

}  // namespace

std::optional<std::string> ReadRestrictionFile(const std::filesystem::path& path, bool reverse,
                                               RestrictionTable& table) {
    const TextFileRead read = ReadTextFileBounded(path, MaxRestrictionFileSize);
    if (!read.Text) return ReadFailureMessage(path, read);
    return ReadRestrictionText(*read.Text, path.string(), reverse, table);
}

std::optional<std::string> ReadRestrictionText(std::string_view text, const std::string& fileName,
                                               bool reverse, RestrictionTable& table) {
    TextReader reader(text);
    const std::size_t firstIndex = table.size();
    // One point per line; the data end where no further number follows.
    const auto atToken = [&] {
        return fileName + ", line " + std::to_string(reader.LastTokenLine()) + ": " +
               Quoted(reader.LastToken());
    };
    while (reader.SkipSeparators()) {
        RestrictionPoint point;
        if (!reader.ReadReal(point.Ha)) return Message(InvalidNumberMessage, atToken());
        if (!(std::fabs(point.Ha) <= MaxWrittenHourAngle))
            return Message("Hour angle outside -540 to 540", atToken());
        if (!reader.ReadReal(point.Dec)) return Message(InvalidNumberMessage, atToken());
        if (!(std::fabs(point.Dec) <= MaxWrittenDeclination))
            return Message("Declination outside -270 to 270", atToken());
        reader.SkipLine();
        if (reverse) {
            // The reverse mount's own coordinates turned into the plot's.
            point.Ha -= 180;
            point.Dec = -180 - point.Dec;
        }
        table.push_back(point);
    }
    if (table.size() > firstIndex) table.push_back(table[firstIndex]);  // closes the outline
    return std::nullopt;
}

std::optional<std::string> OutlineWarning(const RestrictionTable& table,
                                          const std::string& fileName) {
    // The closing copy of the first point adds nothing.
    const std::size_t count = table.size() > 1 ? table.size() - 1 : table.size();
    std::vector<RestrictionPoint> distinct;
    for (std::size_t i = 0; i < count && distinct.size() < 3; ++i) {
        const RestrictionPoint& p = table[i];
        if (std::none_of(distinct.begin(), distinct.end(), [&](const RestrictionPoint& q) {
                return q.Ha == p.Ha && q.Dec == p.Dec;
            }))
            distinct.push_back(p);
    }
    const std::string head = "The outline encloses no area; every target counts as never reached";
    if (distinct.empty()) return Message(head, fileName + ": no point");
    if (distinct.size() < 3)
        return Message(head, fileName + ": " + std::to_string(distinct.size()) +
                                 (distinct.size() == 1 ? " distinct point" : " distinct points"));
    // All on the line through the first two distinct points?
    const RestrictionPoint& a = distinct[0];
    const RestrictionPoint& b = distinct[1];
    const double dx = b.Ha - a.Ha, dy = b.Dec - a.Dec;
    const double base = std::hypot(dx, dy);
    for (std::size_t i = 0; i < count; ++i) {
        const double ex = table[i].Ha - a.Ha, ey = table[i].Dec - a.Dec;
        if (std::fabs(dx * ey - dy * ex) > CollinearTolerance * base * std::hypot(ex, ey))
            return std::nullopt;
    }
    return Message(head, fileName + ": all points on one line");
}

std::optional<std::string> LoadRestrictionTables(const std::filesystem::path& directory,
                                                 RestrictionTableSet& tables,
                                                 std::vector<std::string>& warnings) {
    for (RestrictionTable& table : tables) table.clear();
    // Files in the working folder are named as they are, without a leading "./".
    const auto inDirectory = [&](const char* name) {
        return directory.empty() || directory == "." ? std::filesystem::path(name)
                                                     : directory / name;
    };
    for (const std::size_t which : {MainTable, ReverseTable}) {
        const std::filesystem::path file =
            inDirectory(which == MainTable ? MainRestrictionsFile : ReverseRestrictionsFile);
        if (auto error = ReadRestrictionFile(file, which == ReverseTable, tables[which]))
            return error;
        if (auto warning = OutlineWarning(tables[which], file.string())) {
            // No region: every lookup then finds no boundary and the position reaches nothing.
            tables[which].clear();
            warnings.push_back(std::move(*warning));
        }
    }
    return std::nullopt;
}

std::optional<std::string> LoadRestrictionTables(const std::filesystem::path& directory,
                                                 RestrictionTableSet& tables) {
    std::vector<std::string> warnings;
    if (auto error = LoadRestrictionTables(directory, tables, warnings)) return error;
    if (!warnings.empty()) return warnings.front();
    return std::nullopt;
}

}  // namespace planning
