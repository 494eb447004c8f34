#include "catalogue/catalogue.h"
#include "catalogue/catalogue_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

namespace catalogue {
namespace {

using namespace std::string_literals;

const std::string ShippedFile = std::string(ORVEL_DATA_DIR) + "/" + CatalogueFileName;

const Catalogue& Shipped()
{
    static const Catalogue catalogue = [] {
        std::string error;
        std::optional<Catalogue> read = Catalogue::Read(ShippedFile, error);
        if (!read) throw std::runtime_error(error);
        return std::move(*read);
    }();
    return catalogue;
}

// The position the generated file gives an object's own designation, read here line by line
// without the catalogue's code.
struct FilePosition {
    double RaHours = -1, DecDegrees = 0;
};
FilePosition PositionInFile(const std::string& designation)
{
    std::ifstream in(ShippedFile);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '|');) fields.push_back(field);
        if (fields.size() < 4 || line[0] == '#') continue;
        if (fields[1].substr(0, fields[1].find(';')) == designation)
            return {std::stod(fields[2]), std::stod(fields[3])};
    }
    return {};
}

// Every accepted form of a name, with the object it must give.
TEST(Catalogue, ResolvesEveryFormToTheFilesObject)
{
    const struct {
        const char* Query;
        const char* Designation;
    } cases[] = {
        {"M42", "M 42"}, {"m 42", "M 42"}, {"Messier 42", "M 42"}, {"M 40", "M 40"},
        {"M45", "M 45"}, {"Orion Nebula", "M 42"},
        {"NGC3372", "NGC 3372"}, {"NGC 3372", "NGC 3372"}, {"ngc 104", "NGC 104"},
        {"IC 2944", "IC 2944"}, {"ic2944", "IC 2944"},
        {"HR 2491", "HR 2491"}, {"HD 48915", "HR 2491"}, {"hd48915", "HR 2491"},
        {"eta Car", "HR 4210"}, {"η Car", "HR 4210"}, {"eta Carinae", "HR 4210"},
        {"ETA CAR", "HR 4210"},
        {"alpha1 Cen", "HR 5459"}, {"alf1 Cen", "HR 5459"}, {"α¹ Cen", "HR 5459"},
        {"alpha2 Cen", "HR 5460"}, {"alf2 Centauri", "HR 5460"},
        {"alf Cen", "HR 5459"}, {"alpha Centauri", "HR 5459"},
        {"kap01 Scl", "HR 24"}, {"theta Cas", "HR 343"}, {"tet Cas", "HR 343"},
        {"61 Cyg", "HR 8085"}, {"61 Cygni", "HR 8085"}, {"9 CMa", "HR 2491"},
        {"Sirius", "HR 2491"}, {"CANOPUS", "HR 2326"}, {"achernar", "HR 472"},
        {"Rigil Kentaurus", "HR 5459"}, {"Kaus Australis", "HR 6879"},
        {"Omega Centauri", "NGC 5139"}, {"ω Cen", "NGC 5139"}, {"ome Cen", "NGC 5139"},
        {"Tarantula Nebula", "NGC 2070"}, {"47 Tuc", "NGC 104"},
        {"Southern Pinwheel galaxy", "M 83"},
    };
    for (const auto& c : cases) {
        const std::optional<Resolution> found = Shipped().Resolve(c.Query);
        ASSERT_TRUE(found) << c.Query;
        EXPECT_EQ(found->Designation, c.Designation) << c.Query;
        const FilePosition file = PositionInFile(c.Designation);
        EXPECT_EQ(found->RaHours, file.RaHours) << c.Query;
        EXPECT_EQ(found->DecDegrees, file.DecDegrees) << c.Query;
        EXPECT_EQ(found->Ra, RaText(file.RaHours)) << c.Query;
        EXPECT_EQ(found->Dec, DecText(file.DecDegrees)) << c.Query;
        EXPECT_EQ(found->Query, c.Query);
    }
}

double Hours(int h, int m, double s) { return h + m / 60.0 + s / 3600; }
double Degrees(int sign, int d, int m, double s) { return sign * (d + m / 60.0 + s / 3600); }

// Positions known independently of both packages, J2000 (SIMBAD), within what the source's
// rounding and a deep-sky object's chosen centre allow. The named stars are the ones the IAU's
// list of names showed wrong or missing: a name must reach its own star (Suhail is lambda Vel,
// not gamma2 Vel 11 degrees away; Gienah gamma Crv, not eps Cyg); the two close pairs must
// have each star at its own place, not one point for both.
TEST(Catalogue, PositionsAgreeWithIndependentValues)
{
    const struct {
        const char* Query;
        const char* Designation;
        double RaHours, DecDegrees;  // J2000
        double ToleranceArcsec;
    } cases[] = {
        {"Sirius", "HR 2491", Hours(6, 45, 8.917), Degrees(-1, 16, 42, 58.02), 10},
        {"Canopus", "HR 2326", Hours(6, 23, 57.110), Degrees(-1, 52, 41, 44.38), 10},
        {"M 42", "M 42", Hours(5, 35, 17.3), Degrees(-1, 5, 23, 28.0), 60},
        {"NGC 104", "NGC 104", Hours(0, 24, 5.67), Degrees(-1, 72, 4, 52.6), 60},
        {"ω Cen", "NGC 5139", Hours(13, 26, 47.28), Degrees(-1, 47, 28, 46.1), 60},
        {"Suhail", "HR 3634", Hours(9, 7, 59.76), Degrees(-1, 43, 25, 57.3), 60},
        {"Gienah", "HR 4662", Hours(12, 15, 48.37), Degrees(-1, 17, 32, 30.9), 60},
        {"Proxima", "HIP 70890", Hours(14, 29, 42.95), Degrees(-1, 62, 40, 46.1), 60},
        {"Proxima Centauri", "HIP 70890", Hours(14, 29, 42.95), Degrees(-1, 62, 40, 46.1), 60},
        {"Proksima Kentavra", "HIP 70890", Hours(14, 29, 42.95), Degrees(-1, 62, 40, 46.1), 60},
        {"alf Cen C", "HIP 70890", Hours(14, 29, 42.95), Degrees(-1, 62, 40, 46.1), 60},
        {"Agena", "HR 5267", Hours(14, 3, 49.40), Degrees(-1, 60, 22, 22.9), 60},
        {"Alphecca", "HR 5793", Hours(15, 34, 41.27), Degrees(1, 26, 42, 52.9), 60},
        {"Sirrah", "HR 15", Hours(0, 8, 23.26), Degrees(1, 29, 5, 25.6), 60},
        {"Aljanah", "HR 7949", Hours(20, 46, 12.68), Degrees(1, 33, 58, 12.9), 60},
        {"Regor", "HR 3207", Hours(8, 9, 31.95), Degrees(-1, 47, 20, 11.7), 60},
        {"61 Cyg A", "HR 8085", Hours(21, 6, 53.94), Degrees(1, 38, 44, 57.9), 2},
        {"61 Cygni B", "HR 8086", Hours(21, 6, 55.26), Degrees(1, 38, 44, 31.4), 2},
        {"alf1 Cen", "HR 5459", Hours(14, 39, 36.49), Degrees(-1, 60, 50, 2.4), 2},
        {"alf2 Cen", "HR 5460", Hours(14, 39, 35.06), Degrees(-1, 60, 50, 15.1), 2},
        {"alpha Centauri B", "HR 5460", Hours(14, 39, 35.06), Degrees(-1, 60, 50, 15.1), 2},
    };
    for (const auto& c : cases) {
        const std::optional<Resolution> found = Shipped().Resolve(c.Query);
        ASSERT_TRUE(found) << c.Query;
        EXPECT_EQ(found->Designation, c.Designation) << c.Query;
        const double d2r = M_PI / 180;
        const double cosSeparation =
            std::sin(found->DecDegrees * d2r) * std::sin(c.DecDegrees * d2r) +
            std::cos(found->DecDegrees * d2r) * std::cos(c.DecDegrees * d2r) *
                std::cos((found->RaHours - c.RaHours) * 15 * d2r);
        const double arcsec = std::acos(std::min(1.0, cosSeparation)) / d2r * 3600;
        EXPECT_LT(arcsec, c.ToleranceArcsec)
            << c.Query << ": got " << found->Ra << ", " << found->Dec << ", off by " << arcsec
            << "\"";
    }
}

// A name two objects hold goes to Messier before NGC/IC before stars, and among stars to the
// brighter; the resolution names the object it chose.
TEST(Catalogue, AmbiguousNamesFollowTheCatalogueOrder)
{
    const struct {
        const char* Query;
        const char* Designation;
        std::string Aliases;
    } cases[] = {
        {"NGC 1976", "M 42", "Orion Nebula = M 42 = NGC 1976"},  // M 42, not NGC 1976's line
        {"NGC 5236", "M 83", "Southern Pinwheel Galaxy = M 83 = NGC 5236"},
        {"Marfak", "HR 343", "Marfak = tet Cas = 33 Cas = HR 343 = HD 6961"},  // θ Cas, not μ Cas
        {"Acrux", "HR 4730", "Acrux = alf1 Cru = HR 4730 = HD 108248"},
        {"61 Cyg", "HR 8085", "61 Cyg = 61 Cyg A = HR 8085 = HD 201091"},  // A, not B
        // The IAU name first, whatever name was typed; a siril name the IAU gives to another
        // star is gone from the one siril gave it to.
        {"Canopus", "HR 2326", "Canopus = alf Car = HR 2326 = HD 45348"},
        {"Agena", "HR 5267", "Hadar = bet Cen = HR 5267 = HD 122451"},
        {"Alpha Centauri", "HR 5459", "Rigil Kentaurus = alf1 Cen = alf Cen A = HR 5459 = HD 128620"},
        {"gam2 Vel", "HR 3207", "Regor = gam2 Vel = HR 3207 = HD 68273"},
        {"eps Cyg", "HR 7949", "Aljanah = eps Cyg = 53 Cyg = HR 7949 = HD 197989"},
        {"M 2", "M 2", "M 2 = NGC 7089"},
    };
    for (const auto& c : cases) {
        const std::optional<Resolution> found = Shipped().Resolve(c.Query);
        ASSERT_TRUE(found) << c.Query;
        EXPECT_EQ(found->Designation, c.Designation) << c.Query;
        EXPECT_EQ(found->Aliases, c.Aliases) << c.Query;
        EXPECT_EQ(found->Name, c.Aliases.substr(0, c.Aliases.find(" = "))) << c.Query;
    }
    EXPECT_EQ(Shipped().Resolve("NGC 1976")->Catalogue, "M");
    EXPECT_EQ(Shipped().Resolve("Proxima")->Catalogue, "HIP");
    EXPECT_EQ(Shipped().Resolve("Sirius")->Matched, "Sirius");
    EXPECT_EQ(Shipped().Resolve("ngc3372")->Matched, "NGC 3372");
}

TEST(Catalogue, UnknownNamesResolveToNothing)
{
    for (const std::string& query : std::vector<std::string>{
             "", "   ", "Vulcan", "M 111", "M 0", "NGC 99999", "HR 0", "alpha Xyz", "eta",
          "Car", "Sirius B", "61 Cyg D", "\xff\xfe", std::string(300, 'M'), "M\0 42"s})
        EXPECT_FALSE(Shipped().Resolve(query)) << query;
}

std::vector<std::string> Texts(const std::vector<Completion>& completions)
{
    std::vector<std::string> texts;
    for (const Completion& c : completions) texts.push_back(c.Text);
    return texts;
}

TEST(Catalogue, CompletesPrefixesUpToTheLimit)
{
    // M 4 and M 40 to M 49, in the order of their keys.
    const std::vector<std::string> m4 = Texts(Shipped().Complete("m 4"));
    ASSERT_EQ(m4.size(), 11u);
    EXPECT_EQ(m4[0], "M 4");
    EXPECT_EQ(m4[1], "M 40");
    const std::vector<std::string> ngc1 = Texts(Shipped().Complete("NGC 1"));
    ASSERT_EQ(ngc1.size(), MaxCompletions);
    for (const std::string& text : ngc1) EXPECT_EQ(text.rfind("NGC 1", 0), 0u) << text;

    const std::vector<std::string> sir = Texts(Shipped().Complete("sir"));
    EXPECT_NE(std::find(sir.begin(), sir.end(), "Sirius"), sir.end());
    const std::vector<std::string> ngc = Texts(Shipped().Complete("NGC33 7"));  // blanks ignored
    EXPECT_NE(std::find(ngc.begin(), ngc.end(), "NGC 3372"), ngc.end());
    const std::vector<std::string> eta = Texts(Shipped().Complete("η Ca"));
    EXPECT_NE(std::find(eta.begin(), eta.end(), "eta Car"), eta.end());
    // A name two stars hold is offered once; a key of its own (alf Cen) is never offered.
    EXPECT_EQ(Texts(Shipped().Complete("acrux")), std::vector<std::string>{"Acrux"});
    EXPECT_EQ(Texts(Shipped().Complete("alf Cen")),
              (std::vector<std::string>{"Alpha Centauri", "alf Cen A", "alf Cen B", "alf Cen C"}));

    EXPECT_TRUE(Shipped().Complete("zzzz").empty());
    EXPECT_TRUE(Shipped().Complete("").empty());
    EXPECT_EQ(Shipped().Complete("n", 3).size(), 3u);
}

// The list shows what a completion stands for, the proper name first after the text; the edit
// takes the text alone, and the text resolves to the object the label describes.
TEST(Catalogue, CompletionLabelsNameTheObject)
{
    const struct {
        const char* Prefix;
        const char* Text;
        const char* Label;
    } cases[] = {
        {"M 4", "M 42", "M 42 \u2014 Orion Nebula (NGC 1976)"},
        {"M 4", "M 4", "M 4 (NGC 6121)"},
        {"NGC 1976", "NGC 1976", "NGC 1976 \u2014 Orion Nebula (M 42)"},
        {"orion", "Orion Nebula", "Orion Nebula \u2014 M 42 (NGC 1976)"},
        {"Canop", "Canopus", "Canopus \u2014 alf Car (HR 2326)"},
        {"alf Car", "alf Car", "alf Car \u2014 Canopus (HR 2326)"},
        {"HR 2326", "HR 2326", "HR 2326 \u2014 Canopus (alf Car)"},
        {"HD 48915", "HD 48915", "HD 48915 \u2014 Sirius (alf CMa, 9 CMa, HR 2491)"},
        {"Agena", "Agena", "Agena \u2014 Hadar (bet Cen, HR 5267)"},
        {"Proxima", "Proxima", "Proxima \u2014 Proxima Centauri (alf Cen C, V645 Cen, HIP 70890)"},
        {"61 Cyg", "61 Cyg B", "61 Cyg B (61 Cyg, HR 8086)"},
        {"eta Car", "eta Car", "eta Car \u2014 Foramen (HR 4210)"},
    };
    for (const auto& c : cases) {
        const std::vector<Completion> offered = Shipped().Complete(c.Prefix);
        const auto found = std::find_if(offered.begin(), offered.end(),
                                        [&](const Completion& o) { return o.Text == c.Text; });
        ASSERT_NE(found, offered.end()) << c.Prefix << " / " << c.Text;
        EXPECT_EQ(found->Label, c.Label) << c.Prefix;
    }
    // Every offer of a few busy prefixes resolves, to the object whose name or designation the
    // label starts with.
    for (const char* prefix : {"M", "al", "Alpha", "gam", "61 Cyg", "Prox"})
        for (const Completion& offer : Shipped().Complete(prefix)) {
            const std::optional<Resolution> found = Shipped().Resolve(offer.Text);
            ASSERT_TRUE(found) << offer.Text;
            EXPECT_EQ(offer.Label.rfind(offer.Text, 0), 0u) << offer.Label;
        }
}

TEST(Catalogue, CoordinateTextsRoundToWholeSecondsAndCarry)
{
    const struct {
        double Value;
        const char* Ra;
        const char* Dec;
    } cases[] = {
        {10.752, "10 45 7", "10 45 7"},
        {23.99999, "0 0 0", "24 0 0"},   // 23:59:59.96 wraps for RA
        {0.0000001, "0 0 0", "0 0 0"},
        {-0.01, "23 59 24", "-0 0 36"},  // a small negative declination keeps its sign
        {-59.867778, "", "-59 52 4"},
    };
    for (const auto& c : cases) {
        if (*c.Ra) {
            EXPECT_EQ(RaText(c.Value), c.Ra) << c.Value;
        }
        EXPECT_EQ(DecText(c.Value), c.Dec) << c.Value;
    }
}

TEST(Catalogue, DamagedFilesAreRefusedWithTheLineAndTheFault)
{
    const struct {
        std::string Text;
        const char* Error;
    } cases[] = {
        {"M|M 1|5.5|22.0\n", "cat.txt:1: expected 5 fields"},
        {"# c\nX|X 1|5.5|22.0|\n", "cat.txt:2: unknown catalogue \"X\""},
        {"M||5.5|22.0|\n", "cat.txt:1: no designation"},
        {"M|M 1|24|22.0|\n", "cat.txt:1: right ascension \"24\""},
        {"M|M 1|nan|22.0|\n", "cat.txt:1: right ascension \"nan\""},
        {"M|M 1|5.5|-90.5|\n", "cat.txt:1: declination \"-90.5\""},
        {"M|M 1|5.5|1e999|\n", "cat.txt:1: declination"},
        {"M|M 1|5.5|22|\nM|M 2|5.5|2\0 2|\n"s, "cat.txt:2: a NUL byte"},
        {"", "cat.txt: the name catalogue holds no object"},
        {"# only a comment\n\n", "cat.txt: the name catalogue holds no object"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Catalogue::Parse(c.Text, "cat.txt", error)) << c.Text;
        EXPECT_EQ(error.rfind(c.Error, 0), 0u) << "got: " << error;
    }
    std::string error;
    EXPECT_FALSE(Catalogue::Parse("M|M 1|5.5|22|" + std::string(5000, 'x') + "\n", "c", error));
    EXPECT_EQ(error, "c:1: a line longer than 4096 bytes");

    // A small file that is whole reads, CRLF and all.
    const std::optional<Catalogue> small =
        Catalogue::Parse("# x\r\nM|M 1;NGC 1952|5.5|22.0|Crab Nebula\r\n", "c", error);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->Resolve("crab nebula")->Aliases, "Crab Nebula = M 1 = NGC 1952");
}

TEST(CatalogueSource, FindsTheFileBesideAnyFolderAndNamesThemWhenMissing)
{
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("orvel_catalogue_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);

    // --dir holds the restriction files only: the installed catalogue still serves.
    planning::RestrictionPlaces places;
    places.Dir = scratch;
    places.Installed = ORVEL_DATA_DIR;
    const std::vector<planning::RestrictionFolder> folders = CatalogueFolders(places);
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0].Role, "--dir");
    CatalogueSource found(folders);
    ASSERT_NE(found.Get(), nullptr) << found.Error();
    EXPECT_EQ(found.Resolve("M 42")->Designation, "M 42");

    CatalogueSource missing({{scratch, "--dir"}});
    EXPECT_EQ(missing.Get(), nullptr);
    EXPECT_FALSE(missing.Resolve("M 42"));
    EXPECT_EQ(missing.Error(), "orvel_catalogue.txt was found in none of these folders:\n  " +
                                   scratch.string() + " (--dir)");

    // A folder in the file's place is refused by the bounded reader, not read.
    std::filesystem::create_directories(scratch / CatalogueFileName);
    CatalogueSource folder({{scratch, "--dir"}});
    EXPECT_EQ(folder.Get(), nullptr);
    EXPECT_NE(folder.Error().find("cannot read the name catalogue"), std::string::npos);
    std::filesystem::remove_all(scratch);
}

}  // namespace
}  // namespace catalogue
