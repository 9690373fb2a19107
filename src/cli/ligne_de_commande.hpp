#pragma once
// La ligne de commande : `commande`, `--help`, `--version` et les commandes pour l'utilisateur.

#include <string>
#include <vector>

namespace orisande::cli {

/// Codes de sortie : 0 réussite, 1 commande refusée, 2 usage incorrect.
inline constexpr int sortie_ok = 0;
inline constexpr int sortie_refus = 1;
inline constexpr int sortie_usage = 2;

/// Exécute la ligne de commande (les mots après le nom du programme) ; rend le code de sortie.
int executer(const std::vector<std::string>& mots);

/// Vrai quand les mots demandent la fenêtre plutôt que la ligne de commande : aucun mot, un
/// seul culte enregistré à ouvrir (fichier existant en « .json »), ou « --automation »
/// (pilotage des tests) avec au plus « --choix CHEMIN », « --reponses-dialogues FICHIER » et
/// un culte à ouvrir.
bool demande_fenetre(const std::vector<std::string>& mots);

}  // namespace orisande::cli
