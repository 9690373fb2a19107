/*
 * Pins down how Motif behaves on UTF-8 text, from searching and full matching to replacement and
 * error reporting. A search such as chercher answers in two layers: the outer one fails if the
 * engine could not finish, the inner one tells whether something matched. Positions are byte
 * offsets into the subject, and groups are read from the Correspondance objects. One compiled
 * Motif serves several calls and, in the last test, several threads.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "textes/regex.hpp"

namespace orisande::textes {
namespace {

std::vector<std::string> textes(const std::vector<Correspondance>& liste) {
  std::vector<std::string> r;
  for (const auto& c : liste) r.emplace_back(c.groupe_ou_vide(0));
  return r;
}

TEST(Motif, ClassesUnicode) {
  const Motif chiffres(R"(\d+)");
  auto r = chiffres.toutes("a ١٢٣ b 45");
  ASSERT_TRUE(r);
  EXPECT_EQ(textes(*r), (std::vector<std::string>{"١٢٣", "45"}));
  const Motif blancs(R"(^\s+$)");
  auto b = blancs.trouve("\u00a0\u2003\t");
  ASSERT_TRUE(b);
  EXPECT_TRUE(*b);
}

TEST(Motif, DollarSeulementEnFinDeTexte) {
  const Motif m("^abc$");
  EXPECT_TRUE(*m.trouve("abc"));
  EXPECT_FALSE(*m.trouve("abc\n"));
  const Motif point("^.$");
  // The dot accepts a carriage return but not a newline.
  EXPECT_TRUE(*point.trouve("\r"));
  EXPECT_FALSE(*point.trouve("\n"));
}

TEST(Motif, ToutesSansChevauchementAvecPositions) {
  const Motif m("a+");
  auto r = m.toutes("aa-éa");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->size(), 2u);
  EXPECT_EQ((*r)[0].debut, 0u);
  EXPECT_EQ((*r)[0].fin, 2u);
  EXPECT_EQ((*r)[1].debut, 5u);  // « é » occupe deux octets
  EXPECT_EQ((*r)[1].fin, 6u);
}

TEST(Motif, CorrespondancesVides) {
  // Comme les moteurs usuels : la correspondance vide juste après « a » n'est pas rendue.
  const Motif m("a*");
  auto r = m.toutes("baé");
  ASSERT_TRUE(r);
  std::vector<std::pair<std::size_t, std::size_t>> positions;
  for (const auto& c : *r) positions.emplace_back(c.debut, c.fin);
  EXPECT_EQ(positions, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 0}, {1, 2}, {4, 4}}));
  auto s = m.remplacer_tout("baé", "-");
  ASSERT_TRUE(s);
  // The dashes stand for the empty match before b, the a itself, and the empty match at the end of
  // the text.
  EXPECT_EQ(*s, "-b-é-");
}

TEST(Motif, PremiereAlternativeEtGroupes) {
  const Motif m("(a|ab)(c)?");
  auto r = m.chercher("xabc");
  ASSERT_TRUE(r);
  ASSERT_TRUE(r->has_value());
  // The first alternative that succeeds wins: a is taken, the optional c then meets b and is
  // skipped, so group 2 is unset.
  EXPECT_EQ((*r)->groupe_ou_vide(0), "a");
  EXPECT_EQ((*r)->groupe(1), "a");
  EXPECT_FALSE((*r)->groupe(2).has_value());
  EXPECT_FALSE((*r)->groupe(7).has_value());
}

TEST(Motif, CorrespondanceEntiere) {
  const Motif m("a|ab");
  // A search would stop at a; requiring the whole text forces the engine on to ab.
  auto r = m.correspondance_entiere("ab");
  ASSERT_TRUE(r);
  ASSERT_TRUE(r->has_value());
  EXPECT_EQ((*r)->groupe_ou_vide(0), "ab");
  auto n = m.correspondance_entiere("abx");
  ASSERT_TRUE(n);
  EXPECT_FALSE(n->has_value());
  auto fin = Motif("b").correspondance_entiere("b\n");
  ASSERT_TRUE(fin);
  EXPECT_FALSE(fin->has_value());
}

TEST(Motif, RemplacementParFonction) {
  const Motif m(R"((\d+))");
  auto r =
      m.remplacer_tout("a1b22", [](const Correspondance& c) { return "[" + std::string(c.groupe_ou_vide(1)) + "]"; });
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, "a[1]b[22]");
}

TEST(Motif, SujetInvalideEstUneErreur) {
  const Motif m("a");
  auto r = m.chercher("a\xff");
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().starts_with("expression régulière : ")) << r.error();
  EXPECT_FALSE(m.toutes("\xc3").has_value());
}

TEST(Motif, MotifInvalide) {
  auto m = Motif::compiler("(a");
  ASSERT_FALSE(m);
  EXPECT_TRUE(m.error().starts_with("motif « (a » invalide")) << m.error();
  // The constructor throws where compiler returns an error.
  EXPECT_THROW(Motif("[z-a]"), std::logic_error);
}

TEST(Motif, LimiteDuMoteurEstUneErreur) {
  // Retour arrière catastrophique : le moteur s'arrête sur sa limite, l'appel rend une erreur.
  const Motif m("^(a+)+$");
  // The final b rules out a match, so the engine goes through the many ways of splitting forty a's
  // between the two nested repetitions.
  auto r = m.chercher(std::string(40, 'a') + "b");
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().starts_with("expression régulière : ")) << r.error();
}

TEST(Motif, PartageEntreFils) {
  static const Motif m(R"(\w+)");
  std::vector<std::thread> fils;
  std::vector<std::size_t> comptes(4);
  for (std::size_t& compte : comptes) {
    fils.emplace_back([&compte] {
      std::size_t n = 0;
      for (int k = 0; k < 200; ++k) n += m.toutes("un deux trois quatre")->size();
      // Each thread writes its own element once, after counting locally; comptes is sized
      // beforehand, so the references stay valid. Four words times 200 rounds give 800.
      compte = n;
    });
  }
  for (auto& f : fils) f.join();
  for (auto n : comptes) EXPECT_EQ(n, 800u);
}

}  // namespace
}  // namespace orisande::textes
