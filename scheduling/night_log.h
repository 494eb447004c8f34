// The night log: what became of planned blocks, one mark per line of a CSV
//   evening,name,minutes,status
// evening the evening's date Y-M-D, name a target of the list, minutes the minutes observed,
// status one of "done" (observed as planned, its minutes count), "partial" (partly done, its
// minutes count) or "failed" (nothing usable; minutes may be 0 and do not count). A first line
// naming the four columns is a header. Plain values without Qt, so that sessions can store the
// log as they read it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace scheduling {

enum class LogStatus { Done, Partial, Failed };

// "done", "partial", "failed".
const char* LogStatusText(LogStatus status);

struct LogMark {
    int Year = 0, Month = 0, Day = 0;  // the evening
    std::string Name;
    double Minutes = 0;
    LogStatus Status = LogStatus::Done;
    std::size_t Line = 0;  // its line in the log file, 1-based; 0 when from none

    // The minutes that count against the target's total_minutes: none for a failed block.
    double CountedMinutes() const { return Status == LogStatus::Failed ? 0 : Minutes; }
};

struct NightLog {
    std::vector<LogMark> Marks;  // in file order
};

// A log larger than this is refused unread (bytes), and one of more marks than this stops
// being read at the first mark over (bounded work on any input).
inline constexpr std::size_t MaxNightLogSize = std::size_t{16} << 20;
inline constexpr std::size_t MaxNightLogMarks = 100000;

struct NightLogRead {
    NightLog Log;
    std::vector<std::string> Errors;  // "FILE:LINE: ..." for every line that was refused
};

// The marks of a log's text; `fileName` names it in the errors. Blank lines are skipped.
NightLogRead ReadNightLog(std::string_view text, const std::string& fileName);

// The log's marks counted against a run's targets (`names`, in the run's order): each mark's
// counted minutes are added to `done` (one entry per name) of the first target of its name.
// A mark on an evening after the run's first evening (year, month, day) is refused: a log
// holds what was observed, and a run is planned from its first evening on. Returns an error
// "FILE:LINE: ..." for each mark refused, and for a name no target has.
std::vector<std::string> CountLogged(const NightLog& log, const std::vector<std::string>& names,
                                     int year, int month, int day, const std::string& fileName,
                                     std::vector<double>& done);

// "2024-1-5" as the plan's evening is printed.
std::string EveningText(int year, int month, int day);

}  // namespace scheduling
