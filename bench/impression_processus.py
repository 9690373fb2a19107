#!/usr/bin/env python3
"""Mesure le processus entier de `orisande imprimer` (programme, puis livret) sur un cache chaud.

Usage : bench/impression_processus.py [PROGRAMME] [CULTE.json] [RÉPÉTITIONS]
Par défaut : build/orisande, exemples/culte.json, 21 répétitions. Une première impression
remplit le cache (dossiers XDG temporaires) ; chaque répétition suivante est mesurée : temps
écoulé et temps processeur (utilisateur + système) du processus enfant. Affiche les médianes
de chaque document et de la paire.
"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

racine = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
programme = sys.argv[1] if len(sys.argv) > 1 else os.path.join(racine, "build", "orisande")
culte = sys.argv[2] if len(sys.argv) > 2 else os.path.join(racine, "exemples", "culte.json")
repetitions = int(sys.argv[3]) if len(sys.argv) > 3 else 21


def mesurer(commande, env):
    avant = resource.getrusage(resource.RUSAGE_CHILDREN)
    debut = time.perf_counter()
    subprocess.run(commande, env=env, check=True, stdout=subprocess.DEVNULL)
    ecoule = (time.perf_counter() - debut) * 1000
    apres = resource.getrusage(resource.RUSAGE_CHILDREN)
    return ecoule, ((apres.ru_utime - avant.ru_utime) + (apres.ru_stime - avant.ru_stime)) * 1000


with tempfile.TemporaryDirectory() as dossier:
    env = dict(os.environ, XDG_CACHE_HOME=os.path.join(dossier, "cache"),
               XDG_CONFIG_HOME=os.path.join(dossier, "config"))
    env.pop("ORISANDE_API", None)
    documents = {
        "programme": [programme, "imprimer", culte, "-o", os.path.join(dossier, "programme.pdf")],
        "livret": [programme, "imprimer", culte, "-o", os.path.join(dossier, "livret.pdf"), "--livret"],
    }
    for commande in documents.values():
        subprocess.run(commande, env=env, check=True, stdout=subprocess.DEVNULL)  # cache chaud

    mesures = {nom: ([], []) for nom in documents}
    paires = []
    for _ in range(repetitions):
        paire = 0.0
        for nom, commande in documents.items():
            ecoule, processeur = mesurer(commande, env)
            mesures[nom][0].append(ecoule)
            mesures[nom][1].append(processeur)
            paire += ecoule
        paires.append(paire)

    print(f"orisande imprimer {os.path.basename(culte)} : {repetitions} impressions de chaque document")
    for nom, (ecoules, processeur) in mesures.items():
        taille = os.path.getsize(os.path.join(dossier, f"{nom}.pdf"))
        print(f"  {nom} ({taille} octets) : {statistics.median(ecoules):.1f} ms écoulées "
              f"(min {min(ecoules):.1f}), {statistics.median(processeur):.1f} ms de processeur")
    print(f"  les deux documents, médiane : {statistics.median(paires):.1f} ms écoulées")
