"""Ce que partagent les bancs d'un processus entier (export_processus.py, impression_processus.py) :
leurs arguments et la mesure d'un lancement. Ce n'est pas un banc."""
import os
import resource
import subprocess
import sys
import time

RACINE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def arguments_du_banc(argv=None):
    """`[--avant AUTRE] [PROGRAMME] [CULTE.json] [RÉPÉTITIONS]` : les programmes à mesurer par
    version (« avant » et « après » avec `--avant`, sinon une seule, sans nom), le culte et le
    nombre de répétitions (par défaut build/orisande, exemples/culte.json, 21)."""
    arguments = list(sys.argv[1:] if argv is None else argv)
    ancien = None
    if arguments[:1] == ["--avant"]:
        ancien = os.path.abspath(arguments[1])
        arguments = arguments[2:]
    programme = arguments[0] if len(arguments) > 0 else os.path.join(RACINE, "build", "orisande")
    culte = arguments[1] if len(arguments) > 1 else os.path.join(RACINE, "exemples", "culte.json")
    repetitions = int(arguments[2]) if len(arguments) > 2 else 21
    programmes = {"avant": ancien, "après": programme} if ancien else {"": programme}
    return programmes, culte, repetitions


def mesurer(commande, env):
    """Lance `commande` et attend sa fin : temps écoulé et temps processeur (utilisateur +
    système) du processus enfant, en millisecondes."""
    avant = resource.getrusage(resource.RUSAGE_CHILDREN)
    debut = time.perf_counter()
    subprocess.run(commande, env=env, check=True, stdout=subprocess.DEVNULL)
    ecoule = (time.perf_counter() - debut) * 1000
    apres = resource.getrusage(resource.RUSAGE_CHILDREN)
    return ecoule, ((apres.ru_utime - avant.ru_utime) + (apres.ru_stime - avant.ru_stime)) * 1000
