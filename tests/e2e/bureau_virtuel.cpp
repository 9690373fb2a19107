#include "bureau_virtuel.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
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
#include <bit>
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
#include "image.hpp"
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

// Lance `argv` dans son propre groupe de processus, sorties dans `journal`, ou, si `sortie` et
// `erreurs` sont donnés (bouts d'écriture de tubes), sur ces descripteurs.
Resultat<pid_t> lancer(const std::vector<std::string>& argv, const std::vector<std::string>& environnement,
                       const fs::path& journal, int sortie = -1, int erreurs = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (sortie >= 0 && erreurs >= 0) {
    posix_spawn_file_actions_adddup2(&actions, sortie, 1);
    posix_spawn_file_actions_adddup2(&actions, erreurs, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, journal.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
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

// Arrête un groupe de processus : SIGTERM, puis SIGKILL s'il traîne. Vrai si le premier
// processus du groupe a dû être tué par SIGKILL (il n'a alors rien rangé derrière lui).
bool arreter(pid_t& pid) {
  if (pid <= 0) return false;
  ::kill(-pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) {
      ::kill(-pid, SIGKILL);  // les enfants restés dans le groupe
      pid = -1;
      return false;
    }
    std::this_thread::sleep_for(50ms);
  }
  ::kill(-pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  pid = -1;
  return true;
}

// Retire la prise et le verrou d'un serveur X tué sans avoir pu les retirer lui-même.
void retirer_traces_ecran(const std::string& ecran) {
  if (ecran.size() < 2) return;
  const std::string numero = ecran.substr(1);
  std::error_code ec;
  fs::remove("/tmp/.X" + numero + "-lock", ec);
  fs::remove("/tmp/.X11-unix/X" + numero, ec);
}

// La configuration de Xorg pour deux moniteurs : le pilote factice, un mode 1600 × 1000 et une
// fenêtre racine qui peut s'étendre à 3200 × 1000. Sans périphérique d'entrée ajouté à chaud ni
// carte graphique : le serveur ne touche à aucun matériel de la machine.
constexpr const char* configuration_xorg = R"(Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "AutoAddGPU" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Monitor"
  Identifier "Moniteur"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Modeline "1600x1000" 133.00 1600 1696 1864 2128 1000 1003 1009 1042 -hsync +vsync
EndSection
Section "Device"
  Identifier "Carte"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Screen"
  Identifier "Ecran"
  Device "Carte"
  Monitor "Moniteur"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1600x1000"
    Virtual 3200 1000
  EndSubSection
EndSection
Section "ServerLayout"
  Identifier "Bureau"
  Screen "Ecran"
EndSection
)";

// Le script du gardien. Il lit ses consignes jusqu'à la fin du tube : « groupe PGID » (un
// groupe de processus à arrêter), « ecran N PID » (l'écran du serveur X, Xvfb ou Xorg, et son
// processus), « fin » (le test a tout arrêté lui-même). La fin du tube sans « fin » veut dire
// que le test est mort : il arrête alors les groupes (TERM, puis KILL), retire les traces de
// l'écran et le dossier.
// (Le kill de dash ne connaît pas « -- » : « kill -TERM -PGID » vise bien le groupe.)
constexpr const char* script_gardien = R"(
trap '' HUP INT TERM PIPE
dossier="$1"; garder="$2"; groupes=""; ecran=""; serveur=""
while read -r mot a b; do
  case "$mot" in
    groupe) groupes="$groupes $a" ;;
    ecran) ecran="$a"; serveur="$b" ;;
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
# Un serveur X arrêté par TERM retire lui-même sa prise ; tué par KILL, il la laisse : on la
# retire.
serveur_force=""
[ -n "$serveur" ] && kill -0 "$serveur" 2>/dev/null && serveur_force=1
for g in $groupes; do kill -KILL "-$g" 2>/dev/null; done
if [ -n "$ecran" ] && [ -n "$serveur_force" ]; then rm -f "/tmp/.X$ecran-lock" "/tmp/.X11-unix/X$ecran"; fi
[ -n "$garder" ] || rm -rf -- "$dossier"
)";

bool vivant(pid_t pid) { return pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0; }

// Lit les tubes `sortie` et `erreurs` jusqu'à leur fin ou jusqu'à `fin` ; faux au bout du délai.
bool lire_jusqu_a_la_fin(int sortie, int erreurs, std::string& texte, std::string& texte_erreurs,
                         std::chrono::steady_clock::time_point fin) {
  std::array<pollfd, 2> attente{{{sortie, POLLIN, 0}, {erreurs, POLLIN, 0}}};
  std::array<std::string*, 2> cibles{&texte, &texte_erreurs};
  while (attente[0].fd >= 0 || attente[1].fd >= 0) {
    const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(fin - std::chrono::steady_clock::now());
    if (reste.count() <= 0) return false;
    if (::poll(attente.data(), attente.size(), static_cast<int>(reste.count())) < 0 && errno != EINTR) return false;
    for (std::size_t i = 0; i < attente.size(); ++i) {
      if (attente[i].fd < 0 || attente[i].revents == 0) continue;
      std::array<char, 4096> tampon{};
      const auto lus = ::read(attente[i].fd, tampon.data(), tampon.size());
      if (lus > 0) {
        cibles[i]->append(tampon.data(), static_cast<std::size_t>(lus));
      } else if (lus == 0 || errno != EINTR) {
        attente[i].fd = -1;  // fin du tube
      }
    }
  }
  return true;
}

// Position du bit de poids faible d'un masque de couleur et nombre de ses bits.
int decalage(unsigned long masque) { return masque ? std::countr_zero(masque) : 0; }
int largeur_masque(unsigned long masque) { return std::popcount(masque); }

// Une composante de couleur d'un pixel X, ramenée sur 8 bits.
unsigned char composante(unsigned long pixel, unsigned long masque) {
  const int bits = largeur_masque(masque);
  if (bits == 0) return 0;
  const unsigned long valeur = (pixel & masque) >> decalage(masque);
  const unsigned long maximum = (1UL << bits) - 1;
  return static_cast<unsigned char>(valeur * 255 / maximum);
}

// Les erreurs X d'une capture sont rendues par le résultat, pas par l'arrêt du programme.
int ignorer_erreur_x(Display* /*d*/, XErrorEvent* /*e*/) { return 0; }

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

Resultat<std::unique_ptr<BureauVirtuel>> BureauVirtuel::demarrer(Ecrans ecrans) {
  std::unique_ptr<BureauVirtuel> b(new BureauVirtuel);
  b->ecrans_ = ecrans;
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

  if (auto e = b->lancer_ecran(ecrans); !e) return erreur(e.error());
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

Resultat<void> BureauVirtuel::lancer_ecran(Ecrans ecrans) {
  if (ecrans == Ecrans::un) {
    if (auto x = lancer_serveur_x({"Xvfb", "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset"},
                                  dossier_ / "xvfb.log");
        !x) {
      return erreur(x.error());
    }
  } else {
    // Xorg n'accepte un chemin absolu pour -config et -configdir que lancé par root. Le dossier
    // de configuration, vide, remplace /etc/X11/xorg.conf.d et ce que la machine y a mis.
    if (::geteuid() != 0) return erreur("le bureau à deux moniteurs lance Xorg, qui demande root");
    const fs::path configuration = dossier_ / "xorg.conf";
    std::ofstream(configuration) << configuration_xorg;
    fs::create_directories(dossier_ / "xorg.conf.d");
    std::ofstream(dossier_ / "xorg.conf.d" / "vide.conf") << "# Rien : seule compte xorg.conf.\n";
    if (auto x =
            lancer_serveur_x({"Xorg", "-noreset", "-nolisten", "tcp", "-config", configuration.string(), "-configdir",
                              (dossier_ / "xorg.conf.d").string(), "-logfile", (dossier_ / "xorg.log").string()},
                             dossier_ / "xorg-sorties.log");
        !x) {
      return erreur(x.error());
    }
    if (auto m = disposer_moniteurs(); !m) return erreur(m.error());
  }

  auto openbox = lancer({"openbox", "--sm-disable"}, environnement_, dossier_ / "openbox.log");
  if (!openbox) return erreur(openbox.error());
  openbox_ = *openbox;
  confier_au_gardien(fmt::format("groupe {}", openbox_));
  const auto limite = std::chrono::steady_clock::now() + 60s;
  while (!gestionnaire_pret(ecran_)) {
    if (std::chrono::steady_clock::now() > limite || !vivant(openbox_)) return erreur("openbox ne démarre pas");
    std::this_thread::sleep_for(100ms);
  }
  return {};
}

// Lance le serveur X `argv` (sans numéro d'écran : il prend le premier libre et l'écrit sur
// le tube de -displayfd quand il accepte les clients), puis le confie au gardien.
Resultat<void> BureauVirtuel::lancer_serveur_x(const std::vector<std::string>& argv, const fs::path& journal) {
  std::array<int, 2> tube{};
  if (::pipe(tube.data()) != 0) return erreur("pipe");
  std::vector<std::string> complet = {argv.front(), "-displayfd", std::to_string(tube[1])};
  complet.insert(complet.end(), argv.begin() + 1, argv.end());
  auto serveur = lancer(complet, environnement_, journal);
  ::close(tube[1]);
  if (!serveur) {
    ::close(tube[0]);
    return erreur(serveur.error());
  }
  serveur_x_ = *serveur;
  confier_au_gardien(fmt::format("groupe {}", serveur_x_));
  std::string numero;
  pollfd attente{tube[0], POLLIN, 0};
  const auto fin = std::chrono::steady_clock::now() + 60s;
  // Le tube se ferme aussi si le serveur meurt : la lecture rend alors 0 et on s'arrête.
  while (std::chrono::steady_clock::now() < fin && (numero.empty() || numero.back() != '\n')) {
    if (::poll(&attente, 1, 500) <= 0) continue;
    char c;
    if (::read(tube[0], &c, 1) != 1) break;
    numero += c;
  }
  ::close(tube[0]);
  if (numero.empty() || numero.back() != '\n') {
    return erreur(fmt::format("{} ne donne pas son numéro d'écran (voir {})", argv.front(), journal.string()));
  }
  numero.pop_back();
  ecran_ = ":" + numero;
  environnement_.push_back("DISPLAY=" + ecran_);
  confier_au_gardien(fmt::format("ecran {} {}", numero, serveur_x_));
  return {};
}

// Deux moniteurs côte à côte : le pilote factice n'allume que DUMMY0 ; DUMMY1 reçoit le même
// mode et se place à sa droite.
Resultat<void> BureauVirtuel::disposer_moniteurs() {
  if (auto r = executer({"xrandr", "--addmode", "DUMMY1", "1600x1000"}); !r) return erreur(r.error());
  if (auto r = executer({"xrandr", "--output", "DUMMY0", "--mode", "1600x1000", "--pos", "0x0", "--primary"}); !r) {
    return erreur(r.error());
  }
  if (auto r = second_ecran(true); !r) return erreur(r.error());
  auto liste = executer({"xrandr", "--listmonitors"});
  if (!liste) return erreur(liste.error());
  if (liste->find("Monitors: 2") == std::string::npos) return erreur("Xorg ne montre pas deux moniteurs : " + *liste);
  return {};
}

Resultat<void> BureauVirtuel::second_ecran(bool branche) {
  if (ecrans_ != Ecrans::deux) return erreur("ce bureau n'a qu'un moniteur");
  const std::vector<std::string> argv =
      branche ? std::vector<std::string>{"xrandr", "--output", "DUMMY1", "--mode", "1600x1000", "--right-of", "DUMMY0"}
              : std::vector<std::string>{"xrandr", "--output", "DUMMY1", "--off"};
  if (auto r = executer(argv); !r) return erreur(r.error());
  return {};
}

Resultat<std::string> BureauVirtuel::executer(const std::vector<std::string>& argv) const {
  if (argv.empty()) return erreur("aucun programme à exécuter");
  std::array<int, 2> sortie{};
  std::array<int, 2> erreurs{};
  if (::pipe2(sortie.data(), O_CLOEXEC) != 0) return erreur("pipe");
  if (::pipe2(erreurs.data(), O_CLOEXEC) != 0) {
    ::close(sortie[0]);
    ::close(sortie[1]);
    return erreur("pipe");
  }
  auto pid = lancer(argv, environnement_, {}, sortie[1], erreurs[1]);
  ::close(sortie[1]);
  ::close(erreurs[1]);
  std::string texte;
  std::string texte_erreurs;
  const bool fini =
      pid && lire_jusqu_a_la_fin(sortie[0], erreurs[0], texte, texte_erreurs, std::chrono::steady_clock::now() + 30s);
  ::close(sortie[0]);
  ::close(erreurs[0]);
  if (!pid) return erreur(pid.error());
  std::string commande = argv.front();
  for (std::size_t i = 1; i < argv.size(); ++i) commande += " " + argv[i];
  if (!fini) {
    pid_t p = *pid;
    arreter(p);
    return erreur(commande + " : ne finit pas");
  }
  int statut = 0;
  while (::waitpid(*pid, &statut, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(statut) || WEXITSTATUS(statut) != 0) {
    return erreur(fmt::format("{} : échec ({}) : {}", commande, statut, texte_erreurs));
  }
  return texte;
}

Resultat<void> BureauVirtuel::capture_bureau(const fs::path& png) const {
  Display* d = XOpenDisplay(ecran_.c_str());
  if (!d) return erreur("écran " + ecran_ + " injoignable");
  const Window racine = DefaultRootWindow(d);
  XWindowAttributes attributs{};
  XImage* pixels = nullptr;
  auto* precedent = XSetErrorHandler(ignorer_erreur_x);
  if (XGetWindowAttributes(d, racine, &attributs) != 0) {
    pixels = XGetImage(d, racine, 0, 0, static_cast<unsigned>(attributs.width), static_cast<unsigned>(attributs.height),
                       AllPlanes, ZPixmap);
  }
  XSync(d, False);
  XSetErrorHandler(precedent);
  if (!pixels) {
    XCloseDisplay(d);
    return erreur("capture de l'écran " + ecran_ + " impossible");
  }
  Image image;
  image.largeur = pixels->width;
  image.hauteur = pixels->height;
  image.rgb.reserve(static_cast<std::size_t>(image.largeur) * image.hauteur * 3);
  for (int y = 0; y < image.hauteur; ++y) {
    for (int x = 0; x < image.largeur; ++x) {
      const unsigned long pixel = XGetPixel(pixels, x, y);
      image.rgb.push_back(composante(pixel, pixels->red_mask));
      image.rgb.push_back(composante(pixel, pixels->green_mask));
      image.rgb.push_back(composante(pixel, pixels->blue_mask));
    }
  }
  XDestroyImage(pixels);
  XCloseDisplay(d);
  return image.enregistrer_png(png);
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
  // Tué par SIGKILL, le serveur X laisse sa prise (et son verrou) derrière lui.
  if (arreter(serveur_x_)) retirer_traces_ecran(ecran_);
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

bool BureauVirtuel::attendre_fin_des_fenetres(std::chrono::milliseconds delai) const {
  // Les processus du groupe du pilote, lui excepté (champ 5 de /proc/PID/stat, après le nom
  // entre parenthèses).
  auto reste_un_processus = [this] {
    for (const auto& entree : std::filesystem::directory_iterator("/proc")) {
      const std::string nom = entree.path().filename();
      if (nom.find_first_not_of("0123456789") != std::string::npos || std::stoi(nom) == webdriver_) continue;
      std::ifstream f(entree.path() / "stat");
      std::string ligne;
      if (!std::getline(f, ligne) || ligne.rfind(')') == std::string::npos) continue;
      std::istringstream champs(ligne.substr(ligne.rfind(')') + 1));
      std::string etat;
      pid_t parent = 0;
      pid_t groupe = 0;
      if (champs >> etat >> parent >> groupe && groupe == webdriver_ && etat != "Z") return true;
    }
    return false;
  };
  const auto fin = std::chrono::steady_clock::now() + delai;
  while (reste_un_processus()) {
    if (std::chrono::steady_clock::now() >= fin) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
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
