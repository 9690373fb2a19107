"""Ce que les bancs de la fenêtre partagent : WebKitWebDriver et ses requêtes, une session sur le
vrai programme, et l'écran virtuel (Xvfb) avec des dossiers XDG temporaires et les données de
démonstration.

Un module, pas un banc : `apercu_fenetre.py`, `fenetre_memoire.py` et `projection_fenetre.py`
l'importent depuis leur propre dossier.
"""

import contextlib
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request

RACINE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Echec(RuntimeError):
    pass


def port_libre():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def requete(port, methode, chemin, corps=None, delai=120):
    """Une requête WebDriver ; sa valeur, ou `Echec` avec la réponse d'erreur du pilote."""
    donnees = json.dumps(corps).encode() if corps is not None else None
    r = urllib.request.Request(f"http://127.0.0.1:{port}{chemin}", data=donnees, method=methode,
                               headers={"Content-Type": "application/json"})
    try:
        with urllib.request.urlopen(r, timeout=delai) as f:
            return json.loads(f.read())["value"]
    except urllib.error.HTTPError as e:
        raise Echec(f"{methode} {chemin} : {e.read().decode(errors='replace')}") from None


def environnement(dossier):
    """L'environnement de la fenêtre : dossiers XDG sous `dossier`, données de démonstration."""
    env = dict(os.environ)
    env.update({"NO_AT_BRIDGE": "1", "GSETTINGS_BACKEND": "memory", "HOME": f"{dossier}/home",
                "XDG_DATA_HOME": f"{dossier}/donnees", "XDG_CACHE_HOME": f"{dossier}/cache",
                "XDG_CONFIG_HOME": f"{dossier}/config", "XDG_RUNTIME_DIR": f"{dossier}/run"})
    for nom in ("home", "donnees", "cache", "config", "run"):
        os.makedirs(os.path.join(dossier, nom), exist_ok=True)
    os.chmod(os.path.join(dossier, "run"), 0o700)
    # Les données de démonstration ; l'écran est celui que le banc lance.
    for nom in ("ORISANDE_API", "WAYLAND_DISPLAY", "DISPLAY"):
        env.pop(nom, None)
    return env


def attendre_pilote(port, pilote, delai=60):
    """Attend que WebKitWebDriver soit prêt ; `Echec` s'il meurt ou ne répond pas à temps."""
    limite = time.monotonic() + delai
    while True:
        try:
            if requete(port, "GET", "/status", delai=2).get("ready"):
                return
        except (OSError, Echec):
            pass
        if time.monotonic() > limite or pilote.poll() is not None:
            raise Echec("WebKitWebDriver ne répond pas")
        time.sleep(0.02)


class Session:
    """Une session WebDriver sur le programme, lancé avec `--automation`."""

    def __init__(self, port, programme):
        self.port = port
        self.id = requete(port, "POST", "/session", {"capabilities": {"alwaysMatch": {
            "webkitgtk:browserOptions": {"binary": programme, "args": ["--automation"]}}}})["sessionId"]
        requete(port, "POST", f"/session/{self.id}/timeouts", {"script": 600000})

    def __call__(self, methode, chemin, corps=None):
        return requete(self.port, methode, f"/session/{self.id}{chemin}", corps)

    def js(self, script, *args):
        return self("POST", "/execute/sync", {"script": script, "args": list(args)})

    def js_async(self, script, *args):
        return self("POST", "/execute/async", {"script": script, "args": list(args)})

    def attendre(self, expression, delai=120, pas=0.1):
        limite = time.monotonic() + delai
        while not self.js(f"return Boolean({expression});"):
            if time.monotonic() > limite:
                raise Echec(f"jamais vrai : {expression}")
            time.sleep(pas)

    def construire_exemple(self):
        """Remplit le formulaire avec le culte d'exemple et le construit ; vrai si le deck est là."""
        with open(os.path.join(RACINE, "exemples", "culte.json")) as f:
            culte = json.load(f)
        return self.js_async("""
          const fin = arguments[arguments.length - 1];
          import("./js/vues/formulaire.js").then((f) => import("./js/vues/actions.js").then(async (a) => {
            f.remplirFormulaire(arguments[0]);
            fin((await a.construire()) !== null);
          }));""", culte)

    def fermer(self):
        try:
            self("DELETE", "")
        except (OSError, Echec):
            pass  # la fenêtre peut avoir disparu avant la réponse du pilote


class EcranVirtuel:
    """Xvfb (un écran de 1600 × 1000) et WebKitWebDriver, prêts : `env`, `port`, `pilote`."""

    def __init__(self, dossier):
        self.env = environnement(dossier)
        lecture, ecriture = os.pipe()
        try:
            self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(ecriture), "-screen", "0", "1600x1000x24",
                                          "-nolisten", "tcp"], pass_fds=(ecriture,), stderr=subprocess.DEVNULL)
        finally:
            os.close(ecriture)
        try:
            numero = os.read(lecture, 16).decode().strip()
        finally:
            os.close(lecture)
        self.pilote = None
        if not numero:
            self.fermer()
            raise Echec("Xvfb ne donne pas son numéro d'écran")
        self.env["DISPLAY"] = f":{numero}"
        self.port = port_libre()
        self.pilote = subprocess.Popen(["WebKitWebDriver", f"--port={self.port}", "--host=127.0.0.1"], env=self.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            attendre_pilote(self.port, self.pilote)
        except Echec:
            self.fermer()
            raise

    def fermer(self):
        for processus in (self.pilote, self.xvfb):
            if processus is not None:
                processus.terminate()
                processus.wait()


def retirer(dossier):
    """Retire `dossier`. Un processus web qui se termine peut y écrire encore (le cache des
    nuanceurs de Mesa) pendant qu'on le vide : on recommence, un peu plus tard."""
    for _ in range(20):
        shutil.rmtree(dossier, ignore_errors=True)
        if not os.path.exists(dossier):
            return
        time.sleep(0.1)


@contextlib.contextmanager
def ecran_virtuel():
    """Un `EcranVirtuel` dans un dossier temporaire, arrêté et retiré à la sortie."""
    dossier = tempfile.mkdtemp(prefix="orisande-banc-")
    try:
        ecran = EcranVirtuel(dossier)
        try:
            yield ecran
        finally:
            ecran.fermer()
    finally:
        retirer(dossier)
