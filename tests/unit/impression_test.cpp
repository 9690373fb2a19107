// L'impression : l'annonce des strophes du programme et le nom proposé des documents.

#include <gtest/gtest.h>

#include "commandes/commandes_impression.hpp"
#include "impression/programme.hpp"

using namespace orisande;

TEST(Impression, StrophesAnnoncees) {
  struct Cas {
    std::vector<std::uint32_t> numeros;
    std::string attendu;
  };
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
