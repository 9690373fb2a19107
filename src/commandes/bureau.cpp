/*
 * Turns desktop requests into launches: the path commands check the path, the link command checks
 * the scheme, then each passes the result to a Lanceur and answers JSON null or an error text.
 * LanceurBureau opens targets by spawning the launcher lines in turn until one starts, and shows
 * files through the D-Bus module instead. Because the checks run before the Lanceur is called, a
 * refused argument starts nothing.
 */
#include "commandes/bureau.hpp"

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include <fmt/format.h>

#include "commandes/etat.hpp"
#include "commun/fichiers.hpp"
#include "commun/modules.hpp"
#include "dbus/montrer.hpp"

namespace orisande::commandes {

namespace fs = std::filesystem;

namespace {

struct LibererErreur {
  void operator()(GError* e) const { g_error_free(e); }
};
using ErreurG = std::unique_ptr<GError, LibererErreur>;

// Exécuté dans le processus lancé, juste avant exec : il quitte la session et le groupe
// de processus du programme, et ne reçoit donc plus ses signaux de terminal.
void detacher(gpointer /*donnees*/) { setsid(); }

// Démarre `ligne` + `cible` sans l'attendre. GLib passe par un processus intermédiaire
// (pas de zombie) et rapporte l'échec d'exec, ce qui permet d'essayer le lanceur suivant.
Resultat<void> demarrer(const LigneLanceur& ligne, const std::string& cible) {
  // The array borrows the strings of ligne and cible, which outlive the spawn call, and must end
  // with a null pointer. For the line gio, open and the target /tmp/a.pdf it holds gio, open,
  // /tmp/a.pdf, null.
  std::vector<gchar*> argv;
  for (const auto& mot : ligne) argv.push_back(const_cast<gchar*>(mot.c_str()));
  argv.push_back(const_cast<gchar*>(cible.c_str()));
  argv.push_back(nullptr);
  const auto options = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL |
                                                G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
  GError* brute = nullptr;
  // A true result means the launcher was started, not that it managed to open the target. On
  // failure GLib allocates the error, and ErreurG frees it on the way out.
  if (!g_spawn_async(nullptr, argv.data(), nullptr, options, detacher, nullptr, nullptr, &brute)) {
    ErreurG e(brute);
    return erreur(e->message);
  }
  return {};
}

}  // namespace

const std::vector<LigneLanceur>& lanceurs_par_defaut() {
  static const std::vector<LigneLanceur> lignes = {{"xdg-open"}, {"gio", "open"}, {"gnome-open"}, {"kde-open", "--"}};
  return lignes;
}

Resultat<void> LanceurBureau::ouvrir(const std::string& cible) {
  // This text is replaced on the first pass; after the loop, dernier holds the failure of the last
  // line tried.
  Resultat<void> dernier = erreur("Aucun lanceur");
  for (const auto& ligne : lanceurs_par_defaut()) {
    dernier = demarrer(ligne, cible);
    if (dernier) return dernier;
  }
  return dernier;
}

Resultat<void> LanceurBureau::montrer(const fs::path& chemin) {
  const auto module =
      commun::interface_de_module<dbus::ModuleDbus>("orisande-dbus.so", dbus::symbole_module_dbus, module_dbus_absent);
  if (!module) return erreur(module.error());
  return (*module)->montrer(chemin);
}

Lanceur& lanceur_bureau() {
  static LanceurBureau lanceur;
  return lanceur;
}

bool lien_autorise(std::string_view url) { return url.starts_with("https://") || url.starts_with("mailto:"); }

Resultat<Json> commande_infos_app() {
  Json infos = Json::object();
  infos["nom"] = nom_produit;
  infos["version"] = version_application;
  return infos;
}

Resultat<Json> commande_ouvrir(Lanceur& lanceur, const std::string& chemin) {
  // c_str() stops at the first null byte, so stat would otherwise test a shorter path than the one
  // received.
  if (commun::contient_octet_nul(chemin)) return erreur(commun::texte_octet_nul);
  struct stat infos{};
  if (::stat(chemin.c_str(), &infos) != 0) return erreur(commun::texte_erreur_fichier(errno, chemin));
  // Un chemin relatif commençant par « - » serait lu comme une option par le lanceur.
  std::error_code ec;
  // With /home/u as the current directory, -x.pdf becomes /home/u/-x.pdf. Symbolic links stay
  // unresolved here.
  const fs::path absolu = fs::absolute(chemin, ec);
  if (ec) return erreur(ec.message());
  if (auto lance = lanceur.ouvrir(absolu.string()); !lance) return erreur(lance.error());
  return Json(nullptr);
}

Resultat<Json> commande_reveler(Lanceur& lanceur, const std::string& chemin) {
  if (commun::contient_octet_nul(chemin)) return erreur(commun::texte_octet_nul);
  // realpath allocates its result with malloc, hence std::free. It fails if a component is
  // missing, so it also serves as the existence check, and it yields the canonical path montrer
  // requires.
  const std::unique_ptr<char, decltype(&std::free)> resolu(::realpath(chemin.c_str(), nullptr), &std::free);
  if (!resolu) return erreur(commun::texte_erreur_fichier(errno, chemin));
  if (auto montre = lanceur.montrer(resolu.get()); !montre) return erreur(montre.error());
  return Json(nullptr);
}

Resultat<Json> commande_ouvrir_url(Lanceur& lanceur, const std::string& url) {
  if (!lien_autorise(url)) return erreur(fmt::format("Lien refusé : {}", url));
  if (auto lance = lanceur.ouvrir(url); !lance) return erreur(lance.error());
  return Json(nullptr);
}

}  // namespace orisande::commandes
