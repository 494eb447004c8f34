// Whole small text files read with a size limit, refusing anything that is not a regular file
// (a FIFO would block the reader forever, a device such as /dev/zero would never end).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace planning {

inline constexpr std::size_t MiB = std::size_t{1} << 20;

// Why a file could not be read.
enum class FileReadFailure {
    None,
    NotFound,     // no such file (or a folder on its path is missing)
    NotRegular,   // a folder, FIFO, socket or device
    TooLarge,     // more bytes than the cap
    SystemError,  // open or read failed otherwise (permissions, I/O)
};

struct TextFileRead {
    std::optional<std::string> Text;  // the whole file; empty when it could not be read
    FileReadFailure Failure = FileReadFailure::None;
    int ErrorCode = 0;   // the errno of a NotFound or SystemError (EISDIR for a folder)
    std::string Reason;  // what went wrong, in words: "No such file or directory",
                         // "not a regular file (a FIFO)", "larger than 1 MiB"
    std::string Error;   // "FILE: Reason", FILE the path as given; empty on success
};

// Reads the whole of `path` if it is a regular file of at most `cap` bytes. Never blocks on a
// FIFO and never returns part of a file: a file that grows past the cap while it is read is
// refused like one that was too large from the start.
TextFileRead ReadTextFileBounded(const std::filesystem::path& path, std::size_t cap);

// "1 MiB", "64 MiB", or a count of bytes when the cap is not a whole number of MiB.
std::string SizeText(std::size_t bytes);

}  // namespace planning
