#!/usr/bin/env python3
"""Mesure de la projection sur deux écrans, dans les vraies fenêtres : une touche de la console
jusqu'à la slide peinte sur l'écran de projection, et le travail de chaque page quand la
présentation change.

Usage : python3 bench/projection_fenetre.py build/orisande [RÉPÉTITIONS]

Le bureau a deux moniteurs de 1600 × 1000 côte à côte : Xorg et son pilote factice (lancé en
root, comme le bureau à deux écrans des tests de la fenêtre), puis openbox, puis
WebKitWebDriver, avec des dossiers XDG temporaires et les données de démonstration. Le culte
d'exemple (122 slides) est construit, puis projeté : la console reste dans la fenêtre
principale, l'écran de projection s'ouvre en plein écran sur le second moniteur.

Les deux vues tournent dans le même processus web : `performance.timeOrigin +
performance.now()` s'y compare d'une vue à l'autre. Pour chaque répétition, la console note
l'instant de la touche (Page suivante, envoyée au document) ; l'écran de projection note
l'instant où l'image qui montre la nouvelle slide a été peinte (une image d'animation, puis un
message : le rappel arrive après la peinture de cette image). Dans chaque vue, le travail de la
page est mesuré autour de l'envoi de l'événement « orisande-presentation » par le programme
(tous ses écouteurs, puis une mise en page forcée). La console reçoit aussi la réponse du pont
au mouvement demandé : le travail qu'elle en fait est mesuré à part. Une seconde série demande
les mêmes mouvements au programme avec la page de la console rendue muette, pour voir ce que
son travail, dans le même processus web, coûte à l'écran de projection.

Tout ce qui est lancé (Xorg, openbox, WebKitWebDriver et les fenêtres, le dossier temporaire)
est arrêté et retiré à la fin, même après une erreur, Ctrl-C ou SIGTERM ; si le banc lui-même
est tué (SIGKILL), ses enfants reçoivent SIGTERM et un gardien à part range le reste.
"""

import ctypes
import math
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from banc_fenetre import Echec, Session, attendre_pilote, environnement, port_libre  # noqa: E402

# Deux touches avant les mesures, non comptées : les premières slides dessinées dans chaque vue
# paient le chargement des polices et des styles.
ECHAUFFEMENT = 2

# Le pilote factice, un mode 1600 × 1000 et une fenêtre racine qui peut s'étendre à deux
# moniteurs ; ni périphérique d'entrée ajouté à chaud ni carte graphique : le serveur ne touche
# à aucun matériel de la machine.
CONFIGURATION_XORG = """Section "ServerFlags"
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
"""

# Installé dans chaque vue. Le programme émet ses événements par `window.dispatchEvent` : en
# l'enveloppant, on mesure tous les écouteurs de « orisande-presentation » (ceux de la page et
# le nôtre, qui ne fait que demander une image), puis la mise en page qu'ils ont rendue
# nécessaire, forcée en lisant une hauteur. Dans la console, la réponse du pont au mouvement
# est repérée à sa lecture (JSON.parse dans le pont) ; le travail qu'elle entraîne finit avec
# les microtâches de la page, quand un observateur de mutations reçoit les changements du DOM,
# ou, quand elle n'en fait aucun, au bout d'une chaîne de microtâches plus longue que la sienne.
INSTRUMENTER = """
const dansLaConsole = arguments[0];
const origine = performance.timeOrigin;
const banc = window.bancProjection = {
  evenements: [], peintes: [], reponses: [], debutReponse: null, attentes: [], muette: false,
};
const peint = () => new Promise((ok) => requestAnimationFrame(() => {
  const canal = new MessageChannel();
  canal.port1.onmessage = () => ok(origine + performance.now());
  canal.port2.postMessage(0);
}));
banc.peint = peint;
// La mise en page de tout ce qui a changé : la hauteur du corps ne suffit pas, une slide
// contenue (`contain`) se met en page à part ; on lit donc aussi chaque bloc de chaque slide.
const forcer = () => {
  let h = document.body.offsetHeight;
  for (const z of document.querySelectorAll(".slide-dessin > *")) h += z.offsetHeight;
  return h;
};
// Les attentes du banc se résolvent par les mesures elles-mêmes : rien ne sonde la page pendant
// qu'elle travaille.
banc.attendre = (test) => new Promise((ok) => {
  banc.attentes.push({ test, ok });
  banc.verifier();
});
banc.verifier = () => {
  banc.attentes = banc.attentes.filter((a) => {
    const r = a.test();
    if (r) a.ok(r);
    return !r;
  });
};
const envoyer = window.dispatchEvent;
window.dispatchEvent = function (ev) {
  if (!ev || ev.type !== "orisande-presentation") return envoyer.call(this, ev);
  if (banc.muette) return true;
  const t0 = performance.now();
  const rendu = envoyer.call(this, ev);
  const t1 = performance.now();
  forcer();
  const t2 = performance.now();
  banc.evenements.push({ index: ev.detail.index, script: t1 - t0, travail: t2 - t0, fin: origine + t2 });
  banc.verifier();
  return rendu;
};
window.addEventListener("orisande-presentation", (ev) => {
  const index = ev.detail.index;
  peint().then((t) => {
    banc.peintes.push({ index, peinte: t });
    banc.verifier();
  });
});
if (dansLaConsole) {
  const lire = JSON.parse;
  JSON.parse = function (...args) {
    const v = lire.apply(this, args);
    if (v && v.ok && typeof v.ok === "object" && Number.isInteger(v.ok.index) && "en_cours" in v.ok) {
      banc.debutReponse = { index: v.ok.index, t: performance.now() };
      // Une réponse qui ne change rien au DOM (le même état que l'événement) ne réveille pas
      // l'observateur : une chaîne de microtâches plus longue que celle de la page la clôt.
      (async () => {
        for (let i = 0; i < 20; i += 1) await null;
        banc.clore();
      })();
    }
    return v;
  };
  new MutationObserver(() => banc.clore()).observe(document.body, {
    childList: true, subtree: true, characterData: true, attributes: true,
  });
  banc.clore = () => {
    const d = banc.debutReponse;
    if (!d) return;
    banc.debutReponse = null;
    const t1 = performance.now();
    forcer();
    const t2 = performance.now();
    banc.reponses.push({
      index: d.index, script: t1 - d.t, travail: t2 - d.t, debut: origine + d.t, fin: origine + t2,
    });
    banc.verifier();
  };
}
return true;
"""

# Dans la console : la touche, puis l'attente de l'événement et de la réponse du pont pour la
# slide attendue, et d'une image peinte ensuite (la console est à jour avant la touche
# suivante). Rend les mesures de cette touche dans la console.
TOUCHE = """
const [touche, attendu] = arguments;
const fin = arguments[arguments.length - 1];
const banc = window.bancProjection;
const origine = performance.timeOrigin;
banc.debutReponse = null;
const [nbEvenements, nbReponses] = [banc.evenements.length, banc.reponses.length];
const t0 = performance.now();
document.dispatchEvent(new KeyboardEvent("keydown", { key: touche, bubbles: true, cancelable: true }));
const t1 = performance.now();
const delai = setTimeout(() => fin({ erreur: `console : slide ${attendu} pas reçue` }), 10000);
banc.attendre(() => {
  const e = banc.evenements.slice(nbEvenements).find((x) => x.index === attendu);
  const r = banc.reponses.slice(nbReponses).find((x) => x.index === attendu);
  return e && r && { e, r };
}).then(({ e, r }) => banc.peint().then((peinte) => {
  clearTimeout(delai);
  fin({ touche: origine + t0, script: t1 - t0, evenement: e, reponse: r, peinte });
}));
"""

# Dans la console rendue muette (ses écouteurs de « orisande-presentation » ne reçoivent plus
# rien) : le même mouvement demandé directement au programme, sans que la page de la console ne
# travaille. Pour comparer : ce que le travail de la console, dans le même processus web, coûte
# à l'écran de projection.
MUET = """
const geste = arguments[0];
const fin = arguments[arguments.length - 1];
window.bancProjection.muette = true;
const t0 = performance.now();
window.orisande.projection("mouvement", { geste })
  .then((etat) => fin({ touche: performance.timeOrigin + t0, index: etat.index }));
"""

# Dans l'écran de projection : les mesures de la slide `attendu` dès que son image est peinte,
# puis, pour comparer, ce que coûte une image où rien ne change.
PUBLIC = """
const [attendu, depuis] = arguments;
const fin = arguments[arguments.length - 1];
const banc = window.bancProjection;
const delai = setTimeout(() => fin({ erreur: `écran de projection : slide ${attendu} pas peinte` }), 10000);
banc.attendre(() => {
  const p = banc.peintes.find((x) => x.index === attendu && x.peinte >= depuis);
  const e = banc.evenements.find((x) => x.index === attendu && x.fin >= depuis);
  return p && e && { p, e };
}).then(async ({ p, e }) => {
  clearTimeout(delai);
  const index = document.body.dataset.index;
  await banc.peint();
  const t = performance.timeOrigin + performance.now();
  const vide = (await banc.peint()) - t;
  fin({ peinte: p.peinte, evenement: e, index, vide });
});
"""


# Le gardien, un petit script shell à part : il lit ses consignes jusqu'à la fin du tube,
# « groupe PGID » (un groupe de processus à arrêter), « ecran N » (l'écran du serveur X) et
# « fin » (le banc a tout arrêté lui-même). La fin du tube sans « fin » veut dire que le banc est
# mort sans ranger (SIGKILL) : il arrête alors les groupes, retire les traces d'un serveur X tué
# et le dossier temporaire.
GARDIEN = """
trap '' HUP INT TERM PIPE
dossier="$1"; groupes=""; ecran=""
while read -r mot a; do
  case "$mot" in
    groupe) groupes="$groupes $a" ;;
    ecran) ecran="$a" ;;
    fin) exit 0 ;;
  esac
done
for g in $groupes; do kill -TERM "-$g" 2>/dev/null; done
sleep 2
for g in $groupes; do kill -KILL "-$g" 2>/dev/null; done
if [ -n "$ecran" ] && [ -f "/tmp/.X$ecran-lock" ]; then
  serveur=$(tr -d ' ' < "/tmp/.X$ecran-lock")
  kill -0 "$serveur" 2>/dev/null || rm -f "/tmp/.X$ecran-lock" "/tmp/.X11-unix/X$ecran"
fi
rm -rf -- "$dossier"
"""


def mourir_avec_le_parent():
    """Dans l'enfant, avant exec : SIGTERM quand le banc meurt, même tué par SIGKILL."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)


def lancer(argv, env, journal, **options):
    """Lance `argv` dans son propre groupe de processus, sorties dans `journal`."""
    with open(journal, "ab") as sortie:
        return subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=sortie, stderr=subprocess.STDOUT,
                                process_group=0, preexec_fn=mourir_avec_le_parent, **options)


def arreter(processus):
    """Arrête le groupe du processus : SIGTERM, puis SIGKILL s'il traîne. Vrai s'il a fallu SIGKILL."""
    if processus is None:
        return False
    force = False
    try:
        os.killpg(processus.pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    try:
        processus.wait(timeout=5)
    except subprocess.TimeoutExpired:
        force = True
    try:
        os.killpg(processus.pid, signal.SIGKILL)  # les enfants restés dans le groupe
    except ProcessLookupError:
        pass
    processus.wait()
    return force


def executer(argv, env):
    r = subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=30)
    if r.returncode != 0:
        raise Echec(f"{' '.join(argv)} : échec ({r.returncode}) : {r.stderr.strip()}")
    return r.stdout


def fin_du_journal(chemin, lignes=15):
    try:
        with open(chemin, errors="replace") as f:
            return "".join(f.readlines()[-lignes:])
    except OSError:
        return ""


def centile(valeurs, p):
    """Le centile `p` par rang le plus proche."""
    triees = sorted(valeurs)
    return triees[max(0, math.ceil(p / 100 * len(triees)) - 1)]


def resume(valeurs):
    return (f"médiane {statistics.median(valeurs):.1f} ms, p95 {centile(valeurs, 95):.1f} ms, "
            f"max {max(valeurs):.1f} ms")


class Bureau:
    """Xorg à deux moniteurs, openbox et WebKitWebDriver, dans un dossier temporaire."""

    def __init__(self):
        self.dossier = tempfile.mkdtemp(prefix="orisande-banc-")
        self.gardien = subprocess.Popen(["sh", "-c", GARDIEN, "gardien", self.dossier], stdin=subprocess.PIPE,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, process_group=0)
        self.serveur_x = self.openbox = self.pilote = None
        self.ecran = None
        self.port = None
        os.makedirs(os.path.join(self.dossier, "xorg.conf.d"))
        env = environnement(self.dossier)
        env["GDK_BACKEND"] = "x11"
        # Pas de bus de session : rien ne sort du bureau virtuel.
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.env = env

    def confier(self, ligne):
        self.gardien.stdin.write(f"{ligne}\n".encode())
        self.gardien.stdin.flush()

    def lancer(self, argv, journal, **options):
        processus = lancer(argv, self.env, os.path.join(self.dossier, journal), **options)
        self.confier(f"groupe {processus.pid}")
        return processus

    def demarrer(self):
        self.lancer_xorg()
        self.disposer_moniteurs()
        self.lancer_openbox()
        self.lancer_pilote()

    def lancer_xorg(self):
        # Xorg n'accepte un chemin absolu pour -config et -configdir que lancé par root. Le
        # dossier de configuration, vide, remplace /etc/X11/xorg.conf.d.
        if os.geteuid() != 0:
            raise Echec("le bureau à deux moniteurs lance Xorg, qui demande root")
        configuration = os.path.join(self.dossier, "xorg.conf")
        with open(configuration, "w") as f:
            f.write(CONFIGURATION_XORG)
        with open(os.path.join(self.dossier, "xorg.conf.d", "vide.conf"), "w") as f:
            f.write("# Rien : seule compte xorg.conf.\n")
        lecture, ecriture = os.pipe()
        try:
            self.serveur_x = self.lancer(
                ["Xorg", "-displayfd", str(ecriture), "-noreset", "-nolisten", "tcp", "-config", configuration,
                 "-configdir", os.path.join(self.dossier, "xorg.conf.d"),
                 "-logfile", os.path.join(self.dossier, "xorg.log")],
                "xorg-sorties.log", pass_fds=(ecriture,))
        finally:
            os.close(ecriture)
        numero = b""
        limite = time.monotonic() + 60
        try:
            # Le tube se ferme aussi si le serveur meurt : la lecture rend alors b"".
            while not numero.endswith(b"\n") and time.monotonic() < limite:
                if not select.select([lecture], [], [], 0.5)[0]:
                    continue
                octet = os.read(lecture, 1)
                if not octet:
                    break
                numero += octet
        finally:
            os.close(lecture)
        if not numero.endswith(b"\n"):
            raise Echec("Xorg ne donne pas son numéro d'écran :\n"
                        + fin_du_journal(os.path.join(self.dossier, "xorg.log")))
        self.ecran = numero.decode().strip()
        self.confier(f"ecran {self.ecran}")
        self.env["DISPLAY"] = f":{self.ecran}"

    def disposer_moniteurs(self):
        # Le pilote factice n'allume que DUMMY0 ; DUMMY1 reçoit le même mode, à sa droite.
        executer(["xrandr", "--addmode", "DUMMY1", "1600x1000"], self.env)
        executer(["xrandr", "--output", "DUMMY0", "--mode", "1600x1000", "--pos", "0x0", "--primary"], self.env)
        executer(["xrandr", "--output", "DUMMY1", "--mode", "1600x1000", "--right-of", "DUMMY0"], self.env)
        liste = executer(["xrandr", "--listmonitors"], self.env)
        if "Monitors: 2" not in liste:
            raise Echec("Xorg ne montre pas deux moniteurs : " + liste)

    def lancer_openbox(self):
        self.openbox = self.lancer(["openbox", "--sm-disable"], "openbox.log")
        # Sans gestionnaire de fenêtres annoncé, le plein écran de l'écran de projection resterait
        # sans effet.
        limite = time.monotonic() + 60
        while True:
            r = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                               capture_output=True, text=True, timeout=30)
            if r.returncode == 0 and "window id #" in r.stdout:
                return
            if time.monotonic() > limite or self.openbox.poll() is not None:
                raise Echec("openbox ne démarre pas")
            time.sleep(0.1)

    def lancer_pilote(self):
        self.port = port_libre()
        self.pilote = self.lancer(["WebKitWebDriver", f"--port={self.port}", "--host=127.0.0.1"], "webdriver.log")
        attendre_pilote(self.port, self.pilote)

    def fermer(self):
        # Le groupe du pilote comprend les fenêtres qu'il a lancées et leurs processus WebKit.
        arreter(self.pilote)
        arreter(self.openbox)
        # Tué par SIGKILL, le serveur X laisse sa prise et son verrou derrière lui.
        if arreter(self.serveur_x) and self.ecran:
            for trace in (f"/tmp/.X{self.ecran}-lock", f"/tmp/.X11-unix/X{self.ecran}"):
                try:
                    os.remove(trace)
                except OSError:
                    pass
        shutil.rmtree(self.dossier, ignore_errors=True)
        self.confier("fin")
        self.gardien.stdin.close()
        self.gardien.wait()


def projeter(session):
    """Construit le culte d'exemple et le projette ; le nombre de slides et les deux vues."""
    session.attendre("document.body.dataset.pret === '1'")
    construit = session.construire_exemple()
    if not construit:
        raise Echec("le culte d'exemple ne se construit pas")
    total = session.js_async("import('./js/etat.js').then((e) => arguments[0](e.etat.deck.slides.length));")

    bouton = session("POST", "/element", {"using": "css selector", "value": "#btn_projeter"})
    session("POST", f"/element/{next(iter(bouton.values()))}/click", {})
    session.attendre("document.body.classList.contains('en-console') && !document.getElementById('console').hidden")
    console = session("GET", "/window")
    limite = time.monotonic() + 30
    while True:
        autres = [h for h in session("GET", "/window/handles") if h != console]
        if autres:
            publique = autres[0]
            break
        if time.monotonic() > limite:
            raise Echec("l'écran de projection n'apparaît pas dans la session")
        time.sleep(0.1)

    session("POST", "/window", {"handle": publique})
    session.attendre("document.body.dataset.pret === '1' && document.body.dataset.index === '0' "
                     "&& document.querySelector('#slide .z') && window.innerWidth === 1600")
    rectangle = session("GET", "/window/rect")
    if rectangle["x"] < 1600:
        raise Echec(f"l'écran de projection n'est pas sur le second moniteur : {rectangle}")
    session.js(INSTRUMENTER, False)
    session("POST", "/window", {"handle": console})
    session.attendre("document.getElementById('console_compteur').textContent.startsWith('1 /')")
    # Le clavier va aux slides : rien ne garde le focus dans un champ ou sur un bouton.
    session.js("document.activeElement && document.activeElement.blur && document.activeElement.blur();")
    session.js(INSTRUMENTER, True)
    return total, console, publique


def dans_le_public(session, console, publique, index, depuis):
    session("POST", "/window", {"handle": publique})
    p = session.js_async(PUBLIC, index, depuis)
    session("POST", "/window", {"handle": console})
    if "erreur" in p:
        raise Echec(p["erreur"])
    if p["index"] != str(index):
        raise Echec(f"l'écran de projection montre la slide {p['index']}, pas {index}")
    return p


def mesurer(session, repetitions):
    total, console, publique = projeter(session)
    mesures = []
    index = 0
    for n in range(ECHAUFFEMENT + repetitions):
        if index + 1 >= total:
            # Au bout du culte : retour au début, sans mesure.
            session.js_async(TOUCHE, "Home", 0)
            index = 0
        index += 1
        c = session.js_async(TOUCHE, "PageDown", index)
        if "erreur" in c:
            raise Echec(c["erreur"])
        p = dans_le_public(session, console, publique, index, c["touche"])
        if n < ECHAUFFEMENT:
            continue
        mesures.append({
            "bout_en_bout": p["peinte"] - c["touche"],
            "public_recu": p["evenement"]["fin"] - p["evenement"]["travail"] - c["touche"],
            "console_peinte": c["peinte"] - c["touche"],
            "vide": p["vide"],
            "public": p["evenement"]["travail"],
            "public_script": p["evenement"]["script"],
            "console_evenement": c["evenement"]["travail"],
            "console_evenement_script": c["evenement"]["script"],
            "console_reponse": c["reponse"]["travail"],
            "console_reponse_script": c["reponse"]["script"],
            "console": c["evenement"]["travail"] + c["reponse"]["travail"],
            "touche": c["script"],
            "reponse_apres": c["reponse"]["debut"] >= c["evenement"]["fin"],
        })

    # Le même mouvement, la console muette.
    muettes = []
    for n in range(ECHAUFFEMENT + repetitions):
        geste = "suivante"
        if index + 1 >= total:
            geste, index = "premiere", 0
        else:
            index += 1
        c = session.js_async(MUET, geste)
        if c["index"] != index:
            raise Echec(f"le programme tient la slide {c['index']}, pas {index}")
        p = dans_le_public(session, console, publique, index, c["touche"])
        if n >= ECHAUFFEMENT:
            muettes.append(p["peinte"] - c["touche"])
    return total, mesures, muettes


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    programme = os.path.abspath(sys.argv[1])
    repetitions = int(sys.argv[2]) if len(sys.argv) > 2 else 50

    def interrompre(signum, _cadre):
        raise SystemExit(128 + signum)

    signal.signal(signal.SIGTERM, interrompre)
    signal.signal(signal.SIGHUP, interrompre)
    charge_avant = os.getloadavg()
    bureau = Bureau()
    session = None
    try:
        bureau.demarrer()
        session = Session(bureau.port, programme)
        total, m, muettes = mesurer(session, repetitions)
    except (Echec, OSError) as e:
        print(f"échec : {e}", file=sys.stderr)
        journal = fin_du_journal(os.path.join(bureau.dossier, "webdriver.log"))
        if journal:
            print(f"fin du journal de WebKitWebDriver :\n{journal}", file=sys.stderr)
        return 1
    finally:
        if session is not None:
            session.fermer()
        bureau.fermer()
    charge_apres = os.getloadavg()

    def ligne(titre, nom, detail=None):
        valeurs = [x[nom] for x in m]
        texte = f"  {titre} : {resume(valeurs)}"
        if detail:
            script = statistics.median(x[detail] for x in m)
            texte += f" (script {script:.1f} ms, mise en page {statistics.median(valeurs) - script:.1f} ms en médiane)"
        print(texte)

    print(f"deck de {total} slides ; {len(m)} touches « Page suivante » mesurées, après {ECHAUFFEMENT} "
          f"d'échauffement ; bureau de deux moniteurs 1600 × 1000 (Xorg, pilote factice)")
    print(f"charge moyenne sur 1 min : {charge_avant[0]:.2f} avant, {charge_apres[0]:.2f} après "
          f"({os.cpu_count()} cœurs)")
    print("de bout en bout :")
    ligne("touche → slide peinte sur l'écran de projection", "bout_en_bout")
    ligne("touche → événement reçu par l'écran de projection", "public_recu")
    ligne("touche → console peinte (après l'événement et la réponse du pont)", "console_peinte")
    ligne("une image sans changement sur l'écran de projection, pour comparer", "vide")
    print(f"  mouvement → slide peinte sur l'écran de projection, console muette : {resume(muettes)}")
    print("travail de la page, script + mise en page forcée (but : 8 ms par vue) :")
    ligne("écran de projection, « orisande-presentation »", "public", "public_script")
    ligne("console, « orisande-presentation »", "console_evenement", "console_evenement_script")
    ligne("console, réponse du pont au mouvement", "console_reponse", "console_reponse_script")
    ligne("console, les deux", "console")
    ligne("console, la touche elle-même (keydown, jusqu'à la demande au programme)", "touche")
    apres = sum(1 for x in m if x["reponse_apres"])
    print(f"  la réponse du pont arrive après l'événement dans {apres} cas sur {len(m)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
