#include "commandes/etat.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <vector>

#include "api/transport.hpp"
#include "commun/utf8.hpp"

namespace orisande::commandes {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> variable(const char* nom) {
  const char* v = std::getenv(nom);
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}

std::optional<fs::path> dossier_personnel() {
  if (auto home = variable("HOME"); home && fs::path(*home).is_absolute()) return fs::path(*home);
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return fs::path(pw->pw_dir);
  return std::nullopt;
}

// Dossier de base XDG : la variable quand elle donne un chemin absolu, sinon ~/<defaut>.
std::optional<fs::path> dossier_xdg(const char* nom_variable, const char* defaut) {
  if (auto v = variable(nom_variable); v && fs::path(*v).is_absolute()) return fs::path(*v);
  if (auto home = dossier_personnel()) return *home / defaut;
  return std::nullopt;
}

fs::path dossier_temporaire() {
  std::error_code ec;
  fs::path t = fs::temp_directory_path(ec);
  if (ec) t = "/tmp";
  return t / "orisande";
}

fs::path dossier_executable() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

// URL « file:// » d'un dossier : les octets hors des caractères sûrs sont encodés en %XX, pour
// qu'un blanc, un « % », un « # » ou un « ? » du chemin ne change pas le sens de l'URL.
std::string url_fichier(const fs::path& dossier) {
  static constexpr std::string_view chiffres = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char c : dossier.string()) {
    const auto o = static_cast<unsigned char>(c);
    const bool sur = (o >= 'a' && o <= 'z') || (o >= 'A' && o <= 'Z') || (o >= '0' && o <= '9') || o == '/' ||
                     o == '-' || o == '_' || o == '.' || o == '~';
    if (sur) {
      url.push_back(c);
    } else {
      url.push_back('%');
      url.push_back(chiffres[o >> 4]);
      url.push_back(chiffres[o & 0x0F]);
    }
  }
  return url;
}

}  // namespace

std::string base_api_par_defaut() {
  std::string reglage = ORISANDE_API_DEFAUT;
  if (!reglage.empty()) return reglage;
  // Les données de démonstration, cherchées depuis le dossier du programme : « donnees/demo »
  // à côté de lui (un dossier copié tel quel ; dans un dossier de construction, c'est un lien
  // vers les sources posé à la configuration), puis le dossier des données de l'installation.
  const fs::path exe = dossier_executable();
  const std::vector<fs::path> candidats = {exe / "donnees" / "demo",
                                           (exe / ORISANDE_DONNEES_RELATIF / "demo").lexically_normal()};
  for (const auto& c : candidats) {
    std::error_code ec;
    if (fs::is_directory(c, ec)) {
      const fs::path absolu = fs::weakly_canonical(c, ec);
      return url_fichier(ec ? c : absolu);
    }
  }
  return url_fichier(candidats.back());
}

Etat preparer_etat() {
  Etat etat;
  const auto cache = dossier_xdg("XDG_CACHE_HOME", ".cache");
  const auto config = dossier_xdg("XDG_CONFIG_HOME", ".config");
  const fs::path base_cache = cache ? *cache / id_application : dossier_temporaire();
  etat.dossier_configuration = config ? *config / id_application : dossier_temporaire();
  etat.acces.dossier_cache = base_cache / "api";
  std::error_code ec;
  fs::create_directories(etat.acces.dossier_cache, ec);  // un échec est sans conséquence : le cache est alors inactif

  const auto api = variable("ORISANDE_API");
  etat.acces.base_api = api && commun::utf8_valide(*api) ? *api : base_api_par_defaut();

  // Les données locales se lisent sur le disque : seule une API distante charge le module
  // réseau, et libcurl avec lui.
  if (api::donnees_locales(etat.acces)) return etat;
  const auto module = api::module_http();
  if (!module) {
    std::fputs((module.error() + "\n").c_str(), stderr);
    std::exit(1);
  }
  auto client = (*module)->creer({});
  if (!client) {
    // Sans client HTTP l'application ne peut rien : le démarrage s'arrête là.
    std::fputs("client http\n", stderr);
    std::exit(1);
  }
  etat.acces.client_api = std::move(*client);
  return etat;
}

}  // namespace orisande::commandes
