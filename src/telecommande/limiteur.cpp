/*
 * Keeps a queue of failure times per address and blocks an address whose queue is full. Both
 * bloquee and noter_echec first drop expired times from the front, which relies on callers passing
 * times that never go backwards.
 */
#include "telecommande/limiteur.hpp"

namespace orisande::telecommande {

void LimiteurEchecs::vieillir(const std::string& adresse, std::int64_t maintenant_ms) {
  const auto it = echecs_.find(adresse);
  if (it == echecs_.end()) return;
  auto& dates = it->second;
  while (!dates.empty() && maintenant_ms - dates.front() >= fenetre_echecs_ms) dates.pop_front();
  if (dates.empty()) echecs_.erase(it);
}

bool LimiteurEchecs::bloquee(const std::string& adresse, std::int64_t maintenant_ms) {
  vieillir(adresse, maintenant_ms);
  const auto it = echecs_.find(adresse);
  // Failures at 0, 1000, 2000, 3000 and 4000 ms block until 59999; at 60000 the first expires and
  // four remain.
  return it != echecs_.end() && it->second.size() >= echecs_toleres;
}

void LimiteurEchecs::noter_echec(const std::string& adresse, std::int64_t maintenant_ms) {
  vieillir(adresse, maintenant_ms);
  auto& dates = echecs_[adresse];
  dates.push_back(maintenant_ms);
  // Une adresse qui insiste ne fait pas grossir la mémoire : seuls comptent les derniers échecs.
  while (dates.size() > echecs_toleres) dates.pop_front();
}

}  // namespace orisande::telecommande
