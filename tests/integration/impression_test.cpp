// Le programme du culte et le livret des chants en PDF, par le vrai programme (`orisande
// imprimer`) sur les données de démonstration, lus avec les outils de poppler.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "commandes/commandes_impression.hpp"
#include "impression/livret.hpp"
#include "outils_test.hpp"

using namespace orisande;
namespace fs = std::filesystem;

namespace {

// Prints the demonstration service with the real `imprimer` command, reads the PDFs back with
// poppler tools and compares them with the deck that `construire` gives for the same service file.
// The helpers turn tool output into text that can be searched, and write altered copies of the
// sample service into the test's own temporary directory. One test calls the print function in the
// test process with a deck built by hand, and another runs a copy of the program beside a missing
// or unusable print module. Expected values come from the deck where possible, so changed
// demonstration data moves both sides together.
const fs::path exemple = fs::path(ORISANDE_DOSSIER_SOURCES) / "exemples" / "culte.json";
// No value stands for a variable removed from the child's environment, so a setting in the
// developer's shell cannot send the program to another source.
const std::map<std::string, std::optional<std::string>> sans_api = {{"ORISANDE_API", std::nullopt}};

// La sortie d'un outil de poppler ; le test échoue s'il refuse le fichier.
std::string poppler(const std::string& outil, const std::vector<std::string>& arguments, const fs::path& dossier) {
  // EXPECT and not ASSERT: a fatal gtest assertion needs a function returning void. After a
  // failure the output is still returned, and the caller goes on with whatever the tool printed.
  const auto r = test::lancer_programme(fs::path("/usr/bin") / outil, arguments, dossier);
  EXPECT_EQ(r.code, 0) << outil << " : " << r.erreurs;
  return r.sortie;
}

// `-raw` keeps the text in the order of the PDF content instead of rebuilding the page layout, and
// the final "-" sends it to standard output. Without `page` the whole document is read.
std::string texte_pdf(const fs::path& pdf, const fs::path& dossier, std::optional<int> page = std::nullopt) {
  std::vector<std::string> arguments = {"-raw", "-enc", "UTF-8"};
  // First and last page are the same number, counted from 1, which limits the extraction to one
  // page. The options have to come before the file name, hence the second insertion afterwards.
  if (page) arguments.insert(arguments.end(), {"-f", std::to_string(*page), "-l", std::to_string(*page)});
  arguments.insert(arguments.end(), {pdf.string(), "-"});
  return poppler("pdftotext", arguments, dossier);
}

// La valeur d'un champ de `pdfinfo` (« Pages », « Title »…).
std::string info(const std::string& sortie, const std::string& champ) {
  std::istringstream lignes(sortie);
  for (std::string l; std::getline(lignes, l);) {
    // The colon belongs to the prefix, so a field whose name merely begins like the one sought
    // does not match.
    if (!l.starts_with(champ + ":")) continue;
    // The search starts just after the colon and skips the padding: for "Pages:     1", `champ`
    // has 5 characters, the search begins at 6 and the result is "1". A field with a blank value
    // and an absent field both give an empty string.
    const auto debut = l.find_first_not_of(' ', champ.size() + 1);
    return debut == std::string::npos ? std::string() : l.substr(debut);
  }
  return {};
}

// pdftotext ends a page with a form feed, which reads here as a last line of its own. Kept, it
// would take the place of the last printed line in `back()`, which the page-end checks rely on.
std::vector<std::string> lignes_non_vides(const std::string& texte) {
  std::vector<std::string> lignes;
  std::istringstream flux(texte);
  for (std::string l; std::getline(flux, l, '\n');) {
    if (!l.empty() && l != "\f") lignes.push_back(l);
  }
  return lignes;
}

// Le texte sans fins de ligne : un vers que le PDF a renvoyé à la ligne s'y retrouve entier.
std::string sur_une_ligne(std::string texte) {
  // One byte replaces one byte, so positions in the text do not move. Multi-byte UTF-8 characters
  // never contain these two values and come through whole.
  for (char& c : texte) {
    if (c == '\n' || c == '\f') c = ' ';
  }
  return texte;
}

// Écrit une copie de l'exemple modifiée par `modifier`, sous `nom`, dans `dossier`.
template <class F>
fs::path culte_modifie(const fs::path& dossier, const std::string& nom, F modifier) {
  // The sample is read again at each call, so the changes made for one copy never reach the next.
  Json culte = Json::parse(test::lire_texte(exemple));
  modifier(culte);
  test::ecrire_texte(dossier / nom, culte.dump());
  return dossier / nom;
}

// The deck as `construire` prints it. After a failed run an empty object is returned, since
// parsing an empty output would throw and hide the error text recorded just above.
Json deck_de(const fs::path& culte, const fs::path& dossier) {
  const auto r = test::lancer_orisande({"construire", culte.string()}, dossier, sans_api);
  EXPECT_EQ(r.code, 0) << r.erreurs;
  return r.code == 0 ? Json::parse(r.sortie) : Json::object();
}

}  // namespace

// The deck is built from the same file as the PDF and serves as the list of what the programme
// must show, in order.
TEST(Impression, ProgrammeDuCulteDeDemonstration) {
  test::DossierTemporaire dossier;
  const Json deck = deck_de(exemple, dossier.chemin());
  const auto r =
      test::lancer_orisande({"imprimer", exemple.string(), "-o", "programme.pdf"}, dossier.chemin(), sans_api);
  ASSERT_EQ(r.code, 0) << r.erreurs;
  EXPECT_TRUE(r.sortie.starts_with("programme.pdf\n")) << r.sortie;
  const fs::path pdf = dossier.chemin() / "programme.pdf";

  const std::string infos = poppler("pdfinfo", {pdf.string()}, dossier.chemin());
  EXPECT_EQ(info(infos, "Pages"), "1");
  // A4 in points of 1/72 inch: 210 mm / 25.4 × 72 = 595.276 and 297 mm / 25.4 × 72 = 841.89.
  EXPECT_EQ(info(infos, "Page size"), "595.276 x 841.89 pts (A4)");
  const std::string nom_fichier = deck["nom_fichier"];
  // Drops the 5 characters of "Culte" and the 5 of ".pptx":
  // "Culte_2025-12-21_dimanche_iv_avent.pptx" gives the title
  // "Programme_2025-12-21_dimanche_iv_avent".
  EXPECT_EQ(info(infos, "Title"), "Programme" + nom_fichier.substr(5, nom_fichier.size() - 10));

  // Chaque étape du plan dans l'ordre : son nom, puis le numéro du cantique ou la référence de
  // la lecture (le plan écrit « Nom · 175 » ou « Nom · Jean 3:16-18 »).
  const std::string texte = sur_une_ligne(texte_pdf(pdf, dossier.chemin()));
  // End of the last match. Each search resumes from here, so a step printed before its predecessor
  // is not found and the order is checked along with the presence.
  std::size_t position = 0;
  std::size_t etapes = 0;
  for (const auto& e : deck["plan"]) {
    // `index` points to the slide that opens the step. Its type tells a cover, which is skipped,
    // from a hymn or a reading.
    const auto& premier = deck["slides"][e["index"].get<std::size_t>()]["contenu"];
    if (premier["type"] == "couverture") continue;
    const std::string libelle = e["fr"];
    const auto point = libelle.find(" · ");
    // Without a separator `point` is npos and `substr` returns the whole label, so the name and
    // its Malagasy counterpart are still expected.
    std::vector<std::string> attendus = {libelle.substr(0, point), e["mg"].get<std::string>()};
    if (point != std::string::npos) {
      // The separator takes 4 bytes, since the middle dot is 2 bytes in UTF-8: in "Nom · 175" it
      // is found at 3 and the number starts at 7.
      const std::string suite = libelle.substr(point + 4);
      // `||` binds tighter than `?:`: a step opening on a hymn title page or directly on a hymn
      // slide expects "Hira 175", where a reading keeps its reference unchanged.
      attendus.push_back(premier["type"] == "titre_cantique" || premier["genre"] == "cantique" ? "Hira " + suite
                                                                                               : suite);
    }
    for (const auto& a : attendus) {
      SCOPED_TRACE(a);
      const auto trouve = texte.find(a, position);
      // Fatal, because `position` could not be advanced from npos. The message shows the 300 bytes
      // that follow the last match.
      ASSERT_NE(trouve, std::string::npos) << texte.substr(position, 300);
      position = trouve + a.size();
    }
    ++etapes;
  }
  // Keeps the loop from passing on a plan that is empty or nearly so.
  EXPECT_GT(etapes, 15u);
  EXPECT_NE(texte.find("Hira 100 · str. 1, 2"), std::string::npos);
  EXPECT_NE(texte.find("Jean 3"), std::string::npos);
}

TEST(Impression, TexteExtraitTelQuelEtPolicesIncluses) {
  test::DossierTemporaire dossier;
  // Gathers what text extraction loses most easily: French quotation marks, œ, the letter groups
  // "ffl" and "fi" that fonts tend to join, and n̈, which Unicode writes as an n followed by a
  // combining mark.
  const std::string paroisse = "Paroisse « Côte d'Œuvre » : cœur affligé, la fin, fan̈ahy";
  const auto culte = culte_modifie(dossier.chemin(), "accents.json", [&](Json& c) { c["paroisse"] = paroisse; });
  for (const std::string sorte : {"programme", "livret"}) {
    SCOPED_TRACE(sorte);
    std::vector<std::string> arguments = {"imprimer", culte.string(), "-o", sorte + ".pdf"};
    if (sorte == "livret") arguments.push_back("--livret");
    const auto r = test::lancer_orisande(arguments, dossier.chemin(), sans_api);
    ASSERT_EQ(r.code, 0) << r.erreurs;
    const fs::path pdf = dossier.chemin() / (sorte + ".pdf");

    const std::string texte = sur_une_ligne(texte_pdf(pdf, dossier.chemin()));
    // `c_str()` gives this element the same type as the literals; with a std::string among them
    // the type of the braced list could not be deduced.
    for (const std::string mot : {"é", "œ", "ô", "«", "»", "affligé", "fin", "fan̈ahy", paroisse.c_str()}) {
      SCOPED_TRACE(mot);
      EXPECT_NE(texte.find(mot), std::string::npos);
    }
    // Aucune ligature (U+FB00 à U+FB06, « ﬀ » à « ﬆ ») dans le texte extrait.
    for (const std::string ligature : {"\uFB00", "\uFB01", "\uFB02", "\uFB03", "\uFB04", "\uFB05", "\uFB06"}) {
      // A joined glyph may be drawn, but it has to be extracted as separate letters, otherwise a
      // search for "affligé" or "fin" in the PDF would miss the word.
      EXPECT_EQ(texte.find(ligature), std::string::npos) << ligature;
    }

    // Chaque police est incluse : la colonne « emb » de pdffonts, repérée par la ligne de tirets.
    const auto lignes = lignes_non_vides(poppler("pdffonts", {pdf.string()}, dossier.chemin()));
    // Column names, dashes and at least one font: with fewer lines the loop below would check
    // nothing.
    ASSERT_GE(lignes.size(), 3u);
    const std::string& tirets = lignes[1];
    // The column is located by its position in the header and not by counting words, because a
    // font type such as "CID TrueType" contains a space.
    const auto colonne_emb = lignes[0].find("emb");
    ASSERT_NE(colonne_emb, std::string::npos);
    for (std::size_t i = 2; i < lignes.size(); ++i) {
      SCOPED_TRACE(lignes[i]);
      // Fatal before `substr`, which throws when its start lies beyond the end of the line.
      ASSERT_GE(lignes[i].size(), colonne_emb + 3);
      EXPECT_EQ(lignes[i].substr(colonne_emb, 3), "yes");
    }
    // Confirms that the second line really is the rule of dashes, and so that the fonts begin at
    // index 2.
    EXPECT_EQ(tirets.substr(0, 4), "----");
  }
}

TEST(Impression, LivretStrophesChoisiesEtFinsDePage) {
  test::DossierTemporaire dossier;
  // Les strophes 1 et 3 du cantique 175, et le cantique entier pour connaître la strophe 2.
  const auto choisies =
      culte_modifie(dossier.chemin(), "choisies.json", [](Json& c) { c["cantiques"]["ouverture"] = "175:1,3"; });
  // This deck serves only to look up the verses of each stanza, including stanza 2, which the
  // other one leaves out. The refrain after each stanza is turned off here.
  const auto entier = culte_modifie(dossier.chemin(), "entier.json", [](Json& c) {
    c["cantiques"]["ouverture"] = "175";
    c["refrain_apres_chaque_strophe"] = false;
  });
  const Json deck_entier = deck_de(entier, dossier.chemin());
  const Json deck = deck_de(choisies, dossier.chemin());

  // Les vers malgaches de chaque strophe des cantiques, par en-tête de slide sans « (suite) ».
  const auto strophes_du = [](const Json& d) {
    // A list of pairs and not a map: slide order is kept, and a header that occurs twice keeps its
    // two entries.
    std::vector<std::pair<std::string, std::vector<std::string>>> strophes;
    for (const auto& s : d["slides"]) {
      const auto& c = s["contenu"];
      // Readings are bilingual slides too; the genre keeps them out.
      if (c["type"] != "bilingue" || c["genre"] != "cantique") continue;
      std::string entete = c["entete_fr"];
      const bool suite = entete.ends_with(" (suite)");
      if (suite) entete.resize(entete.size() - 8);
      if (!suite) strophes.push_back({entete, {}});
      // A continuation slide opens no entry, and its verses join the stanza before it, so a stanza
      // spread over two slides comes back as one. This relies on a continuation always following
      // its first slide, since `back()` needs an entry.
      for (const auto& p : c["mg"]) strophes.back().second.push_back(p["texte"]);
    }
    return strophes;
  };
  // Holds the stanzas of the hymns of the whole deck; `strophe_175` picks those of hymn 175 by
  // their header.
  const auto toutes_175 = strophes_du(deck_entier);

  const auto r = test::lancer_orisande({"imprimer", choisies.string(), "-o", "livret.pdf", "--livret"},
                                       dossier.chemin(), sans_api);
  ASSERT_EQ(r.code, 0) << r.erreurs;
  const fs::path pdf = dossier.chemin() / "livret.pdf";
  const std::string texte = sur_une_ligne(texte_pdf(pdf, dossier.chemin()));
  // Les vers de démonstration se ressemblent d'un cantique à l'autre : seul compte le passage du
  // cantique d'ouverture, jusqu'au titre du cantique suivant.
  const auto debut = texte.find("Cantique d'ouverture");
  ASSERT_NE(debut, std::string::npos);
  // If the next title is not found, the length computed from npos is larger than what remains, and
  // `substr` stops at the end of the text.
  const std::string ouverture = texte.substr(debut, texte.find("Cantique avant l'Évangile", debut) - debut);
  // The slash closes the number: "Strophe 1/" cannot match the header of a stanza 10. An unknown
  // number gives an empty list.
  const auto strophe_175 = [&](const std::string& numero) {
    for (const auto& [entete, vers] : toutes_175) {
      if (entete.starts_with("Cantique 175 — Strophe " + numero + "/")) return vers;
    }
    return std::vector<std::string>{};
  };
  for (const auto& [numero, presente] :
       std::vector<std::pair<std::string, bool>>{{"1", true}, {"2", false}, {"3", true}}) {
    SCOPED_TRACE("strophe " + numero);
    const auto vers = strophe_175(numero);
    // Needed by `front()`, and it keeps a header that no longer matches from passing for an absent
    // stanza.
    ASSERT_FALSE(vers.empty());
    // Comparing two booleans covers both directions: stanzas 1 and 3 must be there, stanza 2 must
    // not.
    EXPECT_EQ(ouverture.find(vers.front()) != std::string::npos, presente);
  }
  // Le cantique 150 n'a pas de traduction : le texte d'attente des slides.
  EXPECT_NE(texte.find("(traduction française non disponible)"), std::string::npos);

  // Fins de page : aucune strophe coupée, aucun titre de cantique en dernière ligne.
  const int pages = std::stoi(info(poppler("pdfinfo", {pdf.string()}, dossier.chemin()), "Pages"));
  // On a single page the page-end rules would have nothing to prove.
  ASSERT_GE(pages, 2);
  std::vector<std::string> textes_pages;
  // pdftotext counts pages from 1 and the vector from 0: page 1 is `textes_pages[0]`.
  for (int p = 1; p <= pages; ++p) textes_pages.push_back(texte_pdf(pdf, dossier.chemin(), p));
  std::vector<std::string> titres;
  for (const auto& s : deck["slides"]) {
    if (s["contenu"]["type"] == "titre_cantique") titres.push_back(s["contenu"]["titre_mg"]);
  }
  ASSERT_FALSE(titres.empty());
  for (int p = 0; p < pages; ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const auto lignes = lignes_non_vides(textes_pages[p]);
    ASSERT_FALSE(lignes.empty());
    for (const auto& t : titres) {
      // An empty title is found at position 0 of any line and would fail every page.
      if (!t.empty()) {
        EXPECT_EQ(lignes.back().find(t), std::string::npos) << lignes.back();
      }
    }
  }
  // First page that holds the verse, counted from 0, or -1. The page is flattened first so that a
  // wrapped verse is recognised.
  const auto page_de = [&](const std::string& vers) {
    for (int p = 0; p < pages; ++p) {
      if (sur_une_ligne(textes_pages[p]).find(vers) != std::string::npos) return p;
    }
    return -1;
  };
  for (const auto& [entete, vers] : strophes_du(deck)) {
    SCOPED_TRACE(entete);
    const int premiere = page_de(vers.front());
    // Checked apart from the comparison below: two verses that are both missing would give -1
    // twice and look like one page.
    EXPECT_NE(premiere, -1);
    EXPECT_EQ(page_de(vers.back()), premiere);
  }
}

TEST(Impression, EchecsSansFichierEcrit) {
  test::DossierTemporaire dossier;
  const auto sans_pericope = culte_modifie(dossier.chemin(), "lundi.json", [](Json& c) { c["date"] = "2025-12-22"; });
  struct Cas {
    std::vector<std::string> arguments;
    std::string erreurs;
    // Path under the working directory that must not exist after the refusal. In the last case it
    // is the missing folder itself, which the program must not create on its way.
    fs::path absent;
  };
  const std::vector<Cas> cas = {
      {{"imprimer", sans_pericope.string(), "-o", "lundi.pdf"},
       "Aucune péricope pour le 2025-12-22 (dates du mois : 2025-12-07, 2025-12-14, 2025-12-21, 2025-12-25, 2025-12-26, 2025-12-28)\n",
       "lundi.pdf"},
      {{"imprimer", sans_pericope.string(), "-o", "lundi.pdf", "--livret"},
       "Aucune péricope pour le 2025-12-22 (dates du mois : 2025-12-07, 2025-12-14, 2025-12-21, 2025-12-25, 2025-12-26, 2025-12-28)\n",
       "lundi.pdf"},
      {{"imprimer", exemple.string(), "-o", "absent/programme.pdf"},
       "Écriture impossible (absent/programme.pdf) : Dossier introuvable : absent\n",
       "absent"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.arguments.back());
    const auto r = test::lancer_orisande(c.arguments, dossier.chemin(), sans_api);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.erreurs, c.erreurs);
    EXPECT_EQ(r.sortie, "");
    EXPECT_FALSE(fs::exists(dossier.chemin() / c.absent));
  }
  // Without `-o` the command line itself is wrong, which gives 2, where a print that fails gives
  // 1.
  EXPECT_EQ(test::lancer_orisande({"imprimer", exemple.string()}, dossier.chemin(), sans_api).code, 2);
}

// Un cantique démesuré : il rapetisse pour tenir, sans perdre un vers ; au-delà du plancher, le
// livret dit lequel ne tient pas, et rien n'est écrit.
TEST(Impression, CantiqueTropLongRapetisseOuEstRefuse) {
  struct Cas {
    std::size_t vers;
    std::string erreur;  // vide : le livret s'imprime
  };
  // Stacked one under the other, 400 lines of 7 points take 2800 points, against some 842 for the
  // height of an A4 sheet. The 40 and 70 verse hymns must still be printed in full.
  const std::vector<Cas> cas = {
      {40, ""},
      {70, ""},
      {400, "Cantique 999 : la strophe 2 ne tient pas sur une page, même en 7 points."},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.vers);
    // Built by hand and left without slides: the booklet takes its verses from the hymn carried by
    // the plan step.
    modele::Deck deck;
    deck.nom_fichier = "Culte_2025-12-21_essai.pptx";
    modele::CantiqueEtape cantique{"Cantique d'ouverture", 999, "Très long", "Lava be", {}, std::nullopt};
    // A short first stanza, so that the message has to name the stanza that overflows and not just
    // the hymn.
    cantique.strophes.push_back({1, {"Premier vers"}, {"Andininy voalohany"}});
    modele::StropheEtape longue{2, {}, {}};
    for (std::size_t i = 1; i <= c.vers; ++i) {
      longue.fr.push_back("Vers français numéro " + std::to_string(i));
      longue.mg.push_back("Andalana malagasy " + std::to_string(i));
    }
    cantique.strophes.push_back(longue);
    deck.plan.push_back({"Cantique d'ouverture · 999", "Hira fanokafana", 0, 0, cantique, std::nullopt});

    test::DossierTemporaire dossier;
    const fs::path chemin = dossier.chemin() / "livret.pdf";
    commandes::DialoguesReponseFixe choix(chemin.string());
    const auto r = commandes::imprimer_deck(deck, commandes::DocumentImprime::livret, choix, std::nullopt);
    if (!c.erreur.empty()) {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), c.erreur);
      // The refusal comes before the dialog: nobody is asked for a file name that will not be
      // used.
      EXPECT_FALSE(choix.derniere_demande());
      EXPECT_FALSE(fs::exists(chemin));
      continue;
    }
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(choix.derniere_demande()->nom_propose, "Livret_2025-12-21_essai.pdf");
    const std::string texte = texte_pdf(chemin, dossier.chemin());
    for (std::size_t i = 1; i <= c.vers; ++i) {
      // The line end closes the number; without it "Andalana malagasy 4" would be found inside
      // "Andalana malagasy 40" even if verse 4 were lost.
      EXPECT_NE(texte.find("Andalana malagasy " + std::to_string(i) + "\n"), std::string::npos) << i;
    }
  }
}

// Une copie du programme dont le module d'impression manque ou ne se charge pas : le texte dit
// quoi faire, en français, sans le texte du chargeur dynamique ni aucun chemin de la machine, et
// rien n'est écrit.
TEST(Impression, ModuleAbsentOuIllisible) {
  enum class Module { absent, texte, dossier };
  const std::vector<std::pair<std::string, Module>> cas = {
      {"absent", Module::absent},
      {"un texte à sa place", Module::texte},
      {"un dossier à sa place", Module::dossier},
  };
  for (const auto& [nom, module] : cas) {
    SCOPED_TRACE(nom);
    test::DossierTemporaire dossier;
    const fs::path copie = dossier.chemin() / "copie";
    fs::create_directories(copie);
    fs::copy_file(ORISANDE_BINAIRE, copie / "orisande");
    // The demonstration data is linked beside the copy, which leaves the print module as the only
    // thing out of order.
    fs::create_directory_symlink(fs::path(ORISANDE_DOSSIER_SOURCES) / "donnees", copie / "donnees");
    // The faulty module goes next to the copied program, under the name of the real one. For
    // `absent` nothing is created.
    if (module == Module::texte) test::ecrire_texte(copie / "orisande-impression.so", "ceci n'est pas un module\n");
    if (module == Module::dossier) fs::create_directory(copie / "orisande-impression.so");
    for (const std::string sorte : {"programme", "livret"}) {
      std::vector<std::string> arguments = {"imprimer", exemple.string(), "-o", sorte + ".pdf"};
      if (sorte == "livret") arguments.push_back("--livret");
      // Runs the copy and not the built program, whose own directory may hold a working module.
      const auto r = test::lancer_programme(copie / "orisande", arguments, dossier.chemin(), sans_api);
      SCOPED_TRACE(sorte);
      EXPECT_EQ(r.code, 1);
      EXPECT_EQ(r.erreurs,
                "Impression impossible : le module d'impression est absent ou illisible (réinstallez Orisande).\n");
      EXPECT_EQ(r.sortie, "");
      EXPECT_FALSE(fs::exists(dossier.chemin() / (sorte + ".pdf")));
    }
  }
}
