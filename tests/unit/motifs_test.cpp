/*
 * Checks that two production patterns match exactly like simpler reference patterns, and that they
 * still answer on very long runs of blanks. Each match is flattened into a string, so one
 * comparison covers the outcome and the captured groups. Equivalence is tested over all short
 * subjects of a small alphabet, then over random longer ones. The long-run tests use fixed
 * expected results instead of the simple forms.
 */
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "contenu/motifs.hpp"

namespace orisande::contenu {
namespace {

// Les formes simples, telles qu'on les écrirait sans se soucier du retour arrière.
const textes::Motif& reference_simple() {
  // "1 J 3:16" gives the groups "1 J", "3" and "16". The name is matched lazily, so blanks before
  // the number stay outside group 1.
  static const textes::Motif m(R"(^\s*([1-3]?\s*[^\d:]+?)\s*(\d+)\s*[:\s,]\s*(.+)$)");
  return m;
}
const textes::Motif& specification_simple() {
  // "9:16-18" gives "9" and "16-18". With "9" alone the optional part is skipped and group 2 does
  // not participate.
  static const textes::Motif m(R"(^\s*(\d+)\s*(?:[:/]\s*([\d\s,\-]+))?\s*$)");
  return m;
}

// Ce que rend un motif : pas de correspondance, ou les groupes 1 à 3 (nullopt s'ils n'ont pas participé).
std::string resume(const textes::Motif& m, const std::string& sujet) {
  auto r = m.chercher(sujet);
  if (!r) return "erreur : " + r.error();
  if (!r->has_value()) return "aucune";
  std::string s = "oui";
  // Asking for group 3 is valid even for the specification pattern, which has two groups: it
  // yields nullopt and prints "-".
  for (std::size_t i = 1; i <= 3; ++i) {
    const auto g = (*r)->groupe(i);
    s += g ? "|[" + std::string(*g) + "]" : "|-";
  }
  return s;
}

// Compare les deux formes sur tous les textes de longueur 0 à `longueur` tirés de `alphabet`.
void comparer_exhaustif(const textes::Motif& simple, const textes::Motif& sur, const std::vector<std::string>& alphabet,
                        std::size_t longueur) {
  std::vector<std::size_t> indices;
  std::size_t compares = 0;
  for (std::size_t n = 0; n <= longueur; ++n) {
    indices.assign(n, 0);
    while (true) {
      std::string sujet;
      for (const std::size_t i : indices) sujet += alphabet[i];
      const std::string attendu = resume(simple, sujet);
      const std::string obtenu = resume(sur, sujet);
      ++compares;
      if (attendu != obtenu) {
        ADD_FAILURE() << "sujet " << nlohmann::json(sujet).dump() << " : forme simple "
                      << nlohmann::json(attendu).dump() << ", motif " << nlohmann::json(obtenu).dump();
        return;
      }
      // Advances the indices like an odometer, first position fastest: with ten letters, {9, 0}
      // becomes {0, 1}. The carry passes the last position once all combinations are done, and at
      // once for length 0, after the empty subject has been compared.
      std::size_t k = 0;
      while (k < n && ++indices[k] == alphabet.size()) indices[k++] = 0;
      if (k == n) break;
    }
  }
  // Guards against a loop that compares almost nothing: ten letters up to length 6 give 1,111,111
  // subjects.
  EXPECT_GT(compares, 1000u);
}

void comparer_aleatoire(const textes::Motif& simple, const textes::Motif& sur, const std::vector<std::string>& alphabet,
                        std::size_t longueur_max, int tirages) {
  // The fixed seed makes a reported difference reproducible with the same standard library.
  std::mt19937 generateur(12345);
  std::uniform_int_distribution<std::size_t> lettre(0, alphabet.size() - 1);
  std::uniform_int_distribution<std::size_t> taille(0, longueur_max);
  for (int t = 0; t < tirages; ++t) {
    std::string sujet;
    // Lengths count alphabet entries, not bytes, since an entry such as "Jean" or "é" spans
    // several bytes.
    for (std::size_t n = taille(generateur); n > 0; --n) sujet += alphabet[lettre(generateur)];
    const std::string attendu = resume(simple, sujet);
    const std::string obtenu = resume(sur, sujet);
    if (attendu != obtenu) {
      ADD_FAILURE() << "sujet " << nlohmann::json(sujet).dump() << " : forme simple " << nlohmann::json(attendu).dump()
                    << ", motif " << nlohmann::json(obtenu).dump();
      return;
    }
  }
}

// Les blancs couvrent « \s » sans être des blancs Unicode (U+180E), le saut de ligne, l'espace
// insécable ; les chiffres, un chiffre non ASCII ; les séparateurs et quelques lettres.
const std::vector<std::string> alphabet_reference = {"J", " ", "\n", ":", ",", "1", "4", "\u180E", "-", "\u0663"};
const std::vector<std::string> alphabet_specification = {"9", " ", "\n", ":", "/", ",", "-", "a", "\u180E", "\u0663"};

TEST(MotifReference, MemesCorrespondancesQueLaFormeSimple) {
  comparer_exhaustif(reference_simple(), motif_reference(), alphabet_reference, 6);
  comparer_aleatoire(reference_simple(), motif_reference(), alphabet_reference, 16, 100000);
  comparer_aleatoire(reference_simple(), motif_reference(), {"Jean", " ", "3", ":", "16", "-", ",", "\n", "é", "2"}, 12,
                     100000);
}

TEST(MotifSpecification, MemesCorrespondancesQueLaFormeSimple) {
  comparer_exhaustif(specification_simple(), motif_specification(), alphabet_specification, 6);
  comparer_aleatoire(specification_simple(), motif_specification(), alphabet_specification, 16, 100000);
}

TEST(MotifReference, LonguesSuitesDeBlancs) {
  // La forme simple mettrait ici des secondes, voire des minutes ; le motif répond tout de suite.
  const std::string blancs(200000, ' ');
  EXPECT_EQ(resume(motif_reference(), "1" + blancs + "x" + blancs + "y"), "aucune");
  // The last group needs a character other than a newline and must reach the very end of the
  // subject, so a final newline rules out a match.
  EXPECT_EQ(resume(motif_reference(), "J 3" + blancs + "\n"), "aucune");
  EXPECT_EQ(resume(motif_reference(), "Jean" + blancs + "3:16"), "oui|[Jean]|[3]|[16]");
  EXPECT_EQ(resume(motif_reference(), "J" + blancs + "x"), "aucune");
  // The blanks before the last group are taken greedily and give back just one, which becomes the
  // whole group.
  EXPECT_EQ(resume(motif_reference(), "Jean 3:" + blancs + "\n" + blancs), "oui|[Jean]|[3]|[ ]");
  EXPECT_EQ(resume(motif_reference(), "Jean 3:" + blancs + "\n" + blancs + "\n"), "aucune");
  std::string mongol;
  for (int i = 0; i < 50000; ++i) mongol += "\u180E";
  EXPECT_EQ(resume(motif_reference(), mongol + "x"), "aucune");
  // U+180E counts as a blank, yet the name needs at least one character, so the leading run gives
  // back exactly one.
  EXPECT_EQ(resume(motif_reference(), mongol + "3:1"), "oui|[\u180E]|[3]|[1]");
  EXPECT_EQ(resume(motif_reference(), "J 3" + std::string(100000, '\n') + "x\ny"), "aucune");
  // The byte 0xE1 opens a multi-byte UTF-8 sequence that never continues, so the subject is
  // invalid and must give an error rather than "aucune".
  EXPECT_TRUE(
      resume(motif_reference(), std::string(100000, '\xE1') + "x").starts_with("erreur : expression régulière : "));
}

TEST(MotifSpecification, LonguesSuitesDeBlancs) {
  const std::string blancs(200000, ' ');
  EXPECT_EQ(resume(motif_specification(), "9:" + blancs + "a"), "aucune");
  EXPECT_EQ(resume(motif_specification(), "9" + blancs + "a"), "aucune");
  // Blanks before the "1" are skipped outside the group, but those after it belong to the group's
  // own character class and are kept.
  EXPECT_EQ(resume(motif_specification(), "9:" + blancs + "1" + blancs), "oui|[9]|[1" + blancs + "]|-");
}

}  // namespace
}  // namespace orisande::contenu
