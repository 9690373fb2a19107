#!/usr/bin/env python3
"""Mesure le processus entier de `orisande exporter` sur un cache chaud.

Usage : bench/export_processus.py [--avant AUTRE] [PROGRAMME] [CULTE.json] [RÉPÉTITIONS]
Par défaut : build/orisande, exemples/culte.json, 21 répétitions. Un premier export remplit
le cache (dossiers XDG temporaires) ; chaque répétition suivante est mesurée : temps écoulé et
temps processeur (utilisateur + système) du processus enfant. Affiche les médianes.

Avec `--avant AUTRE` (un autre programme, par exemple une copie construite avant un
changement, avec ses modules à côté), chaque répétition mesure aussi AUTRE, en alternance avec
PROGRAMME : sur une machine partagée, la charge des autres pèse ainsi autant sur les deux.
"""
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from banc_processus import arguments_du_banc, mesurer  # noqa: E402

programmes, culte, repetitions = arguments_du_banc()


with tempfile.TemporaryDirectory() as dossier:
    env = dict(os.environ, XDG_CACHE_HOME=os.path.join(dossier, "cache"),
               XDG_CONFIG_HOME=os.path.join(dossier, "config"))
    env.pop("ORISANDE_API", None)
    sorties = {version: os.path.join(dossier, f"culte-{version}.pptx" if version else "culte.pptx")
               for version in programmes}
    commandes = {version: [chemin, "exporter", culte, "-o", sorties[version]] for version, chemin in programmes.items()}
    for commande in commandes.values():
        subprocess.run(commande, env=env, check=True, stdout=subprocess.DEVNULL)  # cache chaud

    mesures = {version: ([], []) for version in programmes}
    for _ in range(repetitions):
        for version, commande in commandes.items():
            ecoule, processeur = mesurer(commande, env)
            mesures[version][0].append(ecoule)
            mesures[version][1].append(processeur)

    print(f"orisande exporter {os.path.basename(culte)} : {repetitions} exports")
    for version, (ecoules, processeur) in mesures.items():
        prefixe = f"  {version}, " if version else "  "
        print(f"{prefixe}fichier de {os.path.getsize(sorties[version])} octets")
        print(f"{prefixe}temps écoulé, médiane    : {statistics.median(ecoules):.1f} ms (min {min(ecoules):.1f})")
        print(f"{prefixe}temps processeur, médiane : {statistics.median(processeur):.1f} ms (min {min(processeur):.1f})")
    print(f"  charge moyenne sur 1 min à la fin : {os.getloadavg()[0]:.2f} ({os.cpu_count()} cœurs)")
