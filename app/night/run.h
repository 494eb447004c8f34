// orvel_night as a function of its arguments and streams, so that tests run it in-process.
#pragma once

#include <streambuf>
#include <string>

#include <ostream>
#include <string>
#include <vector>

#include "mount/restriction_folders.h"
#include "evening/startup.h"

namespace night {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;  // a refused year, an unreadable file, a skipped line
inline constexpr int ExitUsage = 2;    // the command line cannot be read

// Runs the tool for the arguments after the program name: the report or the batch to `out`,
// messages to `err`. Returns the exit status. The clock and zone choose the evening when
// neither --evening nor --utc is given. Without --dir the restriction files are looked for in
// `places` (working, user and installed folders); when none holds them nothing is planned.
int RunNight(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const planning::Clock& clock, const planning::TimeZoneSource& zone,
             const planning::RestrictionPlaces& places);

// The same with the machine's clock, time zone and folders.
int RunNight(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Flushes standard output (`out`). Returns `status` when everything reached it; otherwise says
// so on `err`, with the system's reason when known, and returns ExitFailure (a full disk, a
// closed standard output). failedWith: the errno of a write that failed before, when the
// caller kept it (the stream's own failure does not keep it).
int FinishOutput(std::ostream& out, std::ostream& err, int status, int failedWith = 0);

// Standard output written through a buffer of its own, keeping the system's reason for the
// first write that failed: a report longer than the buffer fails in the middle, long before
// the closing flush, and the message at the end still gives the reason.
class StandardOutputBuffer : public std::streambuf {
public:
    ~StandardOutputBuffer() override;
    int FailedWith() const { return failedWith_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    static constexpr std::size_t Capacity = 1 << 16;  // bytes held before they are written
    std::string pending_;
    int failedWith_ = 0;
};

}  // namespace night
