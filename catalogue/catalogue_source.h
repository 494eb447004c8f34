// Where the name catalogue is found, and its reading on first need: the planner and
// orvel_night start without it and read it when a name is first looked up.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "targets/batch.h"
#include "mount/restriction_folders.h"

namespace catalogue {

// The folders the catalogue is looked for in, in order: --dir, the folder chosen in the
// planner, the working folder, the user's data folder and the installed data folder, each
// once. Unlike the restriction files, --dir does not shut out the others: a folder of one's
// own restriction tables seldom holds a catalogue, and the installed one serves as well.
std::vector<planning::RestrictionFolder> CatalogueFolders(const planning::RestrictionPlaces& places);

// The catalogue of the first folder that holds CatalogueFileName, read on the first Get.
class CatalogueSource {
public:
    explicit CatalogueSource(std::vector<planning::RestrictionFolder> folders);
    // A source of one file (tests, benchmarks).
    static std::shared_ptr<CatalogueSource> FromFile(const std::filesystem::path& file);

    // The catalogue, read on the first call; null when it cannot be had (Error says why).
    // Safe to call from several threads.
    const Catalogue* Get();
    // Why Get gave null: the folders tried, or the file and the damage found.
    std::string Error();

    // The name looked up: the catalogue's resolution, none for an unknown name or when there
    // is no catalogue.
    std::optional<Resolution> Resolve(std::string_view name);

private:
    void Load();

    std::vector<planning::RestrictionFolder> Folders_;
    std::filesystem::path File_;  // when made for one file
    std::once_flag Once_;
    std::optional<Catalogue> Catalogue_;
    std::string Error_;
};

// The look-up the targets CSV reader is given: a line's name to its coordinates from `source`.
planning::NameResolver TargetNameResolver(std::shared_ptr<CatalogueSource> source);

}  // namespace catalogue
