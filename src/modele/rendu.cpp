/*
 * Chooses between GPU compositing and direct drawing for the web views. The process environment
 * and device directory are gathered first into a plain structure, and the decision then reads
 * nothing but that structure and the directory it names, so other machines can be described to it.
 */
#include "modele/rendu.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace orisande::modele {

namespace {

std::optional<std::string> variable(const char* nom) {
  const char* valeur = std::getenv(nom);
  if (!valeur) return std::nullopt;
  return std::string(valeur);
}

// Comme Mesa lit ses variables booléennes ; toute autre valeur vaut faux.
bool vrai_pour_mesa(std::string valeur) {
  std::ranges::transform(valeur, valeur.begin(), [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  constexpr std::array<std::string_view, 4> oui = {"1", "true", "yes", "y"};
  return std::ranges::find(oui, valeur) != oui.end();
}

bool noeud_de_rendu(const std::filesystem::path& dossier) {
  std::error_code ec;
  // A missing or unreadable directory sets ec, which ends the loop with false instead of throwing.
  for (std::filesystem::directory_iterator it(dossier, ec), fin; !ec && it != fin; it.increment(ec)) {
    if (it->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace

MachineRendu machine_courante() {
  return {"/dev/dri", variable("LIBGL_ALWAYS_SOFTWARE"), variable("WEBKIT_FORCE_COMPOSITING_MODE")};
}

Rendu choisir_rendu(const MachineRendu& machine) {
  // Tested first so that a forced value beats both software Mesa and a missing render node; "0"
  // just falls through to the next tests.
  if (machine.composition_forcee && *machine.composition_forcee != "0") return Rendu::compose;
  if (machine.libgl_logiciel && vrai_pour_mesa(*machine.libgl_logiciel)) return Rendu::direct;
  return noeud_de_rendu(machine.dossier_dri) ? Rendu::compose : Rendu::direct;
}

}  // namespace orisande::modele
