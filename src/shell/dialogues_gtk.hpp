#pragma once
// Les dialogues de fichier natifs de la fenêtre (le portail du bureau quand il y en a un).

#include <gtk/gtk.h>

#include <mutex>
#include <optional>
#include <string>

#include "commandes/dialogues.hpp"

namespace orisande::shell {

/// Dialogues GtkFileChooserNative attachés à la fenêtre. `demander` peut être appelé depuis
/// un fil de travail : le dialogue s'ouvre sur le fil principal et le fil appelant attend
/// la réponse de l'utilisateur, sans bloquer la fenêtre.
class DialoguesGtk final : public commandes::Dialogues {
 public:
  /// Pilotage automatique seulement : `reponse_fixe` est répondue à chaque dialogue, sans
  /// dialogue ; sinon `fichier_reponses` donne les réponses, une par ligne, la première ligne
  /// étant retirée à chaque dialogue (ligne vide ou fichier vide : dialogue annulé).
  DialoguesGtk(GtkWindow* parent, std::optional<std::string> reponse_fixe,
               std::optional<std::string> fichier_reponses = std::nullopt)
      : parent_(parent), reponse_fixe_(std::move(reponse_fixe)), fichier_reponses_(std::move(fichier_reponses)) {}
  Resultat<std::optional<std::string>> demander(const commandes::DemandeFichier& demande) override;

 private:
  Resultat<std::optional<std::string>> reponse_suivante();

  GtkWindow* parent_;
  std::optional<std::string> reponse_fixe_;
  std::optional<std::string> fichier_reponses_;
  std::mutex mutex_reponses_;
};

}  // namespace orisande::shell
