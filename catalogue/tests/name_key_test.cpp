#include "catalogue/name_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace catalogue {
namespace {

// Every spelling in a group shares one key; the groups' keys differ.
TEST(NameKey, SpellingsOfOneNameShareAKey)
{
    const std::vector<std::vector<std::string>> groups = {
        {"M42", "M 42", "m 42", " M  42 ", "Messier 42", "M042"},
        {"NGC3372", "NGC 3372", "ngc 3372", "NGC 03372"},
        {"eta Car", "Eta Car", "η Car", "Η Car", "eta Carinae", "etaCar", "ETA CARINAE"},
        {"alpha1 Cen", "alf1 Cen", "alp1 Cen", "α¹ Cen", "α1 Cen", "alpha 1 Centauri",
         "alf01 Cen", "alpha1cen"},
        {"alpha Cen", "alf Cen", "α Cen", "Alpha Centauri", "alfCen"},
        {"theta Car", "tet Car", "the Car", "θ Car", "ϑ Car"},
        {"xi Pup", "ksi Pup", "ξ Pup"},
        {"pi Sco", "pi. Sco", "π Sco", "pi Scorpii"},
        {"sigma Oct", "sig Oct", "σ Oct", "ς Oct"},
        {"61 Cyg", "61 Cygni", "61Cyg", "061 cyg"},
        {"9 CMa", "9 Canis Majoris"},
        {"Kaus Australis", "kaus australis", "KausAustralis", "Kaus\u00a0Australis"},
        {"HD 48915", "hd48915"},
        // A component's letter after a designation.
        {"61 Cyg B", "61 Cygni B", "61 cyg b", " 61  Cyg  B "},
        {"alf Cen A", "alpha Centauri A", "α Cen A", "ALPHA CEN A"},
        {"61 Cyg A"}, {"alf Cen B"},
    };
    std::vector<std::string> keys;
    for (const auto& group : groups) {
        const std::string key = NameKey(group.front());
        EXPECT_FALSE(key.empty()) << group.front();
        for (const std::string& name : group)
            EXPECT_EQ(NameKey(name), key) << "\"" << name << "\" vs \"" << group.front() << "\"";
        for (const std::string& other : keys) EXPECT_NE(key, other) << group.front();
        keys.push_back(key);
    }
}

// Names that only look like a Greek letter or a catalogue number keep their own key: a
// completion of "Alph" must still reach Alphard, "M 4" is not "M 40".
TEST(NameKey, LookAlikesStayApart)
{
    EXPECT_EQ(NameKey("Alphard").rfind(NameKey("Alph"), 0), 0u);
    EXPECT_EQ(NameKey("Betelgeuse"), "betelgeuse");
    EXPECT_NE(NameKey("M 4"), NameKey("M 40"));
    EXPECT_NE(NameKey("IC 10"), NameKey("NGC 10"));
    EXPECT_NE(NameKey("eta Car"), NameKey("beta Car"));
    EXPECT_NE(NameKey("mu Cen"), NameKey("nu Cen"));
    // A letter after a proper name is part of the name ("Centaurus A" is no component).
    EXPECT_EQ(NameKey("Centaurus A"), "centaurusa");
    EXPECT_EQ(NameKey("Sirius B"), "siriusb");
}

TEST(NameKey, BlankOverlongAndBrokenTextGiveNoKeyOrNoCrash)
{
    EXPECT_EQ(NameKey(""), "");
    EXPECT_EQ(NameKey(" \t "), "");
    EXPECT_EQ(NameKey(std::string(MaxNameLength + 1, 'a')), "");
    // A cut UTF-8 sequence and stray continuation bytes are kept as bytes.
    EXPECT_FALSE(NameKey("\xce").empty());
    EXPECT_FALSE(NameKey("\x80\xbf M").empty());
}

TEST(NameKey, BayerDigitDropsOnlyFromABayerKey)
{
    EXPECT_EQ(WithoutBayerDigit(NameKey("alf1 Cen")), NameKey("alpha Cen"));
    EXPECT_EQ(WithoutBayerDigit(NameKey("alf Cen")), "");
    EXPECT_EQ(WithoutBayerDigit(NameKey("61 Cyg")), "");
    EXPECT_EQ(WithoutBayerDigit(NameKey("NGC 104")), "");
}

}  // namespace
}  // namespace catalogue
