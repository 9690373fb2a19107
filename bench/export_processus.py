#!/usr/bin/env python3
"""Mesure le processus entier de `orisande exporter` sur un cache chaud.

Usage : bench/export_processus.py [PROGRAMME] [CULTE.json] [RÉPÉTITIONS]
Par défaut : build/orisande, exemples/culte.json, 21 répétitions. Un premier export remplit
le cache (dossiers XDG temporaires) ; chaque répétition suivante est mesurée : temps écoulé et
temps processeur (utilisateur + système) du processus enfant. Affiche les médianes.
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

with tempfile.TemporaryDirectory() as dossier:
    env = dict(os.environ, XDG_CACHE_HOME=os.path.join(dossier, "cache"),
               XDG_CONFIG_HOME=os.path.join(dossier, "config"))
    env.pop("ORISANDE_API", None)
    sortie = os.path.join(dossier, "culte.pptx")
    commande = [programme, "exporter", culte, "-o", sortie]
    subprocess.run(commande, env=env, check=True, stdout=subprocess.DEVNULL)  # cache chaud

    ecoules, processeur = [], []
    for _ in range(repetitions):
        avant = resource.getrusage(resource.RUSAGE_CHILDREN)
        debut = time.perf_counter()
        subprocess.run(commande, env=env, check=True, stdout=subprocess.DEVNULL)
        ecoules.append((time.perf_counter() - debut) * 1000)
        apres = resource.getrusage(resource.RUSAGE_CHILDREN)
        processeur.append(((apres.ru_utime - avant.ru_utime) + (apres.ru_stime - avant.ru_stime)) * 1000)

    taille = os.path.getsize(sortie)
    print(f"orisande exporter {os.path.basename(culte)} : {repetitions} exports, fichier de {taille} octets")
    print(f"  temps écoulé, médiane    : {statistics.median(ecoules):.1f} ms (min {min(ecoules):.1f})")
    print(f"  temps processeur, médiane : {statistics.median(processeur):.1f} ms (min {min(processeur):.1f})")
