/*
 * Reads the observing log from CSV text and credits its minutes to a run's targets. ReadNightLog
 * takes the text line by line and turns each into a mark or an error naming file and line, so one
 * bad line does not lose the others. CountLogged then matches the marks to target names and adds
 * up their minutes, refusing marks later than the run's first evening. The line number stored in a
 * mark lets this second step report errors in the same form as the first.
 */
#include "scheduling/night_log.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "mount/limits.h"
#include "targets/target_list.h"

namespace scheduling {

namespace {

// The most minutes one mark may give: a whole day.
constexpr double MaxMarkMinutes = 1440;

// Takes the whole text or nothing: from_chars accepts neither blanks nor a plus sign, and the
// check of `end` refuses trailing characters, as in "5x". Four characters are enough for the
// largest value asked for, 9999.
std::optional<int> ReadInt(std::string_view text, int low, int high)
{
    int value = 0;
    if (text.empty() || text.size() > 4) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// The month must be 1 to 12, as it indexes the table; ReadEvening checks it first. By the
// Gregorian rule 2000 and 2024 are leap years and 1900 is not.
int DaysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Splits at the first two hyphens: "2024-1-5" gives "2024", "1" and "5", and leading zeros are
// accepted too. A third hyphen lands in the day's text and is refused there. The mark is written
// only once all three parts are valid.
bool ReadEvening(std::string_view text, LogMark& mark)
{
    const std::size_t a = text.find('-');
    const std::size_t b = a == std::string_view::npos ? a : text.find('-', a + 1);
    if (b == std::string_view::npos) return false;
    const auto year = ReadInt(text.substr(0, a), 1, 9999);
    const auto month = ReadInt(text.substr(a + 1, b - a - 1), 1, 12);
    if (!year || !month) return false;
    const auto day = ReadInt(text.substr(b + 1), 1, DaysInMonth(*year, *month));
    if (!day) return false;
    mark.Year = *year;
    mark.Month = *month;
    mark.Day = *day;
    return true;
}

std::string Lower(std::string text)
{
    // tolower is undefined for negative values, which a plain char may hold for non-ASCII bytes;
    // hence the cast.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

const char* LogStatusText(LogStatus status)
{
    switch (status) {
    case LogStatus::Done:
        return "done";
    case LogStatus::Partial:
        return "partial";
    case LogStatus::Failed:
        return "failed";
    }
    return "failed";
}

std::string EveningText(int year, int month, int day)
{
    return std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day);
}

NightLogRead ReadNightLog(std::string_view text, const std::string& fileName)
{
    NightLogRead read;
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark)
        text.remove_prefix(ByteOrderMark.size());
    std::size_t lineNumber = 0;
    bool first = true;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        // After a last line without a newline this is one past the text's size, which ends the
        // loop.
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        const std::string where = fileName + ":" + std::to_string(lineNumber) + ": ";
        const auto fields = planning::SplitCsvLine(line);
        if (!fields) {
            read.Errors.push_back(where + "unterminated quote or text after a closing quote");
            continue;
        }
        const bool header = first && fields->size() == 4 && Lower((*fields)[0]) == "evening" &&
                            Lower((*fields)[1]) == "name" && Lower((*fields)[2]) == "minutes" &&
                            Lower((*fields)[3]) == "status";
        // A line with broken quotes does not reach this point, so a header may still follow it.
        // Later on, a header line is read as a mark and refused for its evening.
        first = false;
        if (header) continue;
        if (fields->size() != 4) {
            read.Errors.push_back(where + "expected 4 fields evening,name,minutes,status, found " +
                                  std::to_string(fields->size()));
            continue;
        }
        // Checked before the fields are validated: once the limit is reached, the next line of
        // four fields ends the reading, whether it is a good mark or not.
        if (read.Log.Marks.size() >= MaxNightLogMarks) {
            read.Errors.push_back(where + "more than " + std::to_string(MaxNightLogMarks) +
                                  " marks; the rest is not read");
            break;
        }
        LogMark mark;
        mark.Line = lineNumber;
        if (!ReadEvening((*fields)[0], mark)) {
            read.Errors.push_back(where + "evening \"" + (*fields)[0] +
                                  "\" is not a calendar date Y-M-D");
            continue;
        }
        mark.Name = (*fields)[1];
        if (mark.Name.empty()) {
            read.Errors.push_back(where + "the name is empty");
            continue;
        }
        const std::string status = Lower((*fields)[3]);
        if (status == "done") mark.Status = LogStatus::Done;
        else if (status == "partial") mark.Status = LogStatus::Partial;
        else if (status == "failed") mark.Status = LogStatus::Failed;
        else {
            read.Errors.push_back(where + "status \"" + (*fields)[3] +
                                  "\" is not done, partial or failed");
            continue;
        }
        const std::optional<double> minutes = planning::ReadDecimal((*fields)[2]);
        // A failed block may give 0 minutes, a done or partial one must give more: "0" passes with
        // failed and is refused with done. 1440 itself is accepted in each case.
        const bool mayBeZero = mark.Status == LogStatus::Failed;
        if (!minutes || *minutes < 0 || (*minutes == 0 && !mayBeZero) ||
            *minutes > MaxMarkMinutes) {
            read.Errors.push_back(where + "minutes \"" + (*fields)[2] + "\" is not a number " +
                                  (mayBeZero ? "from 0" : "above 0") + " up to 1440");
            continue;
        }
        mark.Minutes = *minutes;
        read.Log.Marks.push_back(std::move(mark));
    }
    return read;
}

std::vector<std::string> CountLogged(const NightLog& log, const std::vector<std::string>& names,
                                     int year, int month, int day, const std::string& fileName,
                                     std::vector<double>& done)
{
    std::vector<std::string> errors;
    // Entries already in `done` keep their values, so the minutes of several logs can be added up
    // by repeated calls.
    done.resize(names.size(), 0);
    std::unordered_map<std::string, std::size_t> index;
    // try_emplace leaves an existing key alone, so of two targets with the same name the first one
    // collects the minutes.
    for (std::size_t i = 0; i < names.size(); ++i) index.try_emplace(names[i], i);
    for (const LogMark& mark : log.Marks) {
        const std::string where = fileName + ":" + std::to_string(mark.Line) + ": ";
        // The ties compare year, then month, then day: 2024-2-1 is after 2024-1-31. A mark of the
        // first evening itself is counted.
        if (std::tie(mark.Year, mark.Month, mark.Day) > std::tie(year, month, day)) {
            errors.push_back(where + "the evening " + EveningText(mark.Year, mark.Month, mark.Day) +
                             " is after the run's first evening " + EveningText(year, month, day));
            continue;
        }
        const auto found = index.find(mark.Name);
        if (found == index.end()) {
            errors.push_back(where + "no target of the list is named \"" + mark.Name + "\"");
            continue;
        }
        // A failed mark adds 0 here, yet its evening and name have been checked like those of the
        // others.
        done[found->second] += mark.CountedMinutes();
    }
    return errors;
}

}  // namespace scheduling
