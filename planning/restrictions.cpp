#include "planning/restrictions.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string_view>

namespace planning {
namespace {

// Ctrl-Z: the text-file end marker; nothing after it is read.
constexpr char EndOfFileMark = 26;
// The longest number token the reader accepts, in characters.
constexpr std::size_t MaxNumberLength = 64;

constexpr const char* FileNotFoundMessage = "File not found";
constexpr const char* InvalidNumberMessage = "Invalid numeric input";

bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Reads the whole file into `contents`; returns 0 or the errno-like code of the failure.
int ReadWholeFile(const std::filesystem::path& path, std::string& contents) {
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return errno != 0 ? errno : EIO;
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        contents.append(buffer, count);
    if (std::ferror(file.get())) return errno != 0 ? errno : EIO;
    if (std::fclose(file.release()) != 0) return errno != 0 ? errno : EIO;
    return 0;
}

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
    return error == std::errc() && end == token.data() + token.size();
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

    // Reads the next number; 0 when only separators remain. False for a malformed token.
    bool ReadReal(double& value) {
        value = 0;
        if (!SkipSeparators()) return true;
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !IsSeparator(text_[pos_])) ++pos_;
        return ParseReal(text_.substr(start, pos_ - start), value);
    }

    // Skips the rest of the line up to and including its LF (a CR before it goes with it).
    void SkipLine() {
        const std::size_t lineEnd = text_.find('\n', pos_);
        pos_ = lineEnd == std::string_view::npos ? text_.size() : lineEnd + 1;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

std::optional<std::string> ReadRestrictionFile(const std::filesystem::path& path, bool reverse,
                                               RestrictionTable& table) {
    std::string contents;
    if (const int code = ReadWholeFile(path, contents); code != 0)
        return code == ENOENT ? FileNotFoundMessage : "I/O error " + std::to_string(code);

    TextReader reader(contents);
    const std::size_t firstIndex = table.size();
    // One point per line; the data end where no further number follows.
    while (reader.SkipSeparators()) {
        RestrictionPoint point;
        const bool valid = reader.ReadReal(point.Ha) && reader.ReadReal(point.Dec);
        reader.SkipLine();
        if (!valid) return InvalidNumberMessage;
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

std::optional<std::string> LoadRestrictionTables(const std::filesystem::path& directory,
                                                 RestrictionTableSet& tables) {
    for (RestrictionTable& table : tables) table.clear();
    if (auto error = ReadRestrictionFile(directory / MainRestrictionsFile, false,
                                         tables[MainTable]))
        return error;
    return ReadRestrictionFile(directory / ReverseRestrictionsFile, true, tables[ReverseTable]);
}

}  // namespace planning
