// Une présentation exportée, ouverte par un vrai lecteur : LibreOffice Impress la convertit en
// PDF, qui doit avoir une page par slide et montrer les textes du deck.

#include <glib.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commun/fichiers.hpp"
#include "logo/logo.hpp"
#include "modele/deck.hpp"
#include "outils_test.hpp"
#include "pptx/paquet.hpp"

namespace orisande {
namespace {

using namespace modele;

// Builds one six-slide deck in three variants (no logo, PNG logo, JPEG logo), writes each as a
// .pptx and has LibreOffice convert them together to PDF. The Poppler command-line tools then read
// the PDFs back: page count, page size, text, and finally a rendered image of one page. Every
// external program goes through the same launcher, which returns its outcome and captured output
// in this struct. The steps depend on one another through files in one temporary folder, so
// packages must exist before the conversion and PDFs before the checks.
struct Sortie {
  bool lance = false;
  int code = -1;
  std::string texte;
  std::string erreurs;
};

/// Lance `arguments` (cherché dans le PATH) et attend sa fin.
Sortie executer(const std::vector<std::string>& arguments) {
  // GLib wants a null-terminated array of mutable pointers. These borrow the strings' own buffers,
  // so `arguments` must stay alive and unchanged until the call returns.
  std::vector<char*> argv;
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  gchar* sortie = nullptr;
  gchar* erreurs = nullptr;
  gint statut = 0;
  GError* probleme = nullptr;
  Sortie s;
  s.lance = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &sortie, &erreurs,
                         &statut, &probleme);
  if (s.lance) {
    // The status is reduced to 0 or 1: a non-zero exit and a death by signal both give 1. A
    // program that could not be started keeps the initial -1, so testing for 0 also catches that
    // case.
    s.code = g_spawn_check_wait_status(statut, nullptr) ? 0 : 1;
    s.texte = sortie ? sortie : "";
    s.erreurs = erreurs ? erreurs : "";
  } else {
    s.erreurs = probleme ? probleme->message : "lancement impossible";
  }
  g_free(sortie);
  g_free(erreurs);
  // Unlike g_free, g_error_free does not accept a null pointer, hence the test.
  if (probleme) g_error_free(probleme);
  return s;
}

// The slide order matters to the test: the four steps hold 1, 1, 2 and 2 slides, six in total.
// Adding or moving a slide changes the expected "3 / 6" and "6 / 6" footers and the page that is
// rendered for the logo comparison.
Deck deck_de_chaque_genre() {
  Deck deck;
  deck.pericope = Json{{"key", "ADV2"}, {"titre_fr", "2e dimanche de l'Avent"}};
  deck.couleur_hex = "#6b21a8";
  deck.date_fr = "dimanche 6 décembre 2026";
  deck.date_mg = "Alahady 6 Desambra 2026";
  deck.paroisse = "FLM Paris";
  ajouter_etape(
      deck, "Programme du culte", "Fandaharam-potoana",
      {Couverture{"2e dimanche de l'Avent", "Alahady faha-2 amin'ny Fiaviana", "Programme du culte",
                  "Fandaharam-potoana", deck.date_fr, deck.date_mg, "Thème : Préparez le chemin — Amboary ny lalana",
                  "Couleur liturgique : violet — volomparasy", deck.paroisse}});
  ajouter_etape(deck, "Louange", "Fiderana",
                {Section{"Louange", "Fiderana", "Préparez le chemin", "Amboary ny lalana"}});

  Bilingue strophe;
  strophe.entete_fr = "Cantique 9 — Strophe 1/3";
  strophe.entete_mg = "Hira 9 — Andininy 1/3";
  strophe.sous_fr = "Louez l'Éternel";
  strophe.sous_mg = "Miderà an'i Jehovah";
  // The bare ampersand, like the quotes and angle brackets of the prayer below, has to survive the
  // XML of the package and come out unchanged in the PDF.
  for (const char* l : {"Louez l'Éternel, vous ses saints,", "Chantez sa gloire & sa bonté !", "Alléluia, alléluia."}) {
    strophe.fr.push_back({l, StyleParagraphe::ligne, std::nullopt});
  }
  for (const char* l : {"Miderà an'i Jehovah,", "Ianareo olony masina,", "Haleloia, haleloia."}) {
    strophe.mg.push_back({l, StyleParagraphe::ligne, std::nullopt});
  }
  strophe.taille = 36;
  strophe.genre = "cantique";
  ajouter_etape(
      deck, "Cantique · 9", "Hira",
      {TitreCantique{9, "Louez l'Éternel", "Miderà an'i Jehovah", "R. Rabary", "3 strophes", "Andininy 3"}, strophe});

  Bilingue lecture;
  lecture.entete_fr = "Évangile";
  lecture.entete_mg = "Filazantsara";
  lecture.sous_fr = "Jean 3, 16-17";
  lecture.sous_mg = "Jaona 3:16-17";
  // The French side has an unnumbered introduction that the Malagasy side lacks, so the two
  // columns have different paragraph counts. The number given to a verse is expected in front of
  // its text, as in "16 Car Dieu".
  lecture.fr = {{"Lecture de l'Évangile selon saint Jean.", StyleParagraphe::intro, std::nullopt},
                {"Car Dieu a tant aimé le monde qu'il a donné son Fils unique.", StyleParagraphe::verset, 16u},
                {"Dieu n'a pas envoyé son Fils pour juger le monde.", StyleParagraphe::verset, 17u}};
  lecture.mg = {
      {"Fa toy izao no nitiavan'Andriamanitra izao tontolo izao.", StyleParagraphe::verset, 16u},
      {"Fa Andriamanitra tsy naniraka ny Zanaka ho avy hitsara izao tontolo izao.", StyleParagraphe::verset, 17u}};
  lecture.taille = 30;
  lecture.genre = "lecture";
  // Only the French fields are filled, which covers a bilingual slide with one language missing.
  // The "Filazantsara" expected in its footer comes from the step title.
  Bilingue priere;
  priere.entete_fr = "Prière";
  priere.fr = {{"Seigneur, nous te prions \"pour\" <ton> Église.", StyleParagraphe::normal, std::nullopt}};
  priere.taille = 28;
  priere.genre = "priere";
  ajouter_etape(deck, "Évangile · Jean 3, 16-17", "Filazantsara", {lecture, priere});
  return deck;
}

TEST(PaquetImpress, UnePageParSlideEtLesTextesDuDeck) {
  test::DossierTemporaire dossier;
  const Deck sans_logo = deck_de_chaque_genre();
  // Copies of the same deck, so that the logo is the only difference between the three packages.
  Deck avec_png = sans_logo;
  Deck avec_jpeg = sans_logo;
  auto png = logo::lire_logo(ORISANDE_FIXTURES "/logo/logo_500x250.png");
  auto jpeg = logo::lire_logo(ORISANDE_FIXTURES "/logo/logo_400x100.jpg");
  ASSERT_TRUE(png.has_value());
  ASSERT_TRUE(jpeg.has_value());
  avec_png.logo = *png;
  avec_jpeg.logo = *jpeg;

  const std::vector<std::pair<std::string, const Deck*>> fichiers = {
      {"sans_logo", &sans_logo}, {"logo_png", &avec_png}, {"logo_jpeg", &avec_jpeg}};
  // A single LibreOffice run converts all three files, stopped by `timeout` after 300 seconds if
  // it hangs. The profile inside the temporary folder keeps the run independent of the user's own
  // settings and of an instance already open.
  std::vector<std::string> commande = {"timeout",
                                       "300",
                                       "soffice",
                                       "-env:UserInstallation=file://" + (dossier.chemin() / "profil").string(),
                                       "--headless",
                                       "--convert-to",
                                       "pdf",
                                       "--outdir",
                                       dossier.chemin().string()};
  for (const auto& [nom, deck] : fichiers) {
    auto octets = pptx::paquet_pptx(*deck, pptx::couleur_accent(deck->couleur_hex));
    ASSERT_TRUE(octets.has_value()) << octets.error();
    const auto chemin = dossier.chemin() / (nom + ".pptx");
    ASSERT_TRUE(commun::ecrire_fichier_atomique(chemin, *octets).has_value());
    commande.push_back(chemin.string());
  }
  const Sortie conversion = executer(commande);
  ASSERT_TRUE(conversion.lance) << "LibreOffice introuvable : " << conversion.erreurs;
  ASSERT_EQ(conversion.code, 0) << conversion.texte << conversion.erreurs;

  for (const auto& [nom, deck] : fichiers) {
    SCOPED_TRACE(nom);
    const std::string pdf = (dossier.chemin() / (nom + ".pdf")).string();
    const Sortie infos = executer({"pdfinfo", pdf});
    ASSERT_EQ(infos.code, 0) << infos.erreurs;
    // The leading newline ties the search to the start of a line.
    const auto pages = infos.texte.find("\nPages:");
    ASSERT_NE(pages, std::string::npos) << infos.texte;
    int nombre_pages = 0;
    ASSERT_EQ(std::sscanf(infos.texte.c_str() + pages, "\nPages: %d", &nombre_pages), 1);
    EXPECT_EQ(nombre_pages, static_cast<int>(deck->slides.size()));
    // Format de la page : 13,333 × 7,5 pouces, soit à peu près 960 × 540 points.
    const auto taille = infos.texte.find("Page size:");
    ASSERT_NE(taille, std::string::npos) << infos.texte;
    double largeur = 0;
    double hauteur = 0;
    ASSERT_EQ(std::sscanf(infos.texte.c_str() + taille, "Page size: %lf x %lf pts", &largeur, &hauteur), 2);
    EXPECT_NEAR(largeur, 960, 0.5);
    EXPECT_NEAR(hauteur, 540, 0.5);

    // Le texte du PDF, blancs réduits à une espace (le lecteur coupe les lignes à sa façon).
    const Sortie texte = executer({"pdftotext", pdf, "-"});
    ASSERT_EQ(texte.code, 0) << texte.erreurs;
    std::string lu;
    for (char c : texte.texte) {
      // Comparing single bytes is enough in UTF-8, since bytes of multi-byte characters are never
      // ASCII. Leading blanks are dropped and a run such as space, newline, form feed becomes one
      // space, which lets an expected text span several lines or boxes.
      const bool blanc = c == ' ' || c == '\n' || c == '\f';
      if (!blanc)
        lu += c;
      else if (!lu.empty() && lu.back() != ' ')
        lu += ' ';
    }
    // In "1/2 · 3 / 6", the slide is the first of the two in its step and the third of the six in
    // the deck. The one-slide opening step shows only its place in the deck, "1/6".
    for (const char* attendu :
         {"Programme du culte — Fandaharam-potoana 2e dimanche de l'Avent Alahady faha-2 amin'ny Fiaviana",
          "Louange Fiderana Préparez le chemin — Amboary ny lalana", "Cantique — Hira 9",
          "Louez l'Éternel, vous ses saints, Chantez sa gloire & sa bonté ! Alléluia, alléluia.", "Haleloia, haleloia.",
          "Lecture de l'Évangile selon saint Jean.", "16 Car Dieu a tant aimé le monde", "Filazantsara",
          "Seigneur, nous te prions \"pour\" <ton> Église.",
          "FLM Paris · dimanche 6 décembre 2026 Programme du culte — Fandaharam-potoana 1/6",
          "Cantique · 9 — Hira 1/2 · 3 / 6", "Filazantsara 2/2 · 6 / 6"}) {
      EXPECT_NE(lu.find(attendu), std::string::npos) << "absent du PDF : " << attendu << "\n" << lu;
    }
  }
  // Le logo est bien dessiné : la page de la version avec logo diffère de celle sans logo.
  const auto page = [&](const std::string& nom) {
    const auto base = dossier.chemin() / nom;
    // Page 4 is the hymn verse slide. With -singlefile no page number is added to the output name,
    // so the image is found at exactly base + ".png". At 30 dpi, 960 × 540 points give about 400 ×
    // 225 pixels.
    const Sortie rendu = executer({"pdftoppm", "-png", "-r", "30", "-f", "4", "-l", "4", "-singlefile",
                                   (dossier.chemin() / (nom + ".pdf")).string(), base.string()});
    EXPECT_EQ(rendu.code, 0) << rendu.erreurs;
    return commun::lire_fichier(base.string() + ".png").value_or("");
  };
  const std::string image_sans = page("sans_logo");
  // A failed read yields an empty string, which would differ from any real image and let the two
  // comparisons below pass without proving anything.
  EXPECT_FALSE(image_sans.empty());
  EXPECT_NE(image_sans, page("logo_png"));
  EXPECT_NE(image_sans, page("logo_jpeg"));
}

}  // namespace
}  // namespace orisande
