#pragma once
// Le bureau des tests de bout en bout : un écran virtuel (Xvfb), un gestionnaire de fenêtres
// (openbox) et WebKitWebDriver, démarrés et arrêtés par le test lui-même.

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "commun/resultat.hpp"

namespace orisande::e2e {

class BureauVirtuel {
 public:
  /// Démarre Xvfb (écran 1600 × 1000 × 24), openbox et WebKitWebDriver sur un port libre de
  /// 127.0.0.1, et attend qu'ils soient prêts. Les fenêtres lancées ont des dossiers XDG
  /// temporaires et, en tête du PATH, un faux xdg-open qui note ses arguments.
  static Resultat<std::unique_ptr<BureauVirtuel>> demarrer();
  ~BureauVirtuel();
  BureauVirtuel(const BureauVirtuel&) = delete;
  BureauVirtuel& operator=(const BureauVirtuel&) = delete;

  /// Adresse du pilote : « http://127.0.0.1:PORT ».
  const std::string& pilote() const { return pilote_; }
  /// Dossier temporaire du bureau (dossiers XDG, faux lanceur, journaux).
  const std::filesystem::path& dossier() const { return dossier_; }
  /// Ce que le faux xdg-open a reçu, une ligne par lancement.
  std::string trace_lanceur() const;
  /// Capacités WebDriver qui lancent Orisande avec `--automation` et `arguments`.
  Json capacites(const std::vector<std::string>& arguments = {}) const;
  /// Capacités WebDriver qui lancent `programme` avec `arguments` tels quels (un script
  /// qui enveloppe Orisande, par exemple).
  Json capacites_programme(const std::string& programme, const std::vector<std::string>& arguments) const;

 private:
  BureauVirtuel() = default;
  Resultat<void> lancer_gardien();
  void confier_au_gardien(const std::string& ligne);
  Resultat<void> lancer_ecran();
  Resultat<void> lancer_pilote();

  std::filesystem::path dossier_;
  std::vector<std::string> environnement_;
  std::string pilote_;
  pid_t xvfb_ = -1;
  pid_t openbox_ = -1;
  pid_t webdriver_ = -1;
  // Le gardien : un processus à part qui, si le test meurt (même tué par SIGKILL), arrête
  // tout ce que le bureau a lancé et supprime son dossier. Il lit ses consignes sur ce tube.
  pid_t gardien_ = -1;
  int consignes_ = -1;
};

}  // namespace orisande::e2e
