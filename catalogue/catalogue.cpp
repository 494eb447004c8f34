/*
 * Loads a text catalogue of sky objects into memory, then resolves a typed name to one object or
 * completes a prefix to a list of names. Parse keeps the whole text and records objects and names
 * as offsets into it, with the normalised search keys gathered in a second string. Offsets, unlike
 * pointers, stay valid when the finished catalogue is moved. Parse sorts the entries by key as its
 * last step, and Resolve and Complete rely on that order for their binary searches. One malformed
 * line rejects the whole file, with its line number in the error.
 */
#include "catalogue/catalogue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "catalogue/name_key.h"
#include "text/text_file.h"

namespace catalogue {

namespace {

// Serves degrees as well as hours, since a degree has 3600 arcseconds.
constexpr double SecondsPerHour = 3600;

// Accepts the text only if all of it is one finite number. from_chars ignores the locale and takes
// no leading space or plus sign; "1.5x" fails because reading stops before the end, and "inf" and
// "nan", which from_chars does read, fail the last test.
bool ReadNumber(std::string_view text, double& value)
{
    if (text.empty() || text.size() > 32) return false;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// The sign is passed apart from the size, because a whole part of zero cannot carry it: 1800
// seconds with negative set gives "-0 30 0".
std::string Sexagesimal(long long totalSeconds, bool negative)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%s%lld %lld %lld", negative ? "-" : "",
                  totalSeconds / 3600, totalSeconds / 60 % 60, totalSeconds % 60);
    return buffer;
}

// The first 8 bytes of a key as one number that orders as the key does (shorter keys padded
// with zero bytes).
std::uint64_t KeyPrefix(std::string_view key)
{
    // The first byte ends up highest, so "ab" becomes 0x6162000000000000. The cast to unsigned
    // char keeps bytes from 0x80 up from being sign-extended over the bytes already placed.
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i)
        prefix = (prefix << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    return prefix;
}

// A designation that is a catalogue's number ("M 42", "NGC 1976", "HR 2326", "HIP 70890"), not
// a Bayer or Flamsteed designation ("alf Car", "9 CMa", "V645 Cen").
bool IsCatalogueNumber(std::string_view designation)
{
    std::size_t letters = 0;
    while (letters < designation.size() && designation[letters] >= 'A' &&
           designation[letters] <= 'Z')
        ++letters;
    // The length test comes before the digit is read, so a designation ending in its letters or in
    // the space stays within bounds. "V645 Cen" fails because a digit, not a space, follows its V.
    return letters > 0 && letters + 1 < designation.size() && designation[letters] == ' ' &&
           designation[letters + 1] >= '0' && designation[letters + 1] <= '9';
}

// Splits `text` at `separator`; the parts are views into it.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    // Holds at least one part on return, an empty one for empty text, so callers may take front()
    // unchecked. Empty parts between separators are kept.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

}  // namespace

std::string RaText(double raHours)
{
    // Rounds to whole seconds before wrapping, so 23.99999 h becomes 86400 s and then "0 0 0"
    // rather than "24 0 0". Adding a day between the two remainders brings negative input into
    // range: -1 h is -3600 s, then 82800 s, "23 0 0".
    long long seconds = std::llround(raHours * SecondsPerHour);
    constexpr long long SecondsPerDay = 24 * 3600;
    seconds = ((seconds % SecondsPerDay) + SecondsPerDay) % SecondsPerDay;
    return Sexagesimal(seconds, false);
}

std::string DecText(double decDegrees)
{
    const long long seconds = std::llround(std::fabs(decDegrees) * SecondsPerHour);
    // The sign is dropped when the value rounds to zero: -0.0001 degrees is 0.36 arcseconds and
    // gives "0 0 0", not "-0 0 0".
    return Sexagesimal(seconds, decDegrees < 0 && seconds > 0);
}

std::optional<Catalogue> Catalogue::Read(const std::string& fileName, std::string& error)
{
    planning::TextFileRead file = planning::ReadTextFileBounded(fileName, MaxCatalogueFileSize);
    if (!file.Text) {
        error = fileName + ": cannot read the name catalogue: " + file.Reason;
        return std::nullopt;
    }
    return Parse(std::move(*file.Text), fileName, error);
}

// Adds an entry for each name in a ';'-separated list that yields a usable key. With "alf1 Cen;HR
// 5459" at offset 10, stop is 26: the first name covers 10 to 18, the second 19 to 26, and start =
// 27 ends the loop. The new entries are unsorted until Parse sorts them all.
void Catalogue::AddEntries(std::uint32_t object, Span list)
{
    if (list.Length == 0) return;
    std::size_t start = list.Begin;
    const std::size_t stop = std::size_t{list.Begin} + list.Length;
    while (start <= stop) {
        std::size_t end = Text_.find(';', start);
        // The search runs over the whole text and may find a ';' in a later field or line, so the
        // end is held to this list's own.
        if (end == std::string::npos || end > stop) end = stop;
        const Span text{static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end - start)};
        const std::string key = NameKey(View(text, Text_));
        // A key is at most 8 bytes per byte of a name no longer than MaxNameLength; the line
        // limit keeps the text's length in 16 bits.
        if (!key.empty() && key.size() <= 255 && text.Length <= 0xFFFF) {
            // The hidden entry has its own key but the same text span as the visible one, so a
            // match through it still reports the name as the catalogue spells it.
            auto add = [&](const std::string& k, bool hidden) {
                Entry entry;
                entry.Prefix = KeyPrefix(k);
                // Taken before the key is appended below, while the size of Keys_ is still the new
                // key's start.
                entry.KeyBegin = static_cast<std::uint32_t>(Keys_.size());
                entry.KeyLength = static_cast<std::uint8_t>(k.size());
                entry.TextBegin = text.Begin;
                entry.TextLength = static_cast<std::uint16_t>(text.Length);
                entry.Object = object;
                entry.Hidden = hidden;
                Entries_.push_back(entry);
                Keys_ += k;
            };
            add(key, false);
            // "alf Cen" finds alf1 Cen, the brighter of the pair, listed first.
            if (const std::string plain = WithoutBayerDigit(key); !plain.empty()) add(plain, true);
        }
        start = end + 1;
    }
}

std::optional<Catalogue> Catalogue::Parse(std::string text, const std::string& fileName,
                                          std::string& error)
{
    // Spans store 32-bit offsets, so the text must fit them whatever the file limit is set to.
    if (text.size() > MaxCatalogueFileSize ||
        text.size() >= std::numeric_limits<std::uint32_t>::max()) {
        error = fileName + ": the name catalogue is larger than " +
                planning::SizeText(MaxCatalogueFileSize);
        return std::nullopt;
    }
    Catalogue catalogue;
    catalogue.Text_ = std::move(text);
    // The lines and fields below are views into this buffer, and spans are measured from its
    // start. The text is therefore moved into place first and must not change afterwards.
    const std::string& all = catalogue.Text_;
    // The divisors are only estimates to spare reallocations; a denser file makes the vectors grow
    // as usual.
    catalogue.Objects_.reserve(all.size() / 40);
    catalogue.Entries_.reserve(all.size() / 12);
    catalogue.Keys_.reserve(all.size());

    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < all.size();) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        // Blank lines and comments count too, so an error names the line an editor shows.
        ++lineNumber;
        std::string_view line = std::string_view(all).substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;

        auto fail = [&](const std::string& why) {
            error = fileName + ":" + std::to_string(lineNumber) + ": " + why;
            return std::nullopt;
        };
        if (line.size() > MaxCatalogueLineLength)
            return fail("a line longer than " + std::to_string(MaxCatalogueLineLength) +
                        " bytes");
        if (line.find('\0') != std::string_view::npos) return fail("a NUL byte (binary data)");
        std::string_view fields[5];
        std::size_t fieldCount = 0;
        // Counts every field but stores just the first five, so the error can give the true
        // number. On the last field bar is npos and substr cuts the huge length to what is left.
        for (std::size_t at = 0;; ++fieldCount) {
            const std::size_t bar = line.find('|', at);
            if (fieldCount < 5) fields[fieldCount] = line.substr(at, bar - at);
            if (bar == std::string_view::npos) break;
            at = bar + 1;
        }
        // The break skips the loop's own increment, so the last field is counted here: "a|b"
        // leaves the loop at 1 and becomes 2.
        ++fieldCount;
        if (fieldCount != 5)
            return fail("expected 5 fields catalogue|designations|ra_hours|dec_degrees|names, "
                        "found " + std::to_string(fieldCount));
        if (fields[0] != "M" && fields[0] != "NGC" && fields[0] != "IC" && fields[0] != "HR" &&
            fields[0] != "HIP")
            return fail("unknown catalogue \"" + std::string(fields[0].substr(0, 20)) +
                        "\" (M, NGC, IC, HR or HIP)");
        // The first designation has to exist, because Resolve reports it and Describe may fall
        // back on a designation for the name.
        if (fields[1].empty() || fields[1][0] == ';' || fields[1][0] == ' ')
            return fail("no designation");
        Object object;
        if (!ReadNumber(fields[2], object.RaHours) || object.RaHours < 0 || object.RaHours >= 24)
            return fail("right ascension \"" + std::string(fields[2].substr(0, 40)) +
                        "\" is no number of hours from 0 to below 24");
        // Both poles are valid, so the limits themselves pass, whereas 24 h is refused above
        // because it is the same direction as 0 h.
        if (!ReadNumber(fields[3], object.DecDegrees) || object.DecDegrees < -90 ||
            object.DecDegrees > 90)
            return fail("declination \"" + std::string(fields[3].substr(0, 40)) +
                        "\" is no number of degrees from -90 to 90");
        // Each field is a view into the catalogue's text, so the distance between the two data
        // pointers is its offset. An empty names field gives length 0, which AddEntries skips.
        auto span = [&](std::string_view field) {
            return Span{static_cast<std::uint32_t>(field.data() - all.data()),
                        static_cast<std::uint32_t>(field.size())};
        };
        object.Catalogue = span(fields[0]);
        object.Designations = span(fields[1]);
        object.Names = span(fields[4]);
        const auto index = static_cast<std::uint32_t>(catalogue.Objects_.size());
        catalogue.Objects_.push_back(object);
        catalogue.AddEntries(index, object.Designations);
        catalogue.AddEntries(index, object.Names);
    }
    if (catalogue.Objects_.empty()) {
        error = fileName + ": the name catalogue holds no object";
        return std::nullopt;
    }

    const std::string& keys = catalogue.Keys_;
    // Comparing prefixes settles most pairs without touching the key text; the full keys decide
    // when the first 8 bytes agree. This order must match the plain string comparison used by the
    // binary searches, and it does because both compare bytes as unsigned. Equal keys go by object
    // index, which is the file's order.
    std::sort(catalogue.Entries_.begin(), catalogue.Entries_.end(),
              [&keys](const Entry& a, const Entry& b) {
                  if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
                  const int order = std::string_view(keys).substr(a.KeyBegin, a.KeyLength)
                                        .compare(std::string_view(keys).substr(b.KeyBegin,
                                                                               b.KeyLength));
                  return order != 0 ? order < 0 : a.Object < b.Object;
              });
    return catalogue;
}

// Finds an exact key, hidden entries included, and returns nothing for an unknown name or one
// whose key is empty. lower_bound stops at the first of several equal keys, so the object listed
// earliest in the file wins.
std::optional<Resolution> Catalogue::Resolve(std::string_view query) const
{
    const std::string key = NameKey(query);
    if (key.empty()) return std::nullopt;
    const auto found = std::lower_bound(
        Entries_.begin(), Entries_.end(), std::string_view(key),
        [this](const Entry& entry, std::string_view k) { return View(entry.Key(), Keys_) < k; });
    if (found == Entries_.end() || View(found->Key(), Keys_) != key) return std::nullopt;

    // Sorted by object within a key: the first is the one the catalogue's order prefers.
    const Object& object = Objects_[found->Object];
    Resolution resolution;
    resolution.Query = std::string(query);
    resolution.Matched = std::string(View(found->Text(), Text_));
    resolution.Catalogue = std::string(View(object.Catalogue, Text_));
    // This is the first designation in the file's order, which can differ from the first one
    // Describe lists.
    resolution.Designation =
        std::string(Split(View(object.Designations, Text_), ';').front());
    Describe(object, resolution);
    resolution.RaHours = object.RaHours;
    resolution.DecDegrees = object.DecDegrees;
    resolution.Ra = RaText(object.RaHours);
    resolution.Dec = DecText(object.DecDegrees);
    return resolution;
}

namespace {

// An object's designations as a resolution lists them: Bayer and Flamsteed designations first,
// then the catalogue numbers, each group in the file's order.
std::vector<std::string_view> DisplayOrder(std::vector<std::string_view> designations)
{
    // The partition must be stable to keep the file's order within each group: "HR 2326;alf
    // Car;HIP 30438" becomes alf Car, HR 2326, HIP 30438.
    std::stable_partition(designations.begin(), designations.end(),
                          [](std::string_view d) { return !IsCatalogueNumber(d); });
    return designations;
}

// Ignores case for ASCII letters only; other bytes, such as those of accented UTF-8 letters, must
// match exactly.
bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

// Fills Name and Aliases. With the name Canopus and the designations "HR 2326;alf Car", Name is
// "Canopus" and Aliases "Canopus = alf Car = HR 2326"; without a proper name, Name would be "alf
// Car".
void Catalogue::Describe(const Object& object, Resolution& resolution) const
{
    const std::vector<std::string_view> designations =
        DisplayOrder(Split(View(object.Designations, Text_), ';'));
    const std::string_view proper =
        object.Names.Length ? Split(View(object.Names, Text_), ';').front() : std::string_view();
    resolution.Name = std::string(proper.empty() ? designations.front() : proper);
    resolution.Aliases = std::string(proper);
    for (std::string_view designation : designations) {
        if (!resolution.Aliases.empty()) resolution.Aliases += " = ";
        resolution.Aliases += designation;
    }
}

// Builds one line of a completion list from the matched text, a head after the dash and further
// designations in parentheses. For "Canopus" with alf Car, HR 2326, HD 45348 and HIP 30438, and no
// other proper name, it gives "Canopus — alf Car (HR 2326, HIP 30438)".
std::string Catalogue::Label(const Object& object, std::string_view matched) const
{
    // Most designations to name in parentheses: the list stays one line.
    constexpr std::size_t MaxOthers = 3;
    const std::vector<std::string_view> designations =
        DisplayOrder(Split(View(object.Designations, Text_), ';'));
    const std::string_view proper =
        object.Names.Length ? Split(View(object.Names, Text_), ';').front() : std::string_view();
    // The match counts as a name when it equals none of the object's designations; only then may a
    // designation move up to the head.
    const bool matchedName =
        std::find_if(designations.begin(), designations.end(), [&](std::string_view d) {
            return SameText(d, matched);
        }) == designations.end();

    std::string label(matched);
    std::vector<std::string_view> others;
    for (std::string_view designation : designations)
        // HD numbers are left to the resolution: HR and Bayer say enough in a list.
        if (!SameText(designation, matched) && designation.rfind("HD ", 0) != 0)
            others.push_back(designation);
    std::string_view head;
    if (!proper.empty() && !SameText(proper, matched))
        head = proper;  // "M 42 — Orion Nebula", "Agena — Hadar"
    else if (matchedName && !others.empty()) {
        head = others.front();  // "Canopus — alf Car"
        others.erase(others.begin());
    }
    if (!head.empty()) label += " \u2014 " + std::string(head);
    // Cut after the head has been taken out, so the head does not use up one of the three places.
    if (others.size() > MaxOthers) others.resize(MaxOthers);
    for (std::size_t i = 0; i < others.size(); ++i)
        label += (i == 0 ? " (" : ", ") + std::string(others[i]) + (i + 1 == others.size() ? ")" : "");
    return label;
}

// Keys that share a prefix stand together in the sorted entries, so the scan starts at the first
// key not below the prefix and stops at the first that no longer begins with it. An empty key or a
// limit of 0 gives an empty list.
std::vector<Completion> Catalogue::Complete(std::string_view prefix, std::size_t limit) const
{
    std::vector<Completion> texts;
    const std::string key = NameKey(prefix);
    if (key.empty() || limit == 0) return texts;
    auto lowered = [](std::string_view text) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    };
    std::vector<std::string> seen;
    for (auto it = std::lower_bound(Entries_.begin(), Entries_.end(), std::string_view(key),
                                    [this](const Entry& entry, std::string_view k) {
                                        return View(entry.Key(), Keys_) < k;
                                    });
         it != Entries_.end() && texts.size() < limit; ++it) {
        const std::string_view entryKey = View(it->Key(), Keys_);
        if (entryKey.substr(0, key.size()) != key) break;
        // A hidden key is a shortened form of its text's key, kept for Resolve alone.
        if (it->Hidden) continue;
        const std::string_view text = View(it->Text(), Text_);
        std::string low = lowered(text);
        // The same text can belong to several objects or differ only in case; the first in sorted
        // order is kept. The linear search stays short because seen grows only with texts, which
        // limit bounds.
        if (std::find(seen.begin(), seen.end(), low) != seen.end()) continue;
        seen.push_back(std::move(low));
        texts.push_back({std::string(text), Label(Objects_[it->Object], text)});
    }
    return texts;
}

std::size_t Catalogue::MemoryBytes() const
{
    // Uses capacities rather than sizes, so room reserved by Parse but left unused is counted as
    // well.
    return Text_.capacity() + Keys_.capacity() + Objects_.capacity() * sizeof(Object) +
           Entries_.capacity() * sizeof(Entry);
}

}  // namespace catalogue
