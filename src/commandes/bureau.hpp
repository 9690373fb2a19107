#pragma once
// Les commandes du bureau : nom et version du programme, ouvrir un fichier ou un lien avec
// l'application par défaut, montrer un fichier dans le gestionnaire de fichiers.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "commun/resultat.hpp"

namespace orisande::commandes {

/// Ce qui démarre les applications du bureau. Les commandes le reçoivent de l'hôte
/// (fenêtre ou ligne de commande) ; les tests lui substituent un enregistreur.
class Lanceur {
 public:
  virtual ~Lanceur() = default;
  /// Ouvre `cible` (chemin absolu ou URL) avec l'application par défaut du bureau, sans
  /// attendre cette application. Échec : le texte du dernier lanceur essayé.
  virtual Resultat<void> ouvrir(const std::string& cible) = 0;
  /// Montre l'élément `chemin` (absolu, canonique) sélectionné dans son dossier.
  /// Échec : le texte du bureau (bus de session, gestionnaire de fichiers, portail).
  virtual Resultat<void> montrer(const std::filesystem::path& chemin) = 0;
};

/// Un lanceur par défaut : le programme, puis les arguments qui précèdent la cible.
using LigneLanceur = std::vector<std::string>;

/// Les lanceurs essayés dans l'ordre : xdg-open, gio open, gnome-open, kde-open --.
const std::vector<LigneLanceur>& lanceurs_par_defaut();

/// L'échec de `LanceurBureau::montrer` quand le module D-Bus manque ou ne se charge pas.
inline constexpr const char* module_dbus_absent =
    "Affichage dans le dossier impossible : le module du bureau est absent ou illisible (réinstallez Orisande).";

/// Le lanceur réel : processus détachés (nouvelle session, entrées et sorties sur /dev/null,
/// jamais attendus) et D-Bus (FileManager1, puis le portail du bureau), par le module
/// « orisande-dbus.so », chargé au premier fichier montré (échec : `module_dbus_absent`).
class LanceurBureau final : public Lanceur {
 public:
  Resultat<void> ouvrir(const std::string& cible) override;
  Resultat<void> montrer(const std::filesystem::path& chemin) override;
};

/// Le lanceur réel du programme, sans état, partagé par tous les fils.
Lanceur& lanceur_bureau();

/// Vrai pour les seuls liens que le programme accepte d'ouvrir : « https:// » et « mailto: »,
/// casse comprise.
bool lien_autorise(std::string_view url);

/// `infos_app` : `nom` puis `version` du programme.
Resultat<Json> commande_infos_app();

/// `ouvrir` : ouvre le fichier avec son application par défaut ; null.
/// Échec : le texte du système quand le chemin n'existe pas (rien n'est lancé).
Resultat<Json> commande_ouvrir(Lanceur& lanceur, const std::string& chemin);

/// `reveler` : montre le fichier dans le gestionnaire de fichiers ; null.
/// Échec : le texte du système quand le chemin ne se résout pas (rien n'est lancé).
Resultat<Json> commande_reveler(Lanceur& lanceur, const std::string& chemin);

/// `ouvrir_url` : ouvre un lien https ou mailto dans l'application par défaut ; null.
/// Échec : « Lien refusé : {url} » pour tout autre lien (rien n'est lancé).
Resultat<Json> commande_ouvrir_url(Lanceur& lanceur, const std::string& url);

}  // namespace orisande::commandes
