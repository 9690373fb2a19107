#pragma once
// Les dialogues natifs de choix de fichier, vus par les commandes.

#include <optional>
#include <string>
#include <vector>

#include "commun/resultat.hpp"

namespace orisande::commandes {

/// Un filtre nommé de types de fichier (« Configuration Orisande » : json).
struct FiltreFichiers {
  std::string nom;
  std::vector<std::string> extensions;
};

enum class GenreDialogue { ouvrir, enregistrer };

/// Ce qu'une commande demande au dialogue ; titre et dossier par défaut : ceux du bureau.
struct DemandeFichier {
  GenreDialogue genre = GenreDialogue::ouvrir;
  FiltreFichiers filtre;
  std::string nom_propose;     ///< enregistrement seulement
  std::string dossier_depart;  ///< vide : le dossier par défaut du dialogue
};

/// Les dialogues de fichier : la fenêtre les montre, la ligne de commande répond d'avance.
class Dialogues {
 public:
  virtual ~Dialogues() = default;
  /// Le chemin choisi, `std::nullopt` quand l'utilisateur annule, ou l'échec du dialogue.
  /// Peut être appelé depuis un fil de travail : l'implémentation attend l'utilisateur.
  virtual Resultat<std::optional<std::string>> demander(const DemandeFichier& demande) = 0;
};

/// Dialogues qui répondent toujours le même chemin, ou annulent quand il n'y en a pas.
class DialoguesReponseFixe final : public Dialogues {
 public:
  explicit DialoguesReponseFixe(std::optional<std::string> reponse) : reponse_(std::move(reponse)) {}
  Resultat<std::optional<std::string>> demander(const DemandeFichier& demande) override {
    derniere_ = demande;
    return reponse_;
  }
  /// La dernière demande reçue (pour les tests).
  const std::optional<DemandeFichier>& derniere_demande() const { return derniere_; }

 private:
  std::optional<std::string> reponse_;
  std::optional<DemandeFichier> derniere_;
};

}  // namespace orisande::commandes
