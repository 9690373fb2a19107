#include "api/requete_api.hpp"

#include <fmt/format.h>

#include "api/cache_disque.hpp"
#include "api/client_http.hpp"
#include "commun/utf8.hpp"

namespace orisande::api {

namespace {

// Le texte « detail » d'une réponse d'erreur, ou rien quand le corps n'en porte pas.
std::string detail_erreur(const std::string& corps) {
  const Json valeur = Json::parse(corps, nullptr, false);
  if (valeur.is_object()) {
    if (const auto it = valeur.find("detail"); it != valeur.end() && it->is_string()) return it->get<std::string>();
  }
  return {};
}

}  // namespace

Resultat<Json> requete_api(const lib::Etat& etat, std::string_view chemin) {
  const auto fichier = etat.dossier_cache / nom_fichier_cache(chemin);
  if (auto gardee = lire_cache(fichier)) return std::move(*gardee);

  const std::string url = etat.base_api + std::string(chemin);
  if (!etat.client_api) return erreur(fmt::format("Connexion impossible à {} : {}", url, "client http"));
  auto reponse = etat.client_api->obtenir(url, {"Accept: application/json"});
  if (!reponse) {
    if (reponse.error().genre == EchecHttp::Genre::corps) return erreur(reponse.error().description);
    return erreur(fmt::format("Connexion impossible à {} : {}", url, reponse.error().description));
  }

  const std::string corps = commun::utf8_avec_remplacement(reponse->corps);
  // « file:// » ne connaît pas de code d'état : 0 veut dire que le fichier a été lu.
  const long statut = reponse->statut;
  if (statut != 0 && (statut < 200 || statut > 299)) {
    return erreur(fmt::format("HTTP {} sur {} : {}", statut, chemin, detail_erreur(corps)));
  }

  Json valeur;
  try {
    valeur = Json::parse(corps);
  } catch (const Json::exception& e) {
    return erreur(fmt::format("JSON invalide sur {} : {}", chemin, description_erreur_json(e)));
  }
  ecrire_cache(fichier, corps);
  return valeur;
}

}  // namespace orisande::api
