#!/usr/bin/env python3
"""Démarrage et mémoire de la vraie fenêtre, sous Xvfb.

Usage : python3 bench/fenetre_memoire.py build/orisande [LANCEMENTS]

Chaque lancement démarre le programme par WebKitWebDriver sur un écran virtuel, avec des
dossiers XDG temporaires et les données de démonstration, et mesure :
- le démarrage : de la demande de session au formulaire prêt et peint (une image d'animation
  après `data-pret`), pilote compris ;
- la mémoire de chaque processus (programme, processus web, processus réseau), RSS et PSS
  (/proc/PID/smaps_rollup), au repos après le démarrage puis après la construction du culte
  d'exemple (122 slides).
Affiche les médianes.
"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from banc_fenetre import Session, ecran_virtuel  # noqa: E402

PEINT = """
const fin = arguments[arguments.length - 1];
requestAnimationFrame(() => { const c = new MessageChannel(); c.port1.onmessage = () => fin(true); c.port2.postMessage(0); });
"""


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
    """RSS et PSS en Mio d'après smaps_rollup."""
    valeurs = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for ligne in f:
            morceaux = ligne.split()
            if morceaux[0] in ("Rss:", "Pss:"):
                valeurs[morceaux[0][:-1]] = int(morceaux[1]) / 1024
    return valeurs["Rss"], valeurs["Pss"]


def releve(pilote):
    par_nom = {}
    for pid, nom in descendants(pilote).items():
        if nom in ("orisande", "WebKitWebProces", "WebKitNetworkPr"):
            rss, pss = memoire(pid)
            cle = {"orisande": "programme", "WebKitWebProces": "web", "WebKitNetworkPr": "réseau"}[nom]
            r, p = par_nom.get(cle, (0, 0))
            par_nom[cle] = (r + rss, p + pss)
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
            session.construire_exemple()
            time.sleep(1.0)
            apres = releve(ecran.pilote.pid)
        finally:
            session.fermer()
    return demarrage, au_repos, apres


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    programme = os.path.abspath(sys.argv[1])
    lancements = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    resultats = [un_lancement(programme) for _ in range(lancements)]
    print(f"{lancements} lancements")
    print(f"démarrage jusqu'au formulaire peint : médiane {statistics.median(r[0] for r in resultats):.0f} ms")
    for titre, indice in (("au repos", 1), ("après la construction", 2)):
        print(f"mémoire {titre} (médianes, Mio) :")
        total_rss = total_pss = 0
        for cle in ("programme", "web", "réseau"):
            rss = statistics.median(r[indice].get(cle, (0, 0))[0] for r in resultats)
            pss = statistics.median(r[indice].get(cle, (0, 0))[1] for r in resultats)
            total_rss += rss
            total_pss += pss
            print(f"  {cle:10} RSS {rss:6.1f}   PSS {pss:6.1f}")
        print(f"  {'total':10} RSS {total_rss:6.1f}   PSS {total_pss:6.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
