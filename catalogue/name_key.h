// The form in which object names are compared: case and blanks ignored, the Greek letter of a
// Bayer designation written out whatever way it was typed, a constellation's genitive turned
// into its abbreviation. So "eta Car", "η Car", "Eta Carinae" and "etaCar" share one key, and
// "alf1 Cen", "α¹ Cen" and "alpha1 Centauri" another.
#pragma once

#include <string>
#include <string_view>

namespace catalogue {

// The longest text a name may have, in bytes; a longer query is no name of the catalogue.
inline constexpr std::size_t MaxNameLength = 200;

// The comparison key of a name (UTF-8), empty for a text of blanks or one longer than
// MaxNameLength. The rules, in order:
// - ASCII letters lower case, blanks (space, tab, no-break space) dropped;
// - Greek letters (α, Α, ..., ω, final ς, ϑ, ϕ) written out ("alpha"), superscript digits
//   read as digits (α¹ -> alpha1);
// - a leading Greek letter name or its three-letter form (alf, alp, bet, ..., tet, the, ksi,
//   omi, ome) followed by a blank, a digit or the end, or followed directly by a constellation,
//   is written out; the digits after it lose their leading zeros (kap01 -> kappa1);
// - after a Greek letter or a number, a constellation's genitive or abbreviation becomes the
//   abbreviation (61 Cygni -> 61cyg, eta Carinae -> etacar);
// - a component's letter A, B or C after such a designation is kept ("61 Cygni B" -> 61cygb,
//   "alf Cen A" -> alphacena);
// - "Messier 31" is "m31"; the number after m, ngc, ic, hr and hd loses its leading zeros.
std::string NameKey(std::string_view name);

// The Bayer key without the digit of a multiple letter ("alpha1cen" -> "alphacen"), empty when
// `key` is no Bayer key with such a digit.
std::string WithoutBayerDigit(std::string_view key);

}  // namespace catalogue
