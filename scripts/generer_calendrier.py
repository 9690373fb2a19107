#!/usr/bin/env python3
"""Régénère les données de démonstration de l'API : calendrier, listes des livres, chapitres.

Écrit sous donnees/demo/ (ou le dossier donné en argument), un fichier par chemin de requête,
sans extension, pour que l'URL de base « file://…/donnees/demo » suivie du chemin « /v1/… »
désigne directement le fichier :

  v1/pericope/calendar/<année>/<mois>   tous les dimanches et les fêtes de 2025 à 2030
  v1/fr/books, v1/mg/books              les 66 livres de la Bible
  v1/<langue>/<livre>/<chapitre>        chaque chapitre que citent les lectures de démonstration

Les codes des jours sont calculés à partir de la date de Pâques (comput grégorien).
Les versets sont des textes de démonstration, clairement signalés comme tels.

Usage : scripts/generer_calendrier.py [DOSSIER]
"""

import datetime as dt
import json
import pathlib
import shutil
import sys

ANNEES = range(2025, 2031)
UN_JOUR = dt.timedelta(days=1)
SEMAINE = dt.timedelta(days=7)

# Identifiant, abréviation française, nom français, abréviation malgache, nom malgache.
LIVRES = [
    ("GEN", "Gn", "Genèse", "Gen", "Genesisy"),
    ("EXO", "Ex", "Exode", "Eks", "Eksodosy"),
    ("LEV", "Lv", "Lévitique", "Lev", "Levitikosy"),
    ("NUM", "Nb", "Nombres", "Nom", "Nomery"),
    ("DEU", "Dt", "Deutéronome", "Deo", "Deoteronomia"),
    ("JOS", "Jos", "Josué", "Jos", "Josoa"),
    ("JDG", "Jg", "Juges", "Mpits", "Mpitsara"),
    ("RUT", "Rt", "Ruth", "Rota", "Rota"),
    ("1SA", "1 S", "1 Samuel", "1 Sam", "1 Samoela"),
    ("2SA", "2 S", "2 Samuel", "2 Sam", "2 Samoela"),
    ("1KI", "1 R", "1 Rois", "1 Mpanj", "1 Mpanjaka"),
    ("2KI", "2 R", "2 Rois", "2 Mpanj", "2 Mpanjaka"),
    ("1CH", "1 Ch", "1 Chroniques", "1 Tant", "1 Tantara"),
    ("2CH", "2 Ch", "2 Chroniques", "2 Tant", "2 Tantara"),
    ("EZR", "Esd", "Esdras", "Ezr", "Ezra"),
    ("NEH", "Né", "Néhémie", "Neh", "Nehemia"),
    ("EST", "Est", "Esther", "Est", "Estera"),
    ("JOB", "Jb", "Job", "Joba", "Joba"),
    ("PSA", "Ps", "Psaumes", "Sal", "Salamo"),
    ("PRO", "Pr", "Proverbes", "Ohab", "Ohabolana"),
    ("ECC", "Ec", "Ecclésiaste", "Mpit", "Mpitoriteny"),
    ("SNG", "Ct", "Cantique des cantiques", "Tonon", "Tonon-kiran'i Solomona"),
    ("ISA", "Es", "Ésaïe", "Isa", "Isaia"),
    ("JER", "Jr", "Jérémie", "Jer", "Jeremia"),
    ("LAM", "Lm", "Lamentations", "Fitom", "Fitomaniana"),
    ("EZK", "Ez", "Ézéchiel", "Ezek", "Ezekiela"),
    ("DAN", "Dn", "Daniel", "Dan", "Daniela"),
    ("HOS", "Os", "Osée", "Hos", "Hosea"),
    ("JOL", "Jl", "Joël", "Joe", "Joela"),
    ("AMO", "Am", "Amos", "Amo", "Amosa"),
    ("OBA", "Ab", "Abdias", "Oba", "Obadia"),
    ("JON", "Jon", "Jonas", "Jona", "Jona"),
    ("MIC", "Mi", "Michée", "Mik", "Mika"),
    ("NAM", "Na", "Nahum", "Nah", "Nahoma"),
    ("HAB", "Ha", "Habacuc", "Hab", "Habakoka"),
    ("ZEP", "So", "Sophonie", "Zef", "Zefania"),
    ("HAG", "Ag", "Aggée", "Hag", "Hagay"),
    ("ZEC", "Za", "Zacharie", "Zak", "Zakaria"),
    ("MAL", "Ml", "Malachie", "Mal", "Malakia"),
    ("MAT", "Mt", "Matthieu", "Mat", "Matio"),
    ("MRK", "Mc", "Marc", "Mar", "Marka"),
    ("LUK", "Lc", "Luc", "Lio", "Lioka"),
    ("JHN", "Jn", "Jean", "Jao", "Jaona"),
    ("ACT", "Ac", "Actes", "Asa", "Asan'ny Apostoly"),
    ("ROM", "Rm", "Romains", "Rom", "Romana"),
    ("1CO", "1 Co", "1 Corinthiens", "1 Kor", "1 Korintiana"),
    ("2CO", "2 Co", "2 Corinthiens", "2 Kor", "2 Korintiana"),
    ("GAL", "Ga", "Galates", "Gal", "Galatiana"),
    ("EPH", "Ep", "Éphésiens", "Efe", "Efesiana"),
    ("PHP", "Ph", "Philippiens", "Fil", "Filipiana"),
    ("COL", "Col", "Colossiens", "Kol", "Kolosiana"),
    ("1TH", "1 Th", "1 Thessaloniciens", "1 Tes", "1 Tesaloniana"),
    ("2TH", "2 Th", "2 Thessaloniciens", "2 Tes", "2 Tesaloniana"),
    ("1TI", "1 Tm", "1 Timothée", "1 Tim", "1 Timoty"),
    ("2TI", "2 Tm", "2 Timothée", "2 Tim", "2 Timoty"),
    ("TIT", "Tt", "Tite", "Tit", "Titosy"),
    ("PHM", "Phm", "Philémon", "Filem", "Filemona"),
    ("HEB", "He", "Hébreux", "Heb", "Hebreo"),
    ("JAS", "Jc", "Jacques", "Jak", "Jakoba"),
    ("1PE", "1 P", "1 Pierre", "1 Pet", "1 Petera"),
    ("2PE", "2 P", "2 Pierre", "2 Pet", "2 Petera"),
    ("1JN", "1 Jn", "1 Jean", "1 Jao", "1 Jaona"),
    ("2JN", "2 Jn", "2 Jean", "2 Jao", "2 Jaona"),
    ("3JN", "3 Jn", "3 Jean", "3 Jao", "3 Jaona"),
    ("JUD", "Jude", "Jude", "Jod", "Joda"),
    ("REV", "Ap", "Apocalypse", "Apok", "Apokalypsy"),
]
NOMS = {ident: {"fr": fr, "mg": mg} for ident, _, fr, _, mg in LIVRES}

# Lectures : (livre, chapitre, premier verset, dernier verset) pour l'Ancien Testament,
# l'épître et l'évangile, avec le thème du jour.
ORDINAIRES = [
    (("GEN", 12, 1, 4), ("ROM", 4, 1, 5), ("JHN", 3, 1, 17), "La foi d'Abraham", "Ny finoan'i Abrahama"),
    (("PSA", 23, 1, 6), ("1PE", 2, 21, 25), ("JHN", 10, 11, 16), "Le bon berger", "Ny Mpiandry tsara"),
    (("ISA", 55, 6, 11), ("2TI", 3, 14, 17), ("MRK", 4, 26, 32), "La Parole de Dieu", "Ny Tenin'Andriamanitra"),
    (("DEU", 6, 4, 9), ("1JN", 4, 7, 12), ("MAT", 22, 34, 40), "Le plus grand commandement", "Ny didy lehibe indrindra"),
    (("EXO", 20, 1, 17), ("ROM", 12, 9, 16), ("LUK", 10, 25, 37), "Le prochain", "Ny namana"),
    (("MIC", 6, 6, 8), ("JAS", 2, 14, 18), ("MAT", 25, 31, 40), "La foi et les œuvres", "Ny finoana sy ny asa"),
    (("1KI", 19, 9, 13), ("PHP", 4, 4, 7), ("JHN", 15, 1, 8), "Le vrai cep", "Ny tena voaloboka"),
    (("PSA", 1, 1, 6), ("COL", 3, 12, 17), ("MAT", 5, 1, 12), "Les béatitudes", "Ny fahasambarana"),
]
FETES_LECTURES = {
    "noel": (("ISA", 52, 7, 10), ("TIT", 2, 11, 14), ("LUK", 2, 1, 14), "Le Sauveur est né", "Teraka ny Mpamonjy"),
    "noel_ii": (("ISA", 52, 7, 10), ("HEB", 1, 1, 4), ("JHN", 1, 1, 14), "La Parole faite chair", "Ny Teny tonga nofo"),
    "nouvel_an": (("PSA", 90, 1, 12), ("JAS", 4, 13, 15), ("LUK", 2, 21, 21), "L'année nouvelle", "Ny taona vaovao"),
    "epiphanie": (("ISA", 60, 1, 6), ("EPH", 3, 1, 6), ("MAT", 2, 1, 12), "La lumière des nations", "Ny fahazavana ho an'ny firenena"),
    "rameaux": (("ZEC", 9, 9, 10), ("PHP", 2, 5, 11), ("JHN", 12, 12, 19), "Le Roi vient", "Tonga ny Mpanjaka"),
    "jeudi_saint": (("EXO", 12, 1, 14), ("1CO", 11, 23, 26), ("JHN", 13, 1, 15), "La sainte cène", "Ny fanasan'ny Tompo"),
    "vendredi_saint": (("ISA", 53, 1, 12), ("HEB", 4, 14, 16), ("JHN", 19, 16, 30), "La croix", "Ny hazo fijaliana"),
    "paques": (("ISA", 25, 6, 9), ("1CO", 15, 1, 11), ("MRK", 16, 1, 8), "Le Christ est ressuscité", "Nitsangana i Kristy"),
    "lundi_paques": (("ISA", 25, 6, 9), ("1CO", 15, 1, 11), ("LUK", 24, 13, 35), "Le Christ est ressuscité", "Nitsangana i Kristy"),
    "ascension": (("PSA", 110, 1, 4), ("ACT", 1, 1, 11), ("LUK", 24, 44, 53), "L'Ascension", "Ny Fiakarana"),
    "pentecote": (("ACT", 2, 1, 11), ("ROM", 8, 14, 17), ("JHN", 14, 15, 21), "Le Saint-Esprit", "Ny Fanahy Masina"),
    "trinite": (("ISA", 6, 1, 8), ("ROM", 11, 33, 36), ("MAT", 28, 16, 20), "La Trinité", "Ny Trinite"),
    "toussaint": (("PSA", 1, 1, 6), ("REV", 7, 9, 17), ("MAT", 5, 1, 12), "La communion des saints", "Ny fiombonan'ny olona masina"),
}
# Les deux références d'exemple du formulaire, et celle des contrôles : leurs chapitres sont livrés.
PASSAGES_SUPPLEMENTAIRES = [("JHN", 5, 1, 14), ("1PE", 2, 1, 5), ("ROM", 8, 18, 25)]

COULEURS = {
    "blanc": ("#F8F8F8", "Blanc", "Fotsy"),
    "violet": ("#5B2A86", "Violet", "Volomparasy"),
    "vert": ("#2E7D32", "Vert", "Maitso"),
    "rouge": ("#C62828", "Rouge", "Mena"),
    "noir": ("#1A1A1A", "Noir", "Mainty"),
}
SAISONS = {
    "avent": ("Avent", "Fotoan'ny Advento"),
    "noel": ("Noël", "Fotoan'ny Noely"),
    "epiphanie": ("Temps de l'Épiphanie", "Fotoan'ny Epifania"),
    "avant_paques": ("Temps avant le Carême", "Fotoana mialoha ny Fijaliana"),
    "careme": ("Carême", "Fotoan'ny Fijaliana"),
    "paques": ("Temps de Pâques", "Fotoan'ny Paska"),
    "pentecote": ("Pentecôte", "Pentekosta"),
    "trinite": ("Temps après la Trinité", "Fotoana aorian'ny Trinite"),
}


def paques(annee):
    """Date de Pâques (comput grégorien, algorithme anonyme dit de Meeus)."""
    a = annee % 19
    b, c = divmod(annee, 100)
    d, e = divmod(b, 4)
    f = (b + 8) // 25
    g = (b - f + 1) // 3
    h = (19 * a + b - d - g + 15) % 30
    i, k = divmod(c, 4)
    l = (32 + 2 * e + 2 * i - h - k) % 7
    m = (a + 11 * h + 22 * l) // 451
    mois, jour = divmod(h + l - 7 * m + 114, 31)
    return dt.date(annee, mois, jour + 1)


def romain(n):
    valeurs = [(50, "L"), (40, "XL"), (10, "X"), (9, "IX"), (5, "V"), (4, "IV"), (1, "I")]
    texte = ""
    for valeur, chiffres in valeurs:
        while n >= valeur:
            texte += chiffres
            n -= valeur
    return texte


def dimanche(d):
    return d.weekday() == 6


def premier_avent(annee):
    noel = dt.date(annee, 12, 25)
    quatrieme = noel - dt.timedelta(days=(noel.weekday() + 1) % 7 or 7)
    return quatrieme - 3 * SEMAINE


def jour_liturgique(d):
    """(code français, code malgache, couleur, saison, lectures) du jour d, ou None."""
    e = paques(d.year)
    fixes = {
        (1, 1): ("NOUVEL_AN", "TAOMBAOVAO", "blanc", "noel", "nouvel_an"),
        (1, 6): ("EPIPHANIE", "EPIFANIA", "blanc", "epiphanie", "epiphanie"),
        (12, 25): ("JOUR_NOEL_I", "ANDRO_NOELY_I", "blanc", "noel", "noel"),
        (12, 26): ("JOUR_NOEL_II", "ANDRO_NOELY_II", "blanc", "noel", "noel_ii"),
    }
    mobiles = {
        e - SEMAINE: ("DIMANCHE_RAMEAUX", "ALAHADY_SAMPAN_DROFIA", "violet", "careme", "rameaux"),
        e - 3 * UN_JOUR: ("JEUDI_SAINT", "ALAKAMISY_MASINA", "blanc", "careme", "jeudi_saint"),
        e - 2 * UN_JOUR: ("VENDREDI_SAINT", "ZOMA_MASINA", "noir", "careme", "vendredi_saint"),
        e: ("PAQUES", "PASKA", "blanc", "paques", "paques"),
        e + UN_JOUR: ("LUNDI_PAQUES", "ALATSINAINY_PASKA", "blanc", "paques", "lundi_paques"),
        e + 39 * UN_JOUR: ("ASCENSION", "ANDRO_NIAKARANA", "blanc", "paques", "ascension"),
        e + 7 * SEMAINE: ("PENTECOTE", "PENTEKOSTA", "rouge", "pentecote", "pentecote"),
        e + 50 * UN_JOUR: ("LUNDI_PENTECOTE", "ALATSINAINY_PENTEKOSTA", "rouge", "pentecote", "pentecote"),
        e + 8 * SEMAINE: ("DIMANCHE_TRINITE", "ALAHADY_TRINITE", "blanc", "trinite", "trinite"),
    }
    if (d.month, d.day) in fixes:
        return fixes[(d.month, d.day)]
    if d in mobiles:
        return mobiles[d]
    if d.month == 11 and d.day <= 7 and dimanche(d):
        return ("DIMANCHE_TOUSSAINT", "ALAHADY_FAHATSIA_OLONA_MASINA", "blanc", "trinite", "toussaint")
    if d.month == 11 and d.day == 1:
        # Aucun code malgache propre à ce jour : un titre lisible tel quel.
        return ("TOUSSAINT", "FETIN'NY OLONA MASINA", "blanc", "trinite", "toussaint")
    if not dimanche(d):
        return None

    ordinaire = ORDINAIRES[(d.toordinal() // 7) % len(ORDINAIRES)]
    avent = premier_avent(d.year)
    if d >= avent:
        if d > dt.date(d.year, 12, 26):
            return ("DIMANCHE_AD_NOEL", "ALAHADY_AO_NOELY", "blanc", "noel", "noel_ii")
        n = romain((d - avent).days // 7 + 1)
        return (f"DIMANCHE_{n}_AVENT", f"ALAHADY_{n}_ADVENTO", "violet", "avent", ordinaire)
    if d.month == 1 and d.day < 6:
        return ("DIMANCHE_II_AD_NOEL", "ALAHADY_II_AO_NOELY", "blanc", "noel", "noel_ii")
    if d < e - 9 * SEMAINE:
        premier = dt.date(d.year, 1, 7)
        while not dimanche(premier):
            premier += UN_JOUR
        n = romain((d - premier).days // 7 + 1)
        return (f"DIMANCHE_{n}_AD_EPIPHANIE", f"ALAHADY_{n}_AO_EPIFANIA", "vert", "epiphanie", ordinaire)
    if d < e:
        semaines = (e - d).days // 7
        couleur, saison = ("vert", "avant_paques") if semaines > 6 else ("violet", "careme")
        n = romain(semaines)
        return (f"DIMANCHE_{n}_AV_PAQUES", f"ALAHADY_{n}_AL_PASKA", couleur, saison, ordinaire)
    if d < e + 7 * SEMAINE:
        n = romain((d - e).days // 7)
        return (f"DIMANCHE_{n}_AD_PAQUES", f"ALAHADY_{n}_AO_PASKA", "blanc", "paques", ordinaire)
    n = romain((d - (e + 8 * SEMAINE)).days // 7)
    return (f"DIMANCHE_{n}_AD_TRINITE", f"ALAHADY_{n}_AO_TRINITE", "vert", "trinite", ordinaire)


def libelle(passage, langue):
    livre, chapitre, premier, dernier = passage
    versets = f"{premier}" if premier == dernier else f"{premier}-{dernier}"
    return f"{NOMS[livre][langue]} {chapitre} : {versets}"


def lectures(jeu, langue):
    ancien, epitre, evangile, _, _ = jeu
    resultat = {}
    for cle, passage in (("old_testament", ancien), ("epistle", epitre), ("gospel", evangile)):
        livre, chapitre, premier, dernier = passage
        resultat[cle] = {
            "label": libelle(passage, langue),
            "segments": [{"book_id": livre, "chapter": chapitre, "verses": [premier, dernier]}],
        }
    return resultat


def entree(d):
    code_fr, code_mg, couleur, saison, lectures_du_jour = jour_liturgique(d)
    jeu = FETES_LECTURES[lectures_du_jour] if isinstance(lectures_du_jour, str) else lectures_du_jour
    hexa, couleur_fr, couleur_mg = COULEURS[couleur]
    saison_fr, saison_mg = SAISONS[saison]
    return {
        "date": d.isoformat(),
        "key": code_fr,
        "title_fr": code_fr,
        "title_mg": code_mg,
        "color_hex": hexa,
        "color_name_fr": couleur_fr,
        "color_name_mg": couleur_mg,
        "theme": {"labels": {"fr": jeu[3], "mg": jeu[4]}},
        "season": {"fr": saison_fr, "mg": saison_mg},
        "prayer_i18n": {
            "fr": "Prière du jour : texte de démonstration.",
            "mg": "Vavaky ny andro : texte de démonstration.",
        },
        "readings_i18n": {"fr": lectures(jeu, "fr"), "mg": lectures(jeu, "mg")},
    }


def formater(valeur, profondeur=0):
    """JSON lisible et court : les deux premiers niveaux dépliés, un élément par ligne au-delà."""
    if profondeur >= 2 or not isinstance(valeur, (list, dict)) or not valeur:
        return json.dumps(valeur, ensure_ascii=False)
    marge = " " * (profondeur + 1)
    if isinstance(valeur, list):
        elements = [marge + formater(v, profondeur + 1) for v in valeur]
        return "[\n" + ",\n".join(elements) + "\n" + " " * profondeur + "]"
    membres = [marge + json.dumps(k, ensure_ascii=False) + ": " + formater(v, profondeur + 1) for k, v in valeur.items()]
    return "{\n" + ",\n".join(membres) + "\n" + " " * profondeur + "}"


def ecrire(chemin, valeur):
    chemin.parent.mkdir(parents=True, exist_ok=True)
    chemin.write_text(formater(valeur) + "\n", encoding="utf-8")


def passages_cites():
    jeux = list(ORDINAIRES) + list(FETES_LECTURES.values())
    passages = [p for jeu in jeux for p in jeu[:3]] + PASSAGES_SUPPLEMENTAIRES
    chapitres = {}
    for livre, chapitre, _, dernier in passages:
        chapitres[(livre, chapitre)] = max(dernier, chapitres.get((livre, chapitre), 0))
    return chapitres


def generer(racine):
    v1 = racine / "v1"
    for dossier in (v1 / "pericope", v1 / "fr", v1 / "mg"):
        shutil.rmtree(dossier, ignore_errors=True)

    for annee in ANNEES:
        for mois in range(1, 13):
            jours = []
            d = dt.date(annee, mois, 1)
            while d.month == mois:
                if jour_liturgique(d):
                    jours.append(entree(d))
                d += UN_JOUR
            ecrire(v1 / "pericope" / "calendar" / str(annee) / str(mois), jours)

    for langue, abreviation, nom in (("fr", 1, 2), ("mg", 3, 4)):
        livres = [{"id": l[0], "local_key": l[abreviation], "name": l[nom]} for l in LIVRES]
        ecrire(v1 / langue / "books", {"books": livres})

    # Chaque chapitre cité, du verset 1 au dernier verset cité : jamais plus de versets que le vrai chapitre.
    for (livre, chapitre), dernier in sorted(passages_cites().items()):
        for langue in ("fr", "mg"):
            nom = NOMS[livre][langue]
            versets = [
                {"verse": n, "text": f"{nom} {chapitre}:{n} — texte de démonstration."} for n in range(1, dernier + 1)
            ]
            ecrire(v1 / langue / livre / str(chapitre), {"book_id": livre, "chapter": chapitre, "name": nom, "verses": versets})


if __name__ == "__main__":
    racine = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "donnees" / "demo"
    generer(racine)
