/*
 * Turns the text of a targets file into target lines plus error messages, and quotes fields for
 * CSV output. ReadTargets cuts the text into lines and passes each one that is neither blank nor a
 * comment to SplitCsvLine; a line it cannot use costs only itself, as an error is recorded and
 * reading goes on. AppendCsvField is the writing side and quotes what SplitCsvLine would otherwise
 * trim or cut. The functions share no state: line number and header check live within one
 * ReadTargets call.
 */
#include "planning/target_list.h"

#include <algorithm>
#include <cctype>

#include "planning/text_file.h"

namespace planning {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The result is a view into the caller's text and must not outlive it.
std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal takes as many characters from b as a holds.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for a negative char, which bytes above 127 are where
               // char is signed.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsHeader(const std::vector<std::string>& fields)
{
    return fields.size() == 3 && EqualsIgnoringCase(fields[0], "name") &&
           EqualsIgnoringCase(fields[1], "ra") && EqualsIgnoringCase(fields[2], "dec");
}

}  // namespace

std::optional<std::vector<std::string>> SplitCsvLine(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t i = 0;
    // Each pass takes one field and stops at its comma or at the line's end. A comma at the very
    // end starts one more pass, so a,b, gives three fields, the last one empty.
    for (;;) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        std::string field;
        if (i < line.size() && line[i] == '"') {
            // Quoted: up to the closing quote, "" standing for a quote.
            for (++i;; ++i) {
                if (i == line.size()) return std::nullopt;
                if (line[i] == '"') {
                    // A doubled quote adds one quote and skips its partner: "a""b" is read as a"b.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    field += line[i];
                }
            }
            while (i < line.size() && IsBlank(line[i])) ++i;
            if (i < line.size() && line[i] != ',') return std::nullopt;
        } else {
            // Without a further comma find gives npos, which min turns into the line's end. A
            // quote inside an unquoted field is kept as an ordinary character.
            const std::size_t end = std::min(line.find(',', i), line.size());
            field = TrimBlanks(line.substr(i, end - i));
            i = end;
        }
        fields.push_back(std::move(field));
        if (i >= line.size()) return fields;
        ++i;  // the comma
    }
}

TargetsFileText ReadTargetsFile(const std::string& fileName)
{
    planning::TextFileRead read = planning::ReadTextFileBounded(fileName, MaxTargetsFileSize);
    if (read.Text) return {std::move(read.Text), ""};
    return {std::nullopt, fileName + ": cannot read the targets file: " + read.Reason};
}

TargetList ReadTargets(std::string_view text, const std::string& fileName)
{
    TargetList list;
    bool firstDataLine = true;
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        // Counted before any line is skipped, so that blank and comment lines keep the reported
        // numbers in step with the file.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        const std::string_view trimmed = TrimBlanks(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        const auto fields = SplitCsvLine(line);
        // Only the first line that is neither blank nor a comment can be the header; the same
        // words further down are taken as a target.
        const bool header = firstDataLine && fields && IsHeader(*fields);
        firstDataLine = false;
        if (header) continue;
        if (!fields || fields->size() != 3) {
            const std::string why =
                fields
                    ? "expected three fields name,ra,dec, found " + std::to_string(fields->size())
                    : std::string("unterminated quote or text after a closing quote");
            list.Errors.push_back(fileName + ":" + std::to_string(lineNumber) + ": " + why +
                                  "; line skipped");
            continue;
        }
        static constexpr const char* FieldNames[] = {"name", "ra", "dec"};
        std::string tooLong;
        // Sizes are taken after trimming and unquoting, and the first field over the limit is the
        // one reported.
        for (std::size_t f = 0; f < 3 && tooLong.empty(); ++f) {
            if ((*fields)[f].size() > MaxFieldLength)
                tooLong = std::string("the ") + FieldNames[f] + " field has " +
                          std::to_string((*fields)[f].size()) + " characters, more than " +
                          std::to_string(MaxFieldLength);
        }
        if (!tooLong.empty()) {
            list.Errors.push_back(fileName + ":" + std::to_string(lineNumber) + ": " + tooLong +
                                  "; line skipped");
            continue;
        }
        // The coordinates are stored as text; nothing here checks that they are numbers.
        list.Targets.push_back({(*fields)[0], (*fields)[1], (*fields)[2], lineNumber, {}});
    }
    return list;
}

std::string CsvField(std::string_view text)
{
    std::string field;
    AppendCsvField(field, text);
    return field;
}

void AppendCsvField(std::string& line, std::string_view text)
{
    // Blanks at either end are quoted too: an unquoted field is read without them.
    const bool blankEnd = !text.empty() && (IsBlank(text.front()) || IsBlank(text.back()));
    if (!blankEnd && text.find_first_of(",\"\r\n") == std::string_view::npos) {
        line.append(text);
        return;
    }
    line += '"';
    for (char c : text) {
        if (c == '"') line += '"';
        line += c;
    }
    line += '"';
}

}  // namespace planning
