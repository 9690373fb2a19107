#pragma once
// Outils communs des cibles de fuzzing : découpage de l'entrée, documents de l'API lus comme
// `requete_api` les lit, vérifications qui arrêtent le programme (libFuzzer ne voit que les arrêts).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "commun/fichiers.hpp"
#include "commun/json.hpp"
#include "commun/resultat.hpp"
#include "commun/utf8.hpp"
#include "contenu/source_documents.hpp"

namespace orisande::fuzz {

[[noreturn]] inline void echec(const char* fichier, int ligne, const char* condition, const std::string& detail) {
  const std::string message = fmt::format("\n{}:{} : propriété fausse : {}\n{}\n", fichier, ligne, condition, detail);
  std::fputs(message.c_str(), stderr);
  std::fflush(stderr);
  std::abort();
}

}  // namespace orisande::fuzz

/// Arrête le programme quand `condition` est fausse ; `detail` (un texte) n'est calculé qu'alors.
#define FUZZ_VERIFIER(condition, detail)                                                                  \
  do {                                                                                                    \
    if (!static_cast<bool>(condition)) ::orisande::fuzz::echec(__FILE__, __LINE__, #condition, (detail)); \
  } while (0)

namespace orisande::fuzz {

/// Le texte entre « », pour les messages d'échec.
inline std::string cite(std::string_view texte) { return "« " + commun::utf8_avec_remplacement(texte) + " »"; }

/// L'entrée découpée à chaque octet nul (une entrée sans octet nul donne un seul morceau).
inline std::vector<std::string_view> morceaux(std::string_view entree) {
  std::vector<std::string_view> liste;
  std::size_t debut = 0;
  for (;;) {
    const std::size_t fin = entree.find('\0', debut);
    liste.push_back(entree.substr(debut, fin == std::string_view::npos ? std::string_view::npos : fin - debut));
    if (fin == std::string_view::npos) return liste;
    debut = fin + 1;
  }
}

/// Le morceau `i`, ou le texte vide quand l'entrée en a moins.
inline std::string_view morceau(const std::vector<std::string_view>& liste, std::size_t i) {
  return i < liste.size() ? liste[i] : std::string_view();
}

/// Un corps de réponse de l'API lu comme `requete_api` le lit : UTF-8 invalide et surrogats
/// isolés remplacés par U+FFFD, puis analyse JSON.
inline Resultat<Json> document_api(std::string_view corps) {
  return commun::lire_json(commun::remplacer_surrogats_isoles(commun::utf8_avec_remplacement(corps)));
}

/// Une source de documents qui sert `documents` par chemin de requête et répond aux autres
/// chemins comme une API qui ne les a pas ; `demandes` reçoit chaque chemin demandé.
inline contenu::SourceDocuments source_de(const std::map<std::string, Json>& documents,
                                          std::vector<std::string>* demandes = nullptr) {
  return [&documents, demandes](std::string_view chemin) -> Resultat<Json> {
    if (demandes) demandes->emplace_back(chemin);
    const auto it = documents.find(std::string(chemin));
    if (it == documents.end()) return erreur(fmt::format("HTTP 404 sur {} : absent", chemin));
    return it->second;
  };
}

/// Les documents des données de démonstration (donnees/demo des sources), lus une fois chacun ;
/// un chemin absent répond comme une API qui ne l'a pas.
inline Resultat<Json> document_demo(std::string_view chemin) {
  static std::map<std::string, Resultat<Json>, std::less<>> lus;
  if (const auto it = lus.find(chemin); it != lus.end()) return it->second;
  const std::string cle(chemin);
  Resultat<Json> document = erreur(fmt::format("HTTP 404 sur {} : absent", chemin));
  if (!commun::contient_octet_nul(cle) && cle.starts_with("/v1/") && cle.find("..") == std::string::npos) {
    const auto fichier = std::filesystem::path(FUZZ_DOSSIER_SOURCES) / "donnees/demo" / cle.substr(1);
    if (auto texte = commun::lire_fichier(fichier)) document = document_api(*texte);
  }
  return lus.emplace(cle, std::move(document)).first->second;
}

/// La forme JSON compacte, qui lève sur un texte qui n'est pas de l'UTF-8 valide : la page et les
/// fichiers n'en reçoivent jamais.
inline std::string ecrire_strict(const Json& valeur) { return valeur.dump(); }

/// Exécute `corps` sur l'entrée ; une exception qui s'en échappe est une faute.
template <class F>
int executer(const std::uint8_t* donnees, std::size_t taille, F&& corps) {
  const std::string_view entree(reinterpret_cast<const char*>(donnees), taille);
  try {
    corps(entree);
  } catch (const std::exception& e) {
    echec(__FILE__, __LINE__, "aucune exception ne s'échappe", e.what());
  } catch (...) {
    echec(__FILE__, __LINE__, "aucune exception ne s'échappe", "exception inconnue");
  }
  return 0;
}

}  // namespace orisande::fuzz
