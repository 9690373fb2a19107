/*
 * Resolves a hymn request such as « 9:1-2 » into a bilingual hymn. lire_specification extracts the
 * hymn number and the optional choice of stanzas, and lire_document_hira turns a hymn document
 * into numbered stanzas and a refrain. resoudre_cantique applies both: the Malagasy document
 * decides which stanzas exist and in what order, and French lines are attached by stanza number
 * where they are found. A missing French text is recorded in the result, while a missing Malagasy
 * one is an error.
 */
#include "contenu/cantiques.hpp"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "contenu/membres_json.hpp"
#include "contenu/motifs.hpp"
#include "textes/nombres.hpp"
#include "textes/textes.hpp"
#include "textes/unicode.hpp"

namespace orisande::contenu {

namespace {

// Les morceaux d'un choix : coupé à chaque virgule et à chaque blanc Unicode, morceaux vides ôtés.
std::vector<std::string_view> morceaux(std::string_view choix) {
  // The pieces are views into choix, so they must not outlive its text. A blank inside a range
  // also cuts it: « 1 - 2 » gives three pieces, « 1 », « - » and « 2 ».
  std::vector<std::string_view> liste;
  std::size_t debut = 0;
  std::size_t i = 0;
  const auto couper = [&](std::size_t fin) {
    const std::string_view m = textes::rogner(choix.substr(debut, fin - debut));
    if (!m.empty()) liste.push_back(m);
  };
  while (i < choix.size()) {
    // Advancing by whole characters lets blanks that take several bytes be recognised as
    // separators.
    const std::size_t n = textes::longueur_premier_caractere(choix.substr(i));
    const std::string_view c = choix.substr(i, n);
    const bool separateur = c == "," || textes::espace_blanc(textes::premier_caractere(c));
    if (separateur) {
      couper(i);
      debut = i + n;
    }
    i += n;
  }
  couper(choix.size());
  return liste;
}

std::string liste_nombres(const std::vector<std::uint32_t>& nombres) {
  std::string texte;
  for (const std::uint32_t n : nombres) texte += (texte.empty() ? "" : ", ") + std::to_string(n);
  return texte;
}

std::vector<std::string> lignes(const Json& strophe) {
  std::vector<std::string> sortie;
  const Json* brutes = membre(strophe, "lines");
  if (!brutes || !brutes->is_array()) return sortie;
  for (const Json& l : *brutes) {
    // Entries that are not strings, and lines left empty by the cleaning, are skipped.
    if (!l.is_string()) continue;
    std::string propre = textes::nettoyer_texte(l.get<std::string>());
    if (!propre.empty()) sortie.push_back(std::move(propre));
  }
  return sortie;
}

}  // namespace

Resultat<Specification> lire_specification(std::string_view spec) {
  auto m = motif_specification().chercher(spec);
  // Une limite du moteur compte comme une spécification illisible.
  if (!m || !m->has_value()) {
    return erreur(fmt::format("Cantique illisible : « {} » (attendu : 515, 13:1 ou 9:1-2)", spec));
  }
  const textes::Correspondance& c = **m;
  Specification s;
  const auto numero = textes::lire_entier_u32(c.groupe_ou_vide(1));
  if (!numero) return erreur("numéro invalide");
  s.numero = *numero;
  // Without group 2 strophes stays unset, which resoudre_cantique reads as the whole hymn.
  if (!c.groupe(2)) return s;
  std::vector<std::uint32_t> choix;
  for (const std::string_view morceau : morceaux(*c.groupe(2))) {
    std::optional<std::uint32_t> premier, dernier;
    if (const std::size_t tiret = morceau.find('-'); tiret != std::string_view::npos) {
      premier = textes::lire_entier_u32(textes::rogner(morceau.substr(0, tiret)));
      dernier = textes::lire_entier_u32(textes::rogner(morceau.substr(tiret + 1)));
    } else {
      premier = dernier = textes::lire_entier_u32(morceau);
    }
    if (!premier || !dernier) return erreur("strophe invalide");
    // A descending range such as « 3-1 » selects nothing and is not an error.
    if (*premier > *dernier) continue;
    // The size is checked before the loop, so a huge range is refused without filling memory: «
    // 2-5 » counts as 5 - 2 + 1 = 4. The addition is done in 64 bits so that a range over all
    // 32-bit values does not wrap to 0. choix never exceeds the maximum, so the subtraction on the
    // right cannot underflow.
    if (static_cast<std::uint64_t>(*dernier - *premier) + 1 > strophes_choisies_max - choix.size()) {
      return erreur("strophe invalide");
    }
    // The counter is 64 bits wide because a 32-bit one would wrap and never pass a dernier of
    // 4294967295.
    for (std::uint64_t n = *premier; n <= *dernier; ++n) choix.push_back(static_cast<std::uint32_t>(n));
  }
  // If no number was retained, strophes stays unset, just as when no choice was written.
  if (!choix.empty()) s.strophes = std::move(choix);
  return s;
}

DocumentHira lire_document_hira(const Json& document) {
  DocumentHira d;
  const Json* strophes = membre(document, "stanzas");
  if (!strophes || !strophes->is_array()) return d;
  std::uint32_t compteur = 0;
  for (const Json& element : *strophes) {
    // Reminders are skipped before anything is counted, so they do not shift the stanza numbers.
    if (drapeau(element, "is_reminder")) continue;
    if (drapeau(element, "is_refrain")) {
      // The first refrain that has lines is kept; later ones are ignored and none of them counts
      // as a stanza.
      if (!d.refrain) {
        auto l = lignes(element);
        if (!l.empty()) d.refrain = std::move(l);
      }
      continue;
    }
    // The position advances even when a marker supplies the number. Stanzas marked « 1 », unmarked
    // and « 5 » are therefore numbered 1, 2 and 5.
    ++compteur;
    const Json* marqueur = membre(element, "marker");
    std::optional<std::uint32_t> numero;
    if (marqueur && marqueur->is_string()) {
      numero = textes::lire_entier_u32(textes::rogner(marqueur->get_ref<const std::string&>()), true);
    }
    d.strophes.push_back({numero.value_or(compteur), lignes(element)});
  }
  return d;
}

Resultat<Cantique> resoudre_cantique(const SourceDocuments& source, std::string_view spec) {
  auto specification = lire_specification(spec);
  if (!specification) return erreur(specification.error());
  const std::uint32_t numero = specification->numero;

  auto mg = source(fmt::format("/v1/hira/mg/{}", numero));
  if (!mg) return erreur(fmt::format("Cantique {} introuvable ({})", numero, mg.error()));
  auto fr = source(fmt::format("/v1/hira/fr/{}", numero));
  const Json* strophes_fr = fr ? membre(*fr, "stanzas") : nullptr;
  // French counts as available only with a non-empty stanzas array; a failed request and a
  // document without stanzas are treated alike.
  const bool fr_utilisable = strophes_fr && strophes_fr->is_array() && !strophes_fr->empty();

  const DocumentHira doc_mg = lire_document_hira(*mg);
  const DocumentHira doc_fr = fr_utilisable ? lire_document_hira(*fr) : DocumentHira{};
  // The map points into doc_fr, which must stay alive and unchanged while it is used.
  std::map<std::uint32_t, const std::vector<std::string>*> lignes_fr;
  for (const auto& s : doc_fr.strophes) lignes_fr[s.numero] = &s.lignes;  // la dernière l'emporte

  Cantique c;
  c.numero = numero;
  const auto& choix = specification->strophes;
  for (const auto& s : doc_mg.strophes) {
    // The choice only filters: stanzas keep the order of the Malagasy document, a number chosen
    // twice does not repeat its stanza, and an unknown number is ignored as long as another one
    // matches.
    if (choix && std::find(choix->begin(), choix->end(), s.numero) == choix->end()) continue;
    Strophe strophe{s.numero, {}, s.lignes};
    if (const auto it = lignes_fr.find(s.numero); it != lignes_fr.end()) strophe.fr = *it->second;
    c.strophes.push_back(std::move(strophe));
  }
  // Nothing was retained, so the error gives both the numbers asked for and those the hymn really
  // has.
  if (c.strophes.empty()) {
    std::vector<std::uint32_t> disponibles;
    disponibles.reserve(doc_mg.strophes.size());
    for (const auto& s : doc_mg.strophes) disponibles.push_back(s.numero);
    return erreur(fmt::format("Cantique {} : strophes [{}] introuvables (disponibles : {})", numero,
                              choix ? liste_nombres(*choix) : std::string(), liste_nombres(disponibles)));
  }

  c.titre_mg = textes::nettoyer_texte(texte_membre(*mg, "title"));
  c.titre_fr = fr_utilisable ? textes::nettoyer_texte(texte_membre(*fr, "title")) : std::string();
  // Un titre français qui ne fait que répéter le malgache ne compte pas comme titre français.
  if (textes::forme_comparable(c.titre_fr) == textes::forme_comparable(c.titre_mg)) c.titre_fr.clear();
  // The refrain depends on the Malagasy text; if only the French one is missing, its side is an
  // empty list.
  if (doc_mg.refrain) c.refrain = RefrainCantique{doc_fr.refrain.value_or(std::vector<std::string>{}), *doc_mg.refrain};
  c.auteur = texte_membre(*mg, "author");
  // This counts every stanza of the Malagasy document, not just the chosen ones.
  c.nb_strophes = static_cast<std::uint32_t>(doc_mg.strophes.size());
  c.traduction_manquante = !fr_utilisable;
  return c;
}

Json apercu_en_json(const Cantique& c) {
  // Only the numbers of the retained stanzas are listed, so the preview carries no lyrics; the
  // refrain is likewise reduced to a yes or no.
  Json choisies = Json::array();
  for (const Strophe& s : c.strophes) choisies.push_back(s.numero);
  return Json{{"numero", c.numero},
              {"titre_fr", c.titre_fr},
              {"titre_mg", c.titre_mg},
              {"auteur", c.auteur},
              {"nb_strophes", c.nb_strophes},
              {"strophes_choisies", std::move(choisies)},
              {"refrain", c.refrain.has_value()},
              {"traduction_manquante", c.traduction_manquante}};
}

}  // namespace orisande::contenu
