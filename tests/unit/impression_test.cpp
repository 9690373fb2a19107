// L'impression : l'annonce des strophes du programme, le nom proposé des documents et les polices
// qu'ils emploient.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "commandes/commandes_impression.hpp"
#include "impression/document_pdf.hpp"
#include "impression/programme.hpp"
#include "outils_test.hpp"

using namespace orisande;

// Checks the text that announces strophes, the file name proposed for a document, and the font
// configuration used for printing. The first two tests are tables of inputs with the exact text
// expected. The last one compares the font files that Fontconfig holds with a fixed set of names,
// then builds incomplete copies of the font folder and checks which face and package the error
// names.
TEST(Impression, StrophesAnnoncees) {
  struct Cas {
    std::vector<std::uint32_t> numeros;
    std::string attendu;
  };
  // Three or more consecutive numbers become a range, while two stay a list: {1, 2, 3, 4, 6} gives
  // "1–4, 6" but {1, 2} gives "1, 2". {3, 1} shows that the given order is kept, not sorted.
  const std::vector<Cas> cas = {
      {{}, ""},
      {{4}, "str. 4"},
      {{1, 3}, "str. 1, 3"},
      {{1, 2}, "str. 1, 2"},
      {{1, 2, 3, 4, 6}, "str. 1–4, 6"},
      {{2, 3, 4, 7, 8, 9}, "str. 2–4, 7–9"},
      {{3, 1}, "str. 3, 1"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.attendu);
    std::vector<modele::StropheEtape> strophes;
    for (auto n : c.numeros) strophes.push_back({n, {}, {}});
    EXPECT_EQ(impression::strophes_annoncees(strophes), c.attendu);
  }
}

TEST(Impression, NomProposeDesDocuments) {
  struct Cas {
    std::string nom_fichier;
    commandes::DocumentImprime document;
    std::string attendu;
  };
  using enum commandes::DocumentImprime;
  // "Culte" gives way to the document's own name and ".pptx" to ".pdf", with the middle part
  // untouched. An empty deck name leaves the document's name alone, without a trailing underscore.
  const std::vector<Cas> cas = {
      {"Culte_2025-12-21_4e_avent.pptx", programme, "Programme_2025-12-21_4e_avent.pdf"},
      {"Culte_2025-12-21_4e_avent.pptx", livret, "Livret_2025-12-21_4e_avent.pdf"},
      {"", programme, "Programme.pdf"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.attendu);
    modele::Deck deck;
    deck.nom_fichier = c.nom_fichier;
    EXPECT_EQ(commandes::nom_du_document(deck, c.document), c.attendu);
  }
}

// Les polices des documents : les huit faces DejaVu et rien d'autre, ou le nom de la première
// face qui manque et du paquet qui l'installe. Les dossiers incomplets sont des copies partielles
// du dossier de Debian.
TEST(Impression, PolicesDesDocuments) {
  namespace fs = std::filesystem;
  const std::set<std::string> huit = {"DejaVuSerifCondensed.ttf",
                                      "DejaVuSerifCondensed-Bold.ttf",
                                      "DejaVuSerifCondensed-Italic.ttf",
                                      "DejaVuSerifCondensed-BoldItalic.ttf",
                                      "DejaVuSans.ttf",
                                      "DejaVuSans-Bold.ttf",
                                      "DejaVuSans-Oblique.ttf",
                                      "DejaVuSans-BoldOblique.ttf"};

  auto polices = impression::configuration_polices();
  ASSERT_TRUE(polices) << polices.error();
  std::set<std::string> lues;
  // Fontconfig keeps ownership of this set: it is read while `polices` is alive and must not be
  // freed here.
  const FcFontSet* ensemble = FcConfigGetFonts(polices->get(), FcSetSystem);
  ASSERT_NE(ensemble, nullptr);
  for (int i = 0; i < ensemble->nfont; ++i) {
    FcChar8* fichier = nullptr;
    ASSERT_EQ(FcPatternGetString(ensemble->fonts[i], FC_FILE, 0, &fichier), FcResultMatch);
    // The pointer refers to memory held by the pattern, so the name is copied into the set.
    lues.insert(fs::path(reinterpret_cast<const char*>(fichier)).filename().string());
  }
  EXPECT_EQ(lues, huit);

  struct Cas {
    std::string nom;
    std::set<std::string> absentes;  // copiées nulle part
    std::string illisible;           // remplacée par un texte
    std::string erreur;
  };
  // The empty folder must report DejaVuSerifCondensed.ttf, although DejaVuSans-Bold.ttf sorts
  // first in `huit`: the order of the search is the function's own.
  const std::vector<Cas> cas = {
      {"dossier vide", huit, "",
       "la police DejaVuSerifCondensed.ttf manque dans {} (installez le paquet fonts-dejavu-extra)."},
      {"sans l'oblique",
       {"DejaVuSans-Oblique.ttf"},
       "",
       "la police DejaVuSans-Oblique.ttf manque dans {} (installez le paquet fonts-dejavu-extra)."},
      {"grasse illisible",
       {},
       "DejaVuSans-Bold.ttf",
       "la police DejaVuSans-Bold.ttf manque dans {} (installez le paquet fonts-dejavu-core)."},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    test::DossierTemporaire dossier;
    for (const auto& f : huit) {
      if (c.absentes.contains(f)) continue;
      if (f == c.illisible) {
        // The file exists under the right name but holds no font, so checking for its presence
        // would not be enough to get the expected error.
        test::ecrire_texte(dossier.chemin() / f, "pas une police\n");
      } else {
        fs::copy_file(fs::path(impression::dossier_dejavu) / f, dossier.chemin() / f);
      }
    }
    const auto r = impression::configuration_polices(dossier.chemin());
    ASSERT_FALSE(r);
    std::string attendu = "Impression impossible : " + c.erreur;
    // The folder's path is known only at run time; each error text in the table carries one "{}"
    // for it.
    attendu.replace(attendu.find("{}"), 2, dossier.chemin().string());
    EXPECT_EQ(r.error(), attendu);
  }
}
