// Ligne de commande : les mots donnés au programme (un mot par morceau de l'entrée, séparés par
// des octets nuls), lus par `cli::executer` et `cli::demande_fenetre`.
//
// Vérifie : aucune exception ; le code de sortie est 0, 1 ou 2 ; une erreur d'usage (2) écrit un
// message en UTF-8 valide, même quand le mot fautif ne l'est pas, et renvoie à « orisande --help » ;
// une réussite écrit quelque chose. Ce qui exécuterait vraiment une commande (réseau, fichiers,
// processus) n'est pas lancé : la cible s'arrête juste avant et vérifie seulement la lecture.

#include <filesystem>
#include <iostream>
#include <sstream>

#include "cli/ligne_de_commande.hpp"
#include "commandes/commandes.hpp"
#include "commun/json.hpp"
#include "commun/utf8.hpp"
#include "outils_fuzz.hpp"

namespace {

using namespace orisande;
using orisande::fuzz::cite;

bool option(const std::string& mot) { return mot.size() > 1 && mot[0] == '-'; }

// Les mots qu'il reste après les options d'aide et de choix, comme les lit la ligne de commande ;
// rien quand la ligne s'arrête avant (aide, version, --choix sans chemin).
std::optional<std::vector<std::string>> mots_de_commande(const std::vector<std::string>& mots) {
  for (const auto& m : mots) {
    if (m == "--help" || m == "-h" || m == "--version" || m == "-V") return std::nullopt;
  }
  std::vector<std::string> reste;
  for (std::size_t i = 0; i < mots.size(); ++i) {
    if (mots[i] == "--choix") {
      if (i + 1 >= mots.size()) return std::nullopt;
      ++i;
    } else if (!mots[i].starts_with("--choix=")) {
      reste.push_back(mots[i]);
    }
  }
  return reste;
}

// Vrai quand la ligne irait jusqu'à exécuter une commande de la table, lire un culte existant ou
// écrire un fichier : ces lignes-là ne sont pas lancées ici.
bool agirait(const std::vector<std::string>& mots) {
  const auto reste = mots_de_commande(mots);
  if (!reste || reste->empty()) return false;
  const std::string& sous = (*reste)[0];
  if (sous == "commande") {
    for (const auto& m : *reste) {
      if (option(m)) return false;
    }
    if (reste->size() < 2 || reste->size() > 3) return false;
    return reste->size() == 2 || commun::lire_json((*reste)[2]).has_value();
  }
  if (sous == "construire" || sous == "exporter") {
    // Un culte qui n'existe pas s'arrête à sa lecture, sans rien écrire.
    for (std::size_t i = 1; i < reste->size(); ++i) {
      std::error_code ec;
      if (commun::contient_octet_nul((*reste)[i])) continue;
      if (std::filesystem::symlink_status((*reste)[i], ec).type() != std::filesystem::file_type::not_found) return true;
    }
  }
  return false;
}

void essayer(std::string_view entree) {
  std::vector<std::string> mots;
  if (!entree.empty()) {
    for (const auto m : fuzz::morceaux(entree)) mots.emplace_back(m);
  }
  (void)cli::demande_fenetre(mots);

  if (agirait(mots)) {
    // Seule la lecture des arguments JSON de la commande est essayée.
    const auto reste = mots_de_commande(mots);
    if (reste && (*reste)[0] == "commande") {
      const auto lu = reste->size() == 3 ? commun::lire_json((*reste)[2]) : Resultat<Json>(Json::object());
      const auto pret = commandes::preparer_appel((*reste)[1], lu.value_or(Json::object()));
      if (!pret)
        FUZZ_VERIFIER(commun::utf8_valide(pret.error()) || !commun::utf8_valide((*reste)[1]), cite(pret.error()));
    }
    return;
  }

  std::ostringstream sortie, erreurs;
  auto* ancienne_sortie = std::cout.rdbuf(sortie.rdbuf());
  auto* anciennes_erreurs = std::cerr.rdbuf(erreurs.rdbuf());
  int code = -1;
  try {
    code = cli::executer(mots);
  } catch (...) {
    std::cout.rdbuf(ancienne_sortie);
    std::cerr.rdbuf(anciennes_erreurs);
    throw;
  }
  std::cout.rdbuf(ancienne_sortie);
  std::cerr.rdbuf(anciennes_erreurs);

  FUZZ_VERIFIER(code == cli::sortie_ok || code == cli::sortie_refus || code == cli::sortie_usage, std::to_string(code));
  if (code == cli::sortie_usage) {
    FUZZ_VERIFIER(commun::utf8_valide(erreurs.str()), cite(erreurs.str()));
    FUZZ_VERIFIER(erreurs.str().find("orisande --help") != std::string::npos, erreurs.str());
    FUZZ_VERIFIER(sortie.str().empty(), sortie.str());
  } else if (code == cli::sortie_ok) {
    FUZZ_VERIFIER(!sortie.str().empty(), "réussite sans rien écrire");
  } else {
    FUZZ_VERIFIER(!erreurs.str().empty(), "refus sans message");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  return orisande::fuzz::executer(donnees, taille, essayer);
}
