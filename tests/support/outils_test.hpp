#pragma once
// Aides des tests : dossiers temporaires, état pointé sur une API de test, lancement du programme.

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commandes/bureau.hpp"
#include "commandes/etat.hpp"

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
/// `dossier`/config (non créé), un client HTTP neuf du module réseau avec le délai total `delai`.
commandes::Etat etat_de_test(std::string base_api, const std::filesystem::path& dossier,
                             std::chrono::milliseconds delai = std::chrono::seconds(60));

/// Ce qu'a produit une exécution du programme.
struct Execution {
  int code = -1;  ///< code de sortie, -1 si le programme a été tué
  std::string sortie;
  std::string erreurs;
};

/// Lance le programme construit `orisande` avec `arguments`, dans `dossier`, avec
/// HOME=`dossier`/home (créé), XDG_CACHE_HOME=`dossier`/cache, XDG_CONFIG_HOME=`dossier`/config
/// et XDG_DATA_HOME=`dossier`/donnees. `environnement` ajoute ou remplace des variables ; une
/// valeur absente (nullopt) retire la variable. Un programme encore en marche au bout de `delai`
/// est tué (code -1, et `erreurs` le dit).
Execution lancer_orisande(const std::vector<std::string>& arguments, const std::filesystem::path& dossier,
                          const std::map<std::string, std::optional<std::string>>& environnement = {});
Execution lancer_orisande(const std::vector<std::string>& arguments, const std::filesystem::path& dossier,
                          const std::map<std::string, std::optional<std::string>>& environnement,
                          std::chrono::milliseconds delai);

/// Comme `lancer_orisande`, mais lance l'exécutable `programme` (une copie du programme, par exemple).
Execution lancer_programme(const std::filesystem::path& programme, const std::vector<std::string>& arguments,
                           const std::filesystem::path& dossier,
                           const std::map<std::string, std::optional<std::string>>& environnement = {},
                           std::chrono::milliseconds delai = std::chrono::seconds(120));

/// Le cache d'un lancement de `orisande` dans `dossier` (voir `lancer_orisande`).
std::filesystem::path dossier_cache_lancement(const std::filesystem::path& dossier);

/// Remplace une variable d'environnement du processus le temps d'une portée (nullopt : la
/// retire), puis rend l'ancienne valeur. À n'utiliser que quand aucun autre fil ne lit
/// l'environnement.
class VariableTemporaire {
 public:
  VariableTemporaire(std::string nom, const std::optional<std::string>& valeur);
  ~VariableTemporaire();
  VariableTemporaire(const VariableTemporaire&) = delete;
  VariableTemporaire& operator=(const VariableTemporaire&) = delete;

 private:
  std::string nom_;
  std::optional<std::string> ancienne_;
};

/// Lanceur qui note ce qu'on lui demande sans rien démarrer ; échoue avec `echec` s'il est donné.
class LanceurEnregistreur final : public commandes::Lanceur {
 public:
  Resultat<void> ouvrir(const std::string& cible) override;
  Resultat<void> montrer(const std::filesystem::path& chemin) override;
  std::vector<std::string> ouverts;
  std::vector<std::filesystem::path> montres;
  std::optional<std::string> echec;
};

/// Passe le processus sous la locale `nom` le temps d'une portée. `active()` est faux si la
/// locale manque à la machine : le test doit alors échouer (scripts/paquets.sh la crée).
class LocaleTemporaire {
 public:
  explicit LocaleTemporaire(const char* nom);
  ~LocaleTemporaire();
  LocaleTemporaire(const LocaleTemporaire&) = delete;
  LocaleTemporaire& operator=(const LocaleTemporaire&) = delete;
  bool active() const { return active_; }

 private:
  std::string ancienne_;
  bool active_ = false;
};

}  // namespace orisande::test
