#pragma once
// Aides des tests : dossiers temporaires, état pointé sur une API de test, lancement du programme.

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/etat.hpp"

namespace orisande::test {

/// Un dossier neuf sous le dossier temporaire, supprimé avec son contenu à la destruction.
class DossierTemporaire {
 public:
  DossierTemporaire();
  ~DossierTemporaire();
  DossierTemporaire(const DossierTemporaire&) = delete;
  DossierTemporaire& operator=(const DossierTemporaire&) = delete;
  const std::filesystem::path& chemin() const { return chemin_; }

 private:
  std::filesystem::path chemin_;
};

/// Tout le contenu du fichier `chemin` (vide s'il ne se lit pas).
std::string lire_texte(const std::filesystem::path& chemin);

/// Écrit `contenu` dans `chemin` (créé ou remplacé).
void ecrire_texte(const std::filesystem::path& chemin, std::string_view contenu);

/// Un état de test : `base_api`, cache dans `dossier`/cache/api (créé), configuration dans
/// `dossier`/config (non créé), un client HTTP neuf avec le délai total `delai`.
lib::Etat etat_de_test(std::string base_api, const std::filesystem::path& dossier,
                       std::chrono::milliseconds delai = std::chrono::seconds(60));

/// Ce qu'a produit une exécution du programme.
struct Execution {
  int code = -1;  ///< code de sortie, -1 si le programme a été tué
  std::string sortie;
  std::string erreurs;
};

/// Lance le programme construit `orisande` avec `arguments`, dans `dossier`, avec
/// XDG_CACHE_HOME=`dossier`/cache et XDG_CONFIG_HOME=`dossier`/config. `environnement` ajoute
/// ou remplace des variables ; une valeur absente (nullopt) retire la variable.
Execution lancer_orisande(const std::vector<std::string>& arguments, const std::filesystem::path& dossier,
                          const std::map<std::string, std::optional<std::string>>& environnement = {});

/// Le cache d'un lancement de `orisande` dans `dossier` (voir `lancer_orisande`).
std::filesystem::path dossier_cache_lancement(const std::filesystem::path& dossier);

}  // namespace orisande::test
