#include "bureau_virtuel.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers) : kill, sigaction (POSIX)
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <fmt/format.h>

#include "gardien.hpp"
#include "webdriver.hpp"

namespace orisande::e2e {

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// Un port TCP libre sur 127.0.0.1, à l'instant de la demande.
int port_libre() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return -1;
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  adresse.sin_port = 0;
  socklen_t taille = sizeof adresse;
  int port = -1;
  if (::bind(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&adresse), &taille) == 0) {
    port = ntohs(adresse.sin_port);
  }
  ::close(s);
  return port;
}

// Lance `argv` dans son propre groupe de processus, sorties dans `journal`.
Resultat<pid_t> lancer(const std::vector<std::string>& argv, const std::vector<std::string>& environnement,
                       const fs::path& journal) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, journal.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attributs;
  posix_spawnattr_init(&attributs);
  posix_spawnattr_setflags(&attributs, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributs, 0);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (const auto& e : environnement) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  pid_t pid = -1;
  const int code = ::posix_spawnp(&pid, args[0], &actions, &attributs, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributs);
  if (code != 0) return erreur(fmt::format("{} : {}", argv[0], std::strerror(code)));
  return pid;
}

// Arrête un groupe de processus : SIGTERM, puis SIGKILL s'il traîne.
void arreter(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(-pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) {
      ::kill(-pid, SIGKILL);  // les enfants restés dans le groupe
      pid = -1;
      return;
    }
    std::this_thread::sleep_for(50ms);
  }
  ::kill(-pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  pid = -1;
}

// Le script du gardien. Il lit ses consignes jusqu'à la fin du tube : « groupe PGID » (un
// groupe de processus à arrêter), « ecran N PID » (l'écran de Xvfb et son processus), « fin »
// (le test a tout arrêté lui-même). La fin du tube sans « fin » veut dire que le test est mort :
// il arrête alors les groupes (TERM, puis KILL), retire les traces de l'écran et le dossier.
// (Le kill de dash ne connaît pas « -- » : « kill -TERM -PGID » vise bien le groupe.)
constexpr const char* script_gardien = R"(
trap '' HUP INT TERM PIPE
dossier="$1"; garder="$2"; groupes=""; ecran=""; xvfb=""
while read -r mot a b; do
  case "$mot" in
    groupe) groupes="$groupes $a" ;;
    ecran) ecran="$a"; xvfb="$b" ;;
    fin) exit 0 ;;
  esac
done
for g in $groupes; do kill -TERM "-$g" 2>/dev/null; done
n=0
while [ $n -lt 20 ]; do
  reste=""
  for g in $groupes; do kill -0 "-$g" 2>/dev/null && reste=1; done
  [ -z "$reste" ] && break
  sleep 0.1; n=$((n + 1))
done
# Un Xvfb arrêté par TERM retire lui-même sa prise ; tué par KILL, il la laisse : on la retire.
xvfb_force=""
[ -n "$xvfb" ] && kill -0 "$xvfb" 2>/dev/null && xvfb_force=1
for g in $groupes; do kill -KILL "-$g" 2>/dev/null; done
if [ -n "$ecran" ] && [ -n "$xvfb_force" ]; then rm -f "/tmp/.X$ecran-lock" "/tmp/.X11-unix/X$ecran"; fi
[ -n "$garder" ] || rm -rf -- "$dossier"
)";

bool vivant(pid_t pid) { return pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0; }

// Vrai quand un gestionnaire de fenêtres conforme EWMH s'est annoncé sur l'écran : sans lui,
// le plein écran demandé par la fenêtre resterait sans effet.
bool gestionnaire_pret(const std::string& ecran) {
  Display* d = XOpenDisplay(ecran.c_str());
  if (!d) return false;
  bool pret = false;
  const Atom controle = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  if (controle != None) {
    Atom genre = None;
    int format = 0;
    unsigned long nombre = 0, reste = 0;
    unsigned char* valeur = nullptr;
    if (XGetWindowProperty(d, DefaultRootWindow(d), controle, 0, 1, False, XA_WINDOW, &genre, &format, &nombre, &reste,
                           &valeur) == Success) {
      pret = genre == XA_WINDOW && nombre == 1;
      if (valeur) XFree(valeur);
    }
  }
  XCloseDisplay(d);
  return pret;
}

}  // namespace

Resultat<std::unique_ptr<BureauVirtuel>> BureauVirtuel::demarrer() {
  std::unique_ptr<BureauVirtuel> b(new BureauVirtuel);
  std::string modele = (fs::temp_directory_path() / "orisande-e2e-XXXXXX").string();
  if (!::mkdtemp(modele.data())) return erreur("mkdtemp");
  b->dossier_ = modele;
  if (auto g = b->lancer_gardien(); !g) return erreur(g.error());
  for (const char* d : {"donnees", "cache", "config", "bin", "home", "run"}) fs::create_directories(b->dossier_ / d);
  fs::permissions(b->dossier_ / "run", fs::perms::owner_all);

  const fs::path faux = b->dossier_ / "bin" / "xdg-open";
  std::ofstream(faux) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << (b->dossier_ / "lanceur.txt").string() << "'\n";
  fs::permissions(faux, fs::perms::owner_all);

  std::map<std::string, std::string> variables;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    const auto egal = v.find('=');
    if (egal != std::string::npos) variables[v.substr(0, egal)] = v.substr(egal + 1);
  }
  variables["NO_AT_BRIDGE"] = "1";
  variables["GSETTINGS_BACKEND"] = "memory";
  variables["XDG_DATA_HOME"] = (b->dossier_ / "donnees").string();
  variables["XDG_CACHE_HOME"] = (b->dossier_ / "cache").string();
  variables["XDG_CONFIG_HOME"] = (b->dossier_ / "config").string();
  // Rien de ce que lance le bureau n'écrit dans le vrai dossier personnel.
  variables["HOME"] = (b->dossier_ / "home").string();
  variables["XDG_RUNTIME_DIR"] = (b->dossier_ / "run").string();
  variables["PATH"] = (b->dossier_ / "bin").string() + ":" + variables["PATH"];
  // Pas de bus de session : les dialogues de fichier restent dans la fenêtre, sans portail.
  variables.erase("DBUS_SESSION_BUS_ADDRESS");
  variables.erase("WAYLAND_DISPLAY");
  variables["GDK_BACKEND"] = "x11";
  variables.erase("DISPLAY");
  for (const auto& [nom, valeur] : variables) b->environnement_.push_back(nom + "=" + valeur);

  if (auto e = b->lancer_ecran(); !e) return erreur(e.error());
  if (auto p = b->lancer_pilote(); !p) return erreur(p.error());
  return b;
}

Resultat<void> BureauVirtuel::lancer_gardien() {
  const std::string garder = std::getenv("ORISANDE_E2E_GARDER") ? "1" : "";
  auto g = e2e::lancer_gardien(script_gardien, {dossier_.string(), garder});
  if (!g) return erreur(g.error());
  gardien_ = g->pid;
  consignes_ = g->consignes;
  return {};
}

void BureauVirtuel::confier_au_gardien(const std::string& ligne) {
  if (consignes_ < 0) return;
  const std::string texte = ligne + "\n";
  // Une ligne courte sur un tube s'écrit d'un coup.
  while (::write(consignes_, texte.data(), texte.size()) < 0 && errno == EINTR) {
  }
}

Resultat<void> BureauVirtuel::lancer_ecran() {
  std::array<int, 2> tube{};
  if (::pipe(tube.data()) != 0) return erreur("pipe");
  auto xvfb = lancer(
      {"Xvfb", "-displayfd", std::to_string(tube[1]), "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset"},
      environnement_, dossier_ / "xvfb.log");
  ::close(tube[1]);
  if (!xvfb) {
    ::close(tube[0]);
    return erreur(xvfb.error());
  }
  xvfb_ = *xvfb;
  confier_au_gardien(fmt::format("groupe {}", xvfb_));
  std::string numero;
  pollfd attente{tube[0], POLLIN, 0};
  const auto fin = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < fin && (numero.empty() || numero.back() != '\n')) {
    if (::poll(&attente, 1, 500) <= 0) continue;
    char c;
    if (::read(tube[0], &c, 1) != 1) break;
    numero += c;
  }
  ::close(tube[0]);
  if (numero.empty() || numero.back() != '\n') return erreur("Xvfb ne donne pas son numéro d'écran");
  numero.pop_back();
  environnement_.push_back("DISPLAY=:" + numero);
  confier_au_gardien(fmt::format("ecran {} {}", numero, xvfb_));

  auto openbox = lancer({"openbox", "--sm-disable"}, environnement_, dossier_ / "openbox.log");
  if (!openbox) return erreur(openbox.error());
  openbox_ = *openbox;
  confier_au_gardien(fmt::format("groupe {}", openbox_));
  const auto limite = std::chrono::steady_clock::now() + 60s;
  while (!gestionnaire_pret(":" + numero)) {
    if (std::chrono::steady_clock::now() > limite || !vivant(openbox_)) return erreur("openbox ne démarre pas");
    std::this_thread::sleep_for(100ms);
  }
  return {};
}

Resultat<void> BureauVirtuel::lancer_pilote() {
  std::string probleme = "WebKitWebDriver ne répond pas";
  // Un port libre peut être pris entre la demande et le lancement : on réessaie.
  for (int essai = 0; essai < 3; ++essai) {
    const int port = port_libre();
    auto pid = lancer({"WebKitWebDriver", fmt::format("--port={}", port), "--host=127.0.0.1"}, environnement_,
                      dossier_ / "webdriver.log");
    if (!pid) return erreur(pid.error());
    webdriver_ = *pid;
    // Le groupe du pilote comprend les fenêtres qu'il lance et leurs processus WebKit.
    confier_au_gardien(fmt::format("groupe {}", webdriver_));
    pilote_ = fmt::format("http://127.0.0.1:{}", port);
    const auto fin = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < fin && vivant(webdriver_)) {
      auto statut = requete_webdriver("GET", pilote_ + "/status", nullptr, 5s);
      if (statut && statut->is_object() && statut->value("ready", false)) return {};
      if (!statut) probleme = statut.error();
      std::this_thread::sleep_for(100ms);
    }
    arreter(webdriver_);
  }
  return erreur(probleme);
}

BureauVirtuel::~BureauVirtuel() {
  arreter(webdriver_);
  arreter(openbox_);
  arreter(xvfb_);
  std::error_code ec;
  if (!std::getenv("ORISANDE_E2E_GARDER")) fs::remove_all(dossier_, ec);
  confier_au_gardien("fin");
  if (consignes_ >= 0) ::close(consignes_);
  if (gardien_ > 0) {
    while (::waitpid(gardien_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
}

std::string BureauVirtuel::trace_lanceur() const {
  std::ifstream f(dossier_ / "lanceur.txt");
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

Json BureauVirtuel::capacites_programme(const std::string& programme, const std::vector<std::string>& arguments) const {
  return {{"capabilities",
           {{"alwaysMatch", {{"webkitgtk:browserOptions", {{"binary", programme}, {"args", arguments}}}}}}}};
}

Json BureauVirtuel::capacites(const std::vector<std::string>& arguments) const {
  Json args = Json::array({"--automation"});
  for (const auto& a : arguments) args.push_back(a);
  return {{"capabilities",
           {{"alwaysMatch", {{"webkitgtk:browserOptions", {{"binary", ORISANDE_BINAIRE}, {"args", args}}}}}}}};
}

}  // namespace orisande::e2e
