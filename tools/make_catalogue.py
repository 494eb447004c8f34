#!/usr/bin/python3
"""Writes data/orvel_catalogue.txt, the planner's offline catalogue of object names, from the
catalogue files of two Debian packages:

- siril-common: /usr/share/siril/catalogue/messier.txt, ngc.txt, ic.txt (Messier, NGC and IC
  objects with J2000 positions, the Messier objects' common names and NGC/IC aliases) and
  stars.txt (bright stars with their proper names);
- xplanet: /usr/share/xplanet/stars/BSC (the Bright Star Catalogue, 5th revised edition: J2000
  position, HR and HD numbers, Bayer and Flamsteed designations).

Install both packages and run, from the repository's top folder:

    apt-get install siril-common xplanet
    python3 tools/make_catalogue.py > data/orvel_catalogue.txt

--root PREFIX reads the package files under PREFIX instead of / (for packages unpacked with
`dpkg-deb -x` elsewhere). Standard library only.

The output, one object a line, fields separated by "|":

    catalogue|designations|ra_hours|dec_degrees|names

catalogue is M, NGC, IC or HR (a star of the Bright Star Catalogue). designations and names are
lists separated by ";"; the first designation is the object's own (M 42, NGC 3372, HR 2491), the
others its aliases (NGC 1976; HD 48915, alf CMa, 9 CMa). Positions are J2000, right ascension in
hours and declination in degrees; proper motion is left out. The lines come in the order that
settles an ambiguous name: Messier, then NGC, then IC, then the stars from the brightest.

A few well-known names that the packages do not carry (southern deep-sky objects, IAU names of
bright stars) are added from the table below; each names an object by its designation.
"""

import argparse
import math
import re
import sys

GREEK = {
    # Bright Star Catalogue's and siril's three-letter forms -> the form written out
    "Alp": "alf", "alf": "alf", "Bet": "bet", "bet": "bet", "Gam": "gam", "gam": "gam",
    "Del": "del", "del": "del", "Eps": "eps", "eps": "eps", "Zet": "zet", "zet": "zet",
    "Eta": "eta", "eta": "eta", "The": "tet", "tet": "tet", "Iot": "iot", "iot": "iot",
    "Kap": "kap", "kap": "kap", "Lam": "lam", "lam": "lam", "Mu": "mu", "mu.": "mu",
    "mu": "mu", "Nu": "nu", "nu.": "nu", "nu": "nu", "Xi": "ksi", "ksi": "ksi",
    "Omi": "omi", "omi": "omi", "Pi": "pi", "pi.": "pi", "pi": "pi", "Rho": "rho",
    "rho": "rho", "Sig": "sig", "sig": "sig", "Tau": "tau", "tau": "tau", "Ups": "ups",
    "ups": "ups", "Phi": "phi", "phi": "phi", "Chi": "chi", "chi": "chi", "Psi": "psi",
    "psi": "psi", "Ome": "ome", "ome": "ome",
}

# Common names the packages lack, by designation: the deep-sky objects of the southern sky
# that staff at La Silla name most often, and IAU names of bright stars.
EXTRA_NAMES = [
    ("NGC 104", "47 Tucanae"), ("NGC 104", "47 Tuc"),
    ("NGC 5139", "Omega Centauri"), ("NGC 5139", "ome Cen"),
    ("NGC 2070", "Tarantula Nebula"), ("NGC 3372", "Carina Nebula"),
    ("NGC 3372", "Eta Carinae Nebula"), ("NGC 4755", "Jewel Box"),
    ("NGC 4755", "kap Cru Cluster"), ("IC 2602", "Southern Pleiades"),
    ("IC 2944", "Running Chicken Nebula"), ("NGC 253", "Sculptor Galaxy"),
    ("NGC 5128", "Centaurus A"), ("NGC 3532", "Wishing Well Cluster"),
    ("NGC 7293", "Helix Nebula"), ("NGC 6543", "Cat's Eye Nebula"),
    ("NGC 3132", "Eight-Burst Nebula"), ("NGC 3242", "Ghost of Jupiter"),
    ("NGC 6752", "Great Peacock Globular"), ("NGC 3766", "Pearl Cluster"),
    ("NGC 3293", "Gem Cluster"), ("NGC 6302", "Butterfly Nebula"),
    ("NGC 6334", "Cat's Paw Nebula"), ("NGC 6357", "War and Peace Nebula"),
    ("NGC 1316", "Fornax A"), ("NGC 2024", "Flame Nebula"), ("IC 434", "Horsehead Nebula"),
    ("NGC 7000", "North America Nebula"), ("NGC 2237", "Rosette Nebula"),
    ("NGC 2264", "Christmas Tree Cluster"), ("NGC 6960", "Western Veil Nebula"),
    ("NGC 869", "h Persei"), ("NGC 884", "chi Persei"), ("NGC 7009", "Saturn Nebula"),
    ("IC 418", "Spirograph Nebula"), ("NGC 2359", "Thor's Helmet"),
    ("IC 5070", "Pelican Nebula"), ("NGC 1300", "Barred Spiral in Eridanus"),
    ("NGC 2467", "Skull and Crossbones Nebula"), ("NGC 6397", "NGC 6397 Globular"),
    ("HR 5459", "Rigil Kentaurus"), ("HR 5460", "Toliman"), ("HR 5267", "Hadar"),
    ("HR 4853", "Mimosa"), ("HR 6217", "Atria"), ("HR 5288", "Menkent"),
    ("HR 3748", "Alphard"), ("HR 2693", "Wezen"), ("HR 2618", "Adhara"),
    ("HR 897", "Acamar"), ("HR 1457", "Aldebaran"), ("HR 1791", "Elnath"),
    ("HR 1017", "Mirfak"), ("HR 6705", "Eltanin"), ("HR 8781", "Markab"),
    ("HR 8775", "Scheat"), ("HR 8308", "Enif"), ("HR 8162", "Alderamin"),
    ("HR 5563", "Kochab"), ("HR 4554", "Phecda"), ("HR 4660", "Megrez"),
    ("HR 4662", "Gienah"), ("HR 4757", "Algorab"), ("HR 5531", "Zubenelgenubi"),
    ("HR 5685", "Zubeneschamali"), ("HR 5854", "Unukalhai"), ("HR 6378", "Sabik"),
    ("HR 4932", "Vindemiatrix"), ("HR 4825", "Porrima"), ("HR 3485", "Alsephina"),
    ("HR 3699", "Aspidiske"), ("HR 8636", "Tiaki"), ("HR 7194", "Ascella"),
    ("HR 6859", "Kaus Media"), ("HR 6913", "Kaus Borealis"), ("HR 6241", "Larawag"),
    ("HR 5953", "Dschubba"), ("HR 5984", "Acrab"), ("HR 6508", "Lesath"),
    ("HR 5944", "Fang"), ("HR 6165", "Paikauhale"), ("HR 6580", "Girtab"),
    ("HR 6746", "Alnasl"), ("HR 7790", "Peacock"), ("HR 8425", "Alnair"),
    ("HR 3307", "Avior"), ("HR 3634", "Suhail"), ("HR 3685", "Miaplacidus"),
    ("HR 4763", "Gacrux"), ("HR 4730", "Acrux"), ("HR 99", "Ankaa"),
    ("HR 188", "Diphda"), ("HR 617", "Hamal"), ("HR 15", "Alpheratz"),
    ("HR 337", "Mirach"), ("HR 603", "Almach"), ("HR 168", "Schedar"), ("HR 21", "Caph"),
    ("HR 424", "Polaris"), ("HR 936", "Algol"), ("HR 3982", "Regulus"),
    ("HR 4534", "Denebola"), ("HR 5056", "Spica"), ("HR 5340", "Arcturus"),
    ("HR 6134", "Antares"), ("HR 7001", "Vega"), ("HR 7557", "Altair"),
    ("HR 7924", "Deneb"), ("HR 8728", "Fomalhaut"), ("HR 1708", "Capella"),
    ("HR 2491", "Sirius"), ("HR 2326", "Canopus"), ("HR 472", "Achernar"),
    ("HR 2061", "Betelgeuse"), ("HR 1713", "Rigel"), ("HR 1790", "Bellatrix"),
    ("HR 1903", "Alnilam"), ("HR 1948", "Alnitak"), ("HR 1852", "Mintaka"),
    ("HR 2004", "Saiph"), ("HR 2943", "Procyon"), ("HR 2990", "Pollux"),
    ("HR 2891", "Castor"), ("HR 3165", "Naos"), ("HR 6527", "Shaula"),
    ("HR 7121", "Nunki"), ("HR 6879", "Kaus Australis"), ("HR 6553", "Sargas"),
]

BSC_LINE = re.compile(
    r'^\s*(-?\d+\.\d+)\s+(\d+\.\d+)\s+(-?\d+\.\d+)\s+"(.{10})"\s+(\d+)\s+(\d+)\s+(\d+)\s*$')


def number_text(value, digits):
    text = f"{value:.{digits}f}"
    return "0" if float(text) == 0 and text.startswith("-") else text


def read_lines(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read().splitlines()


def deep_sky_code(code):
    """'NGC1976' -> 'NGC 1976', 'IC2602' -> 'IC 2602', 'M42' -> 'M 42'; None otherwise."""
    m = re.fullmatch(r"(M|NGC|IC)\s*(\d+[A-Za-z0-9_]*)", code.strip())
    return f"{m.group(1)} {m.group(2)}" if m else None


def read_deep_sky(path, catalogue):
    objects = []
    for line in read_lines(path)[1:]:
        fields = line.split(";")
        if len(fields) < 4 or not fields[0].strip():
            continue
        designation = deep_sky_code(fields[0])
        if designation is None:
            continue
        try:
            ra = float(fields[1])
            dec = float(fields[3]) * (-1 if fields[2].strip() == "-" else 1)
        except ValueError:
            continue
        names = []
        if len(fields) > 6 and fields[6].strip() not in ("", "-"):
            names.append(fields[6].strip())
        aliases = []
        if len(fields) > 7:
            for alias in fields[7].split("/"):
                alias_designation = deep_sky_code(alias.replace(" ", ""))
                if alias_designation and alias_designation != designation:
                    aliases.append(alias_designation)
        objects.append({"catalogue": catalogue, "designations": [designation] + aliases,
                        "ra": ra, "dec": dec, "names": names, "mag": None})
    return objects


def read_bsc(path):
    stars = []
    for line in read_lines(path):
        if line.startswith("#") or not line.strip():
            continue
        m = BSC_LINE.match(line)
        if not m:
            continue
        dec, ra, mag, name, hr, hd = (float(m.group(1)), float(m.group(2)), float(m.group(3)),
                                      m.group(4), int(m.group(5)), int(m.group(6)))
        designations = [f"HR {hr}"]
        if hd:
            designations.append(f"HD {hd}")
        flamsteed, bayer, index, constellation = (name[0:3].strip(), name[3:6].strip(),
                                                  name[6].strip(), name[7:10].strip())
        if bayer and constellation:
            designations.append(f"{GREEK.get(bayer, bayer.lower())}{index} {constellation}")
        if flamsteed and constellation:
            designations.append(f"{flamsteed} {constellation}")
        stars.append({"catalogue": "HR", "designations": designations, "ra": ra, "dec": dec,
                      "names": [], "mag": mag})
    return stars


def separation_arcsec(ra1, dec1, ra2, dec2):
    a1, d1, a2, d2 = map(math.radians, (ra1 * 15, dec1, ra2 * 15, dec2))
    c = math.sin(d1) * math.sin(d2) + math.cos(d1) * math.cos(d2) * math.cos(a1 - a2)
    return math.degrees(math.acos(max(-1.0, min(1.0, c)))) * 3600


def add_star_names(stars, path):
    """Gives each named star of siril's list to the nearest Bright Star Catalogue star within
    a minute of arc; returns the named stars that found none."""
    cells = {}
    for star in stars:
        cells.setdefault((int(star["dec"])), []).append(star)
    bayer = {}
    for star in stars:
        for designation in star["designations"][2:]:
            bayer.setdefault(designation, star)
    unmatched = []
    for line in read_lines(path):
        fields = line.split(";")
        if len(fields) < 7 or fields[6].strip() in ("", "-"):
            continue
        try:
            ra = float(fields[1])
            dec = float(fields[3]) * (-1 if fields[2].strip() == "-" else 1)
        except ValueError:
            continue
        best, best_sep = None, 60.0
        for cell in (int(dec) - 1, int(dec), int(dec) + 1):
            for star in cells.get(cell, []):
                sep = separation_arcsec(ra, dec, star["ra"], star["dec"])
                if sep < best_sep:
                    best, best_sep = star, sep
        name = fields[6].strip()
        if best is None:
            # A few of siril's lines lost the declination's sign or value: the designation
            # then decides, when the right ascension agrees.
            m = re.fullmatch(r"([a-z]+\.?)0*(\d*)\s+([A-Za-z]{3})", fields[0].strip())
            if m and m.group(1) in GREEK:
                star = bayer.get(f"{GREEK[m.group(1)]}{m.group(2)} {m.group(3)}")
                if star is not None and abs(star["ra"] - ra) < 0.001:
                    best = star
        if best is None:
            unmatched.append(name)
        elif name not in best["names"]:
            best["names"].append(name)
    return unmatched


def clean(text):
    # The output's separators never occur inside a field.
    return " ".join(text.replace("|", " ").replace(";", " ").split())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default="/", help="folder the package files are under")
    args = parser.parse_args()
    root = args.root.rstrip("/")
    siril = root + "/usr/share/siril/catalogue/"

    objects = (read_deep_sky(siril + "messier.txt", "M") + read_deep_sky(siril + "ngc.txt", "NGC")
               + read_deep_sky(siril + "ic.txt", "IC"))
    stars = read_bsc(root + "/usr/share/xplanet/stars/BSC")
    # The brightest first, so that a name or designation that two stars share goes to it.
    stars.sort(key=lambda s: s["mag"])
    unmatched = add_star_names(stars, siril + "stars.txt")
    objects += stars

    by_designation = {}
    for obj in objects:
        by_designation.setdefault(obj["designations"][0], obj)
    for designation, name in EXTRA_NAMES:
        obj = by_designation.get(designation)
        if obj is None:
            sys.exit(f"make_catalogue.py: {designation} ({name}) is not in the package files")
        if name.lower() not in (n.lower() for n in obj["names"]):
            obj["names"].append(name)

    out = sys.stdout
    out.write("# ORVEL name catalogue: written by tools/make_catalogue.py from the Debian packages\n"
              "# siril-common (Messier, NGC, IC, star names) and xplanet (Bright Star Catalogue).\n"
              "# catalogue|designations|ra_hours|dec_degrees|names (J2000, no proper motion)\n")
    for obj in objects:
        designations = ";".join(clean(d) for d in obj["designations"])
        names = ";".join(clean(n) for n in obj["names"])
        out.write(f"{obj['catalogue']}|{designations}|{number_text(obj['ra'], 6)}|"
                  f"{number_text(obj['dec'], 5)}|{names}\n")
    if unmatched:
        print(f"make_catalogue.py: {len(unmatched)} named stars of siril's list have no "
              f"Bright Star Catalogue star within 1': {', '.join(unmatched)}", file=sys.stderr)


if __name__ == "__main__":
    main()
