#pragma once
// Le bureau des tests de bout en bout : un écran virtuel (Xvfb, ou Xorg et son pilote factice
// pour deux moniteurs), un gestionnaire de fenêtres (openbox) et WebKitWebDriver, démarrés et
// arrêtés par le test lui-même.

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "commun/resultat.hpp"

namespace orisande::e2e {

/// Les moniteurs du bureau : un seul (Xvfb), ou deux côte à côte (Xorg et son pilote factice).
enum class Ecrans { un, deux };

class BureauVirtuel {
 public:
  /// Démarre l'écran virtuel, openbox et WebKitWebDriver sur un port libre de 127.0.0.1, et
  /// attend qu'ils soient prêts. Avec `Ecrans::un`, Xvfb et un moniteur de 1600 × 1000 ; avec
  /// `Ecrans::deux`, Xorg et son pilote factice : DUMMY0 en 0,0 et DUMMY1 en 1600,0, de
  /// 1600 × 1000 chacun. Les fenêtres lancées ont des dossiers XDG temporaires et, en tête du
  /// PATH, un faux xdg-open qui note ses arguments.
  static Resultat<std::unique_ptr<BureauVirtuel>> demarrer(Ecrans ecrans = Ecrans::un);
  ~BureauVirtuel();
  BureauVirtuel(const BureauVirtuel&) = delete;
  BureauVirtuel& operator=(const BureauVirtuel&) = delete;

  /// Adresse du pilote : « http://127.0.0.1:PORT ».
  const std::string& pilote() const { return pilote_; }
  /// Dossier temporaire du bureau (dossiers XDG, faux lanceur, journaux).
  const std::filesystem::path& dossier() const { return dossier_; }
  /// L'écran X du bureau, tel que DISPLAY l'attend : « :N ».
  const std::string& ecran() const { return ecran_; }
  /// Branche (`true`) ou débranche le second moniteur, DUMMY1, rebranché à droite de DUMMY0 ;
  /// une erreur sur un bureau à un seul moniteur.
  Resultat<void> second_ecran(bool branche);
  /// Enregistre en PNG toute la fenêtre racine de l'écran X (les deux moniteurs : 3200 × 1000).
  Resultat<void> capture_bureau(const std::filesystem::path& png) const;
  /// Exécute `argv` dans l'environnement du bureau (son écran, ses dossiers) et attend sa fin
  /// (30 s au plus) : sa sortie standard, ou une erreur s'il échoue.
  Resultat<std::string> executer(const std::vector<std::string>& argv) const;
  /// Ce que le faux xdg-open a reçu, une ligne par lancement.
  std::string trace_lanceur() const;
  /// Attend (`delai` au plus) que les fenêtres lancées par le pilote et leurs processus WebKit
  /// soient tous sortis : le processus réseau d'une fenêtre fermée écrit encore le stockage
  /// local de sa page quand le programme, lui, a déjà rendu la main. Faux au bout du délai.
  bool attendre_fin_des_fenetres(std::chrono::milliseconds delai) const;
  /// Capacités WebDriver qui lancent Orisande avec `--automation` et `arguments`.
  Json capacites(const std::vector<std::string>& arguments = {}) const;
  /// Capacités WebDriver qui lancent `programme` avec `arguments` tels quels (un script
  /// qui enveloppe Orisande, par exemple).
  Json capacites_programme(const std::string& programme, const std::vector<std::string>& arguments) const;

 private:
  BureauVirtuel() = default;
  Resultat<void> lancer_gardien();
  void confier_au_gardien(const std::string& ligne);
  Resultat<void> lancer_ecran(Ecrans ecrans);
  Resultat<void> lancer_serveur_x(const std::vector<std::string>& argv, const std::filesystem::path& journal);
  Resultat<void> disposer_moniteurs();
  Resultat<void> lancer_pilote();

  std::filesystem::path dossier_;
  std::vector<std::string> environnement_;
  std::string pilote_;
  std::string ecran_;
  Ecrans ecrans_ = Ecrans::un;
  pid_t serveur_x_ = -1;
  pid_t openbox_ = -1;
  pid_t webdriver_ = -1;
  // Le gardien : un processus à part qui, si le test meurt (même tué par SIGKILL), arrête
  // tout ce que le bureau a lancé et supprime son dossier. Il lit ses consignes sur ce tube.
  pid_t gardien_ = -1;
  int consignes_ = -1;
};

}  // namespace orisande::e2e
