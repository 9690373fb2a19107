#include "textes/textes.hpp"

#include "commun/utf8.hpp"
#include "textes/regex.hpp"
#include "textes/unicode.hpp"

namespace orisande::textes {

namespace {

// Une étape par expression ; si le moteur refusait (limite atteinte), le texte de l'étape
// précédente est gardé tel quel : nettoyer ne doit jamais faire perdre le texte.
void remplacer(std::string& texte, const Motif& motif, std::string_view par) {
  if (auto r = motif.remplacer_tout(texte, par)) texte = std::move(*r);
}

}  // namespace

std::string remplacer_litteral(std::string_view texte, std::string_view cherche, std::string_view par) {
  // An empty needle would be found at every position without advancing, so the loop would never
  // end.
  if (cherche.empty()) return std::string(texte);
  std::string sortie;
  sortie.reserve(texte.size());
  std::size_t position = 0;
  while (true) {
    const std::size_t trouve = texte.find(cherche, position);
    if (trouve == std::string_view::npos) break;
    sortie.append(texte.substr(position, trouve - position));
    sortie.append(par);
    position = trouve + cherche.size();
  }
  sortie.append(texte.substr(position));
  return sortie;
}

std::string nettoyer_texte(std::string_view entree) {
  static const Motif saut_html(R"((?i)<br\s*/?>)");
  static const Motif balise(R"(<[^>]+>)");
  static const Motif blancs_horizontaux(R"([ \t\x{a0}]+)");
  static const Motif blancs_autour_saut(R"( ?\n ?)");

  std::string texte = commun::utf8_valide(entree) ? std::string(entree) : commun::utf8_avec_remplacement(entree);
  texte = remplacer_litteral(texte, "\\'", "'");
  texte = remplacer_litteral(texte, "\\n", "\n");
  texte = remplacer_litteral(texte, "&apos;", "'");
  texte = remplacer_litteral(texte, "&#39;", "'");
  texte = remplacer_litteral(texte, "&quot;", "\"");
  texte = remplacer_litteral(texte, "&nbsp;", " ");
  texte = remplacer_litteral(texte, "&lt;", "<");
  texte = remplacer_litteral(texte, "&gt;", ">");
  texte = remplacer_litteral(texte, "&amp;", "&");
  // Chaque expression ne passe que sur un texte qu'elle peut changer : sans « < », ni balise ni
  // saut HTML ; sans tabulation, espace insécable ni double espace, chaque suite de blancs est
  // déjà une espace seule ; sans espace contre un saut de ligne, chaque saut reste tel quel. La
  // plupart des textes ne demandent ainsi aucune recherche, au lieu d'une par mot.
  constexpr auto npos = std::string::npos;
  if (texte.find('<') != npos) {
    remplacer(texte, saut_html, "\n");
    remplacer(texte, balise, "");
  }
  if (texte.find('\t') != npos || texte.find("\xC2\xA0") != npos || texte.find("  ") != npos) {
    remplacer(texte, blancs_horizontaux, " ");
  }
  if (texte.find(" \n") != npos || texte.find("\n ") != npos) remplacer(texte, blancs_autour_saut, "\n");
  return std::string(rogner(texte));
}

std::string forme_comparable(std::string_view texte) {
  const std::string minus = minuscules(decomposition_canonique(texte));
  std::string forme;
  forme.reserve(minus.size());
  for (const char c : minus) {
    // Bytes of multi-byte characters fall outside both ranges, so the accent split off "é"
    // vanishes while its "e" stays; "œ", which has no canonical decomposition, is dropped whole.
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) forme.push_back(c);
  }
  return forme;
}

}  // namespace orisande::textes
