#pragma once
// L'état de l'application : construit une fois au démarrage, puis partagé en lecture seule.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "api/requete_api.hpp"

namespace orisande::commandes {

struct Etat {
  /// L'accès à l'API de ce lancement : adresse, client HTTP partagé (sauf données locales),
  /// dossier du cache.
  api::AccesApi acces;
  /// Dossier de configuration de l'application (textes locaux).
  std::filesystem::path dossier_configuration;
  /// Où une construction annonce ses documents obtenus (`faits` sur `total`), dans l'ordre et
  /// un appel à la fois, parfois depuis un fil de travail ; vide : rien n'est annoncé. L'hôte
  /// le donne à la copie de l'état qu'il passe à une commande (la ligne de commande sur un
  /// terminal, la fenêtre pour la page).
  std::function<void(std::size_t faits, std::size_t total)> progression;
};

/// Identifiant de l'application, qui nomme ses dossiers de cache et de configuration.
inline constexpr const char* id_application = ORISANDE_ID_APPLICATION;
inline constexpr const char* nom_produit = "Orisande";
inline constexpr const char* version_application = ORISANDE_VERSION;

/// Construit l'état comme au démarrage : dossiers XDG (repli sur le dossier temporaire),
/// création du dossier de cache (un échec est ignoré), `ORISANDE_API` lu dans l'environnement,
/// client HTTP du module réseau quand la base n'est pas locale. Si le module ne se charge pas,
/// écrit `api::module_http_absent` et termine le processus ; si le client ne peut être
/// construit, écrit « client http » et termine le processus.
Etat preparer_etat();

/// L'URL de base par défaut : le réglage de construction, ou à défaut les données de
/// démonstration livrées avec le programme, en URL « file:// ».
std::string base_api_par_defaut();

}  // namespace orisande::commandes
