#pragma once
// La présentation en direct : le deck projeté, la slide à l'écran, l'écran noir et l'heure du
// début. Une seule vérité pour la console, l'écran de projection et tout ce qui les pilote ;
// elle ne connaît ni fenêtre ni réseau.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "commun/resultat.hpp"

namespace orisande::modele {

/// Ce qu'on peut demander à la présentation.
enum class Geste { suivante, precedente, premiere, derniere, aller, etape, noir };

/// Un geste et, pour « aller » (rang de la slide, à partir de 0) ou « etape » (rang de l'étape
/// dans le plan, à partir de 0), sa valeur.
struct Mouvement {
  Geste geste = Geste::suivante;
  std::size_t valeur = 0;
};

/// Lit un mouvement envoyé par la page : `{"geste": nom, "valeur": entier ≥ 0}` (valeur
/// exigée pour « aller » et « etape » seulement). Refus : objet attendu, geste inconnu,
/// valeur absente ou qui n'est pas un entier positif.
Resultat<Mouvement> lire_mouvement(const Json& message);

class Presentation {
 public:
  /// Commence la projection de `deck` (sa forme JSON) sur la slide `index` (ramenée dans le
  /// deck), écran allumé ; `debut_ms` est l'heure du début en millisecondes depuis 1970.
  /// Refus : deck sans slides.
  Resultat<void> demarrer(Json deck, std::size_t index, std::int64_t debut_ms);

  /// Remplace le deck projeté (mise à jour de l'écran) et montre la slide `index`, ramenée dans
  /// le nouveau deck ; l'écran noir et l'heure du début restent. Refus : pas de projection en
  /// cours, deck sans slides.
  Resultat<void> remplacer_deck(Json deck, std::size_t index);

  /// Applique un geste, ramené au deck ; l'écran noir garde la slide. Vrai quand l'état a
  /// changé. Sans projection en cours, ne fait rien.
  bool bouger(const Mouvement& mouvement);

  /// Arrête la projection : plus de deck, plus d'écran noir.
  void terminer();

  bool en_cours() const { return deck_ != nullptr; }
  std::size_t index() const { return index_; }
  std::size_t total() const { return deck_ ? nombre_slides_ : 0; }
  bool noir() const { return noir_; }
  std::optional<std::int64_t> debut_ms() const { return debut_ms_; }
  /// Le deck projeté, ou nullptr.
  std::shared_ptr<const Json> deck() const { return deck_; }

  /// L'état que voient la console et l'écran : `{en_cours, index, total, noir, debut}`
  /// (`debut` en millisecondes depuis 1970, null sans projection).
  Json en_json() const;

 private:
  Resultat<void> poser_deck(Json deck);

  std::shared_ptr<const Json> deck_;
  std::size_t nombre_slides_ = 0;
  std::vector<std::size_t> debuts_etapes_;
  std::size_t index_ = 0;
  bool noir_ = false;
  std::optional<std::int64_t> debut_ms_;
};

}  // namespace orisande::modele
