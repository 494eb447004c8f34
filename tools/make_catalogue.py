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

catalogue is M, NGC, IC, HR (a star of the Bright Star Catalogue) or HIP (a star outside it, by
its Hipparcos number: Proxima Centauri). designations and names are lists separated by ";"; the
first designation is the object's own (M 42, NGC 3372, HR 2491), the others its aliases
(NGC 1976; HD 48915, alf CMa, 9 CMa). A star's first name is its IAU name where it has one.
Positions are J2000, right ascension in hours and declination in degrees; proper motion is left
out. The lines come in the order that settles an ambiguous name: Messier, then NGC, then IC, then
the stars from the brightest.

The tables below add facts the packages lack or get wrong: the IAU's names of stars (they win
over any other use of the same name), other names of stars in common use, well-known names of
deep-sky objects, the positions of two close pairs the package file merges, and Proxima
Centauri, which the Bright Star Catalogue does not hold.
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
# that staff at La Silla name most often.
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
]

# The IAU's names of stars, as its Working Group on Star Names (WGSN) approved them (the IAU
# Catalog of Star Names, 2016-2022), for the stars the catalogue holds: the name, the star's HR
# number (its HD number where the Bright Star Catalogue gives the star no Bayer or Flamsteed
# designation) and the Bayer or Flamsteed designation the name belongs to. The designation is a
# check: the tool stops when the star of that number does not carry it. Where the IAU names one
# star of a pair (Mizar, Castor, Porrima, ...), the name goes to the brighter, the A component.
# Names of faint exoplanet hosts that the Bright Star Catalogue lacks are left out.
IAU_STAR_NAMES = [
    ("Acamar", "HR 897", "tet1 Eri"), ("Achernar", "HR 472", "alf Eri"),
    ("Achird", "HR 219", "eta Cas"), ("Acrab", "HR 5984", "bet1 Sco"),
    ("Acrux", "HR 4730", "alf1 Cru"), ("Acubens", "HR 3572", "alf Cnc"),
    ("Adhafera", "HR 4031", "zet Leo"), ("Adhara", "HR 2618", "eps CMa"),
    ("Adhil", "HR 390", "ksi And"), ("Ain", "HR 1409", "eps Tau"),
    ("Ainalrami", "HR 7116", "nu1 Sgr"), ("Al Kalb al Rai", "HR 8591", "rho2 Cep"),
    ("Al Minliar al Asad", "HR 3731", "kap Leo"), ("Aladfar", "HR 7298", "eta Lyr"),
    ("Albaldah", "HR 7264", "pi Sgr"), ("Albali", "HR 7950", "eps Aqr"),
    ("Albireo", "HR 7417", "bet1 Cyg"), ("Alchiba", "HR 4623", "alf Crv"),
    ("Alcor", "HR 5062", "80 UMa"), ("Alcyone", "HR 1165", "eta Tau"),
    ("Aldebaran", "HR 1457", "alf Tau"), ("Alderamin", "HR 8162", "alf Cep"),
    ("Aldhanab", "HR 8353", "gam Gru"), ("Aldhibah", "HR 6396", "zet Dra"),
    ("Aldulfin", "HR 7852", "eps Del"), ("Alfirk", "HR 8238", "bet Cep"),
    ("Algedi", "HR 7754", "alf2 Cap"), ("Algenib", "HR 39", "gam Peg"),
    ("Algieba", "HR 4057", "gam1 Leo"), ("Algol", "HR 936", "bet Per"),
    ("Algorab", "HR 4757", "del Crv"), ("Alhena", "HR 2421", "gam Gem"),
    ("Alioth", "HR 4905", "eps UMa"), ("Aljanah", "HR 7949", "eps Cyg"),
    ("Alkaid", "HR 5191", "eta UMa"), ("Alkalurops", "HR 5733", "mu1 Boo"),
    ("Alkaphrah", "HR 3594", "kap UMa"), ("Alkarab", "HR 8905", "ups Peg"),
    ("Alkes", "HR 4287", "alf Crt"), ("Almaaz", "HR 1605", "eps Aur"),
    ("Almach", "HR 603", "gam1 And"), ("Alnair", "HR 8425", "alf Gru"),
    ("Alnasl", "HR 6746", "gam2 Sgr"), ("Alnilam", "HR 1903", "eps Ori"),
    ("Alnitak", "HR 1948", "zet Ori"), ("Alniyat", "HR 6084", "sig Sco"),
    ("Alphard", "HR 3748", "alf Hya"), ("Alphecca", "HR 5793", "alf CrB"),
    ("Alpheratz", "HR 15", "alf And"), ("Alpherg", "HR 437", "eta Psc"),
    ("Alrakis", "HR 6370", "mu Dra"), ("Alrescha", "HR 596", "alf Psc"),
    ("Alruba", "HD 161693", None), ("Alsafi", "HR 7462", "sig Dra"),
    ("Alsciaukat", "HR 3275", "31 Lyn"), ("Alsephina", "HR 3485", "del Vel"),
    ("Alshain", "HR 7602", "bet Aql"), ("Alshat", "HR 7773", "nu Cap"),
    ("Altair", "HR 7557", "alf Aql"), ("Altais", "HR 7310", "del Dra"),
    ("Alterf", "HR 3773", "lam Leo"), ("Aludra", "HR 2827", "eta CMa"),
    ("Alula Australis", "HR 4375", "ksi UMa"), ("Alula Borealis", "HR 4377", "nu UMa"),
    ("Alya", "HR 7141", "tet1 Ser"), ("Alzirr", "HR 2484", "ksi Gem"),
    ("Ancha", "HR 8499", "tet Aqr"), ("Angetenar", "HR 850", "tau2 Eri"),
    ("Ankaa", "HR 99", "alf Phe"), ("Anser", "HR 7405", "alf Vul"),
    ("Antares", "HR 6134", "alf Sco"), ("Arcturus", "HR 5340", "alf Boo"),
    ("Arkab Posterior", "HR 7343", "bet2 Sgr"), ("Arkab Prior", "HR 7337", "bet1 Sgr"),
    ("Arneb", "HR 1865", "alf Lep"), ("Ascella", "HR 7194", "zet Sgr"),
    ("Asellus Australis", "HR 3461", "del Cnc"), ("Asellus Borealis", "HR 3449", "gam Cnc"),
    ("Ashlesha", "HR 3482", "eps Hya"), ("Aspidiske", "HR 3699", "iot Car"),
    ("Asterope", "HR 1151", "21 Tau"), ("Athebyne", "HR 6132", "eta Dra"),
    ("Atik", "HR 1131", "omi Per"), ("Atlas", "HR 1178", "27 Tau"),
    ("Atria", "HR 6217", "alf TrA"), ("Avior", "HR 3307", "eps Car"),
    ("Azelfafage", "HR 8301", "pi1 Cyg"), ("Azha", "HR 874", "eta Eri"),
    ("Azmidi", "HR 3045", "ksi Pup"), ("Baten Kaitos", "HR 539", "zet Cet"),
    ("Beemim", "HR 1393", "43 Eri"), ("Beid", "HR 1298", "omi1 Eri"),
    ("Bellatrix", "HR 1790", "gam Ori"), ("Betelgeuse", "HR 2061", "alf Ori"),
    ("Bharani", "HR 838", "41 Ari"), ("Biham", "HR 8450", "tet Peg"),
    ("Botein", "HR 951", "del Ari"), ("Brachium", "HR 5603", "sig Lib"),
    ("Bunda", "HR 8264", "ksi Aqr"), ("Canopus", "HR 2326", "alf Car"),
    ("Capella", "HR 1708", "alf Aur"), ("Caph", "HR 21", "bet Cas"),
    ("Castor", "HR 2891", "alf Gem"), ("Castula", "HR 265", "ups2 Cas"),
    ("Cebalrai", "HR 6603", "bet Oph"), ("Celaeno", "HR 1140", "16 Tau"),
    ("Cervantes", "HR 6585", "mu Ara"), ("Chalawan", "HR 4277", "47 UMa"),
    ("Chamukuy", "HR 1412", "tet2 Tau"), ("Chara", "HR 4785", "bet CVn"),
    ("Chertan", "HR 4359", "tet Leo"), ("Citalá", "HD 52265", None),
    ("Copernicus", "HR 3522", "55 Cnc"), ("Cor Caroli", "HR 4915", "alf2 CVn"),
    ("Cujam", "HR 6117", "ome Her"), ("Cursa", "HR 1666", "bet Eri"),
    ("Dabih", "HR 7776", "bet Cap"), ("Dalim", "HR 963", "alf For"),
    ("Deneb", "HR 7924", "alf Cyg"), ("Deneb Algedi", "HR 8322", "del Cap"),
    ("Denebola", "HR 4534", "bet Leo"), ("Diadem", "HR 4968", "alf Com"),
    ("Diphda", "HR 188", "bet Cet"), ("Dschubba", "HR 5953", "del Sco"),
    ("Dubhe", "HR 4301", "alf UMa"), ("Dziban", "HR 6636", "psi1 Dra"),
    ("Edasich", "HR 5744", "iot Dra"), ("Electra", "HR 1142", "17 Tau"),
    ("Elgafar", "HR 5409", "phi Vir"), ("Elkurud", "HR 2177", "tet Col"),
    ("Elnath", "HR 1791", "bet Tau"), ("Eltanin", "HR 6705", "gam Dra"),
    ("Enif", "HR 8308", "eps Peg"), ("Errai", "HR 8974", "gam Cep"),
    ("Fafnir", "HR 6945", "42 Dra"), ("Fang", "HR 5944", "pi Sco"),
    ("Fawaris", "HR 7528", "del Cyg"), ("Felis", "HD 85951", None),
    ("Fomalhaut", "HR 8728", "alf PsA"), ("Formosa", "HD 100655", None),
    ("Fulu", "HR 153", "zet Cas"), ("Fumalsamakah", "HR 8773", "bet Psc"),
    ("Furud", "HR 2282", "zet CMa"), ("Gacrux", "HR 4763", "gam Cru"),
    ("Giausar", "HR 4434", "lam Dra"), ("Gienah", "HR 4662", "gam Crv"),
    ("Ginan", "HR 4700", "eps Cru"), ("Girtab", "HR 6580", "kap Sco"),
    ("Gomeisa", "HR 2845", "bet CMi"), ("Grumium", "HR 6688", "ksi Dra"),
    ("Gudja", "HR 5879", "kap Ser"), ("Gumala", "HD 179949", None),
    ("Guniibuu", "HR 6402", "36 Oph"), ("Hadar", "HR 5267", "bet Cen"),
    ("Haedus", "HR 1641", "eta Aur"), ("Hamal", "HR 617", "alf Ari"),
    ("Han", "HR 6175", "zet Oph"), ("Hassaleh", "HR 1577", "iot Aur"),
    ("Hatysa", "HR 1899", "iot Ori"), ("Helvetios", "HR 8729", "51 Peg"),
    ("Heze", "HR 5107", "zet Vir"), ("Homam", "HR 8634", "zet Peg"),
    ("Iklil", "HR 5928", "rho Sco"), ("Imai", "HR 4656", "del Cru"),
    ("Intercrus", "HD 81688", None), ("Izar", "HR 5506", "eps Boo"),
    ("Jabbah", "HR 6027", "nu Sco"), ("Jishui", "HR 2930", "omi Gem"),
    ("Kaffaljidhma", "HR 804", "gam Cet"), ("Kang", "HR 5315", "kap Vir"),
    ("Kaus Australis", "HR 6879", "eps Sgr"), ("Kaus Borealis", "HR 6913", "lam Sgr"),
    ("Kaus Media", "HR 6859", "del Sgr"), ("Keid", "HR 1325", "omi2 Eri"),
    ("Khambalia", "HR 5359", "lam Vir"), ("Kitalpha", "HR 8131", "alf Equ"),
    ("Kochab", "HR 5563", "bet UMi"), ("Kornephoros", "HR 6148", "bet Her"),
    ("Kraz", "HR 4786", "bet Crv"), ("Kurhah", "HR 8417", "ksi Cep"),
    ("La Superba", "HR 4846", None), ("Larawag", "HR 6241", "eps Sco"),
    ("Lesath", "HR 6508", "ups Sco"), ("Libertas", "HR 7595", "ksi Aql"),
    ("Lilii Borea", "HR 824", "39 Ari"), ("Maasym", "HR 6526", "lam Her"),
    ("Mahasim", "HR 2095", "tet Aur"), ("Maia", "HR 1149", "20 Tau"),
    ("Marfik", "HR 6149", "lam Oph"), ("Markab", "HR 8781", "alf Peg"),
    ("Markeb", "HR 3734", "kap Vel"), ("Marsic", "HR 6008", "kap Her"),
    ("Matar", "HR 8650", "eta Peg"), ("Mebsuta", "HR 2473", "eps Gem"),
    ("Megrez", "HR 4660", "del UMa"), ("Meissa", "HR 1879", "lam Ori"),
    ("Mekbuda", "HR 2650", "zet Gem"), ("Meleph", "HR 3429", "eps Cnc"),
    ("Menkalinan", "HR 2088", "bet Aur"), ("Menkar", "HR 911", "alf Cet"),
    ("Menkent", "HR 5288", "tet Cen"), ("Menkib", "HR 1228", "ksi Per"),
    ("Merak", "HR 4295", "bet UMa"), ("Merga", "HR 5533", "38 Boo"),
    ("Meridiana", "HR 7254", "alf CrA"), ("Merope", "HR 1156", "23 Tau"),
    ("Mesarthim", "HR 546", "gam2 Ari"), ("Miaplacidus", "HR 3685", "bet Car"),
    ("Mimosa", "HR 4853", "bet Cru"), ("Minchir", "HR 3418", "sig Hya"),
    ("Minelauva", "HR 4910", "del Vir"), ("Mintaka", "HR 1852", "del Ori"),
    ("Mira", "HR 681", "omi Cet"), ("Mirach", "HR 337", "bet And"),
    ("Miram", "HR 834", "eta Per"), ("Mirfak", "HR 1017", "alf Per"),
    ("Mirzam", "HR 2294", "bet CMa"), ("Misam", "HR 941", "kap Per"),
    ("Mizar", "HR 5054", "zet UMa"), ("Mothallah", "HR 544", "alf Tri"),
    ("Muliphein", "HR 2657", "gam CMa"), ("Muphrid", "HR 5235", "eta Boo"),
    ("Muscida", "HR 3323", "omi UMa"), ("Musica", "HR 8030", "18 Del"),
    ("Nahn", "HR 3627", "ksi Cnc"), ("Naos", "HR 3165", "zet Pup"),
    ("Nashira", "HR 8278", "gam Cap"), ("Nekkar", "HR 5602", "bet Boo"),
    ("Nembus", "HR 464", "51 And"), ("Nihal", "HR 1829", "bet Lep"),
    ("Nunki", "HR 7121", "sig Sgr"), ("Nusakan", "HR 5747", "bet CrB"),
    ("Okab", "HR 7235", "zet Aql"), ("Paikauhale", "HR 6165", "tau Sco"),
    ("Peacock", "HR 7790", "alf Pav"), ("Phact", "HR 1956", "alf Col"),
    ("Phecda", "HR 4554", "gam UMa"), ("Pherkad", "HR 5735", "gam UMi"),
    ("Piautos", "HR 3268", "lam Cnc"), ("Pipirima", "HR 6252", "mu2 Sco"),
    ("Pleione", "HR 1180", "28 Tau"), ("Polaris", "HR 424", "alf UMi"),
    ("Polaris Australis", "HR 7228", "sig Oct"), ("Polis", "HR 6812", "mu Sgr"),
    ("Pollux", "HR 2990", "bet Gem"), ("Porrima", "HR 4825", "gam Vir"),
    ("Praecipua", "HR 4247", "46 LMi"), ("Prima Hyadum", "HR 1346", "gam Tau"),
    ("Procyon", "HR 2943", "alf CMi"), ("Propus", "HR 2216", "eta Gem"),
    ("Ran", "HR 1084", "eps Eri"), ("Rana", "HR 1136", "del Eri"),
    ("Rapeto", "HR 4813", "chi Vir"), ("Rasalas", "HR 3905", "mu Leo"),
    ("Rasalgethi", "HR 6406", "alf1 Her"), ("Rasalhague", "HR 6556", "alf Oph"),
    ("Rastaban", "HR 6536", "bet Dra"), ("Regulus", "HR 3982", "alf Leo"),
    ("Revati", "HR 361", "zet Psc"), ("Rigel", "HR 1713", "bet Ori"),
    ("Rigil Kentaurus", "HR 5459", "alf1 Cen"), ("Rotanev", "HR 7882", "bet Del"),
    ("Ruchbah", "HR 403", "del Cas"), ("Rukbat", "HR 7348", "alf Sgr"),
    ("Sabik", "HR 6378", "eta Oph"), ("Saclateni", "HR 1612", "zet Aur"),
    ("Sadachbia", "HR 8518", "gam Aqr"), ("Sadalbari", "HR 8684", "mu Peg"),
    ("Sadalmelik", "HR 8414", "alf Aqr"), ("Sadalsuud", "HR 8232", "bet Aqr"),
    ("Sadr", "HR 7796", "gam Cyg"), ("Saiph", "HR 2004", "kap Ori"),
    ("Salm", "HR 8880", "tau Peg"), ("Sargas", "HR 6553", "tet Sco"),
    ("Sarin", "HR 6410", "del Her"), ("Sceptrum", "HR 1481", "53 Eri"),
    ("Scheat", "HR 8775", "bet Peg"), ("Schedar", "HR 168", "alf Cas"),
    ("Secunda Hyadum", "HR 1373", "del1 Tau"), ("Segin", "HR 542", "eps Cas"),
    ("Seginus", "HR 5435", "gam Boo"), ("Sham", "HR 7479", "alf Sge"),
    ("Shaula", "HR 6527", "lam Sco"), ("Sheliak", "HR 7106", "bet Lyr"),
    ("Sheratan", "HR 553", "bet Ari"), ("Sirius", "HR 2491", "alf CMa"),
    ("Situla", "HR 8610", "kap Aqr"), ("Skat", "HR 8709", "del Aqr"),
    ("Spica", "HR 5056", "alf Vir"), ("Sualocin", "HR 7906", "alf Del"),
    ("Subra", "HR 3852", "omi Leo"), ("Suhail", "HR 3634", "lam Vel"),
    ("Sulafat", "HR 7178", "gam Lyr"), ("Syrma", "HR 5338", "iot Vir"),
    ("Tabit", "HR 1543", "pi3 Ori"), ("Taiyangshou", "HR 4518", "chi UMa"),
    ("Taiyi", "HR 4916", "8 Dra"), ("Talitha", "HR 3569", "iot UMa"),
    ("Tania Australis", "HR 4069", "mu UMa"), ("Tania Borealis", "HR 4033", "lam UMa"),
    ("Tarazed", "HR 7525", "gam Aql"), ("Tarf", "HR 3249", "bet Cnc"),
    ("Taygeta", "HR 1145", "19 Tau"), ("Tegmine", "HR 3208", "zet1 Cnc"),
    ("Tejat", "HR 2286", "mu Gem"), ("Terebellum", "HR 7597", "ome Sgr"),
    ("Thabit", "HR 1855", "ups Ori"), ("Theemin", "HR 1464", "ups2 Eri"),
    ("Thuban", "HR 5291", "alf Dra"), ("Tiaki", "HR 8636", "bet Gru"),
    ("Tianguan", "HR 1910", "zet Tau"), ("Tianyi", "HR 4863", "7 Dra"),
    ("Titawin", "HR 458", "ups And"), ("Toliman", "HR 5460", "alf2 Cen"),
    ("Tonatiuh", "HD 104985", None), ("Torcular", "HR 510", "omi Psc"),
    ("Tureis", "HR 3185", "rho Pup"), ("Ukdah", "HR 3845", "iot Hya"),
    ("Unukalhai", "HR 5854", "alf Ser"), ("Unurgunite", "HR 2646", "sig CMa"),
    ("Vega", "HR 7001", "alf Lyr"), ("Veritate", "HR 8930", "14 And"),
    ("Vindemiatrix", "HR 4932", "eps Vir"), ("Wasat", "HR 2777", "del Gem"),
    ("Wazn", "HR 2040", "bet Col"), ("Wezen", "HR 2693", "del CMa"),
    ("Wurren", "HR 338", "zet Phe"), ("Xamidimura", "HR 6247", "mu1 Sco"),
    ("Xihe", "HD 173416", None), ("Xuange", "HR 5351", "lam Boo"),
    ("Yed Posterior", "HR 6075", "eps Oph"), ("Yed Prior", "HR 6056", "del Oph"),
    ("Yildun", "HR 6789", "del UMi"), ("Zaniah", "HR 4689", "eta Vir"),
    ("Zaurak", "HR 1231", "gam Eri"), ("Zavijava", "HR 4540", "bet Vir"),
    ("Zhang", "HR 3903", "ups1 Hya"), ("Zibal", "HR 984", "zet Eri"),
    ("Zosma", "HR 4357", "del Leo"), ("Zubenelgenubi", "HR 5531", "alf2 Lib"),
    ("Zubenelhakrabi", "HR 5787", "gam Lib"), ("Zubeneschamali", "HR 5685", "bet Lib"),
]

# Other names of stars in common use, by designation. Unlike siril's names they are checked
# facts: a name here is taken from any other object that holds it. "Proksima Kentavra" (the
# Russian form of Proxima Centauri) is one that siril gives to alpha Cen B.
OTHER_STAR_NAMES = [
    ("Agena", "HR 5267"), ("Sirrah", "HR 15"), ("Regor", "HR 3207"), ("Gemma", "HR 5793"),
    ("Deneb Kaitos", "HR 188"), ("Rigil Kent", "HR 5459"), ("Citala", "HD 52265"),
    ("Proxima", "HIP 70890"), ("Proksima Kentavra", "HIP 70890"),
]

# Positions that xplanet's file gets wrong, and the component letters of the pairs. The file
# gives right ascension to 0.0001 h (0.36 s of time): alpha1 and alpha2 Cen come out at one
# right ascension, 1" apart instead of 17", and 61 Cyg A (HR 8085) at a point 16" from A, near
# the middle of the pair (B, HR 8086, 7" off). The J2000 positions at epoch 2000 (ICRS), with the
# component letter each star adds to its designations.
STAR_POSITIONS = {
    "HR 5459": ("14 39 36.494", "-60 50 02.37", "alf Cen A"),
    "HR 5460": ("14 39 35.063", "-60 50 15.10", "alf Cen B"),
    "HR 8085": ("21 06 53.940", "+38 44 57.90", "61 Cyg A"),
    "HR 8086": ("21 06 55.264", "+38 44 31.40", "61 Cyg B"),
}

# Stars outside the Bright Star Catalogue: J2000 position at epoch 2000, visual magnitude (it
# sets the place in the star order).
OTHER_STARS = [
    {"catalogue": "HIP", "designations": ["HIP 70890", "alf Cen C", "V645 Cen", "GJ 551"],
     "position": ("14 29 42.95", "-62 40 46.1"), "mag": 11.13,
     "names": ["Proxima Centauri"]},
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


def title_case(name):
    """siril writes "Orion nebula", "Wild Duck cluster": each word starts with a capital but the
    small ones inside ("Barred Spiral in Eridanus")."""
    small = {"of", "and", "the", "in", "de"}
    words = name.split(" ")
    return " ".join(w if (i > 0 and w in small) or not w[:1].islower() else w[:1].upper() + w[1:]
                    for i, w in enumerate(words))


def sexagesimal(text, factor):
    """'14 39 36.494' -> 14.66 (hours, factor 1) or '-60 50 02.37' -> -60.83 (degrees)."""
    parts = text.split()
    value = float(parts[0].lstrip("+-")) + float(parts[1]) / 60 + float(parts[2]) / 3600
    return value * factor * (-1 if text.startswith("-") else 1)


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
        names, aliases = [], []
        if len(fields) > 6 and fields[6].strip() not in ("", "-"):
            # A few Messier lines give a designation as the name (M 77's "NGC1068"): an alias.
            named = deep_sky_code(fields[6].replace(" ", ""))
            if named:
                aliases.append(named)
            else:
                names.append(title_case(fields[6].strip()))
        if len(fields) > 7:
            for alias in fields[7].split("/"):
                alias_designation = deep_sky_code(alias.replace(" ", ""))
                if (alias_designation and alias_designation != designation
                        and alias_designation not in aliases):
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


def give_star_names(objects, stars):
    """The IAU's names and the other names of the tables to their stars, taken from any other
    object that holds them (siril's lines and the deep-sky names); the IAU name first among a
    star's names. Returns what was taken from where, for the log."""
    by_designation = {}
    for star in stars:
        for designation in star["designations"]:
            by_designation.setdefault(designation, star)
    wanted = []
    for name, number, designation in IAU_STAR_NAMES:
        star = by_designation.get(number)
        if star is None:
            sys.exit(f"make_catalogue.py: {number} ({name}) is not in the package files")
        if designation is not None and designation not in star["designations"]:
            sys.exit(f"make_catalogue.py: {number} is {', '.join(star['designations'])}; "
                     f"the IAU gives {name} to {designation}")
        wanted.append((name, star, True))
    for name, designation in OTHER_STAR_NAMES:
        star = by_designation.get(designation)
        if star is None:
            sys.exit(f"make_catalogue.py: {designation} ({name}) is not in the package files")
        wanted.append((name, star, False))

    owner = {name.lower(): star for name, star, _ in wanted}
    taken = []
    for obj in objects:
        kept = []
        for name in obj["names"]:
            star = owner.get(name.lower())
            if star is None or star is obj:
                kept.append(name)
            else:
                taken.append(f"{name} ({obj['designations'][0]} -> {star['designations'][0]})")
        obj["names"] = kept
    for name, star, iau in wanted:
        star["names"] = [n for n in star["names"] if n.lower() != name.lower()]
        if iau:
            star["names"].insert(0, name)
        else:
            star["names"].append(name)
    return taken


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default="/", help="folder the package files are under")
    args = parser.parse_args()
    root = args.root.rstrip("/")
    siril = root + "/usr/share/siril/catalogue/"

    objects = (read_deep_sky(siril + "messier.txt", "M") + read_deep_sky(siril + "ngc.txt", "NGC")
               + read_deep_sky(siril + "ic.txt", "IC"))
    stars = read_bsc(root + "/usr/share/xplanet/stars/BSC")
    for star in stars:
        fixed = STAR_POSITIONS.get(star["designations"][0])
        if fixed:
            star["ra"], star["dec"] = sexagesimal(fixed[0], 1), sexagesimal(fixed[1], 1)
            star["designations"].append(fixed[2])
    for other in OTHER_STARS:
        stars.append({"catalogue": other["catalogue"], "designations": list(other["designations"]),
                      "ra": sexagesimal(other["position"][0], 1),
                      "dec": sexagesimal(other["position"][1], 1),
                      "names": list(other["names"]), "mag": other["mag"]})
    # The brightest first, so that a name or designation that two stars share goes to it.
    stars.sort(key=lambda s: s["mag"])
    unmatched = add_star_names(stars, siril + "stars.txt")
    objects += stars
    taken = give_star_names(objects, stars)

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
              "# siril-common (Messier, NGC, IC, star names) and xplanet (Bright Star Catalogue),\n"
              "# with the IAU's star names and the facts in the script's tables.\n"
              "# catalogue|designations|ra_hours|dec_degrees|names (J2000, no proper motion)\n")
    for obj in objects:
        designations = ";".join(clean(d) for d in obj["designations"])
        names = ";".join(clean(n) for n in obj["names"])
        out.write(f"{obj['catalogue']}|{designations}|{number_text(obj['ra'], 6)}|"
                  f"{number_text(obj['dec'], 5)}|{names}\n")
    if taken:
        print(f"make_catalogue.py: {len(taken)} names given to the star the tables name: "
              f"{', '.join(taken)}", file=sys.stderr)
    if unmatched:
        print(f"make_catalogue.py: {len(unmatched)} named stars of siril's list have no "
              f"Bright Star Catalogue star within 1': {', '.join(unmatched)}", file=sys.stderr)


if __name__ == "__main__":
    main()
