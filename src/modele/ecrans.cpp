/*
 * Describes screens as JSON, reads a remembered one back and picks the one to project on. What
 * lire_ecran returns can serve as the preference given to choisir_ecran.
 */
#include "modele/ecrans.hpp"

#include <utility>

namespace orisande::modele {

Json ecran_en_json(const Ecran& ecran, std::size_t numero) {
  Json j = Json::object();
  j["numero"] = numero;
  j["modele"] = ecran.modele;
  j["x"] = ecran.x;
  j["y"] = ecran.y;
  j["largeur"] = ecran.largeur;
  j["hauteur"] = ecran.hauteur;
  j["principal"] = ecran.principal;
  return j;
}

std::optional<Ecran> lire_ecran(const Json& valeur) {
  if (!valeur.is_object()) return std::nullopt;
  const auto modele = valeur.find("modele");
  if (modele == valeur.end() || !modele->is_string()) return std::nullopt;
  Ecran ecran{modele->get<std::string>()};
  for (auto [nom, champ] : {std::pair{"x", &ecran.x}, std::pair{"y", &ecran.y}, std::pair{"largeur", &ecran.largeur},
                            std::pair{"hauteur", &ecran.hauteur}}) {
    const auto v = valeur.find(nom);
    if (v == valeur.end() || !v->is_number_integer()) return std::nullopt;
    // Read wide and bounded before narrowing to int: 1000000 passes, 1000001 rejects the whole
    // screen. Negative positions are accepted.
    const auto n = v->get<long long>();
    if (n < -1'000'000 || n > 1'000'000) return std::nullopt;
    *champ = static_cast<int>(n);
  }
  return ecran;
}

// Single pass: an exact match returns at once, weaker candidates are only remembered. With the
// main screen at 0, "A" at 1 and "B" at 2, a preferred "B" that has moved gives 2 and an unknown
// "C" gives 1.
std::optional<std::size_t> choisir_ecran(const std::vector<Ecran>& ecrans, const std::optional<Ecran>& prefere) {
  std::optional<std::size_t> premier, meme_modele;
  for (std::size_t i = 0; i < ecrans.size(); ++i) {
    const Ecran& e = ecrans[i];
    if (e.principal) continue;
    if (!premier) premier = i;
    if (!prefere || e.modele != prefere->modele) continue;
    if (e.x == prefere->x && e.y == prefere->y && e.largeur == prefere->largeur && e.hauteur == prefere->hauteur) {
      return i;
    }
    if (!meme_modele) meme_modele = i;
  }
  return meme_modele ? meme_modele : premier;
}

}  // namespace orisande::modele
