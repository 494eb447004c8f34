/*
 * Reads a whole regular file into memory, or returns a failure that names the path and the reason.
 * The file is opened first and then judged through its descriptor, so the kind and size checked
 * belong to the very file that is read. The size only serves as an early refusal and a first
 * buffer size; the read loop enforces the cap on the bytes that really arrive. Every failure goes
 * through one helper, which leaves Text unset.
 */
#include "text/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace planning {
namespace {

// Owns the descriptor and closes it on every return path. Copying is forbidden because two owners
// would close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    return "of an unknown kind";
}

TextFileRead Failed(const std::filesystem::path& path, FileReadFailure failure, int code,
                    std::string reason) {
    TextFileRead read;
    read.Failure = failure;
    read.ErrorCode = code;
    read.Reason = std::move(reason);
    read.Error = path.string() + ": " + read.Reason;
    return read;
}

TextFileRead FailedWithErrno(const std::filesystem::path& path, int code) {
    // Only ENOENT counts as not found; any other code, such as EACCES, becomes a SystemError with
    // the system's own wording.
    const FileReadFailure failure =
        code == ENOENT ? FileReadFailure::NotFound : FileReadFailure::SystemError;
    return Failed(path, failure, code, std::strerror(code));
}

}  // namespace

std::string SizeText(std::size_t bytes) {
    // 1048576 gives "1 MiB" and 1048577 gives "1048577 bytes", so a cap is never rounded in a
    // message.
    if (bytes % MiB == 0) return std::to_string(bytes / MiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

TextFileRead ReadTextFileBounded(const std::filesystem::path& path, std::size_t cap) {
    // Opened without blocking, so that a FIFO with no writer cannot hold the reader; the kind
    // of file is then checked on the open descriptor itself.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) return FailedWithErrno(path, errno);
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) return FailedWithErrno(path, errno);
    // Opening a folder read-only succeeds, so EISDIR is supplied here by hand.
    if (S_ISDIR(status.st_mode))
        return Failed(path, FileReadFailure::NotRegular, EISDIR, std::strerror(EISDIR));
    if (!S_ISREG(status.st_mode))
        return Failed(path, FileReadFailure::NotRegular, 0,
                      std::string("not a regular file (") + KindOf(status.st_mode) + ")");
    const std::string tooLarge = "larger than " + SizeText(cap);
    // Refused before the buffer is sized, so a huge file costs no memory.
    if (status.st_size < 0 || static_cast<std::uintmax_t>(status.st_size) > cap)
        return Failed(path, FileReadFailure::TooLarge, 0, tooLarge);

    std::string text;
    text.resize(static_cast<std::size_t>(status.st_size));
    std::size_t filled = 0;
    // At the top of each round filled is at most cap, so growing to cap + 1 leaves room for at
    // least one byte; a read of zero bytes would look like the end of the file. A file reporting
    // size 0 starts with 4096 bytes, or cap + 1 if that is less.
    for (;;) {
        // One byte of room beyond the cap tells a file that has grown past it.
        if (text.size() - filled == 0) text.resize(std::min(cap + 1, text.size() * 2 + 4096));
        const ssize_t count = ::read(file.Get(), text.data() + filled, text.size() - filled);
        if (count < 0) {
            // A signal interrupted the read before any byte came; nothing is lost by trying again.
            if (errno == EINTR) continue;
            return FailedWithErrno(path, errno);
        }
        if (count == 0) break;
        filled += static_cast<std::size_t>(count);
        if (filled > cap) return Failed(path, FileReadFailure::TooLarge, 0, tooLarge);
    }
    // Cuts off the unused room, also when the file turned out shorter than its reported size.
    text.resize(filled);
    TextFileRead read;
    read.Text = std::move(text);
    return read;
}

}  // namespace planning
