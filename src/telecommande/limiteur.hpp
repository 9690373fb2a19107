#pragma once
// Les échecs d'accès par adresse : après trop d'essais manqués en peu de temps, une adresse est
// refusée d'office jusqu'à ce que ses échecs vieillissent.

#include <cstdint>
#include <deque>
#include <map>
#include <string>

namespace orisande::telecommande {

/// Échecs tolérés dans la fenêtre de temps, avant le refus d'office.
inline constexpr std::size_t echecs_toleres = 5;
/// La fenêtre de temps des échecs, en millisecondes.
inline constexpr std::int64_t fenetre_echecs_ms = 60'000;

/// Compte les échecs de chaque adresse sur une fenêtre glissante. Le temps est donné par
/// l'appelant (millisecondes, horloge monotone), ce qui le rend sûr à tester.
class LimiteurEchecs {
 public:
  /// Vrai quand `adresse` a déjà `echecs_toleres` échecs dans la fenêtre qui finit à `maintenant_ms`.
  bool bloquee(const std::string& adresse, std::int64_t maintenant_ms);

  /// Compte un échec de `adresse` à `maintenant_ms`.
  void noter_echec(const std::string& adresse, std::int64_t maintenant_ms);

  /// Oublie tout (nouvelle mise en marche).
  void oublier() { echecs_.clear(); }

 private:
  void vieillir(const std::string& adresse, std::int64_t maintenant_ms);
  std::map<std::string, std::deque<std::int64_t>> echecs_;
};

}  // namespace orisande::telecommande
