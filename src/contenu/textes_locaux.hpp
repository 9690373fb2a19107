#pragma once
// Les textes locaux : textes intégrés au programme, remplacés clé par clé par le fichier
// « textes_locaux.json » de l'utilisateur, et projetés à la place de ceux de l'API.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commun/resultat.hpp"

namespace orisande::contenu {

/// Nom du fichier de l'utilisateur, dans le dossier de configuration.
inline constexpr const char* nom_textes_locaux = "textes_locaux.json";
/// Nom du modèle que `dossier_config` dépose à côté.
inline constexpr const char* nom_exemple_textes_locaux = "textes_locaux.exemple.json";

/// Les textes intégrés : un document JSON (commentaire et Notre Père liturgique usuel en
/// français et en malgache), qui est aussi le contenu exact du fichier d'exemple.
std::string_view textes_integres();

/// Le chemin de « textes_locaux.json » dans `dossier_configuration` quand le système de
/// fichiers y signale une entrée (de quelque genre que ce soit), sinon rien.
std::optional<std::filesystem::path> localiser_textes_locaux(const std::filesystem::path& dossier_configuration);

/// Les textes fusionnés, et ce qu'il faut dire quand le fichier de l'utilisateur n'a pas servi.
struct TextesCharges {
  Json textes;
  /// « Textes locaux ignorés : textes_locaux.json illisible ({raison}) », ou rien.
  std::optional<std::string> avertissement;
};

/// Les textes intégrés, dont chaque membre du fichier `fichier` (s'il y en a un) remplace ou
/// complète le membre du même nom. Un fichier illisible, qui n'est pas un fichier ordinaire,
/// pas de l'UTF-8, pas du JSON ou pas un objet laisse les textes intégrés seuls, avec un
/// avertissement qui en donne la raison en français.
TextesCharges lire_textes_locaux(const std::optional<std::filesystem::path>& fichier);

/// Les textes de `lire_textes_locaux`, sans l'avertissement.
Json charger_textes_locaux(const std::optional<std::filesystem::path>& fichier);

/// Le texte local d'une étape : ses paragraphes français et malgaches.
struct TexteLocal {
  std::vector<std::string> fr;
  std::vector<std::string> mg;
};

/// Le texte local de l'étape `cle` dans `textes` (fusionnés), pour la variante `variante`
/// (le credo choisi pour `confession_de_foi`, vide ailleurs). Rien quand l'entrée manque,
/// n'est pas un objet, réserve un autre « variante », ou n'a de paragraphe dans aucune langue.
/// Chaque langue : texte nettoyé comme ceux de l'API, un paragraphe par ligne non vide.
std::optional<TexteLocal> chercher_texte_local(const Json& textes, std::string_view cle, std::string_view variante);

/// Prépare le dossier de configuration `dossier` avant que l'utilisateur l'ouvre : le crée,
/// y dépose le fichier d'exemple s'il n'y est pas (un échec de cette écriture est ignoré) et
/// vérifie que c'est bien un dossier. Échecs : le texte du système, « Ce n'est pas un dossier : {} ».
Resultat<void> preparer_dossier_configuration(const std::filesystem::path& dossier);

}  // namespace orisande::contenu
