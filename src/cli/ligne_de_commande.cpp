#include "cli/ligne_de_commande.hpp"

#include <cstdio>
#include <functional>
#include <iostream>
#include <optional>

#include <fmt/format.h>

#include "commun/resultat.hpp"
#include "lib/commandes.hpp"
#include "lib/commandes_config.hpp"
#include "lib/etat.hpp"

namespace orisande::cli {

namespace {

constexpr const char* aide = R"(Usage : orisande [COMMANDE…]

Orisande prépare les slides bilingues (français · malgache) d'un culte luthérien du dimanche.

Sans argument, ouvre la fenêtre de l'application.

Commandes :
  commande NOM [ARGUMENTS_JSON]  exécute la commande NOM comme la page l'appelle ;
                                 ARGUMENTS_JSON est l'objet de ses arguments nommés
                                 (par défaut {}). Affiche le résultat JSON.
  commandes                      liste les commandes et leurs arguments.
  construire CULTE.json          affiche le deck (JSON) du culte enregistré dans CULTE.json.
  exporter CULTE.json -o SORTIE.pptx
                                 exporte le culte enregistré en présentation PowerPoint.

Options :
  --choix CHEMIN   répond CHEMIN à chaque dialogue de fichier (sans elle : annulé)
  --help           affiche cette aide
  --version        affiche la version

Variables d'environnement :
  ORISANDE_API     URL de base de l'API (par défaut : les données de démonstration)

Codes de sortie : 0 réussite, 1 commande refusée, 2 usage incorrect.
)";

struct Options {
  std::optional<std::string> choix;
  std::vector<std::string> mots;  // sans les options reconnues
};

std::optional<Options> lire_options(const std::vector<std::string>& mots, std::string& probleme) {
  Options o;
  for (std::size_t i = 0; i < mots.size(); ++i) {
    const std::string& m = mots[i];
    if (m == "--choix") {
      if (i + 1 >= mots.size()) {
        probleme = "l'option --choix attend un chemin";
        return std::nullopt;
      }
      o.choix = mots[++i];
    } else if (m.starts_with("--choix=")) {
      o.choix = m.substr(8);
    } else {
      o.mots.push_back(m);
    }
  }
  return o;
}

int usage(const std::string& probleme) {
  std::cerr << "orisande : " << probleme << "\nEssayez « orisande --help ».\n";
  return sortie_usage;
}

void afficher_json(const Json& valeur) {
  std::cout << valeur.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
}

int commande(const Options& o) {
  if (o.mots.size() < 2 || o.mots.size() > 3) return usage("usage : orisande commande NOM [ARGUMENTS_JSON]");
  Json arguments = Json::object();
  if (o.mots.size() == 3) {
    try {
      arguments = Json::parse(o.mots[2]);
    } catch (const std::exception& e) {
      return usage("arguments JSON illisibles : " + description_erreur_json(e));
    }
  }
  const lib::Etat etat = lib::preparer_etat();
  lib::DialoguesReponseFixe dialogues(o.choix);
  lib::Contexte contexte{etat, dialogues, lib::lanceur_bureau()};
  const auto resultat = lib::executer_commande(o.mots[1], arguments, contexte);
  if (!resultat) {
    std::cerr << resultat.error() << '\n';
    return sortie_refus;
  }
  afficher_json(*resultat);
  return sortie_ok;
}

int lister_commandes(const Options&) {
  for (const auto& c : lib::table_des_commandes()) {
    std::cout << c.nom << (c.execution == lib::Execution::async ? " (async)" : " (sync)");
    for (const auto& a : c.arguments) std::cout << ' ' << a.nom << ':' << a.type_json;
    std::cout << '\n';
  }
  return sortie_ok;
}

// Lit le culte enregistré dans `chemin`, comme le fait le chargement depuis la page.
Resultat<Json> lire_culte(const std::string& chemin) {
  lib::DialoguesReponseFixe dialogue(chemin);
  return lib::commande_charger_config(dialogue);
}

// Exécute une commande de la table sur le culte enregistré dans `culte`, comme la page.
Resultat<Json> commande_sur_culte(const char* nom, const std::string& culte, Json arguments,
                                  std::optional<std::string> choix) {
  auto config = lire_culte(culte);
  if (!config) return erreur(config.error());
  arguments["config"] = std::move(*config);
  const lib::Etat etat = lib::preparer_etat();
  lib::DialoguesReponseFixe dialogues(std::move(choix));
  lib::Contexte contexte{etat, dialogues};
  return lib::executer_commande(nom, arguments, contexte);
}

int construire(const Options& o) {
  if (o.mots.size() != 2) return usage("usage : orisande construire CULTE.json");
  const auto deck = commande_sur_culte("construire", o.mots[1], Json::object(), std::nullopt);
  if (!deck) {
    std::cerr << deck.error() << '\n';
    return sortie_refus;
  }
  std::cout << deck->dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
  return sortie_ok;
}

int exporter(const Options& o) {
  std::vector<std::string> mots;
  std::optional<std::string> sortie;
  for (std::size_t i = 1; i < o.mots.size(); ++i) {
    if (o.mots[i] == "-o" || o.mots[i] == "--sortie") {
      if (i + 1 >= o.mots.size()) return usage("l'option -o attend un chemin");
      sortie = o.mots[++i];
    } else {
      mots.push_back(o.mots[i]);
    }
  }
  if (mots.size() != 1 || !sortie) return usage("usage : orisande exporter CULTE.json -o SORTIE.pptx");
  const auto resultat = commande_sur_culte("exporter_pptx", mots[0], Json{{"dossier", nullptr}}, sortie);
  if (!resultat) {
    std::cerr << resultat.error() << '\n';
    return sortie_refus;
  }
  std::cout << (*resultat)["chemin"].get<std::string>() << '\n'
            << (*resultat)["nb_slides"].get<std::size_t>() << " slides\n";
  const Json& avertissements = (*resultat)["avertissements"];
  if (!avertissements.empty()) {
    std::cout << "À vérifier :\n";
    for (const auto& a : avertissements) std::cout << "- " << a.get<std::string>() << '\n';
  }
  return sortie_ok;
}

struct SousCommande {
  const char* nom;
  std::function<int(const Options&)> executer;
};

const std::vector<SousCommande>& sous_commandes() {
  static const std::vector<SousCommande> table = {
      {"commande", commande},
      {"commandes", lister_commandes},
      {"construire", construire},
      {"exporter", exporter},
  };
  return table;
}

}  // namespace

bool demande_fenetre(const std::vector<std::string>& mots) {
  // Aucun mot, ou le pilotage des tests : « --automation », avec au plus « --choix CHEMIN ».
  bool automation = false;
  for (std::size_t i = 0; i < mots.size(); ++i) {
    if (mots[i] == "--automation") {
      automation = true;
    } else if (mots[i] == "--choix" && i + 1 < mots.size()) {
      ++i;
    } else if (!mots[i].starts_with("--choix=")) {
      return false;
    }
  }
  return mots.empty() || automation;
}

int executer(const std::vector<std::string>& mots) {
  for (const auto& m : mots) {
    if (m == "--help" || m == "-h") {
      std::cout << aide;
      return sortie_ok;
    }
    if (m == "--version" || m == "-V") {
      std::cout << lib::nom_produit << ' ' << lib::version_application << '\n';
      return sortie_ok;
    }
  }
  std::string probleme;
  const auto options = lire_options(mots, probleme);
  if (!options) return usage(probleme);
  if (options->mots.empty()) return usage("commande attendue");
  for (const auto& s : sous_commandes()) {
    if (options->mots[0] == s.nom) return s.executer(*options);
  }
  return usage(fmt::format("commande inconnue : {}", options->mots[0]));
}

}  // namespace orisande::cli
