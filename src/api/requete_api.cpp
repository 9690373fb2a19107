#include "api/requete_api.hpp"

#include <fmt/format.h>

#include "api/cache_disque.hpp"
#include "api/transport.hpp"
#include "commun/json.hpp"
#include "commun/utf8.hpp"

namespace orisande::api {

namespace {

using http::EchecHttp;

// Le texte « detail » d'une réponse d'erreur, ou rien quand le corps n'en porte pas.
std::string detail_erreur(const std::string& corps) {
  const auto valeur = commun::lire_json(corps);
  if (valeur && valeur->is_object()) {
    if (const auto it = valeur->find("detail"); it != valeur->end() && it->is_string()) return it->get<std::string>();
  }
  return {};
}

}  // namespace

bool donnees_locales(const AccesApi& acces) { return acces.base_api.starts_with("file://"); }

Resultat<Json> requete_api(const AccesApi& acces, std::string_view chemin) {
  // Les documents d'une base « file:// » sont déjà sur le disque : le cache ne garde que ce
  // qu'une vraie API a répondu, et ne sert jamais les données de démonstration à une autre base.
  const bool locale = donnees_locales(acces);
  const auto fichier = acces.dossier_cache / nom_fichier_cache(chemin);
  if (!locale) {
    if (auto gardee = lire_cache(fichier)) return std::move(*gardee);
  }

  const std::string url = acces.base_api + std::string(chemin);
  // Les données locales sont des fichiers de la machine : leurs échecs nomment le chemin de
  // requête, jamais le fichier, et un document qui manque s'y dit comme un 404 de l'API.
  const auto echec_transport = [&](const EchecHttp& echec) -> Resultat<Json> {
    if (locale) {
      if (echec.genre == EchecHttp::Genre::absent) {
        return erreur(fmt::format("Document absent des données locales : {}", chemin));
      }
      return erreur(fmt::format("Document illisible dans les données locales : {} ({})", chemin, echec.description));
    }
    if (echec.genre == EchecHttp::Genre::corps) return erreur(echec.description);
    return erreur(fmt::format("Connexion impossible à {} : {}", url, echec.description));
  };
  // Les données locales se lisent directement : ni client HTTP, ni fil, ni socket.
  if (!locale && !acces.client_api) return echec_transport({EchecHttp::Genre::connexion, "client http"});
  auto reponse = locale ? lire_url_fichier(url) : acces.client_api->obtenir(url, {"Accept: application/json"});
  if (!reponse) return echec_transport(reponse.error());

  // Un échappement « \ud800 » isolé se lit comme un octet invalide : U+FFFD à sa place.
  const std::string corps = commun::remplacer_surrogats_isoles(commun::utf8_avec_remplacement(reponse->corps));
  // « file:// » ne connaît pas de code d'état : 0 veut dire que le fichier a été lu.
  const long statut = reponse->statut;
  if (statut != 0 && (statut < 200 || statut > 299)) {
    return erreur(fmt::format("HTTP {} sur {} : {}", statut, chemin, detail_erreur(corps)));
  }

  auto valeur = commun::lire_json(corps);
  if (!valeur) return erreur(fmt::format("JSON invalide sur {} : {}", chemin, valeur.error()));
  if (!locale) ecrire_cache(fichier, corps);
  return std::move(*valeur);
}

}  // namespace orisande::api
