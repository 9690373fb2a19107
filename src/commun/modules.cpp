/*
 * Locates a module's file relative to the running executable, opens it with the dynamic loader and
 * hands back the address of one symbol, or an error text.
 */
#include "commun/modules.hpp"

#include <dlfcn.h>

#include <string>
#include <system_error>

namespace orisande::commun {

std::filesystem::path chemin_module(std::string_view nom) {
  std::error_code ec;
  const auto dossier = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  const auto installe = (dossier / ORISANDE_MODULE_RELATIF / nom).lexically_normal();
  const auto voisin = dossier / nom;
  // The neighbour is chosen only when it exists and the installed file does not; if both are
  // missing, the installed path is the one returned.
  return std::filesystem::exists(installe, ec) || !std::filesystem::exists(voisin, ec) ? installe : voisin;
}

bool bibliotheque_chargee(const char* nom) {
  void* poignee = dlopen(nom, RTLD_LAZY | RTLD_NOLOAD);
  // A successful dlopen takes a reference even with RTLD_NOLOAD, so it is given back here.
  if (poignee) dlclose(poignee);
  return poignee != nullptr;
}

Resultat<void*> symbole_de_module(std::string_view nom, const char* symbole) {
  const auto module = chemin_module(nom);
  // dlopen rend la même poignée à chaque appel : le module n'est lu qu'une fois.
  void* poignee = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  void* adresse = poignee ? dlsym(poignee, symbole) : nullptr;
  if (!adresse) {
    const char* raison = dlerror();
    return erreur(raison ? std::string(raison) : "module introuvable : " + module.string());
  }
  return adresse;
}

}  // namespace orisande::commun
