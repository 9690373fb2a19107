// Entrées hostiles et erreurs de tous les jours, au niveau des modules : textes français exacts.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "commandes/bureau.hpp"
#include "commandes/commandes_logo.hpp"
#include "commun/fichiers.hpp"
#include "commun/json.hpp"
#include "commun/utf8.hpp"
#include "contenu/textes_locaux.hpp"
#include "logo/logo.hpp"
#include "outils_test.hpp"
#include "slides/pagination.hpp"

using namespace orisande;
namespace fs = std::filesystem;

// The whole message is compared, position included. Columns count characters, not bytes: in
// {"é":tru} the brace, the quote, é, the quote and the colon fill columns 1 to 5, so the unknown
// word starts at column 6. When the input runs out, the column is one past the last character.
TEST(LireJson, FautesEnFrancaisAvecLigneEtColonne) {
  struct Cas {
    std::string texte;
    std::string erreur;
  };
  const std::vector<Cas> cas = {
      {"{\n  \"a\": 1,\n}", "ligne 2, colonne 9 : virgule en trop"},
      {"[1, 2,]", "ligne 1, colonne 6 : virgule en trop"},
      {R"({"date":"2025-06-01", "x":1, 5})", "ligne 1, colonne 30 : membre attendu après la virgule"},
      {R"({"a" 1})", "ligne 1, colonne 6 : deux-points attendu après le nom du membre"},
      {R"({"a":1 "b":2})", "ligne 1, colonne 8 : virgule ou accolade fermante attendue"},
      {"[1 2]", "ligne 1, colonne 4 : virgule ou crochet fermant attendu"},
      {"<html>", "ligne 1, colonne 1 : valeur attendue"},
      {"", "ligne 1, colonne 1 : document vide"},
      {"{\"a\":", "ligne 1, colonne 6 : fin du texte inattendue : une valeur manque"},
      {"{\"é\":tru}", "ligne 1, colonne 6 : mot inconnu (true, false ou null attendu)"},
      {"[01]", "ligne 1, colonne 3 : virgule ou crochet fermant attendu"},
      {"[-]", "ligne 1, colonne 2 : nombre mal écrit"},
      {"[1e400]", "ligne 1, colonne 2 : nombre hors limites"},
      {"{} {}", "ligne 1, colonne 4 : texte en trop après la fin du document"},
      {"[\"a\tb\"]", "ligne 1, colonne 4 : caractère de contrôle dans un texte (à échapper)"},
      {"[\"\\x\"]", "ligne 1, colonne 3 : séquence d'échappement invalide"},
      {"[\"\\ud800\"]", "ligne 1, colonne 3 : séquence \\u isolée (moitié d'une paire UTF-16)"},
      // Les octets fautifs ne sont jamais recopiés : le message reste de l'UTF-8 valide.
      {"[\"a\xFF\"]", "ligne 1, colonne 4 : octets qui ne sont pas de l'UTF-8 valide"},
      {"\xFF\xFE{", "ligne 1, colonne 1 : valeur attendue"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.texte);
    const auto r = commun::lire_json(c.texte);
    // Has to stop the test on failure, since the next lines read r.error(), which exists only when
    // there is no value.
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), c.erreur);
    EXPECT_TRUE(commun::utf8_valide(r.error()));
  }
  // Counterpart of the refusals: an exponent and a complete surrogate pair are accepted, and 2.5e3
  // reads as 2500.
  EXPECT_EQ(commun::lire_json(R"({"a":[1,2.5e3,true,null,"\ud83d\ude00"]})").value()["a"][1], 2500.0);
}

TEST(LireJson, ImbricationTropProfondeRefusee) {
  // Lu sans limite, un tel document faisait déborder la pile dès sa première copie (fuzz/regressions).
  const auto imbrique = [](std::size_t n) { return std::string(n, '[') + std::string(n, ']'); };
  // Depth 512 is the last one accepted; the error for 513 falls on the bracket that opens level
  // 513.
  EXPECT_TRUE(commun::lire_json(imbrique(512)).has_value());
  EXPECT_EQ(commun::lire_json(imbrique(513)).error(),
            "ligne 1, colonne 513 : imbrication trop profonde (plus de 512 niveaux)");
  // Objects count as levels just like arrays. The prefix is 29 characters long and opens two
  // levels, so the run of brackets starts at column 30 and its 511th bracket, at column 540, opens
  // level 513.
  const std::string calendrier = R"([{"date": "2025-06-01", "x": )" + imbrique(200000) + "}]";
  EXPECT_EQ(commun::lire_json(calendrier).error(),
            "ligne 1, colonne 540 : imbrication trop profonde (plus de 512 niveaux)");
  // Les crochets d'un texte ne comptent pas.
  EXPECT_EQ(commun::lire_json("[\"" + std::string(2000, '[') + "\"]").value()[0].get<std::string>().size(), 2000u);
}

TEST(RemplacerSurrogatsIsoles, UFFFDALaPlaceDeLaMoitieSeule) {
  struct Cas {
    std::string entree, sortie;
  };
  const std::vector<Cas> cas = {
      {R"(["\ud800"])", R"(["\uFFFD"])"},
      {R"(["a\udc00b"])", R"(["a\uFFFDb"])"},
      {R"(["\ud800\u0041"])", R"(["\uFFFD\u0041"])"},
      {R"(["\ud83d\ude00"])", R"(["\ud83d\ude00"])"},
      {R"(["\\ud800"])", R"(["\\ud800"])"},  // une barre oblique échappée, pas un échappement \u
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.entree);
    EXPECT_EQ(commun::remplacer_surrogats_isoles(c.entree), c.sortie);
  }
  // After the replacement the text parses, and the escape decodes to the three UTF-8 bytes of
  // U+FFFD.
  EXPECT_EQ(Json::parse(commun::remplacer_surrogats_isoles(R"(["x\ud800y"])"))[0], "x\xEF\xBF\xBDy");
}

TEST(TexteErreurFichier, ErreursCourantesEnFrancais) {
  struct Cas {
    int numero;
    std::string texte;
  };
  // The numbers are errno values; each message ends with the name passed by the caller.
  const std::vector<Cas> cas = {
      {ENOENT, "Fichier introuvable : culte.json"},
      {EACCES, "Permission refusée : culte.json"},
      {EISDIR, "C'est un dossier, pas un fichier : culte.json"},
      {ENOSPC, "Plus de place sur le disque : culte.json"},
      {EROFS, "Système de fichiers en lecture seule : culte.json"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.numero);
    EXPECT_EQ(commun::texte_erreur_fichier(c.numero, "culte.json"), c.texte);
  }
}

TEST(OctetNul, CheminRefuseSansEnLireLeDebut) {
  test::DossierTemporaire d;
  const std::string logo = (d.chemin() / "logo.png").string();
  // The length is explicit because the literal contains nul bytes that would otherwise cut it
  // short. The 24 bytes are the PNG signature (8), the chunk length and type (8), then width and
  // height (8), both 10.
  test::ecrire_texte(logo, std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x0a\0\0\0\x0a", 24));
  // Five bytes: the nul and ".txt". Cut at the nul, this path would name the logo written above.
  const std::string avec_nul = logo + std::string("\0.txt", 5);
  // Shows that the cut path leads to a readable logo, so the refusal below can only come from the
  // nul.
  ASSERT_TRUE(commandes::commande_logo_apercu(logo).has_value());

  const auto apercu = commandes::commande_logo_apercu(avec_nul);
  ASSERT_FALSE(apercu.has_value());
  EXPECT_EQ(apercu.error(), "Logo illisible (" + avec_nul + ") : Chemin invalide : il contient un octet nul");

  struct LanceurMuet final : commandes::Lanceur {
    int appels = 0;
    Resultat<void> ouvrir(const std::string& /*cible*/) override {
      ++appels;
      return {};
    }
    Resultat<void> montrer(const fs::path& /*chemin*/) override {
      ++appels;
      return {};
    }
  } lanceur;
  EXPECT_EQ(commandes::commande_ouvrir(lanceur, avec_nul).error(), "Chemin invalide : il contient un octet nul");
  EXPECT_EQ(commandes::commande_reveler(lanceur, avec_nul).error(), "Chemin invalide : il contient un octet nul");
  // Zero calls proves that the path is checked before anything reaches the launcher.
  EXPECT_EQ(lanceur.appels, 0);

  const auto ecrit = commun::ecrire_fichier_atomique(avec_nul, "x");
  ASSERT_FALSE(ecrit.has_value());
  EXPECT_EQ(ecrit.error(), "Chemin invalide : il contient un octet nul");
  EXPECT_EQ(test::lire_texte(logo).size(), 24u) << "le fichier coupé au nul n'est pas remplacé";
}

TEST(LogoJpeg, TrameQuiFinitSurLeDernierOctet) {
  // SOI, puis l'en-tête de trame SOF0 seul : FF C0, longueur, précision, hauteur 20, largeur 30.
  const std::string jpeg("\xFF\xD8\xFF\xC0\x00\x11\x08\x00\x14\x00\x1E", 11);
  const auto logo = logo::logo_depuis_octets(jpeg);
  // The frame declares 17 bytes (00 11), more than the string holds, yet the size is complete: the
  // width ends on byte 11, the last one. A bounds check off by one would refuse it.
  ASSERT_TRUE(logo.has_value()) << logo.error();
  EXPECT_EQ(logo->px_largeur, 30u);
  EXPECT_EQ(logo->px_hauteur, 20u);
}

TEST(StropheVide, AucuneSlide) {
  // Nothing on either side gives no slide rather than a blank one; a single entry on one side is
  // enough for a slide.
  EXPECT_TRUE(slides::paginer_strophe({}, {}).empty());
  EXPECT_EQ(slides::paginer_strophe({"a"}, {}).size(), 1u);
}

TEST(TextesLocauxIgnores, RaisonEnFrancais) {
  test::DossierTemporaire d;
  struct Cas {
    std::string contenu;
    std::optional<std::string> avertissement;
  };
  // Only a syntax error carries a line and a column; the other two refusals give a plain reason.
  // The last case is a usable file without notre_pere, so it also shows that the built-in entry
  // survives the merge.
  const std::vector<Cas> cas = {
      {"{\"notre_pere\":{\"fr\":\"a\"},}",
       "Textes locaux ignorés : textes_locaux.json illisible (ligne 1, colonne 25 : virgule en trop)"},
      {"\"texte\"", "Textes locaux ignorés : textes_locaux.json illisible (n'est pas un objet JSON)"},
      {"{\"a\":\"\xC3\"}", "Textes locaux ignorés : textes_locaux.json illisible (n'est pas un texte UTF-8 valide)"},
      {"{\"priere_finale\":{\"fr\":\"b\"}}", std::nullopt},
  };
  const fs::path fichier = d.chemin() / "textes_locaux.json";
  for (const auto& c : cas) {
    SCOPED_TRACE(c.contenu);
    test::ecrire_texte(fichier, c.contenu);
    const auto charges = contenu::lire_textes_locaux(fichier);
    EXPECT_EQ(charges.avertissement, c.avertissement);
    EXPECT_TRUE(charges.textes.contains("notre_pere")) << "les textes intégrés restent";
  }
  EXPECT_EQ(contenu::lire_textes_locaux(std::nullopt).avertissement, std::nullopt);
}
