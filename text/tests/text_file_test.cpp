/*
 * Checks the bounded file reader against real files: regular ones at, below and above the cap,
 * kernel files whose size reads as 0, and paths that must be refused. Each test gets an empty
 * folder of its own, writes its inputs there and compares the text or the failure kind, errno and
 * message returned.
 */
#include "text/text_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace planning {
namespace {

// Gives every test a fresh folder, removed again afterwards. The process id in its name keeps test
// processes running side by side apart, and SetUp first clears whatever an earlier run with the
// same id left behind.
class TextFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("orvel_text_file_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is handed to a reader. Binary mode keeps \r\n as written.
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }

    std::filesystem::path dir_;
};

TEST_F(TextFiles, ReadsWholeRegularFilesUpToTheCap) {
    // Six bytes with a NUL, a line break and a byte that is not UTF-8; the cap of 6 equals the
    // size, which is still accepted.
    const std::string text("a\0b\r\n\xff", 6);
    const TextFileRead whole = ReadTextFileBounded(Write("six.txt", text), 6);
    EXPECT_EQ(whole.Failure, FileReadFailure::None);
    EXPECT_EQ(whole.Text, text);
    EXPECT_EQ(whole.Error, "");
    // An empty file under a cap of 0 is a success: Text holds an empty string rather than no
    // value.
    EXPECT_EQ(ReadTextFileBounded(Write("empty.txt", ""), 0).Text, "");

    const std::filesystem::path big = Write("big.txt", std::string(MiB + 1, 'x'));
    const TextFileRead tooLarge = ReadTextFileBounded(big, MiB);
    EXPECT_EQ(tooLarge.Failure, FileReadFailure::TooLarge);
    EXPECT_FALSE(tooLarge.Text);
    EXPECT_EQ(tooLarge.Error, big.string() + ": larger than 1 MiB");
    EXPECT_EQ(ReadTextFileBounded(big, MiB + 1).Text->size(), MiB + 1);

    // Files of the kernel report a size of 0 and have text: read to their end all the same,
    // and refused as soon as they pass the cap.
    const TextFileRead status = ReadTextFileBounded("/proc/self/status", 64 * MiB);
    ASSERT_TRUE(status.Text) << status.Error;
    // rfind from position 0 can only match at the start, so this means "begins with".
    EXPECT_EQ(status.Text->rfind("Name:", 0), 0u);
    // The reported size of 0 passes the first size check, so this refusal has to come from the
    // read loop.
    EXPECT_EQ(ReadTextFileBounded("/proc/self/status", 16).Failure, FileReadFailure::TooLarge);
}

TEST_F(TextFiles, RefusesWhatIsNotAReadableRegularFileAndNamesIt) {
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    struct Case {
        std::filesystem::path path;
        FileReadFailure failure;
        int code;
        std::string reason;
    };
    const Case cases[] = {
        {dir_ / "missing.txt", FileReadFailure::NotFound, ENOENT, "No such file or directory"},
        {dir_ / "no" / "x.txt", FileReadFailure::NotFound, ENOENT, "No such file or directory"},
        {dir_, FileReadFailure::NotRegular, EISDIR, "Is a directory"},
        // A FIFO with no writer would block an ordinary open for ever.
        {dir_ / "fifo", FileReadFailure::NotRegular, 0, "not a regular file (a FIFO)"},
        // A device that never ends.
        {"/dev/zero", FileReadFailure::NotRegular, 0, "not a regular file (a character device)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const TextFileRead read = ReadTextFileBounded(c.path, MiB);
        EXPECT_FALSE(read.Text);
        EXPECT_EQ(read.Failure, c.failure);
        // The code is 0 where no system call failed and the reader itself turned the file down.
        EXPECT_EQ(read.ErrorCode, c.code);
        EXPECT_EQ(read.Error, c.path.string() + ": " + c.reason);
    }
}

}  // namespace
}  // namespace planning
