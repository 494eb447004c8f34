#include "catalogue/name_key.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace catalogue {

namespace {

// The Greek letters in order, written out.
constexpr std::array<std::string_view, 24> GreekNames = {
    "alpha", "beta", "gamma", "delta",   "epsilon", "zeta",    "eta", "theta",
    "iota",  "kappa", "lambda", "mu",    "nu",      "xi",      "omicron", "pi",
    "rho",   "sigma", "tau",    "upsilon", "phi",   "chi",     "psi", "omega"};

// Three-letter and other short forms in use (the IAU's, the Bright Star Catalogue's and
// siril's), each with its letter's index in GreekNames.
constexpr std::pair<std::string_view, int> GreekShortForms[] = {
    {"alf", 0}, {"alp", 0}, {"bet", 1}, {"gam", 2}, {"del", 3}, {"eps", 4}, {"zet", 5},
    {"tet", 7}, {"the", 7}, {"iot", 8}, {"kap", 9}, {"lam", 10}, {"ksi", 13}, {"omi", 14},
    {"sig", 17}, {"ups", 19}, {"ome", 23}};

// IAU abbreviations (lower case) and genitives (lower case, blanks dropped).
constexpr std::pair<std::string_view, std::string_view> Constellations[] = {
    {"and", "andromedae"}, {"ant", "antliae"}, {"aps", "apodis"}, {"aqr", "aquarii"},
    {"aql", "aquilae"}, {"ara", "arae"}, {"ari", "arietis"}, {"aur", "aurigae"},
    {"boo", "bootis"}, {"cae", "caeli"}, {"cam", "camelopardalis"}, {"cnc", "cancri"},
    {"cvn", "canumvenaticorum"}, {"cma", "canismajoris"}, {"cmi", "canisminoris"},
    {"cap", "capricorni"}, {"car", "carinae"}, {"cas", "cassiopeiae"}, {"cen", "centauri"},
    {"cep", "cephei"}, {"cet", "ceti"}, {"cha", "chamaeleontis"}, {"cir", "circini"},
    {"col", "columbae"}, {"com", "comaeberenices"}, {"cra", "coronaeaustralis"},
    {"crb", "coronaeborealis"}, {"crv", "corvi"}, {"crt", "crateris"}, {"cru", "crucis"},
    {"cyg", "cygni"}, {"del", "delphini"}, {"dor", "doradus"}, {"dra", "draconis"},
    {"equ", "equulei"}, {"eri", "eridani"}, {"for", "fornacis"}, {"gem", "geminorum"},
    {"gru", "gruis"}, {"her", "herculis"}, {"hor", "horologii"}, {"hya", "hydrae"},
    {"hyi", "hydri"}, {"ind", "indi"}, {"lac", "lacertae"}, {"leo", "leonis"},
    {"lmi", "leonisminoris"}, {"lep", "leporis"}, {"lib", "librae"}, {"lup", "lupi"},
    {"lyn", "lyncis"}, {"lyr", "lyrae"}, {"men", "mensae"}, {"mic", "microscopii"},
    {"mon", "monocerotis"}, {"mus", "muscae"}, {"nor", "normae"}, {"oct", "octantis"},
    {"oph", "ophiuchi"}, {"ori", "orionis"}, {"pav", "pavonis"}, {"peg", "pegasi"},
    {"per", "persei"}, {"phe", "phoenicis"}, {"pic", "pictoris"}, {"psc", "piscium"},
    {"psa", "piscisaustrini"}, {"pup", "puppis"}, {"pyx", "pyxidis"}, {"ret", "reticuli"},
    {"sge", "sagittae"}, {"sgr", "sagittarii"}, {"sco", "scorpii"}, {"scl", "sculptoris"},
    {"sct", "scuti"}, {"ser", "serpentis"}, {"sex", "sextantis"}, {"tau", "tauri"},
    {"tel", "telescopii"}, {"tri", "trianguli"}, {"tra", "trianguliaustralis"},
    {"tuc", "tucanae"}, {"uma", "ursaemajoris"}, {"umi", "ursaeminoris"}, {"vel", "velorum"},
    {"vir", "virginis"}, {"vol", "volantis"}, {"vul", "vulpeculae"}};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

// The abbreviation of a constellation given by abbreviation or genitive; empty otherwise.
// (A table look-up: the catalogue computes some 70,000 keys as it loads.)
std::string_view ConstellationAbbreviation(std::string_view text)
{
    static const auto* const table = [] {
        auto* map = new std::unordered_map<std::string_view, std::string_view>;
        for (const auto& [abbreviation, genitive] : Constellations) {
            (*map)[abbreviation] = abbreviation;
            (*map)[genitive] = abbreviation;
        }
        return map;
    }();
    if (text.size() < 3 || text.size() > 18) return {};
    const auto found = table->find(text);
    return found == table->end() ? std::string_view{} : found->second;
}

// The Greek letter's index for a written-out name or short form; -1 otherwise.
int GreekIndex(std::string_view word)
{
    static const auto* const table = [] {
        auto* map = new std::unordered_map<std::string_view, int>;
        for (std::size_t i = 0; i < GreekNames.size(); ++i)
            (*map)[GreekNames[i]] = static_cast<int>(i);
        for (const auto& [form, index] : GreekShortForms) (*map)[form] = index;
        return map;
    }();
    if (word.size() < 2 || word.size() > 7) return -1;
    const auto found = table->find(word);
    return found == table->end() ? -1 : found->second;
}

// Whether a compact key ends in letters that may be a constellation: a key ending in a digit
// is no Bayer or Flamsteed designation (most keys: NGC, IC, HR and HD numbers).
bool MayEndInConstellation(std::string_view key)
{
    return key.size() >= 4 && IsLower(key.back()) && IsLower(key[key.size() - 2]) &&
           IsLower(key[key.size() - 3]);
}

// The written-out name of a Greek letter given as a UTF-8 code point, empty for any other.
std::string_view GreekFromCodePoint(std::uint32_t c)
{
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) c += 0x20;  // capitals
    if (c == 0x3C2) c = 0x3C3;                             // final sigma
    if (c == 0x3D1) return "theta";
    if (c == 0x3D5) return "phi";
    if (c == 0x3D6) return "pi";
    if (c >= 0x3B1 && c <= 0x3C9) {
        const std::uint32_t index = c - 0x3B1 - (c > 0x3C2 ? 1 : 0);
        return GreekNames[index];
    }
    return {};
}

// A superscript digit's value, -1 for any other code point.
int SuperscriptDigit(std::uint32_t c)
{
    if (c == 0xB9) return 1;
    if (c == 0xB2) return 2;
    if (c == 0xB3) return 3;
    if (c == 0x2070) return 0;
    if (c >= 0x2074 && c <= 0x2079) return static_cast<int>(c - 0x2070);
    return -1;
}

// Lower case, Greek letters written out and followed by a blank, superscript digits as
// digits, runs of blanks as one blank; no leading or trailing blank.
std::string Fold(std::string_view name)
{
    std::string out;
    out.reserve(name.size() + 8);
    auto blank = [&out] {
        if (!out.empty() && out.back() != ' ') out += ' ';
    };
    for (std::size_t i = 0; i < name.size();) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == ' ' || c == '\t') {
            blank();
            ++i;
            continue;
        }
        if (c < 0x80) {
            out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            ++i;
            continue;
        }
        // A two- or three-byte sequence; anything else is kept byte for byte.
        std::uint32_t code = 0;
        std::size_t length = 0;
        if ((c & 0xE0) == 0xC0 && i + 1 < name.size()) {
            code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(name[i + 1]) & 0x3Fu);
            length = 2;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < name.size()) {
            code = ((c & 0x0Fu) << 12) |
                   ((static_cast<unsigned char>(name[i + 1]) & 0x3Fu) << 6) |
                   (static_cast<unsigned char>(name[i + 2]) & 0x3Fu);
            length = 3;
        }
        if (length > 0) {
            if (code == 0xA0) {
                blank();
                i += length;
                continue;
            }
            if (const std::string_view greek = GreekFromCodePoint(code); !greek.empty()) {
                blank();
                out += greek;
                out += ' ';
                i += length;
                continue;
            }
            if (const int digit = SuperscriptDigit(code); digit >= 0) {
                if (!out.empty() && out.back() == ' ') out.pop_back();
                out += static_cast<char>('0' + digit);
                i += length;
                continue;
            }
        }
        out += static_cast<char>(c);
        ++i;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Digits without their leading zeros ("007" -> "7", "0" stays).
std::string StripZeros(std::string_view digits)
{
    std::size_t first = 0;
    while (first + 1 < digits.size() && digits[first] == '0') ++first;
    return std::string(digits.substr(first));
}

std::string Compact(std::string_view folded)
{
    std::string out;
    out.reserve(folded.size());
    for (char c : folded)
        if (c != ' ') out += c;
    return out;
}

// "<number><constellation>" with the constellation as abbreviation; empty when `key` is none.
std::string FlamsteedKey(std::string_view key)
{
    std::size_t digits = 0;
    while (digits < key.size() && IsDigit(key[digits])) ++digits;
    if (digits == 0 || digits == key.size()) return {};
    const std::string_view constellation = ConstellationAbbreviation(key.substr(digits));
    if (constellation.empty()) return {};
    return StripZeros(key.substr(0, digits)) + std::string(constellation);
}

// The key of a name that starts with a Greek letter: `letter` its index, `rest` what follows
// in the folded text (blanks included).
std::string GreekKey(int letter, std::string_view rest)
{
    std::string out(GreekNames[static_cast<std::size_t>(letter)]);
    std::size_t i = 0;
    if (i < rest.size() && rest[i] == '.') ++i;  // siril's "pi." and "mu."
    while (i < rest.size() && rest[i] == ' ') ++i;
    std::size_t digits = i;
    while (digits < rest.size() && IsDigit(rest[digits])) ++digits;
    if (digits > i) out += StripZeros(rest.substr(i, digits - i));
    const std::string tail = Compact(rest.substr(digits));
    const std::string_view constellation = ConstellationAbbreviation(tail);
    out += constellation.empty() ? tail : std::string(constellation);
    return out;
}

// The key of "NGC 1234", "IC 2944", "HR 2491", "HD 48915" or "M 42" written so (most of the
// catalogue's designations), as the general rules give it, without their work; empty for any
// other text.
std::string CatalogueNumberKey(std::string_view name)
{
    std::size_t letters = 0;
    while (letters < name.size() && letters < 4 &&
           ((name[letters] >= 'A' && name[letters] <= 'Z') ||
            (name[letters] >= 'a' && name[letters] <= 'z')))
        ++letters;
    if (letters == 0 || letters > 3 || letters + 2 > name.size() || name[letters] != ' ' ||
        name[letters + 1] < '1' || name[letters + 1] > '9')
        return {};
    for (std::size_t i = letters + 2; i < name.size(); ++i)
        if (!IsDigit(name[i])) return {};
    std::string key;
    key.reserve(name.size() - 1);
    for (std::size_t i = 0; i < letters; ++i)
        key += static_cast<char>(name[i] >= 'A' && name[i] <= 'Z' ? name[i] - 'A' + 'a' : name[i]);
    if (key != "m" && key != "ngc" && key != "ic" && key != "hr" && key != "hd") return {};
    key += name.substr(letters + 1);
    return key;
}

// The key of a Bayer or Flamsteed designation that ends in a constellation ("alpha Cen",
// "61 Cygni"), empty for any other folded text.
std::string DesignationKey(std::string_view folded)
{
    std::string key;
    std::size_t word = 0;
    while (word < folded.size() && IsLower(folded[word])) ++word;
    const int letter = word > 0 ? GreekIndex(folded.substr(0, word)) : -1;
    const char next = word < folded.size() ? folded[word] : ' ';
    if (letter >= 0 && (next == ' ' || next == '.' || IsDigit(next)))
        key = GreekKey(letter, folded.substr(word));
    else
        key = FlamsteedKey(Compact(folded));
    if (key.size() < 3 || ConstellationAbbreviation(std::string_view(key).substr(key.size() - 3))
                              .empty())
        return {};
    return key;
}

}  // namespace

std::string NameKey(std::string_view name)
{
    if (name.size() > MaxNameLength) return {};
    if (std::string key = CatalogueNumberKey(name); !key.empty()) return key;
    const std::string folded = Fold(name);
    if (folded.empty()) return {};

    // A component's letter after a designation ("61 Cyg B", "alpha Centauri A"): the
    // designation's key and the letter, so that the genitive and the abbreviation still meet.
    if (const std::size_t n = folded.size();
        n > 2 && folded[n - 2] == ' ' && folded[n - 1] >= 'a' && folded[n - 1] <= 'c')
        if (const std::string base = DesignationKey(std::string_view(folded).substr(0, n - 2));
            !base.empty())
            return base + folded[n - 1];

    // A leading word of letters that names a Greek letter, followed by a blank, a digit, a
    // point or the end: a Bayer designation.
    std::size_t word = 0;
    while (word < folded.size() && IsLower(folded[word])) ++word;
    if (word > 0) {
        const int letter = GreekIndex(std::string_view(folded).substr(0, word));
        const char next = word < folded.size() ? folded[word] : ' ';
        if (letter >= 0 && (next == ' ' || next == '.' || IsDigit(next)))
            return GreekKey(letter, std::string_view(folded).substr(word));
    }

    std::string key = Compact(folded);
    // A Greek letter written directly before its constellation ("etacar", "alf1cen").
    const bool mayBeDesignation = MayEndInConstellation(key);
    for (std::size_t length = 2; mayBeDesignation && length <= 7 && length < key.size();
         ++length) {
        const int letter = GreekIndex(std::string_view(key).substr(0, length));
        if (letter < 0) continue;
        std::size_t digits = length;
        while (digits < key.size() && IsDigit(key[digits])) ++digits;
        if (!ConstellationAbbreviation(std::string_view(key).substr(digits)).empty())
            return GreekKey(letter, std::string_view(key).substr(length));
    }
    if (mayBeDesignation)
        if (std::string flamsteed = FlamsteedKey(key); !flamsteed.empty()) return flamsteed;

    // Catalogue numbers: "messier31" is "m31"; leading zeros of the number dropped.
    if (key.rfind("messier", 0) == 0 && key.size() > 7 && IsDigit(key[7]))
        key = "m" + key.substr(7);
    for (std::string_view prefix : {"ngc", "ic", "hr", "hd", "m"}) {
        if (key.size() > prefix.size() && key.rfind(prefix, 0) == 0 &&
            IsDigit(key[prefix.size()])) {
            std::size_t end = prefix.size();
            while (end < key.size() && IsDigit(key[end])) ++end;
            key = std::string(prefix) +
                  StripZeros(std::string_view(key).substr(prefix.size(), end - prefix.size())) +
                  key.substr(end);
            break;
        }
    }
    return key;
}

std::string WithoutBayerDigit(std::string_view key)
{
    if (!MayEndInConstellation(key)) return {};
    for (std::string_view greek : GreekNames) {
        if (key.size() <= greek.size() || key.substr(0, greek.size()) != greek) continue;
        std::size_t digits = greek.size();
        while (digits < key.size() && IsDigit(key[digits])) ++digits;
        if (digits == greek.size()) continue;
        if (ConstellationAbbreviation(key.substr(digits)).empty()) continue;
        return std::string(greek) + std::string(key.substr(digits));
    }
    return {};
}

}  // namespace catalogue
