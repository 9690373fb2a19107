/*
 * Turns the lines of a corrected column back into paragraphs and returns them as a JSON array. The
 * style names are first checked and made into model paragraphs, then slides::lignes_en_paragraphes
 * applies them to the lines.
 */
#include "commandes/commandes_ajustements.hpp"

#include <fmt/format.h>

#include "modele/deck.hpp"
#include "slides/ajustements.hpp"

namespace orisande::commandes {

Resultat<Json> commande_paragraphes_depuis_lignes(const std::vector<std::string>& lignes,
                                                  const std::vector<std::string>& styles_modele) {
  std::vector<modele::Paragraphe> modele;
  modele.reserve(styles_modele.size());
  for (const auto& nom : styles_modele) {
    const auto style = modele::style_de_nom(nom);
    // One unknown name refuses the whole call before any line is read, so no partial result comes
    // back.
    if (!style) return erreur(fmt::format("Style de paragraphe inconnu : « {} »", nom));
    modele.push_back({{}, *style, {}});
  }
  Json paragraphes = Json::array();
  for (const auto& p : slides::lignes_en_paragraphes(lignes, modele)) {
    paragraphes.push_back(modele::paragraphe_en_json(p));
  }
  return paragraphes;
}

}  // namespace orisande::commandes
