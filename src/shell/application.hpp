#pragma once
// L'application de bureau : une fenêtre GTK avec la page embarquée.

namespace orisande::shell {

/// Lance l'application et sa fenêtre ; rend le code de sortie du processus. Le programme
/// l'appelle par `orisande_lancer_application`, le symbole exporté du module de la fenêtre.
/// Avec `--automation`, la fenêtre accepte d'être pilotée par WebKitWebDriver (tests de bout
/// en bout) ; `--choix CHEMIN` (avec `--automation` seulement) répond ce chemin à chaque
/// dialogue de fichier, `--reponses-dialogues FICHIER` (de même) répond la première ligne du
/// fichier et la retire. Un culte enregistré donné en argument (CULTE.json) est lu comme par
/// `charger_config` et remis à la page par l'événement « orisande-ouvrir-culte » ; sans
/// `--automation`, une deuxième copie lancée confie ses fichiers à la fenêtre déjà ouverte.
/// Sans écran, écrit « erreur au lancement de Orisande » et rend 1.
int lancer_application(int argc, char** argv);

}  // namespace orisande::shell
