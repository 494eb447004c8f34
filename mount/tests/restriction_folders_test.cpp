// Where the restriction files are looked for, with scratch folders standing in for the working
// folder, the user's data folder and the installed one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "mount/restriction_folders.h"
#include "mount/restrictions.h"

namespace {

using planning::FindRestrictionFolder;
using planning::RestrictionFolders;
using planning::RestrictionPlaces;
namespace fs = std::filesystem;

struct Scratch {
    Scratch()
        : root(fs::temp_directory_path() / ("orvel_folders_test_" + std::to_string(::getpid())))
    {
        fs::remove_all(root);
        for (const char* name : {"dir", "chosen", "work", "user", "installed"})
            fs::create_directories(root / name);
    }
    ~Scratch() { fs::remove_all(root); }

    fs::path operator[](const char* name) const { return root / name; }
    void PutMainFile(const char* name) const
    {
        std::ofstream(root / name / planning::MainRestrictionsFile) << "0 0\n";
    }
    RestrictionPlaces Places(bool withDir) const
    {
        RestrictionPlaces places;
        if (withDir) places.Dir = root / "dir";
        places.Chosen = root / "chosen";
        places.Working = root / "work";
        places.UserData = root / "user";
        places.Installed = root / "installed";
        return places;
    }
    fs::path root;
};

TEST(RestrictionFolders, TheFirstFolderHoldingTheMainFileSuppliesBoth)
{
    struct Row {
        const char* name;
        std::vector<const char*> holding;  // folders holding the main file
        bool withDir;
        const char* expected;  // nullptr: none found
    };
    const Row rows[] = {
        {"working folder first", {"work", "user", "installed"}, false, "work"},
        {"the choice before the working folder", {"chosen", "work"}, false, "chosen"},
        {"user data before the installed data", {"user", "installed"}, false, "user"},
        {"installed data last", {"installed"}, false, "installed"},
        {"nothing anywhere", {}, false, nullptr},
        {"--dir wins", {"dir", "work"}, true, "dir"},
        // A folder asked for by name is not replaced by another one that holds files.
        {"--dir alone, even when empty", {"work", "installed"}, true, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Scratch scratch;
        for (const char* folder : row.holding) scratch.PutMainFile(folder);
        const auto found = FindRestrictionFolder(RestrictionFolders(scratch.Places(row.withDir)));
        if (row.expected)
            EXPECT_EQ(found, scratch[row.expected]);
        else
            EXPECT_FALSE(found.has_value());
    }
}

TEST(RestrictionFolders, EachFolderIsTriedOnceAndTheMessageListsThemAll)
{
    const Scratch scratch;
    RestrictionPlaces places = scratch.Places(false);
    places.Chosen.clear();                            // nothing chosen yet
    places.UserData = scratch["work"] / "." / "";     // the same folder spelt otherwise
    const auto folders = RestrictionFolders(places);
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(planning::NoRestrictionFolderMessage(folders),
              "orvel_pointingrestrictions_main.dat was found in none of these folders:\n  " +
                  scratch["work"].string() + " (the working folder)\n  " +
                  scratch["installed"].string() + " (the installed data folder)");
}

TEST(RestrictionFolders, AMainFileThatCannotBeReadStillChoosesItsFolder)
{
    // A folder named like the file is found, so that reading it reports the fault instead of
    // passing silently to other limits.
    const Scratch scratch;
    fs::create_directories(scratch["work"] / planning::MainRestrictionsFile);
    scratch.PutMainFile("installed");
    EXPECT_EQ(FindRestrictionFolder(RestrictionFolders(scratch.Places(false))), scratch["work"]);
}

TEST(RestrictionFolders, TheInstalledFolderLiesBesideTheProgramsFolder)
{
    EXPECT_EQ(planning::InstalledDataFolder("/opt/orvel/bin/orvel_night"),
              fs::path("/opt/orvel/share/orvel"));
    EXPECT_EQ(planning::InstalledDataFolder(""), fs::path());
}

}  // namespace
