/*
 * Finds the catalogue file in a list of folders and puts off reading it until a name, the
 * catalogue or its error is first asked for. Get and Error both run Load through one once-flag, so
 * a single load, good or failed, serves all later calls and threads. Resolve and the resolver for
 * target names go through Get.
 */
#include "catalogue/catalogue_source.h"

#include <system_error>

namespace catalogue {

std::vector<planning::RestrictionFolder> CatalogueFolders(const planning::RestrictionPlaces& places)
{
    // With Dir set, the restriction files' rule would shut out the other folders.
    planning::RestrictionPlaces others = places;
    others.Dir.clear();
    std::vector<planning::RestrictionFolder> folders = planning::RestrictionFolders(others);
    if (!places.Dir.empty()) {
        std::error_code error;
        bool seen = false;
        // Compared on the file system, so two spellings of one folder match; a failed comparison
        // counts as different.
        for (const planning::RestrictionFolder& folder : folders)
            seen = seen || std::filesystem::equivalent(folder.Path, places.Dir, error);
        if (!seen) folders.insert(folders.begin(), {places.Dir, "--dir"});
    }
    return folders;
}

CatalogueSource::CatalogueSource(std::vector<planning::RestrictionFolder> folders)
    : Folders_(std::move(folders))
{
}

std::shared_ptr<CatalogueSource> CatalogueSource::FromFile(const std::filesystem::path& file)
{
    auto source = std::make_shared<CatalogueSource>(std::vector<planning::RestrictionFolder>{});
    source->File_ = file;
    return source;
}

void CatalogueSource::Load()
{
    std::filesystem::path file = File_;
    if (file.empty()) {
        for (const planning::RestrictionFolder& folder : Folders_) {
            std::error_code error;
            // The first file that exists ends the search: if it proves damaged, later folders are
            // not tried.
            if (std::filesystem::exists(folder.Path / CatalogueFileName, error)) {
                file = folder.Path / CatalogueFileName;
                break;
            }
        }
    }
    if (file.empty()) {
        Error_ = std::string(CatalogueFileName) + " was found in none of these folders:";
        for (const planning::RestrictionFolder& folder : Folders_)
            Error_ += "\n  " + folder.Path.string() + " (" + folder.Role + ")";
        if (Folders_.empty()) Error_ += "\n  (none)";
        return;
    }
    Catalogue_ = Catalogue::Read(file.string(), Error_);
}

const Catalogue* CatalogueSource::Get()
{
    std::call_once(Once_, [this] { Load(); });
    // Points into this source, so it is valid only while the source lives.
    return Catalogue_ ? &*Catalogue_ : nullptr;
}

std::string CatalogueSource::Error()
{
    std::call_once(Once_, [this] { Load(); });
    return Error_;
}

std::optional<Resolution> CatalogueSource::Resolve(std::string_view name)
{
    const Catalogue* catalogue = Get();
    return catalogue ? catalogue->Resolve(name) : std::nullopt;
}

planning::NameResolver TargetNameResolver(std::shared_ptr<CatalogueSource> source)
{
    // The resolver shares ownership, keeping the source alive for later look-ups.
    return [source = std::move(source)](const std::string& name) {
        planning::NameCoordinates coordinates;
        if (const std::optional<Resolution> found = source->Resolve(name)) {
            coordinates.Found = true;
            coordinates.Ra = found->Ra;
            coordinates.Dec = found->Dec;
        }
        return coordinates;
    };
}

}  // namespace catalogue
