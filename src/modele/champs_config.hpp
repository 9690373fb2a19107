#pragma once
// Les champs de la configuration d'un culte, dans l'ordre du fichier : une seule table que lisent
// la lecture et l'écriture de la configuration, les recherches de la construction (le cantique
// d'un moment, la lecture qui en remplace une de la péricope) et le module de la page
// (src/outils/config_page.cpp). Ajouter un champ, c'est l'ajouter au modèle et ici.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "modele/config.hpp"

namespace orisande::modele {

/// Un moment du culte qui reçoit des cantiques : un seul (texte) ou une liste.
struct ChampCantiques {
  std::string_view nom;
  std::variant<std::string Cantiques::*, std::vector<std::string> Cantiques::*> membre;
};

/// Les moments, dans l'ordre du formulaire et du fichier.
inline constexpr std::array<ChampCantiques, 9> champs_cantiques{{
    {"prelude", &Cantiques::prelude},
    {"ouverture", &Cantiques::ouverture},
    {"evangile", &Cantiques::evangile},
    {"avant_predication", &Cantiques::avant_predication},
    {"apres_predication", &Cantiques::apres_predication},
    {"offrandes", &Cantiques::offrandes},
    {"fin_actes", &Cantiques::fin_actes},
    {"finale", &Cantiques::finale},
    {"annexes", &Cantiques::annexes},
}};

/// Ce qu'un champ du premier niveau est pour le formulaire et la construction.
enum class RoleChamp {
  autre,
  /// Une référence biblique libre, vérifiée pendant la frappe.
  lecture,
};

/// Un champ du premier niveau de la configuration.
struct ChampConfig {
  std::string_view nom;
  std::variant<std::string Config::*, bool Config::*, std::uint32_t Config::*, Cantiques Config::*,
               std::map<std::string, Ajustement> Config::*>
      membre;
  RoleChamp role = RoleChamp::autre;
  /// Pour une lecture : la clé de la lecture de la péricope qu'elle remplace (vide : aucune).
  std::string_view remplace{};
};

/// Les champs, dans l'ordre du modèle et du fichier.
inline constexpr std::array<ChampConfig, 14> champs_config{{
    {"date", &Config::date},
    {"deroulement", &Config::deroulement},
    {"cantiques", &Config::cantiques},
    {"lecture_predication", &Config::lecture_predication, RoleChamp::lecture},
    {"lecture_ancien_testament", &Config::lecture_ancien_testament, RoleChamp::lecture, "old_testament"},
    {"lecture_epitre", &Config::lecture_epitre, RoleChamp::lecture, "epistle"},
    {"lecture_evangile", &Config::lecture_evangile, RoleChamp::lecture, "gospel"},
    {"confession_de_foi", &Config::confession_de_foi},
    {"page_titre_cantiques", &Config::page_titre_cantiques},
    {"refrain_apres_chaque_strophe", &Config::refrain_apres_chaque_strophe},
    {"paroisse", &Config::paroisse},
    {"logo", &Config::logo},
    {"taille_minimale", &Config::taille_minimale},
    {"ajustements", &Config::ajustements},
}};

/// Le cantique choisi pour le moment `nom` (un moment à liste ou inconnu : vide).
const std::string& cantique_du_moment(const Cantiques& cantiques, std::string_view nom);

/// Le champ de lecture qui remplace la lecture `cle` de la péricope ; nullptr s'il n'y en a pas.
const ChampConfig* champ_remplacant(std::string_view cle);

/// Le texte du champ de lecture qui remplace la lecture `cle` de la péricope (vide : aucun).
const std::string& remplacement_de_lecture(const Config& config, std::string_view cle);

}  // namespace orisande::modele
