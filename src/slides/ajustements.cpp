/*
 * Replays the user's corrections over a built deck: a slide whose key has an adjustment keeps its
 * built content in `original`, then has its current content changed in place. Cover texts are
 * written through the member pointers of `champs_couverture`, while the lines of a bilingual slide
 * are turned back into paragraphs. The paragraphs being replaced supply the style, so they must
 * still be in place when the lines are read.
 */
#include "slides/ajustements.hpp"

#include <algorithm>
#include <array>

#include "slides/apparence.hpp"
#include "textes/nombres.hpp"
#include "textes/regex.hpp"
#include "textes/unicode.hpp"

namespace orisande::slides {

using modele::Bilingue;
using modele::Couverture;
using modele::Deck;
using modele::Paragraphe;
using modele::Slide;
using modele::StyleParagraphe;

namespace {

using apparence::marque_intro;

const textes::Motif& motif_verset() {
  static const textes::Motif motif(R"(^(\d+)\s+(.*)$)");
  return motif;
}

// The loop follows the table, not the map, so a name absent from `champs_couverture` has no
// effect. A field missing from the map keeps its built text, but one present and blank erases it.
void ajuster_couverture(Couverture& c, const std::map<std::string, std::string>& champs) {
  for (const auto& champ : champs_couverture) {
    if (const auto it = champs.find(std::string(champ.nom)); it != champs.end()) {
      c.*champ.membre = std::string(textes::rogner(it->second));
    }
  }
}

}  // namespace

std::vector<Paragraphe> lignes_en_paragraphes(const std::vector<std::string>& lignes,
                                              const std::vector<Paragraphe>& modele) {
  StyleParagraphe style = StyleParagraphe::normal;
  // Introductions are skipped because they say nothing of the body's style; a model that is empty
  // or made up of introductions gives `normal`.
  if (const auto it =
          std::ranges::find_if(modele, [](const Paragraphe& p) { return p.style != StyleParagraphe::intro; });
      it != modele.end()) {
    style = it->style;
  }
  std::vector<Paragraphe> paragraphes;
  for (const auto& brute : lignes) {
    const std::string_view ligne = textes::rogner(brute);
    if (ligne.empty()) continue;
    if (ligne.starts_with(marque_intro)) {
      paragraphes.push_back(
          {std::string(textes::rogner(ligne.substr(marque_intro.size()))), StyleParagraphe::intro, {}});
      continue;
    }
    if (style == StyleParagraphe::verset) {
      // Une ligne qui n'est pas de l'UTF-8 valide ne peut pas venir de la page : elle reste un paragraphe simple.
      const auto m = motif_verset().correspondance_entiere(ligne);
      // "3 Au commencement" gives verse 3 with the text "Au commencement"; a line without a
      // leading number becomes a `normal` paragraph, without a number.
      if (m && *m) {
        const auto& c = **m;
        paragraphes.push_back(
            {std::string(c.groupe_ou_vide(2)), StyleParagraphe::verset, textes::lire_entier_u32(c.groupe_ou_vide(1))});
      } else {
        paragraphes.push_back({std::string(ligne), StyleParagraphe::normal, {}});
      }
      continue;
    }
    paragraphes.push_back({std::string(ligne), style, {}});
  }
  return paragraphes;
}

void appliquer_ajustements(Deck& deck, const std::map<std::string, modele::Ajustement>& ajustements) {
  for (Slide& slide : deck.slides) {
    const auto it = ajustements.find(slide.cle);
    if (it == ajustements.end()) continue;
    const modele::Ajustement& a = it->second;
    // The copy must come before the changes below, which alter `contenu` in place.
    slide.original = slide.contenu;
    if (auto* couverture = std::get_if<Couverture>(&slide.contenu)) {
      if (a.couverture) ajuster_couverture(*couverture, *a.couverture);
    } else if (auto* bilingue = std::get_if<Bilingue>(&slide.contenu)) {
      // Each language takes its style from its own old paragraphs, which are overwritten once the
      // call has returned.
      if (a.fr) bilingue->fr = lignes_en_paragraphes(*a.fr, bilingue->fr);
      if (a.mg) bilingue->mg = lignes_en_paragraphes(*a.mg, bilingue->mg);
      if (a.taille) bilingue->taille = std::clamp(*a.taille, taille_corrigee_min, taille_corrigee_max);
    }
  }
}

}  // namespace orisande::slides
