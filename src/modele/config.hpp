#pragma once
// La configuration d'un culte : modèle, valeurs par défaut, forme JSON, fichier.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "commun/resultat.hpp"

namespace orisande::modele {

/// Spécification de cantique pour chaque moment du culte ; un texte vide : pas de cantique.
struct Cantiques {
  std::string prelude;
  std::string ouverture;
  std::string evangile;
  std::string avant_predication;
  std::string apres_predication;
  std::vector<std::string> offrandes;
  std::string fin_actes = "9:1";
  std::string finale;
  std::vector<std::string> annexes;
};

/// Correction d'une slide par l'utilisateur ; un membre absent n'ajuste rien.
struct Ajustement {
  std::optional<std::uint32_t> taille;
  std::optional<std::vector<std::string>> fr;
  std::optional<std::vector<std::string>> mg;
  std::optional<std::map<std::string, std::string>> couverture;
};

/// La configuration complète d'un culte, envoyée à chaque construction et enregistrée en fichier.
struct Config {
  std::string date;
  std::string deroulement = "sans_pasteur";
  Cantiques cantiques;
  std::string lecture_predication;
  std::string lecture_ancien_testament;
  std::string lecture_epitre;
  std::string lecture_evangile;
  std::string confession_de_foi = "apostolique";
  bool page_titre_cantiques = true;
  bool refrain_apres_chaque_strophe = true;
  std::string paroisse;
  std::string logo;
  std::uint32_t taille_minimale = 26;
  std::map<std::string, Ajustement> ajustements;
};

/// La date du jour dans le fuseau horaire local.
std::chrono::year_month_day aujourdhui_local();

/// Le dimanche qui vient : `jour` lui-même quand c'est un dimanche.
std::chrono::year_month_day dimanche_prochain(std::chrono::year_month_day jour);

/// La configuration par défaut, datée du dimanche qui suit `aujourdhui`.
Config config_defaut(std::chrono::year_month_day aujourdhui);

/// Lit une configuration selon les règles de lecture : membres absents par défaut, membres
/// inconnus ignorés, type faux ou null refusé (sauf dans `Ajustement`).
/// Échec : la description du problème, sans préfixe.
Resultat<Config> lire_config(const Json& document, std::chrono::year_month_day aujourdhui);

/// La forme JSON d'une configuration, membres dans l'ordre du modèle.
Json config_en_json(const Config& config);

/// Le texte d'un fichier de configuration : indenté de deux espaces, sans saut de ligne final.
std::string texte_fichier_config(const Config& config);

/// Lit le texte d'un fichier de configuration. Échec : « Configuration illisible : … ».
Resultat<Config> lire_texte_config(std::string_view texte, std::chrono::year_month_day aujourdhui);

/// Nom de fichier proposé à l'enregistrement : « culte_ », la date, « .json ».
std::string nom_fichier_config(const Config& config);

}  // namespace orisande::modele
