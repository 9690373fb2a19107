#pragma once
// Expressions régulières PCRE2 : classes Unicode (UTF + UCP), compilation JIT unique,
// recherche la plus à gauche puis la première alternative, « $ » en fin de texte seulement.
// Un `Motif` compilé est immuable : il se partage entre fils sans verrou (chaque appel a
// ses propres données de correspondance).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commun/resultat.hpp"

namespace orisande::textes {

/// Une correspondance : positions en octets dans le sujet, et ses groupes.
/// Les vues pointent dans le sujet passé à la recherche : il doit rester en vie.
struct Correspondance {
  std::size_t debut = 0;
  std::size_t fin = 0;
  /// `groupes[0]` est la correspondance entière ; un groupe qui n'a pas participé est vide (nullopt).
  std::vector<std::optional<std::string_view>> groupes;

  /// Le texte du groupe `i`, ou nullopt s'il n'a pas participé (ou n'existe pas).
  std::optional<std::string_view> groupe(std::size_t i) const { return i < groupes.size() ? groupes[i] : std::nullopt; }
  /// Le texte du groupe `i`, vide s'il n'a pas participé.
  std::string_view groupe_ou_vide(std::size_t i) const { return groupe(i).value_or(std::string_view{}); }
};

/// Un motif compilé une fois (UTF, UCP, « $ » seulement en fin de texte, JIT).
/// Les recherches échouent avec un texte quand le sujet n'est pas de l'UTF-8 valide ou quand
/// le moteur atteint une de ses limites ; l'appelant en fait son propre message d'erreur.
class Motif {
 public:
  /// Compile `motif` ; un motif invalide est une faute de programmation : std::logic_error
  /// avec le message de PCRE2 (les motifs du programme sont fixes et testés).
  explicit Motif(std::string_view motif, std::uint32_t options_pcre2 = 0);

  /// Compile `motif` sans lever : le message de PCRE2 et la position en cas d'échec.
  static Resultat<Motif> compiler(std::string_view motif, std::uint32_t options_pcre2 = 0);

  /// La première correspondance qui commence à `depuis` (octets) ou après, ou nullopt.
  Resultat<std::optional<Correspondance>> chercher(std::string_view sujet, std::size_t depuis = 0) const;

  /// Vrai quand le motif trouve une correspondance quelque part dans `sujet`.
  Resultat<bool> trouve(std::string_view sujet) const;

  /// La correspondance qui couvre tout `sujet`, ou nullopt (le motif est essayé ancré aux deux bouts).
  Resultat<std::optional<Correspondance>> correspondance_entiere(std::string_view sujet) const;

  /// Toutes les correspondances, de gauche à droite, sans chevauchement ; une correspondance
  /// vide juste à la fin de la précédente est sautée.
  Resultat<std::vector<Correspondance>> toutes(std::string_view sujet) const;

  /// Remplace chaque correspondance (comme `toutes`) par le texte que `remplacement` rend pour elle.
  Resultat<std::string> remplacer_tout(std::string_view sujet,
                                       const std::function<std::string(const Correspondance&)>& remplacement) const;

  /// Remplace chaque correspondance par `remplacement`, pris littéralement.
  Resultat<std::string> remplacer_tout(std::string_view sujet, std::string_view remplacement) const;

  /// Le motif tel qu'il a été écrit.
  const std::string& source() const { return source_; }

 private:
  struct Compile;
  Motif(std::string source, std::shared_ptr<const Compile> compile, std::shared_ptr<const Compile> entier);
  struct Donnees;
  static Resultat<std::optional<Correspondance>> executer(const Compile& c, std::string_view sujet, std::size_t depuis,
                                                          bool sujet_verifie);
  static Resultat<std::optional<Correspondance>> executer(const Compile& c, Donnees& donnees, std::string_view sujet,
                                                          std::size_t depuis, bool sujet_verifie);

  std::string source_;
  std::shared_ptr<const Compile> compile_;
  std::shared_ptr<const Compile> entier_;
};

}  // namespace orisande::textes
