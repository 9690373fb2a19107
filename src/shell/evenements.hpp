#pragma once
// Les nouvelles que le programme envoie à une page : un événement « orisande-… » sur `window`.

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

#include "commun/resultat.hpp"

namespace orisande::shell {

/// Les noms des événements, les mêmes que ceux de la page (ui/js/evenements.js).
namespace evenement {
inline constexpr std::string_view presentation = "orisande-presentation";
inline constexpr std::string_view ecrans = "orisande-ecrans";
inline constexpr std::string_view progression = "orisande-progression";
inline constexpr std::string_view ouvrir_culte = "orisande-ouvrir-culte";
inline constexpr std::string_view deck_public = "orisande-public-deck";
inline constexpr std::string_view laser = "orisande-laser";
inline constexpr std::string_view telecommande = "orisande-telecommande";
}  // namespace evenement

/// Le script qui émet `CustomEvent(nom, {detail})` sur `window`. Le détail est écrit en JSON
/// tout en ASCII, donc aussi une expression JavaScript valide. Tant que le document n'est pas
/// « complete » (WebKit annonce la fin du chargement avant que les modules n'aient tourné),
/// l'événement attend « load ».
std::string script_evenement(std::string_view nom, const Json& detail);

/// Envoie l'événement `nom` avec `detail` à la page de `vue`.
void envoyer_evenement(WebKitWebView* vue, std::string_view nom, const Json& detail);

}  // namespace orisande::shell
