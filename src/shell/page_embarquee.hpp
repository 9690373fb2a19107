#pragma once
// La page embarquée dans le programme (ressources GResource), servie par le schéma « orisande ».

#include <webkit2/webkit2.h>

#include <string>

namespace orisande::shell {

/// Le schéma des adresses de la page : « orisande://app/index.html ».
inline constexpr const char* schema_page = "orisande";

/// Enregistre le schéma de la page sur le contexte web : seules les ressources embarquées
/// sous l'adresse de la page sont servies, toute autre demande échoue. Avec `dossier_ui` (le
/// développeur l'a demandé par ORISANDE_UI), un fichier de ce dossier passe avant sa copie
/// embarquée : une page modifiée se voit en rechargeant la fenêtre, sans reconstruire.
void enregistrer_schema_page(WebKitWebContext* contexte, const std::string& dossier_ui = {});

/// L'hôte (et son port) d'une adresse d'API http ou https, sans nom d'utilisateur ni mot de
/// passe ; vide pour toute autre adresse (les données de démonstration sont des fichiers).
std::string hote_api(const std::string& base);

/// Le texte d'une ressource embarquée (chemin GResource complet) ; vide si elle manque.
std::string ressource_embarquee(const char* chemin);

}  // namespace orisande::shell
