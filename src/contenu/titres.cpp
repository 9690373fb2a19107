/*
 * Turns a day code into a title by three attempts, from the most exact to the most general. The
 * feast table is searched first, then the pattern of numbered Sundays; a code that neither knows
 * is split into capitalised words, so it still gives readable text rather than an error. Both
 * languages share the lookup, the numeral reading and the word splitting. The only lasting state
 * is one pattern per language, built at the first call that gets past the table.
 */
#include "contenu/titres.hpp"

#include <array>
#include <ranges>
#include <utility>

#include <fmt/format.h>

#include "textes/regex.hpp"
#include "textes/unicode.hpp"

namespace orisande::contenu {

namespace {

using Fete = std::pair<std::string_view, std::string_view>;

// These titles hold accents and small words that the codes lack: without its entry,
// DIMANCHE_AD_NOEL would come out as "Dimanche Ad Noel". The size 16 is part of the type that both
// tables and titre_de_fete share, so it changes in all three places together.
constexpr std::array<Fete, 16> fetes_francaises{{
    {"PAQUES", "Pâques"},
    {"NOUVEL_AN", "Nouvel An"},
    {"EPIPHANIE", "Épiphanie"},
    {"ASCENSION", "Ascension"},
    {"PENTECOTE", "Pentecôte"},
    {"TOUSSAINT", "Toussaint"},
    {"JOUR_NOEL_I", "Jour de Noël (I)"},
    {"JOUR_NOEL_II", "Jour de Noël (II)"},
    {"JEUDI_SAINT", "Jeudi Saint"},
    {"VENDREDI_SAINT", "Vendredi Saint"},
    {"LUNDI_PAQUES", "Lundi de Pâques"},
    {"LUNDI_PENTECOTE", "Lundi de Pentecôte"},
    {"DIMANCHE_AD_NOEL", "Dimanche après Noël"},
    {"DIMANCHE_RAMEAUX", "Dimanche des Rameaux"},
    {"DIMANCHE_TRINITE", "Dimanche de la Trinité"},
    {"DIMANCHE_TOUSSAINT", "Dimanche de la Toussaint"},
}};

constexpr std::array<Fete, 16> fetes_malgaches{{
    {"PASKA", "Paska"},
    {"EPIFANIA", "Epifania"},
    {"TAOMBAOVAO", "Taombaovao"},
    {"PENTEKOSTA", "Pentekosta"},
    {"ZOMA_MASINA", "Zoma Masina"},
    {"ANDRO_NOELY_I", "Andro Noely (I)"},
    {"ANDRO_NOELY_II", "Andro Noely (II)"},
    {"ANDRO_NIAKARANA", "Andro Niakarana"},
    {"ALAHADY_TRINITE", "Alahady Trinite"},
    {"ALAHADY_AO_NOELY", "Alahady aorian'ny Noely"},
    {"ALAKAMISY_MASINA", "Alakamisy Masina"},
    {"ALATSINAINY_PASKA", "Alatsinainy Paska"},
    {"ALAHADY_SAMPAN_DROFIA", "Alahady Sampan-drofia"},
    {"FETIN_NY_FILAZANTSARA", "Fetin'ny Filazantsara"},
    {"ALATSINAINY_PENTEKOSTA", "Alatsinainy Pentekosta"},
    {"ALAHADY_FAHATSIA_OLONA_MASINA", "Alahady Fahatsiarovana ny Olona Masina"},
}};

// The pointer leads into the table itself, so the loop has to bind its pairs by reference: a
// copied pair would die with its iteration.
const std::string_view* titre_de_fete(const std::array<Fete, 16>& table, std::string_view code) {
  for (const auto& [c, titre] : table) {
    if (c == code) return &titre;
  }
  return nullptr;
}

// Dimanche numéroté : groupe 1 le nombre romain, 2 le préfixe éventuel, 3 le mot de la saison.
// Le motif ne contient que des classes disjointes qui se suivent : aucun retour arrière coûteux.
std::optional<textes::Correspondance> dimanche_numerote(const textes::Motif& motif, std::string_view code) {
  auto r = motif.chercher(code);
  // Une limite du moteur (ou un code qui n'est pas de l'UTF-8) se traite comme « pas de correspondance ».
  if (!r) return std::nullopt;
  return *r;
}

}  // namespace

std::string mots_en_titre(std::string_view texte) {
  std::string titre;
  std::size_t debut = 0;
  while (debut <= texte.size()) {
    // After the last "_", find gives npos, which min brings back to the end of the text; debut
    // then becomes size + 1 and the loop ends.
    const std::size_t fin = std::min(texte.find('_', debut), texte.size());
    const std::string_view morceau = texte.substr(debut, fin - debut);
    if (!morceau.empty()) {
      // The length is in bytes and covers the whole first character, so an accented initial is not
      // cut in two.
      const std::size_t n = textes::longueur_premier_caractere(morceau);
      if (!titre.empty()) titre.push_back(' ');
      titre += textes::majuscules(morceau.substr(0, n));
      titre += textes::minuscules(morceau.substr(n));
    }
    debut = fin + 1;
  }
  return titre;
}

std::uint64_t valeur_romaine(std::string_view texte) {
  // Signed, because the subtractions can win: IIIIIIV gives 5 - 6 = -1, returned as 0.
  std::int64_t somme = 0;
  std::int64_t plus_grande = 0;
  for (const char c : std::ranges::reverse_view(texte)) {
    std::int64_t valeur = 0;
    switch (c) {
      case 'I': valeur = 1; break;
      case 'V': valeur = 5; break;
      case 'X': valeur = 10; break;
      case 'L': valeur = 50; break;
      default: valeur = 0;
    }
    // The comparison is with the largest value already read, not with the neighbour, so IIX gives
    // 8. XLIX goes 10, 9, 59, 49.
    if (valeur < plus_grande) {
      somme -= valeur;
    } else {
      somme += valeur;
      plus_grande = valeur;
    }
  }
  return somme < 1 ? 0 : static_cast<std::uint64_t>(somme);
}

std::string titre_francais(std::string_view code) {
  if (const auto* titre = titre_de_fete(fetes_francaises, code)) return std::string(*titre);
  // The season accepts no "_", so a code with an unknown prefix does not match:
  // DIMANCHE_II_AP_NOEL becomes "Dimanche Ii Ap Noel".
  static const textes::Motif motif(R"(^DIMANCHE_([IVXL]+)_(AD_|AV_)?([A-Z]+)$)");
  const auto m = dimanche_numerote(motif, code);
  if (!m) return mots_en_titre(code);
  const std::uint64_t n = valeur_romaine(m->groupe_ou_vide(1));
  const std::string ordinal = n == 1 ? std::string("1er") : fmt::format("{}e", n);
  const std::string_view prefixe = m->groupe_ou_vide(2);
  const std::string_view saison = m->groupe_ou_vide(3);
  if (saison == "AVENT") return fmt::format("{} dimanche de l'Avent", ordinal);
  if (saison == "PAQUES") {
    return prefixe == "AV_" ? fmt::format("{} dimanche avant Pâques", ordinal)
                            : fmt::format("{} dimanche après Pâques", ordinal);
  }
  // The article and the accent have to be written here, since mots_en_titre would only give
  // "Epiphanie".
  if (saison == "EPIPHANIE") return fmt::format("{} dimanche après l'Épiphanie", ordinal);
  if (saison == "TRINITE") return fmt::format("{} dimanche après la Trinité", ordinal);
  if (prefixe == "AV_") return fmt::format("{} dimanche avant {}", ordinal, mots_en_titre(saison));
  return fmt::format("{} dimanche après {}", ordinal, mots_en_titre(saison));
}

std::string titre_malgache(std::string_view code) {
  if (const auto* titre = titre_de_fete(fetes_malgaches, code)) return std::string(*titre);
  static const textes::Motif motif(R"(^ALAHADY_([IVXL]+)_(AO_|AL_)?([A-Z]+)$)");
  const auto m = dimanche_numerote(motif, code);
  if (!m) return mots_en_titre(code);
  const std::uint64_t n = valeur_romaine(m->groupe_ou_vide(1));
  const std::string_view saison = m->groupe_ou_vide(3);
  if (saison == "ADVENTO") return fmt::format("Alahady faha-{} amin'ny Advento", n);
  // ALAHADY_IV_AL_PASKA gives "Alahady faha-4 alohan'ny Paska"; a missing prefix counts as
  // "after", as in French.
  if (m->groupe_ou_vide(2) == "AL_") return fmt::format("Alahady faha-{} alohan'ny {}", n, mots_en_titre(saison));
  return fmt::format("Alahady faha-{} aorian'ny {}", n, mots_en_titre(saison));
}

}  // namespace orisande::contenu
