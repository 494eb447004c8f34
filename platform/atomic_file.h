// Every file the planner writes goes through here: the new content replaces the file only once
// it is completely on disk, so a failed write (a full disk, a missing permission, a content that
// cannot be made) leaves the previous file byte for byte as it was, and says why.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

namespace ui {

// Why a file was not written: the file as given and the system's reason
// ("No space left on device", "Permission denied").
struct WriteFailure {
    std::string File;
    std::string Reason;

    // cannot write "plan.csv": No space left on device
    std::string Message() const;
};

// Writes the file's whole content into the device it is given; false when it cannot make it.
using ContentWriter = std::function<bool(QIODevice& device)>;

// Writes a regular file (or a new one) through a temporary file in the same folder that is
// renamed over it when every byte and the close succeeded; a symbolic link keeps pointing at
// the file it names, and an existing file keeps its permissions. A path naming a device or a
// pipe (/dev/stdout, /dev/null, /dev/full) is written in place, as nothing there can be kept;
// a pipe without a reader is refused rather than waited for. Empty on success.
std::optional<WriteFailure> WriteFileAtomically(const std::string& file,
                                                const ContentWriter& write);
std::optional<WriteFailure> WriteFileAtomically(const std::string& file, std::string_view bytes);

// Several files replaced together or not at all. While a batch is alive on this thread,
// WriteFileAtomically writes each new content into its temporary file and leaves it there (a
// device or a pipe is written at once, as nothing there can be kept); Commit then renames every
// temporary file into place, in the order written. A batch ended without Commit, or one in
// which a write failed, replaces nothing and removes its temporary files.
class WriteBatch {
public:
    WriteBatch();
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    bool Failed() const { return failed_; }
    // Empty when every file was replaced; else the first that was not and why (the others
    // are then kept as they were where they were not yet replaced).
    std::optional<WriteFailure> Commit();

    struct Pending;  // one file written, waiting to replace its file

private:
    friend std::optional<WriteFailure> WriteFileAtomically(const std::string&,
                                                           const ContentWriter&);
    std::vector<std::unique_ptr<Pending>> pending_;
    WriteBatch* outer_ = nullptr;
    bool failed_ = false;
};

}  // namespace ui
