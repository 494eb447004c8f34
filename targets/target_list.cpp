/*
 * Turns the text of a targets file, comma-separated lines of name, ra, dec and optional further
 * columns, into target records plus lists of errors and warnings, and quotes fields for writing
 * such lines. ReadTargets walks the text line by line: SplitCsvLine cuts each line, ReadHeader
 * maps header names to rows of ColumnTable, and SetColumn later uses that mapping to check and
 * store each value. A bad data line costs only itself, while a column named twice in the header
 * refuses the file. Coordinates are passed on as text and are not parsed here.
 */
#include "targets/target_list.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

#include "mount/limits.h"
#include "text/text_file.h"
#include "mount/value_ranges.h"

namespace planning {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The result is a view into the caller's characters, so it must not outlive them.
std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // The size test comes first because std::equal takes its length from `a` alone and would read
    // past a shorter `b`. The casts matter because std::tolower is undefined for negative char
    // values, which bytes of UTF-8 text can be.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A header: a first line whose fields start name,ra,dec (any case).
bool IsHeader(const std::vector<std::string>& fields)
{
    return fields.size() >= 3 && EqualsIgnoringCase(fields[0], "name") &&
           EqualsIgnoringCase(fields[1], "ra") && EqualsIgnoringCase(fields[2], "dec");
}

// The columns a header may name after name,ra,dec: each one's range and where its value goes.
// A new column is one row here and one member of TargetColumns.
struct ColumnRow {
    const char* Name;
    Value Range;
    // A plain function pointer, so the lambdas in the table must capture nothing; that keeps the
    // table constexpr.
    void (*Store)(TargetColumns&, double);
};

// A header column is remembered by its row index here, and the rows' order is also the order in
// which a warning lists the known names. Names are compared without regard to case. The priority
// row drops any fraction in its cast to int.
constexpr ColumnRow ColumnTable[] = {
    {"min_alt", Value::MinAltitude, [](TargetColumns& c, double x) { c.MinAltitude = x; }},
    {"max_airmass", Value::MaxAirmass, [](TargetColumns& c, double x) { c.MaxAirmass = x; }},
    {"moon_distance", Value::MoonDistance,
     [](TargetColumns& c, double x) { c.MoonDistance = x; }},
    {"duration", Value::Duration, [](TargetColumns& c, double x) { c.DurationMinutes = x; }},
    {"priority", Value::Priority,
     [](TargetColumns& c, double x) { c.Priority = static_cast<int>(x); }},
    {"total_minutes", Value::TotalMinutes, [](TargetColumns& c, double x) { c.TotalMinutes = x; }},
    {"min_block_minutes", Value::MinBlockMinutes,
     [](TargetColumns& c, double x) { c.MinBlockMinutes = x; }},
    {"max_per_night_minutes", Value::MaxPerNightMinutes,
     [](TargetColumns& c, double x) { c.MaxPerNightMinutes = x; }},
    {"epoch", Value::Epoch, [](TargetColumns& c, double x) { c.Epoch = x; }},
    {"period", Value::Period, [](TargetColumns& c, double x) { c.Period = x; }},
    {"event_minutes", Value::EventMinutes, [](TargetColumns& c, double x) { c.EventMinutes = x; }},
    {"baseline_minutes", Value::BaselineMinutes,
     [](TargetColumns& c, double x) { c.BaselineMinutes = x; }},
    {"epoch_sigma_minutes", Value::EpochSigmaMinutes,
     [](TargetColumns& c, double x) { c.EpochSigmaMinutes = x; }},
    {"period_sigma_minutes", Value::PeriodSigmaMinutes,
     [](TargetColumns& c, double x) { c.PeriodSigmaMinutes = x; }},
    {"not_before", Value::UtInstant, [](TargetColumns& c, double x) { c.NotBeforeJd = x; }},
    {"not_after", Value::UtInstant, [](TargetColumns& c, double x) { c.NotAfterJd = x; }},
};

// A column of the header: its row in ColumnTable, none when it is ignored.
constexpr std::size_t IgnoredColumn = std::size(ColumnTable);

std::string KnownColumnList()
{
    std::string list;
    for (const ColumnRow& row : ColumnTable) list += (list.empty() ? "" : ", ") + std::string(row.Name);
    return list;
}

std::string Quoted(std::string_view value)
{
    return QuotedAsTyped(value);
}

// Stores a column's value in `columns`, or returns why it is refused (naming the column and
// its range).
std::optional<std::string> SetColumn(std::size_t column, const std::string& name,
                                     std::string_view value, TargetColumns& columns)
{
    // IgnoredColumn is one past the last row, so this return must come before the table is
    // indexed. The value of an ignored column is never checked against a range.
    if (column == IgnoredColumn) return std::nullopt;
    const ColumnRow& row = ColumnTable[column];
    if (const std::optional<double> number = ReadValue(row.Range, value)) {
        row.Store(columns, *number);
        return std::nullopt;
    }
    return RangeRefusal(name, row.Range, value);
}

// The columns a header names after name,ra,dec, with a warning for each one ignored.
struct HeaderColumns {
    std::vector<std::size_t> Kinds;  // for fields 3, 4, ...: rows of ColumnTable or IgnoredColumn
    std::vector<std::string> Names;  // as the header spells them
};

// A warning for each of the first few columns ignored; beyond them one says how many more.
constexpr std::size_t MostColumnWarnings = 10;

// A column named twice is refused with the whole file (which of its values counts is not
// known): `repeated` is set to its name.
HeaderColumns ReadHeader(const std::vector<std::string>& fields, const std::string& where,
                         std::vector<std::string>& warnings, std::string& repeated)
{
    HeaderColumns header;
    // One flag per table row, so a repeat is found by row and not by spelling: "min_alt,MIN_ALT"
    // counts as named twice, whereas two unknown columns of the same name are merely ignored
    // twice.
    std::vector<bool> named(std::size(ColumnTable), false);
    std::size_t ignored = 0;
    for (std::size_t f = 3; f < fields.size(); ++f) {
        const std::string& name = fields[f];
        std::size_t known = 0;
        // Without a match, `known` ends at the table's size, the same value as IgnoredColumn.
        while (known < std::size(ColumnTable) && !EqualsIgnoringCase(name, ColumnTable[known].Name))
            ++known;
        std::string why;
        if (name.empty())
            why = "column " + std::to_string(f + 1) + " of the header has no name; it is ignored";
        else if (known == std::size(ColumnTable))
            why = "unknown column " + Quoted(name) + " is ignored (known: " + KnownColumnList() +
                  ")";
        else if (named[known] && repeated.empty())
            repeated = name;

        if (why.empty()) {
            named[known] = true;
            header.Kinds.push_back(known);
        } else {
            // The count goes on past the cap so that the closing warning can give the rest: 13
            // ignored columns yield 10 warnings and then "and 3 more columns are ignored".
            if (++ignored <= MostColumnWarnings) warnings.push_back(where + why);
            header.Kinds.push_back(IgnoredColumn);
        }
        // Kinds and Names grow together, ignored columns included, so that entry f - 3 in both
        // belongs to field f of a data line.
        header.Names.push_back(name.empty() ? "column " + std::to_string(f + 1) : name);
    }
    if (ignored > MostColumnWarnings)
        warnings.push_back(where + "and " + std::to_string(ignored - MostColumnWarnings) +
                           " more columns are ignored");
    return header;
}

}  // namespace

// Cuts one line, without its line break, into fields; nullopt means a malformed quoted field.
// There is at least one field, since an empty line gives one empty field, and a comma at the end
// adds an empty one: "a,b," gives three.
std::optional<std::vector<std::string>> SplitCsvLine(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        std::string field;
        if (i < line.size() && line[i] == '"') {
            // Quoted: up to the closing quote, "" standing for a quote.
            for (++i;; ++i) {
                if (i == line.size()) return std::nullopt;
                if (line[i] == '"') {
                    // A doubled quote adds one quote and skips its partner, so "M ""42""" in the
                    // file reads as M "42". A single quote ends the field.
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
            // After the closing quote only blanks may come before the comma or the line's end; "M
            // 42"x is refused.
            if (i < line.size() && line[i] != ',') return std::nullopt;
        } else {
            // With no further comma, find gives npos and min turns it into the line's end. A quote
            // inside a field that did not start with one is kept as an ordinary character.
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
    // Success is judged by the presence of Text, not by its length, so a file read as empty text
    // is no error here.
    if (read.Text) return {std::move(read.Text), ""};
    return {std::nullopt, fileName + ": cannot read the targets file: " + read.Reason};
}

TargetList ReadTargets(std::string_view text, const std::string& fileName)
{
    TargetList list;
    // A byte order mark, as some spreadsheets write it before UTF-8 text.
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark)
        text.remove_prefix(ByteOrderMark.size());

    // Cleared by the first line that is neither blank nor a comment, even if that line cannot be
    // split. A header further down is therefore read as a data line.
    bool firstDataLine = true;
    HeaderColumns header;  // none until a header names further columns
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        // Blank and comment lines count too, so the numbers in messages and targets match those of
        // the file.
        ++lineNumber;
        // Drops the carriage return of a CR LF line end, which TrimBlanks would leave in the last
        // field.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string where = fileName + ":" + std::to_string(lineNumber) + ": ";

        const std::string_view trimmed = TrimBlanks(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        const auto fields = SplitCsvLine(line);
        const bool isHeader = firstDataLine && fields && IsHeader(*fields);
        firstDataLine = false;
        if (isHeader) {
            std::string repeated;
            header = ReadHeader(*fields, where, list.Warnings, repeated);
            if (!repeated.empty()) {
                // The refusal stands alone: warnings about ignored columns mean nothing for a
                // refused file. No target has been stored yet, as the header is the first data
                // line.
                list.Warnings.clear();
                list.Errors = {where + "column " + Quoted(repeated) +
                               " is named twice; the targets file is refused"};
                return list;
            }
            continue;
        }
        // Without a header, exactly three fields are allowed. With two further columns named, 3 to
        // 5 are, and columns missing at the end of a line count as left empty. This bound also
        // keeps the f - 3 lookups below inside Kinds and Names.
        const std::size_t most = 3 + header.Kinds.size();
        if (!fields || fields->size() < 3 || fields->size() > most) {
            std::string why;
            if (!fields)
                why = "unterminated quote or text after a closing quote";
            else if (most == 3)
                why = "expected three fields name,ra,dec, found " +
                      std::to_string(fields->size());
            else
                why = "expected 3 to " + std::to_string(most) + " fields as the header names, found " +
                      std::to_string(fields->size());
            list.Errors.push_back(where + why + "; line skipped");
            continue;
        }
        static constexpr const char* FieldNames[] = {"name", "ra", "dec"};
        std::string refused;
        // Runs over every field, those of ignored columns included, before any value is
        // interpreted. Here and in the next loop the first refusal stops the work, so a line gives
        // at most one error.
        for (std::size_t f = 0; f < fields->size() && refused.empty(); ++f) {
            const std::string field =
                f < 3 ? std::string(FieldNames[f]) : Quoted(header.Names[f - 3]);
            if (const std::size_t length = CharacterCount((*fields)[f]); length > MaxFieldLength)
                refused = "the " + field + " field has " + std::to_string(length) +
                          " characters, more than " + std::to_string(MaxFieldLength);
            else if ((*fields)[f].find('\0') != std::string::npos)
                refused = "the " + field + " field holds a NUL character";
        }
        TargetColumns columns;
        for (std::size_t f = 3; f < fields->size() && refused.empty(); ++f) {
            const std::string& value = (*fields)[f];
            if (value.empty()) continue;  // the global setting holds
            if (const auto why = SetColumn(header.Kinds[f - 3], header.Names[f - 3], value, columns))
                refused = *why;
        }
        // Checked only once all columns are stored, because the header may name them in any order.
        if (refused.empty()) refused = ColumnsConflict(columns);
        if (!refused.empty()) {
            list.Errors.push_back(where + refused + "; line skipped");
            continue;
        }
        list.Targets.push_back(
            {(*fields)[0], (*fields)[1], (*fields)[2], lineNumber, std::move(columns)});
    }
    return list;
}

// Checks the rules between columns and returns the first one broken, or an empty text. Limits
// compare only when both values are present. Equal instants conflict, as not_after must be
// strictly later.
std::string ColumnsConflict(const TargetColumns& columns)
{
    if (columns.NotBeforeJd && columns.NotAfterJd && *columns.NotAfterJd <= *columns.NotBeforeJd)
        return "not_after " + UtInstantText(*columns.NotAfterJd) + " must be after not_before " +
               UtInstantText(*columns.NotBeforeJd);
    if (columns.Epoch.has_value() != columns.Period.has_value())
        return columns.Epoch ? "epoch needs a period" : "period needs an epoch";
    // Equal values pass: a block of 60 minutes in a total of 60 is allowed.
    if (columns.MinBlockMinutes && columns.TotalMinutes &&
        *columns.MinBlockMinutes > *columns.TotalMinutes)
        return "min_block_minutes must not exceed total_minutes";
    return {};
}

std::string CsvField(std::string_view text)
{
    std::string field;
    AppendCsvField(field, text);
    return field;
}

// Appends one field and no comma; the caller places the separators. Text is quoted only when
// needed: M 42 stays as it is, while a,"b" becomes "a,""b""".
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
