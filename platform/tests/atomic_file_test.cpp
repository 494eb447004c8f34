/*
 * Tests that WriteFileAtomically either replaces a file whole or leaves the previous one untouched
 * with a reason for the failure. Each test works in its own temporary folder, made and removed by
 * the fixture, and compares contents and folder entries after the call. Failures are provoked by a
 * writer that gives up, a file size limit, unsuitable paths and a folder without write permission;
 * the last test covers success through a link, on a new file and on a device.
 */
#include "platform/atomic_file.h"
#include "platform/tests/file_size_limit.h"

#include <gtest/gtest.h>

#include <QIODevice>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace ui {
namespace {

namespace fs = std::filesystem;

const std::string Previous = "name,ra,dec\nM42,5 35 17,-5 23 28\n";

class AtomicFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process number and test name keep test programs running side by side out of each other's
        // folder.
        dir_ = fs::temp_directory_path() /
               ("orvel_atomic_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A crashed run with the same process number may have left its files here.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        std::error_code ignored;
        // ReadOnlyFolderKeepsItsFile takes the write permission away, without which the entries
        // could not be removed. Errors are collected, not thrown, so that cleaning up cannot fail
        // a test.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir_, ignored);
    }

    // A file that cannot be opened reads as an empty text, so comparing with Previous also fails
    // when the file is gone.
    static std::string Read(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Write(const fs::path& file, const std::string& text)
    {
        // The stream is a temporary, closed and flushed at the end of the statement, before the
        // code under test looks at the file.
        std::ofstream(file, std::ios::binary) << text;
    }
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order; sorted names can be compared with a list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

// A content of 100 kB: larger than any buffer, so that a failure arrives mid-file.
std::string BigContent()
{
    std::string text;
    // Stops at the first row that reaches 100000 bytes, so the text always ends with a whole line.
    for (int row = 0; text.size() < 100000; ++row)
        text += "target" + std::to_string(row) + ",5 35 17,-5 23 28\n";
    return text;
}

TEST_F(AtomicFile, FailedWritesKeepThePreviousFileAndSayWhy)
{
    const std::string content = BigContent();
    struct Case {
        const char* what;
        std::function<std::optional<WriteFailure>(const std::string& file)> write;
        const char* reason;
    };
    const Case cases[] = {
        {"the content's writer fails after 4096 bytes",
         [&](const std::string& file) {
             return WriteFileAtomically(file, [&](QIODevice& device) {
                 device.write(content.data(), 4096);
                 // The 4096 bytes are written without error; only the returned false says that the
                 // content is incomplete.
                 return false;
             });
         },
         "the content could not be made"},
        {"the file system stops the file at 4096 bytes",
         [&](const std::string& file) {
             // A local of the lambda, so it lives just for this one write and not for the checks
             // after it.
             window_test::FileSizeLimit limit(4096);
             return WriteFileAtomically(file, content);
         },
         "File too large"},
        {"the file system stops a content of one write at 1000 bytes",
         [&](const std::string& file) {
             window_test::FileSizeLimit limit(1000);
             return WriteFileAtomically(file, std::string_view(content).substr(0, 13000));
         },
         "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir_ / "plan.csv";
        // Written afresh for every case, so that one case cannot hide the damage of another.
        Write(file, Previous);
        const std::optional<WriteFailure> failure = c.write(file.string());
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->Message(), "cannot write \"" + file.string() + "\": " + c.reason);
        EXPECT_EQ(Read(file), Previous);
        // Only the old file may be in the folder, whatever was created on the way.
        EXPECT_EQ(Entries(), std::vector<std::string>{"plan.csv"}) << "no temporary file is left";
    }
}

TEST_F(AtomicFile, PathsThatCannotTakeTheFileAreRefusedWithTheSystemsReason)
{
    // Serves as a "folder" in one of the paths below, and is checked at the end for being
    // unchanged.
    Write(dir_ / "plain", Previous);
    fs::create_directories(dir_ / "folder");
    ::mkfifo((dir_ / "pipe").c_str(), 0600);
    struct Case {
        std::string file;
        const char* reason;
    };
    std::vector<Case> cases = {
        {(dir_ / "missing" / "plan.csv").string(), "No such file or directory"},
        {(dir_ / "plain" / "plan.csv").string(), "Not a directory"},
        {(dir_ / "folder").string(), "it is a folder"},
        // A pipe nobody reads is refused at once instead of blocking the program.
        {(dir_ / "pipe").string(), "No such device or address"},
        {"", "no file name given"},
    };
    // A device whose writes fail for lack of space; not every system has it.
    if (fs::exists("/dev/full")) cases.push_back({"/dev/full", "No space left on device"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::optional<WriteFailure> failure = WriteFileAtomically(c.file, "x\n");
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->File, c.file);
        EXPECT_EQ(failure->Reason, c.reason);
    }
    EXPECT_EQ(Read(dir_ / "plain"), Previous);
}

TEST_F(AtomicFile, ReadOnlyFolderKeepsItsFile)
{
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    const fs::path file = dir_ / "plan.csv";
    Write(file, Previous);
    // Only the folder loses its write permission, the file stays writable. The refusal thus shows
    // that the content is not written straight into the old file when no new entry can be made.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    const std::optional<WriteFailure> failure = WriteFileAtomically(file.string(), BigContent());
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->Reason, "Permission denied");
    EXPECT_EQ(Read(file), Previous);
}

TEST_F(AtomicFile, ReplacesTheContentKeepingLinksAndPermissions)
{
    const fs::path file = dir_ / "plan.csv";
    const fs::path link = dir_ / "tonight.csv";
    Write(file, Previous);
    // Readable by the group but not by others, so that the check below would notice permissions
    // taken from a new file's defaults.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The target is relative, so it is resolved from the link's folder, not from the working
    // directory.
    fs::create_symlink("plan.csv", link);

    const std::string content = BigContent();
    // Written through the link: the link must survive and the file behind it get the content.
    EXPECT_EQ(WriteFileAtomically(link.string(), content), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(file), content);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    const fs::path fresh = dir_ / "fresh.svg";
    // An empty content is no failure: it makes an empty file.
    EXPECT_EQ(WriteFileAtomically(fresh.string(), ""), std::nullopt);
    EXPECT_TRUE(fs::is_regular_file(fresh));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"fresh.svg", "plan.csv", "tonight.csv"}));

    // A device takes the content where it is (and is still a device afterwards).
    EXPECT_EQ(WriteFileAtomically("/dev/null", content), std::nullopt);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace
}  // namespace ui
