#!/usr/bin/env python3
"""Régénère les cantiques et les textes liturgiques de démonstration de l'API.

Écrit sous donnees/demo/ (ou le dossier donné en argument), un fichier par chemin de requête,
sans extension :

  v1/hira/mg/<n>, v1/hira/fr/<n>   les cantiques fixes du culte, celui de la configuration par
                                   défaut et quelques autres ; la plupart ont leur traduction
  v1/liturgy/LIT/<langue>/0        la liturgie, avec les sous-sections lues par le culte
  v1/liturgy/KAT/<langue>/2        le catéchisme : ses lignes « # » forment le Notre Père

Les paroles des cantiques et les textes liturgiques sont des textes de démonstration, signalés
comme tels ; seul le Notre Père, texte de prière commun, est donné en entier.

Usage : scripts/generer_cantiques.py [DOSSIER]
"""

import pathlib
import shutil
import sys

sys.dont_write_bytecode = True  # pas de __pycache__ dans scripts/
from generer_calendrier import ecrire  # noqa: E402

# Cantiques fixes du déroulement, celui de la configuration par défaut (9), puis d'autres.
FIXES = [13, 175, 176, 174, 177, 190, 28, 409, 445, 444, 417, 617, 407, 471]
AUTRES = [9, 1, 2, 5, 12, 20, 25, 50, 100, 150, 300, 515, 603]
SANS_TRADUCTION = {445, 617, 150, 300}
AVEC_REFRAIN = {9, 28, 100, 175, 409, 515}
AVEC_RAPPEL = {515}


def nombre_de_strophes(n):
    return 2 + n % 3


def document_cantique(n, langue):
    if langue == "mg":
        titre = f"Hira {n} (texte de démonstration)"
        strophe = "Andininy {k}, andalana {j} — texte de démonstration"
        refrain = "Fiverenany, andalana {j} — texte de démonstration"
    else:
        titre = f"Cantique {n} (texte de démonstration)"
        strophe = "Strophe {k}, ligne {j} — texte de démonstration"
        refrain = "Refrain, ligne {j} — texte de démonstration"
    elements = []
    for k in range(1, nombre_de_strophes(n) + 1):
        lignes = [strophe.format(k=k, j=j) for j in range(1, 5)]
        elements.append({"marker": str(k), "lines": lignes, "is_refrain": False, "is_reminder": False})
        if n in AVEC_REFRAIN and k == 1:
            lignes = [refrain.format(j=j) for j in range(1, 3)]
            elements.append({"marker": None, "lines": lignes, "is_refrain": True, "is_reminder": False})
        elif n in AVEC_RAPPEL and k == 2:
            elements.append({"marker": None, "lines": [refrain.format(j=1)], "is_refrain": False, "is_reminder": True})
    return {"number": n, "language": langue, "title": titre, "author": "", "stanzas": elements}


LITURGIE = {
    "fr": [
        ("PRIERE INTRODUCTIVE", ["# Prions.", "Prière introductive : texte de démonstration.", "Amen."]),
        ("EVANGILE", [
            "# Lecture de l'Évangile",
            "Annonce de l'Évangile : texte de démonstration.",
            "----",
            "# Chant après l'Évangile",
            "Chant après l'Évangile : texte de démonstration.",
            "Alléluia.",
        ]),
        ("CONFESSION DE FOI", [
            "# Confessons notre foi.",
            "# a) Symbole des Apôtres",
            "Symbole des Apôtres : texte de démonstration.",
            "# b) Symbole de Nicée",
            "Symbole de Nicée : texte de démonstration.",
        ]),
        ("OFFRANDES", [
            "# Annonce des offrandes",
            "Les offrandes sont reçues : texte de démonstration.",
            "====",
            "# Chant d'offrande",
            "Chant d'offrande : texte de démonstration.",
        ]),
        ("PRIERE FINALE", ["# Prions.", "Prière finale : texte de démonstration.", "Amen."]),
    ],
    "mg": [
        ("VAVAKA FANOMBOHANA", ["# Vavaka fanombohana", "Vavaka fanombohana : texte de démonstration.", "Amena."]),
        ("FILAZANTSARA", [
            "# Famakiana ny Filazantsara",
            "Filazantsara : texte de démonstration.",
            "----",
            "# Hira aorian'ny Filazantsara",
            "Hira aorian'ny Filazantsara : texte de démonstration.",
            "Haleloia.",
        ]),
        ("FANEKEM-PINOANA", [
            "# Fanekem-pinoana",
            "# a) Fanekem-pinoana Apostolika",
            "Fanekem-pinoana Apostolika : texte de démonstration.",
            "# b) Fanekem-pinoana Niseana",
            "Fanekem-pinoana Niseana : texte de démonstration.",
        ]),
        ("FANATITRA", [
            "# Fanolorana ny rakitra",
            "Rakitra : texte de démonstration.",
            "====",
            "# Hira fanolorana ny rakitra",
            "Hira fanolorana ny rakitra : texte de démonstration.",
        ]),
        ("VAVAKA FARANY", ["# Vavaka farany", "Vavaka farany : texte de démonstration.", "Amena."]),
    ],
}

# Le Notre Père, demande par demande ; chaque demande est suivie d'une explication de démonstration.
NOTRE_PERE = {
    "fr": [
        "Notre Père qui es aux cieux,",
        "que ton Nom soit sanctifié.",
        "Que ton règne vienne.",
        "Que ta volonté soit faite sur la terre comme au ciel.",
        "Donne-nous aujourd'hui notre pain quotidien.",
        "Et pardonne-nous nos offenses comme nous pardonnons à ceux qui nous ont offensés.",
        "Et ne nous induis pas en tentation,",
        "mais délivre-nous du mal.",
        "Car c'est à Toi qu'appartiennent le règne, la puissance et la gloire, à jamais. Amen.",
    ],
    "mg": [
        "Rainay Izay any an-danitra,",
        "hohamasinina anie ny Anaranao.",
        "Ho tonga anie ny fanjakanao.",
        "Hatao anie ny sitraponao ety an-tany tahaka ny any an-danitra.",
        "Omeo anay anio izay hanina sahaza ho anay.",
        "Ary mamelà ny helokay tahaka ny namelanay izay meloka taminay.",
        "Ary aza mitondra anay ho amin'ny fakam-panahy,",
        "fa manafaha anay amin'ny ratsy.",
        "Fa Anao ny fanjakana sy ny hery ary ny voninahitra mandrakizay. Amen.",
    ],
}
EXPLICATION = {"fr": "Explication : texte de démonstration.", "mg": "Fanazavana : texte de démonstration."}
TITRE_PARTIE = {"fr": "Partie {}", "mg": "Fizarana {}"}


def catechisme(langue):
    sous_sections = []
    for i, demande in enumerate(NOTRE_PERE[langue], start=1):
        sous_sections.append({"title": TITRE_PARTIE[langue].format(i), "lines": ["# " + demande, EXPLICATION[langue]]})
    return {"book": "KAT", "chapter": 2, "language": langue, "subsections": sous_sections}


def liturgie(langue):
    sous_sections = [{"title": titre, "lines": lignes} for titre, lignes in LITURGIE[langue]]
    return {"book": "LIT", "chapter": 0, "language": langue, "subsections": sous_sections}


def generer(racine):
    v1 = racine / "v1"
    for dossier in (v1 / "hira", v1 / "liturgy"):
        shutil.rmtree(dossier, ignore_errors=True)
    for n in FIXES + AUTRES:
        ecrire(v1 / "hira" / "mg" / str(n), document_cantique(n, "mg"))
        if n not in SANS_TRADUCTION:
            ecrire(v1 / "hira" / "fr" / str(n), document_cantique(n, "fr"))
    for langue in ("fr", "mg"):
        ecrire(v1 / "liturgy" / "LIT" / langue / "0", liturgie(langue))
        ecrire(v1 / "liturgy" / "KAT" / langue / "2", catechisme(langue))


if __name__ == "__main__":
    racine = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "donnees" / "demo"
    generer(racine)
