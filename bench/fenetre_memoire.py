#!/usr/bin/env python3
"""Démarrage et mémoire de la vraie fenêtre, sous Xvfb.

Usage : python3 bench/fenetre_memoire.py [--avant AUTRE] build/orisande [LANCEMENTS]

Chaque lancement démarre le programme par WebKitWebDriver sur un écran virtuel, avec des
dossiers XDG temporaires et les données de démonstration, et mesure :
- le démarrage : de la demande de session au formulaire prêt et peint (une image d'animation
  après `data-pret`), pilote compris ;
- la mémoire de chaque processus (programme, processus web, processus réseau), d'après
  /proc/PID/smaps_rollup : RSS, PSS et mémoire anonyme (tas, piles, tampons : ce que le
  processus a écrit lui-même, sans les bibliothèques ni la mémoire partagée), au repos après le
  démarrage puis après la construction du culte d'exemple (122 slides). La PSS partage les
  pages des bibliothèques entre tous les processus qui les tiennent, ceux des autres programmes
  WebKit de la machine compris : elle bouge avec eux. La RSS et la mémoire anonyme, non.
Affiche les médianes.

Avec `--avant AUTRE` (un autre programme, par exemple une copie construite avant un
changement, avec son module et un lien `donnees` vers les données à côté), chaque lancement
de PROGRAMME est suivi d'un lancement d'AUTRE : sur une machine partagée, la charge des autres
pèse ainsi autant sur les deux.

Les dossiers XDG étant neufs à chaque lancement, le cache des nuanceurs de Mesa l'est aussi :
sous llvmpipe, la composition les compile à chaque démarrage. `MESA_SHADER_CACHE_DIR` dans
l'environnement du banc donne un cache commun à tous les lancements (le démarrage de tous les
jours, cache chaud).
"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from banc_fenetre import Echec, Session, ecran_virtuel  # noqa: E402

PEINT = """
const fin = arguments[arguments.length - 1];
requestAnimationFrame(() => { const c = new MessageChannel(); c.port1.onmessage = () => fin(true); c.port2.postMessage(0); });
"""

PROCESSUS = {"orisande": "programme", "WebKitWebProces": "web", "WebKitNetworkPr": "réseau"}


def descendants(racine):
    """Les processus sous `racine` : {pid: nom}."""
    enfants = {}
    for nom in os.listdir("/proc"):
        if not nom.isdigit():
            continue
        try:
            with open(f"/proc/{nom}/stat") as f:
                champs = f.read().rsplit(")", 1)[1].split()
            enfants.setdefault(int(champs[1]), []).append(int(nom))
        except OSError:
            continue
    trouves, pile = {}, [racine]
    while pile:
        pid = pile.pop()
        for e in enfants.get(pid, []):
            try:
                with open(f"/proc/{e}/comm") as f:
                    trouves[e] = f.read().strip()
            except OSError:
                continue
            pile.append(e)
    return trouves


def memoire(pid):
    """RSS, PSS et mémoire anonyme en Mio d'après smaps_rollup."""
    valeurs = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for ligne in f:
            morceaux = ligne.split()
            if morceaux[0] in ("Rss:", "Pss:", "Anonymous:"):
                valeurs[morceaux[0][:-1]] = int(morceaux[1]) / 1024
    return valeurs["Rss"], valeurs["Pss"], valeurs["Anonymous"]


def releve(pilote):
    """{programme|web|réseau: (RSS, PSS, anonyme)}, sommés sur les processus de même nom."""
    par_nom = {}
    for pid, nom in descendants(pilote).items():
        if nom in PROCESSUS:
            cle = PROCESSUS[nom]
            ancien = par_nom.get(cle, (0, 0, 0))
            par_nom[cle] = tuple(a + b for a, b in zip(ancien, memoire(pid)))
    return par_nom


def un_lancement(programme):
    with ecran_virtuel() as ecran:
        debut = time.perf_counter()
        session = Session(ecran.port, programme)
        try:
            session.attendre("document.body.dataset.pret === '1'", pas=0.01)
            session.js_async(PEINT)
            demarrage = (time.perf_counter() - debut) * 1000
            time.sleep(1.0)
            au_repos = releve(ecran.pilote.pid)
            if not session.construire_exemple():
                raise Echec(f"{programme} : le culte d'exemple ne se construit pas (données de démonstration ?)")
            time.sleep(1.0)
            apres = releve(ecran.pilote.pid)
        finally:
            session.fermer()
    return demarrage, au_repos, apres


def afficher(titre, resultats):
    demarrages = [r[0] for r in resultats]
    print(f"{titre}démarrage jusqu'au formulaire peint : médiane {statistics.median(demarrages):.0f} ms "
          f"({', '.join(f'{d:.0f}' for d in demarrages)})")
    for moment, indice in (("au repos", 1), ("après la construction", 2)):
        print(f"  mémoire {moment} (médianes, Mio) :")
        totaux = [0.0, 0.0, 0.0]
        for cle in PROCESSUS.values():
            valeurs = [statistics.median(r[indice].get(cle, (0, 0, 0))[i] for r in resultats) for i in range(3)]
            totaux = [t + v for t, v in zip(totaux, valeurs)]
            print(f"    {cle:10} RSS {valeurs[0]:6.1f}   PSS {valeurs[1]:6.1f}   anonyme {valeurs[2]:6.1f}")
        print(f"    {'total':10} RSS {totaux[0]:6.1f}   PSS {totaux[1]:6.1f}   anonyme {totaux[2]:6.1f}")


def main():
    arguments = sys.argv[1:]
    ancien = None
    if arguments[:1] == ["--avant"] and len(arguments) > 1:
        ancien = os.path.abspath(arguments[1])
        arguments = arguments[2:]
    if not arguments:
        print(__doc__)
        return 2
    programme = os.path.abspath(arguments[0])
    lancements = int(arguments[1]) if len(arguments) > 1 else 5
    programmes = {"avant": ancien, "après": programme} if ancien else {"": programme}
    resultats = {version: [] for version in programmes}
    for _ in range(lancements):
        for version, chemin in programmes.items():
            resultats[version].append(un_lancement(chemin))
    print(f"{lancements} lancements" + (" de chaque programme, en alternance" if ancien else ""))
    for version, liste in resultats.items():
        afficher(f"{version} : " if version else "", liste)
    print(f"charge moyenne sur 1 min à la fin : {os.getloadavg()[0]:.2f} ({os.cpu_count()} cœurs)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
