// Écrit le module des champs de la configuration pour la page (js/champs_config.js) d'après la
// table des champs du programme : les moments qui reçoivent des cantiques, les champs de lecture
// et la lecture de la péricope que chacun remplace, la configuration par défaut ; et ce que
// l'éditeur corrige : les textes de la couverture et les bornes de la taille d'une slide.
// Usage : orisande-config-page SORTIE.js

#include <iostream>
#include <string>
#include <variant>

#include <fmt/format.h>

#include "modele/champs_config.hpp"
#include "outils/module_js.hpp"
#include "slides/ajustements.hpp"

namespace {

namespace m = orisande::modele;

using orisande::outils::texte_js;

std::string liste_js(const std::vector<std::string>& noms) {
  std::string js = "Object.freeze([";
  for (std::size_t i = 0; i < noms.size(); ++i) js += (i ? ", " : "") + texte_js(noms[i]);
  return js + "])";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage : orisande-config-page SORTIE.js\n";
    return 2;
  }
  std::vector<std::string> moments, moments_liste, lectures, lectures_libres;
  for (const auto& champ : m::champs_cantiques) {
    moments.emplace_back(champ.nom);
    if (std::holds_alternative<std::vector<std::string> m::Cantiques::*>(champ.membre)) {
      moments_liste.emplace_back(champ.nom);
    }
  }
  std::string remplacees;
  for (const auto& champ : m::champs_config) {
    if (champ.role != m::RoleChamp::lecture) continue;
    lectures.emplace_back(champ.nom);
    if (!champ.remplace.empty()) {
      lectures_libres.emplace_back(champ.nom);
      remplacees += fmt::format("  {}: {},\n", champ.nom, texte_js(champ.remplace));
    }
  }
  // La configuration d'un culte sans date : celle que le programme prend pour chaque membre absent.
  const std::string defaut = m::config_en_json(m::Config{}).dump();

  std::string js;
  js += "// Généré à la construction depuis la table des champs de la configuration du programme :\n";
  js += "// ne pas modifier.\n\n";
  js += "/** Les moments du culte qui reçoivent des cantiques, dans l'ordre du formulaire. */\n";
  js += fmt::format("export const SLOTS = {};\n\n", liste_js(moments));
  js += "/** Les moments qui reçoivent une liste de cantiques. */\n";
  js += fmt::format("export const SLOTS_LISTE = {};\n\n", liste_js(moments_liste));
  js += "/** Les champs de lecture (références bibliques libres). */\n";
  js += fmt::format("export const LECTURES = {};\n\n", liste_js(lectures));
  js += "/** Les lectures qui remplacent celles de la péricope. */\n";
  js += fmt::format("export const LECTURES_LIBRES = {};\n\n", liste_js(lectures_libres));
  js += "/** Pour chaque lecture libre, la clé de la lecture de la péricope qu'elle remplace. */\n";
  js += fmt::format("export const LECTURE_REMPLACEE = Object.freeze({{\n{}}});\n\n", remplacees);
  js += "/** La configuration par défaut, sans date (le programme date la sienne du dimanche qui vient). */\n";
  js += fmt::format("export const CONFIG_DEFAUT = Object.freeze({});\n", defaut);

  js += "\n/** Les textes corrigeables de la couverture : [nom, étiquette, classe du champ]. */\n";
  js += "export const CHAMPS_COUVERTURE = Object.freeze([\n";
  for (const auto& champ : orisande::slides::champs_couverture) {
    js += fmt::format("  [{}, {}, {}],\n", texte_js(champ.nom), texte_js(champ.etiquette),
                      texte_js(champ.large ? "large" : ""));
  }
  js += "]);\n\n";
  js += "/** Les bornes de la taille du texte d'une slide corrigée, en points. */\n";
  js += fmt::format("export const TAILLE_CORRIGEE = Object.freeze({{ min: {}, max: {} }});\n",
                    orisande::slides::taille_corrigee_min, orisande::slides::taille_corrigee_max);
  return orisande::outils::ecrire_module(argv[1], js);
}
