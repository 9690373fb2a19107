#!/usr/bin/env python3
"""Mesure le processus entier de `orisande imprimer` (programme, puis livret) sur un cache chaud.

Usage : bench/impression_processus.py [--avant AUTRE] [PROGRAMME] [CULTE.json] [RÉPÉTITIONS]
Par défaut : build/orisande, exemples/culte.json, 21 répétitions. Une première impression
remplit le cache (dossiers XDG temporaires) ; chaque répétition suivante est mesurée : temps
écoulé et temps processeur (utilisateur + système) du processus enfant. Affiche les médianes
de chaque document et de la paire.

Avec `--avant AUTRE` (un autre programme, par exemple une copie construite avant un
changement, avec son module à côté), chaque répétition mesure aussi AUTRE, en alternance avec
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
    documents, fichiers = {}, {}
    for version, chemin in programmes.items():
        for nom in ("programme", "livret"):
            fichiers[(version, nom)] = os.path.join(dossier, f"{nom}-{version}.pdf" if version else f"{nom}.pdf")
            documents[(version, nom)] = [chemin, "imprimer", culte, "-o", fichiers[(version, nom)]]
        documents[(version, "livret")].append("--livret")
    for commande in documents.values():
        subprocess.run(commande, env=env, check=True, stdout=subprocess.DEVNULL)  # cache chaud

    mesures = {cle: ([], []) for cle in documents}
    paires = {version: [] for version in programmes}
    for _ in range(repetitions):
        for version in programmes:
            paire = 0.0
            for nom in ("programme", "livret"):
                ecoule, processeur = mesurer(documents[(version, nom)], env)
                mesures[(version, nom)][0].append(ecoule)
                mesures[(version, nom)][1].append(processeur)
                paire += ecoule
            paires[version].append(paire)

    print(f"orisande imprimer {os.path.basename(culte)} : {repetitions} impressions de chaque document")
    for (version, nom), (ecoules, processeur) in mesures.items():
        taille = os.path.getsize(fichiers[(version, nom)])
        etiquette = f"{version}, {nom}" if version else nom
        print(f"  {etiquette} ({taille} octets) : {statistics.median(ecoules):.1f} ms écoulées "
              f"(min {min(ecoules):.1f}), {statistics.median(processeur):.1f} ms de processeur")
    for version, valeurs in paires.items():
        etiquette = f"{version}, les deux documents" if version else "les deux documents"
        print(f"  {etiquette}, médiane : {statistics.median(valeurs):.1f} ms écoulées")
    print(f"  charge moyenne sur 1 min à la fin : {os.getloadavg()[0]:.2f} ({os.cpu_count()} cœurs)")
