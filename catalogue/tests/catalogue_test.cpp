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

// Positions known independently of both packages, J2000 (SIMBAD), within what the source's
// rounding and a deep-sky object's chosen centre allow.
TEST(Catalogue, PositionsAgreeWithIndependentValues)
{
    const struct {
        const char* Query;
        double RaHours, DecDegrees;  // J2000
        double ToleranceArcsec;
    } cases[] = {
        {"Sirius", 6 + 45 / 60.0 + 8.917 / 3600, -(16 + 42 / 60.0 + 58.02 / 3600), 10},
        {"Canopus", 6 + 23 / 60.0 + 57.110 / 3600, -(52 + 41 / 60.0 + 44.38 / 3600), 10},
        {"M 42", 5 + 35 / 60.0 + 17.3 / 3600, -(5 + 23 / 60.0 + 28.0 / 3600), 60},
        {"NGC 104", 0 + 24 / 60.0 + 5.67 / 3600, -(72 + 4 / 60.0 + 52.6 / 3600), 60},
        {"ω Cen", 13 + 26 / 60.0 + 47.28 / 3600, -(47 + 28 / 60.0 + 46.1 / 3600), 60},
    };
    for (const auto& c : cases) {
        const std::optional<Resolution> found = Shipped().Resolve(c.Query);
        ASSERT_TRUE(found) << c.Query;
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
        const char* Aliases;
    } cases[] = {
        {"NGC 1976", "M 42", "M 42 = NGC 1976"},     // M 42 and NGC 1976's own line
        {"NGC 5236", "M 83", "M 83 = NGC 5236"},
        {"Marfak", "HR 343", "HR 343 = HD 6961 = tet Cas = 33 Cas"},  // θ Cas, not μ Cas
        {"Acrux", "HR 4730", "HR 4730 = HD 108248 = alf1 Cru"},
        {"61 Cyg", "HR 8085", "HR 8085 = HD 201091 = 61 Cyg"},        // A, not B
    };
    for (const auto& c : cases) {
        const std::optional<Resolution> found = Shipped().Resolve(c.Query);
        ASSERT_TRUE(found) << c.Query;
        EXPECT_EQ(found->Designation, c.Designation) << c.Query;
        EXPECT_EQ(found->Aliases, c.Aliases) << c.Query;
    }
    EXPECT_EQ(Shipped().Resolve("NGC 1976")->Catalogue, "M");
    EXPECT_EQ(Shipped().Resolve("Sirius")->Matched, "Sirius");
    EXPECT_EQ(Shipped().Resolve("ngc3372")->Matched, "NGC 3372");
}

TEST(Catalogue, UnknownNamesResolveToNothing)
{
    for (const std::string& query : std::vector<std::string>{
             "", "   ", "Vulcan", "M 111", "M 0", "NGC 99999", "HR 0", "alpha Xyz", "eta",
          "Car", "Sirius B", "\xff\xfe", std::string(300, 'M'), "M\0 42"s})
        EXPECT_FALSE(Shipped().Resolve(query)) << query;
}

TEST(Catalogue, CompletesPrefixesUpToTheLimit)
{
    // M 4 and M 40 to M 49, in the order of their keys.
    const std::vector<std::string> m4 = Shipped().Complete("m 4");
    ASSERT_EQ(m4.size(), 11u);
    EXPECT_EQ(m4[0], "M 4");
    EXPECT_EQ(m4[1], "M 40");
    const std::vector<std::string> ngc1 = Shipped().Complete("NGC 1");
    ASSERT_EQ(ngc1.size(), MaxCompletions);
    for (const std::string& text : ngc1) EXPECT_EQ(text.rfind("NGC 1", 0), 0u) << text;

    const std::vector<std::string> sir = Shipped().Complete("sir");
    EXPECT_NE(std::find(sir.begin(), sir.end(), "Sirius"), sir.end());
    const std::vector<std::string> ngc = Shipped().Complete("NGC33 7");  // blanks ignored
    EXPECT_NE(std::find(ngc.begin(), ngc.end(), "NGC 3372"), ngc.end());
    const std::vector<std::string> eta = Shipped().Complete("η Ca");
    EXPECT_NE(std::find(eta.begin(), eta.end(), "eta Car"), eta.end());
    // A name two stars hold is offered once; a key of its own (alf Cen) is never offered.
    const std::vector<std::string> acrux = Shipped().Complete("acrux");
    EXPECT_EQ(acrux, std::vector<std::string>{"Acrux"});
    EXPECT_EQ(Shipped().Complete("alf Cen"), std::vector<std::string>{"Alpha Centauri"});

    EXPECT_TRUE(Shipped().Complete("zzzz").empty());
    EXPECT_TRUE(Shipped().Complete("").empty());
    EXPECT_EQ(Shipped().Complete("n", 3).size(), 3u);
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
    EXPECT_EQ(small->Resolve("crab nebula")->Aliases, "M 1 = NGC 1952");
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
