// Les ordres des téléphones (`lire_ordre`), tels qu'une liaison de la télécommande les reçoit :
// le premier octet donne le nombre de slides du culte, le reste est le message.
//
// Vérifie : aucune exception ; un ordre est accepté exactement quand le message est « suivant »,
// « precedent », « noir » ou « aller » suivi d'un espace et de chiffres décimaux (neuf au plus)
// dont la valeur est inférieure au nombre de slides, d'après une lecture écrite ici à part ; un
// refus est l'un des trois textes courts (qui servent de raison de fermeture, moins de 123
// octets) ; appliqué à une présentation, l'ordre la garde dans son deck ; l'état envoyé aux
// pages distantes s'écrit en JSON valide.

#include <cstdint>

#include "modele/presentation.hpp"
#include "outils_fuzz.hpp"
#include "telecommande/etat_distance.hpp"
#include "telecommande/ordres.hpp"

namespace {

using namespace orisande;
using orisande::fuzz::cite;

// La lecture attendue, sans rien partager avec celle du programme.
bool accepte_ici(std::string_view m, std::size_t total) {
  if (m == "suivant" || m == "precedent" || m == "noir") return true;
  if (m.size() < 7 || m.size() > 15 || m.substr(0, 6) != "aller ") return false;
  std::size_t valeur = 0;
  for (const char c : m.substr(6)) {
    if (c < '0' || c > '9') return false;
    valeur = valeur * 10 + static_cast<std::size_t>(c - '0');
  }
  return valeur < total;
}

Json deck_de(std::size_t total) {
  Json slides = Json::array();
  for (std::size_t i = 0; i < total; ++i) {
    slides.push_back({{"section_fr", "Étape"}, {"contenu", {{"type", "bilingue"}, {"fr", Json::array()}}}});
  }
  return {{"slides", slides}, {"plan", Json::array({{{"fr", "Étape"}, {"mg", "Dingana"}, {"index", 0}}})}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  if (taille == 0) return 0;
  const std::size_t total = donnees[0] % 16;
  const std::string_view message(reinterpret_cast<const char*>(donnees + 1), taille - 1);
  const auto lu = telecommande::lire_ordre(message, total);
  FUZZ_VERIFIER(lu.has_value() == accepte_ici(message, total), cite(message) + " sur " + std::to_string(total));
  if (!lu) {
    FUZZ_VERIFIER(
        lu.error() == "Ordre inconnu" || lu.error() == "Ordre trop long" || lu.error() == "Slide hors du culte",
        lu.error());
    return 0;
  }
  if (total == 0) return 0;
  modele::Presentation p;
  FUZZ_VERIFIER(p.demarrer(deck_de(total), total / 2, 0).has_value(), "démarrage");
  p.bouger(*lu);
  FUZZ_VERIFIER(p.index() < total, std::to_string(p.index()));
  const std::string etat = telecommande::etat_distance(p).dump();
  FUZZ_VERIFIER(commun::lire_json(etat).has_value(), etat);
  return 0;
}
