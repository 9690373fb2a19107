#pragma once
// Les dialogues de fichier natifs de la fenêtre (le portail du bureau quand il y en a un).

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "lib/dialogues.hpp"

namespace orisande::shell {

/// Dialogues GtkFileChooserNative attachés à la fenêtre. `demander` peut être appelé depuis
/// un fil de travail : le dialogue s'ouvre sur le fil principal et le fil appelant attend
/// la réponse de l'utilisateur, sans bloquer la fenêtre.
class DialoguesGtk final : public lib::Dialogues {
 public:
  /// `reponse_fixe` (pilotage automatique seulement) : répondue sans dialogue.
  DialoguesGtk(GtkWindow* parent, std::optional<std::string> reponse_fixe)
      : parent_(parent), reponse_fixe_(std::move(reponse_fixe)) {}
  Resultat<std::optional<std::string>> demander(const lib::DemandeFichier& demande) override;

 private:
  GtkWindow* parent_;
  std::optional<std::string> reponse_fixe_;
};

}  // namespace orisande::shell
