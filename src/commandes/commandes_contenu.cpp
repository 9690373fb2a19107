/*
 * Answers the content queries: each command calls the contenu layer, passes its error on
 * unchanged, or converts the result to JSON. The three that need the API build their source from
 * etat.acces at each call. The list of deroulements takes no state.
 */
#include "commandes/commandes_contenu.hpp"

#include "contenu/bible.hpp"
#include "contenu/calendrier.hpp"
#include "contenu/cantiques.hpp"
#include "contenu/deroulements.hpp"
#include "contenu/source_documents.hpp"

namespace orisande::commandes {

Resultat<Json> commande_deroulements() {
  Json liste = Json::array();
  // Json::array states that each pair is a two-element list, so its shape does not depend on how a
  // brace list is deduced.
  for (const auto& [id, nom] : contenu::liste_deroulements()) liste.push_back(Json::array({id, nom}));
  return liste;
}

Resultat<Json> commande_pericopes_mois(const Etat& etat, std::int32_t annee, std::uint32_t mois) {
  auto liste = contenu::pericopes_du_mois(contenu::source_api(etat.acces), annee, mois);
  if (!liste) return erreur(liste.error());
  // Created as an array up front, so a month with no pericope gives [] and not null.
  Json resumes = Json::array();
  for (const contenu::Pericope& p : *liste) resumes.push_back(contenu::resume_pericope_en_json(p));
  return resumes;
}

Resultat<Json> commande_verifier_reference(const Etat& etat, const std::string& reference) {
  auto texte = contenu::verification_reference(contenu::source_api(etat.acces), reference);
  if (!texte) return erreur(texte.error());
  return Json(*texte);
}

Resultat<Json> commande_apercu_cantique(const Etat& etat, const std::string& spec) {
  auto c = contenu::resoudre_cantique(contenu::source_api(etat.acces), spec);
  if (!c) return erreur(c.error());
  return contenu::apercu_en_json(*c);
}

}  // namespace orisande::commandes
