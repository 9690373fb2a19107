/*
 * Checks the reading of dates typed as year-month-day text and the writing of dates in full, in
 * French and in Malagasy. Reading yields either a year_month_day or an error message quoting the
 * refused text. Writing takes a year_month_day directly, so the two directions are tested apart
 * and share no state.
 */
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "contenu/dates.hpp"

namespace orisande::contenu {
namespace {

using namespace std::chrono;

TEST(LireDate, AccepteesEtRefusees) {
  struct Cas {
    std::string texte;
    std::optional<year_month_day> attendu;
  };
  // Blanks around the date are trimmed, the no-break space included, but not those inside it.
  // Month and day may have one digit; the year needs four. The calendar is checked too: 29
  // February passes in 2024 and fails in 2025.
  const std::vector<Cas> cas = {
      {"2025-06-01", 2025y / June / 1d},
      {" 2025-06-01 ", 2025y / June / 1d},
      {"\t2025-06-01\u00a0\n", 2025y / June / 1d},
      {"2025-6-1", 2025y / June / 1d},
      {"2024-02-29", 2024y / February / 29d},
      {"0001-01-01", 1y / January / 1d},
      {"01/06/2025", std::nullopt},
      {"2025-02-29", std::nullopt},
      {"2025-02-30", std::nullopt},
      {"2025-13-01", std::nullopt},
      {"2025-00-10", std::nullopt},
      {"2025-06-00", std::nullopt},
      {"2025-06-001", std::nullopt},
      {"25-06-01", std::nullopt},
      {"20250-06-01", std::nullopt},
      {"+2025-06-01", std::nullopt},
      {"2025-06-01x", std::nullopt},
      {"2025 -06-01", std::nullopt},
      {"２０２５-06-01", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.texte);
    const auto r = lire_date(c.texte);
    if (c.attendu) {
      ASSERT_TRUE(r) << r.error();
      EXPECT_EQ(*r, *c.attendu);
    } else {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), "Date invalide : « " + c.texte + " » (attendu AAAA-MM-JJ)");
    }
  }
}

TEST(DateEnToutesLettres, FrancaisEtMalgache) {
  struct Cas {
    year_month_day date;
    std::string fr;
    std::string mg;
  };
  const std::vector<Cas> cas = {
      {2025y / June / 1d, "Dimanche 1er juin 2025", "Alahady 1 Jona 2025"},
      {2025y / June / 8d, "Dimanche 8 juin 2025", "Alahady 8 Jona 2025"},
      {2025y / December / 25d, "Jeudi 25 décembre 2025", "Alakamisy 25 Desambra 2025"},
      {2025y / August / 4d, "Lundi 4 août 2025", "Alatsinainy 4 Aogositra 2025"},
      {2026y / February / 28d, "Samedi 28 février 2026", "Sabotsy 28 Febroary 2026"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.fr);
    EXPECT_EQ(date_en_francais(c.date), c.fr);
    EXPECT_EQ(date_en_malgache(c.date), c.mg);
  }
  // chrono can hold 30 February as an invalid date, and the writer answers with an empty string.
  EXPECT_EQ(date_en_francais(2025y / February / 30d), "");
}

}  // namespace
}  // namespace orisande::contenu
