// The planner's offline catalogue of object names: the Messier, NGC and IC objects and the
// stars of the Bright Star Catalogue (and Proxima Centauri) with their J2000 positions and the
// IAU's star names, read from one text file
// (data/orvel_catalogue.txt, written by tools/make_catalogue.py), and the look-up of a typed
// name in it.
//
// The file, one object a line (lines starting with '#' and blank lines are skipped):
//   catalogue|designations|ra_hours|dec_degrees|names
//   M|M 42;NGC 1976|5.587878|-5.39022|Orion nebula
//   HR|HR 2491;HD 48915;alf CMa;9 CMa|6.752500|-16.71610|Sirius
// catalogue is M, NGC, IC, HR or HIP (a star outside the Bright Star Catalogue); designations
// and names are lists separated by ';', the first designation the object's own, the first name
// its proper name (for a star the IAU's). The lines' order settles an ambiguous name: the first
// object that holds it wins (Messier, then NGC, then IC, then the stars from the brightest).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace catalogue {

// The file's name, in the data folders.
inline constexpr const char* CatalogueFileName = "orvel_catalogue.txt";
// A larger file is refused unread (bytes); the shipped one is under 1 MiB.
inline constexpr std::size_t MaxCatalogueFileSize = std::size_t{32} << 20;
// A longer line is refused as damage (bytes).
inline constexpr std::size_t MaxCatalogueLineLength = 4096;
// Completions offered at most for one prefix.
inline constexpr std::size_t MaxCompletions = 20;

// What a name resolved to.
struct Resolution {
    std::string Query;        // as typed
    std::string Matched;      // the designation or name it matched, as the catalogue writes it
    std::string Designation;  // the object's own: "M 42", "NGC 3372", "HR 2491"
    std::string Catalogue;    // "M", "NGC", "IC", "HR" or "HIP"
    // What the object is called: its proper name, else the first of its designations in
    // Aliases: "Canopus", "eta Car", "M 2".
    std::string Name;
    // The proper name, then every designation, Bayer and Flamsteed before catalogue numbers:
    // "Canopus = alf Car = HR 2326 = HD 45348", "Orion Nebula = M 42 = NGC 1976".
    std::string Aliases;
    double RaHours = 0;       // J2000, [0, 24)
    double DecDegrees = 0;    // J2000, [-90, 90]
    std::string Ra, Dec;      // whole seconds with single blanks: "10 45 8", "-59 52 4"
};

// One completion of a typed prefix.
struct Completion {
    // What the name edit takes: the designation or name that matched, as the catalogue writes
    // it; Resolve accepts it.
    std::string Text;
    // As the list shows it: the text, the proper name and the other designations,
    // "M 42 — Orion Nebula (NGC 1976)", "Canopus — alf Car (HR 2326)".
    std::string Label;
};

// The coordinates as the entry takes them: right ascension in whole seconds of time, the
// declination in whole arcseconds, rounded; "h m s" and "[-]d m s".
std::string RaText(double raHours);
std::string DecText(double decDegrees);

class Catalogue {
public:
    // Reads the catalogue from the file's text; on damage, none and `error` says
    // "FILE:LINE: what is wrong".
    static std::optional<Catalogue> Parse(std::string text, const std::string& fileName,
                                          std::string& error);
    // Reads the file (a regular file of at most MaxCatalogueFileSize bytes) and parses it.
    static std::optional<Catalogue> Read(const std::string& fileName, std::string& error);

    // The object a name (any form of NameKey) stands for; none for an unknown name.
    std::optional<Resolution> Resolve(std::string_view query) const;

    // Up to `limit` designations and names that start with `prefix` (compared as keys), in
    // the order of their keys, each text once.
    std::vector<Completion> Complete(std::string_view prefix,
                                     std::size_t limit = MaxCompletions) const;

    std::size_t ObjectCount() const { return Objects_.size(); }
    // Bytes held: the file's text, the keys and the tables.
    std::size_t MemoryBytes() const;

private:
    struct Span {
        std::uint32_t Begin = 0, Length = 0;
    };
    struct Object {
        double RaHours = 0, DecDegrees = 0;
        Span Catalogue, Designations, Names;  // in Text_
    };
    // 24 bytes: the index is most of what a load writes, and every page first written costs.
    struct Entry {
        std::uint64_t Prefix = 0;    // the key's first 8 bytes, big-endian: most comparisons
        std::uint32_t KeyBegin = 0;  // in Keys_
        std::uint32_t TextBegin = 0; // in Text_: the designation or name as written
        std::uint32_t Object = 0;
        std::uint16_t TextLength = 0;
        std::uint8_t KeyLength = 0;  // keys are at most MaxNameLength bytes long
        bool Hidden = false;         // a key of its own only (alf Cen for alf1 Cen), not offered
        Span Key() const { return {KeyBegin, KeyLength}; }
        Span Text() const { return {TextBegin, TextLength}; }
    };

    std::string_view View(Span span, const std::string& pool) const
    {
        return std::string_view(pool).substr(span.Begin, span.Length);
    }
    void AddEntries(std::uint32_t object, Span list);
    // Name and Aliases of an object; the label of a completion that matched `matched`.
    void Describe(const Object& object, Resolution& resolution) const;
    std::string Label(const Object& object, std::string_view matched) const;

    std::string Text_;  // the file
    std::string Keys_;  // every key, one after another
    std::vector<Object> Objects_;
    std::vector<Entry> Entries_;  // sorted by key, then by object
};

}  // namespace catalogue
