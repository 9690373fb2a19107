/*
 * Extracts the liturgical texts from JSON documents obtained through a function the caller
 * supplies, and returns their lines in French and Malagasy. `texte_de_la_liturgie` is the way in:
 * the Our Father is gathered from the catechism, while the other keys go through a table giving a
 * section title and the part to keep. Raw lines are first cleaned and marked, then cut; the
 * cutting relies on the "§" marker, so the two stages cannot be swapped.
 */
#include "contenu/liturgie.hpp"

#include <array>

#include <fmt/format.h>

#include "contenu/membres_json.hpp"
#include "textes/textes.hpp"
#include "textes/unicode.hpp"

namespace orisande::contenu {

namespace {

// Takes two bytes in UTF-8, which is why it is removed by its size and not as one character.
constexpr std::string_view intro = "§";

// The result refers either into `objet`, which must therefore outlive it, or to a static empty
// array that remains valid after the call.
const Json& tableau_ou_vide(const Json& objet, const char* nom) {
  static const Json vide = Json::array();
  const Json* v = membre(objet, nom);
  return v && v->is_array() ? *v : vide;
}

// Le texte d'une ligne « # » nettoyé, sur une seule ligne : les sauts que le nettoyage a faits
// (« \n » écrit, <br>) deviennent des blancs. Une ligne introductive et le Notre Père sont un
// seul paragraphe ; un saut gardé dedans passerait dans la slide sans que la pagination le compte.
std::string ligne_unique(std::string_view brut) {
  std::string texte = textes::nettoyer_texte(brut);
  std::string sortie;
  sortie.reserve(texte.size());
  for (const char c : texte) {
    if (c != '\n') {
      sortie.push_back(c);
    } else if (!sortie.empty() && sortie.back() != ' ') {
      // A run of breaks gives one blank, and none at the head: "a\n\nb" becomes "a b".
      sortie.push_back(' ');
    }
  }
  return sortie;
}

// Les lignes de la sous-section dont le titre contient `titre`, en français et en malgache.
Resultat<TexteLiturgique> sous_section(const ObtenirLiturgie& obtenir, std::string_view titre) {
  constexpr std::string_view livre = "LIT";
  constexpr unsigned chapitre = 0;
  // Both languages are required: an error on either one fails the whole text, and Malagasy is not
  // requested once French has failed.
  auto fr = obtenir(livre, "fr", chapitre);
  if (!fr) return erreur(fr.error());
  auto mg = obtenir(livre, "mg", chapitre);
  if (!mg) return erreur(mg.error());

  const std::string voulu = textes::forme_comparable(titre);
  const Json& sections_fr = tableau_ou_vide(*fr, "subsections");
  for (std::size_t i = 0; i < sections_fr.size(); ++i) {
    // Only French titles are searched, in comparable form, and the first one containing the wanted
    // title wins. Its position then selects the Malagasy section, so both documents must list
    // their sections in the same order. If the Malagasy list is shorter, that language stays
    // empty.
    const std::string titre_fr = textes::forme_comparable(texte_membre(sections_fr[i], "title"));
    if (titre_fr.find(voulu) == std::string::npos) continue;
    TexteLiturgique texte;
    texte.fr = lignes_liturgiques(tableau_ou_vide(sections_fr[i], "lines"));
    const Json& sections_mg = tableau_ou_vide(*mg, "subsections");
    if (i < sections_mg.size()) texte.mg = lignes_liturgiques(tableau_ou_vide(sections_mg[i], "lines"));
    return texte;
  }
  return erreur(fmt::format("Sous-section « {} » introuvable dans {}/{}", titre, livre, chapitre));
}

}  // namespace

// Case does not matter: "Nicée" and "NIC" both match. Anything else, including an empty variant,
// leads to the Apostles' Creed.
bool variante_nicee(std::string_view variante) { return textes::minuscules(variante).starts_with("nic"); }

std::pair<std::string, std::string> sous_titres_credo(std::string_view variante) {
  if (variante_nicee(variante)) return {"Symbole de Nicée", "Fanekem-pinoana Niseana"};
  return {"Symbole des Apôtres", "Fanekem-pinoana Apostolika"};
}

std::vector<std::string> lignes_liturgiques(const Json& lignes) {
  std::vector<std::string> sortie;
  if (!lignes.is_array()) return sortie;
  for (const auto& ligne : lignes) {
    if (!ligne.is_string()) continue;
    const auto& texte = ligne.get_ref<const std::string&>();
    // The marks are tested on the raw line, before cleaning, so they count only as the very first
    // character.
    if (texte.starts_with('-') || texte.starts_with('=')) continue;
    if (texte.starts_with('#')) {
      const std::string propre = ligne_unique(std::string_view(texte).substr(1));
      // A heading that is empty once cleaned is dropped, so no line consists of the marker alone.
      if (!propre.empty()) sortie.push_back(std::string(intro) + propre);
      continue;
    }
    const std::string propre = textes::nettoyer_texte(texte);
    std::size_t debut = 0;
    // The bound includes the end of the text, so the piece after a final break is examined too,
    // then dropped as empty. "a\n\nb" gives the two lines "a" and "b".
    while (debut <= propre.size()) {
      const auto fin = propre.find('\n', debut);
      const std::string_view morceau = textes::rogner(
          std::string_view(propre).substr(debut, fin == std::string::npos ? std::string::npos : fin - debut));
      if (!morceau.empty()) sortie.emplace_back(morceau);
      if (fin == std::string::npos) break;
      debut = fin + 1;
    }
  }
  return sortie;
}

std::vector<std::string> derniere_partie(const std::vector<std::string>& lignes) {
  // Counts down with an unsigned index: the test comes before the decrement, so an empty list ends
  // at once. With "§A", "x", "§B", "y", the result is "§B", "y".
  for (std::size_t i = lignes.size(); i-- > 0;) {
    if (lignes[i].starts_with(intro)) return {lignes.begin() + static_cast<std::ptrdiff_t>(i), lignes.end()};
  }
  return lignes;
}

std::vector<std::string> credo_choisi(const std::vector<std::string>& lignes, std::string_view variante) {
  const std::string code = variante_nicee(variante) ? "b)" : "a)";
  std::size_t i = 0;
  for (; i < lignes.size(); ++i) {
    // The marker is stripped for the comparison, so the heading is recognised whether or not it
    // was introductory.
    std::string_view texte = lignes[i];
    while (texte.starts_with(intro)) texte.remove_prefix(intro.size());
    if (textes::minuscules(texte).starts_with(code)) break;
  }
  // Starts just after the heading. For Nicaea, "§a) …", "x", "§b) …", "y" stops at index 2 and
  // returns only "y". If no heading matched, the index is already past the end and the result is
  // empty.
  for (++i; i < lignes.size(); ++i) {
    if (!lignes[i].starts_with(intro)) return {lignes[i]};
  }
  return {};
}

std::string notre_pere_du_catechisme(const Json& document) {
  std::string texte;
  for (const auto& section : tableau_ou_vide(document, "subsections")) {
    for (const auto& ligne : tableau_ou_vide(section, "lines")) {
      if (!ligne.is_string()) continue;
      const auto& brut = ligne.get_ref<const std::string&>();
      // Here the "#" lines are the prayer itself, and the other lines are skipped. The pieces are
      // joined across all sections in document order, without the marker.
      if (!brut.starts_with('#')) continue;
      const std::string propre = ligne_unique(std::string_view(brut).substr(1));
      if (propre.empty()) continue;
      if (!texte.empty()) texte += ' ';
      texte += propre;
    }
  }
  return texte;
}

Resultat<TexteLiturgique> texte_de_la_liturgie(const ObtenirLiturgie& obtenir, std::string_view cle,
                                               std::string_view variante) {
  if (cle == "notre_pere") {
    TexteLiturgique texte;
    for (const char* langue : {"fr", "mg"}) {
      // This key reads another document than the table below, and the variant plays no part in it.
      auto document = obtenir("KAT", langue, 2);
      if (!document) return erreur(document.error());
      const std::string ligne = notre_pere_du_catechisme(*document);
      // Une langue sans texte ne donne aucune ligne : « texte vide » si les deux manquent.
      if (!ligne.empty()) (std::string_view(langue) == "fr" ? texte.fr : texte.mg).push_back(ligne);
    }
    return texte;
  }
  struct Source {
    std::string_view cle;
    std::string_view titre;
    enum { tout, fin, credo } partie;
  };
  // `tout` keeps the whole section, `fin` keeps it from the last introductory line, and `credo`
  // keeps the single paragraph chosen by the variant.
  static constexpr std::array<Source, 5> sources{{
      {"priere_introductive", "PRIERE INTRODUCTIVE", Source::tout},
      {"priere_finale", "PRIERE FINALE", Source::tout},
      {"chant_evangile", "EVANGILE", Source::fin},
      {"chant_offrande", "OFFRANDES", Source::fin},
      {"confession_de_foi", "CONFESSION DE FOI", Source::credo},
  }};
  for (const auto& s : sources) {
    if (s.cle != cle) continue;
    auto texte = sous_section(obtenir, s.titre);
    if (!texte) return erreur(texte.error());
    // Each language is cut by its own markers, so the two results may differ in length.
    if (s.partie == Source::fin) {
      texte->fr = derniere_partie(texte->fr);
      texte->mg = derniere_partie(texte->mg);
    } else if (s.partie == Source::credo) {
      texte->fr = credo_choisi(texte->fr, variante);
      texte->mg = credo_choisi(texte->mg, variante);
    }
    return texte;
  }
  return erreur(fmt::format("Texte liturgique inconnu : {}", cle));
}

}  // namespace orisande::contenu
