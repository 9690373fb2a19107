#!/usr/bin/env python3
"""Mesure de la télécommande dans les vraies fenêtres : un « suivant » envoyé par un téléphone
(node et sa bibliothèque ws, en boucle locale) jusqu'à la slide peinte sur l'écran de
projection. But : moins de 50 ms.

Usage : python3 bench/telecommande_fenetre.py build/orisande [RÉPÉTITIONS]

Le bureau, la construction du culte d'exemple et la projection sur deux moniteurs sont ceux de
bench/projection_fenetre.py (même code, importé). La télécommande est mise en marche sur
127.0.0.1 par son bouton, puis un téléphone ouvre une liaison avec l'adresse du panneau et
envoie « suivant » à chaque répétition. Le téléphone et les pages de WebKit lisent la même
horloge (performance.timeOrigin + performance.now(), rapportée au temps du système) : l'instant
de l'envoi se compare donc à l'instant où l'écran de projection a peint la nouvelle slide.
"""

import json
import os
import signal
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import projection_fenetre as pf  # noqa: E402
from banc_fenetre import RACINE  # noqa: E402

ECHAUFFEMENT = 2


def mettre_en_marche(session):
    session.attendre("[...document.getElementById('telecommande_adresse').options]"
                     ".some((o) => o.value === '127.0.0.1')")
    session.js("const s = document.getElementById('telecommande_adresse'); s.value = '127.0.0.1';"
               "s.dispatchEvent(new Event('change'));"
               # Le pied du panneau, toujours visible, couvrirait le bouton tout en bas de la vue.
               "document.getElementById('btn_telecommande').scrollIntoView({ block: 'center' });")
    bouton = session("POST", "/element", {"using": "css selector", "value": "#btn_telecommande"})
    session("POST", f"/element/{next(iter(bouton.values()))}/click", {})
    session.attendre("!document.getElementById('telecommande_boite').hidden")
    url = session.js("return document.getElementById('telecommande_url').textContent;")
    bouton = session("POST", "/element", {"using": "css selector", "value": "#telecommande_fermer"})
    session("POST", f"/element/{next(iter(bouton.values()))}/click", {})
    session.attendre("document.getElementById('telecommande_boite').hidden")
    return url


def lire(telephone):
    ligne = telephone.stdout.readline()
    if not ligne:
        raise pf.Echec("le téléphone s'est arrêté")
    message = json.loads(ligne)
    if "erreur" in message:
        raise pf.Echec(f"téléphone : {message['erreur']}")
    return message


def mesurer(session, repetitions):
    url = mettre_en_marche(session)
    total, console, publique = pf.projeter(session)
    hote = url[len("http://"):url.index("/", len("http://"))]
    cle = url[url.index("#k=") + 3:]
    telephone = subprocess.Popen(
        ["node", os.path.join(RACINE, "bench", "telephone_banc.mjs"), f"ws://{hote}/ws?k={cle}", f"http://{hote}"],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, process_group=0)
    mesures = []
    try:
        premier = lire(telephone)
        index = premier["index"]
        for n in range(ECHAUFFEMENT + repetitions):
            if index + 1 >= total:
                raise pf.Echec("le culte est trop court pour autant de répétitions")
            telephone.stdin.write("suivant\n")
            telephone.stdin.flush()
            envoi = lire(telephone)
            recu = lire(telephone)
            index += 1
            if recu.get("index") != index:
                raise pf.Echec(f"le téléphone reçoit la slide {recu.get('index')}, pas {index}")
            p = pf.dans_le_public(session, console, publique, index, envoi["envoi"])
            if n >= ECHAUFFEMENT:
                mesures.append({"peinte": p["peinte"] - envoi["envoi"], "retour": recu["recu"] - envoi["envoi"]})
    finally:
        telephone.stdin.close()
        pf.arreter(telephone)
    return total, mesures


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    programme = os.path.abspath(sys.argv[1])
    repetitions = int(sys.argv[2]) if len(sys.argv) > 2 else 30

    def interrompre(signum, _cadre):
        raise SystemExit(128 + signum)

    signal.signal(signal.SIGTERM, interrompre)
    signal.signal(signal.SIGHUP, interrompre)
    charge_avant = os.getloadavg()
    bureau = pf.Bureau()
    session = None
    try:
        bureau.demarrer()
        session = pf.Session(bureau.port, programme)
        total, m = mesurer(session, repetitions)
    except (pf.Echec, OSError) as e:
        print(f"échec : {e}", file=sys.stderr)
        return 1
    finally:
        if session is not None:
            session.fermer()
        bureau.fermer()
    charge_apres = os.getloadavg()
    print(f"deck de {total} slides ; {len(m)} « suivant » d'un téléphone mesurés, après {ECHAUFFEMENT} "
          f"d'échauffement ; télécommande sur 127.0.0.1, bureau de deux moniteurs 1600 × 1000")
    print(f"charge moyenne sur 1 min : {charge_avant[0]:.2f} avant, {charge_apres[0]:.2f} après "
          f"({os.cpu_count()} cœurs)")
    print(f"  « suivant » envoyé → slide peinte sur l'écran de projection (but : 50 ms) : "
          f"{pf.resume([x['peinte'] for x in m])}")
    print(f"  « suivant » envoyé → nouvel état reçu par le téléphone : {pf.resume([x['retour'] for x in m])}")
    lentes = sum(1 for x in m if x["peinte"] >= 50)
    print(f"  {lentes} mesure(s) sur {len(m)} à 50 ms ou plus ; médiane {statistics.median(x['peinte'] for x in m):.1f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
