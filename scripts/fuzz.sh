#!/usr/bin/env bash
# Fuzzing des lecteurs d'entrées venues du dehors (libFuzzer, clang-19, ASan et UBSan).
#
# Usage : scripts/fuzz.sh [DOSSIER_BUILD] [SECONDES_PAR_CIBLE]
#   DOSSIER_BUILD       construction de fuzzing (par défaut build-fuzz), configurée et construite
#                       ici si besoin (CC=clang-19 CXX=clang++-19, ORISANDE_FUZZ=ON) ;
#   SECONDES_PAR_CIBLE  durée du fuzzing de chaque cible (par défaut 8 ; 0 : régression seule).
#
# Pour chaque cible fuzz/fuzz_NOM.cpp :
#   1. régression : chaque entrée de fuzz/corpus/fuzz_NOM et de fuzz/regressions/fuzz_NOM est
#      rejouée une fois ; une seule faute fait échouer le script ;
#   2. fuzzing court sur une copie du corpus dans un dossier temporaire (le corpus des sources
#      ne grandit jamais ici) ; une faute fait échouer le script, et l'entrée fautive est
#      montrée (chemin, octets en Base64) et gardée pour la rejouer.
# Une ligne de bilan par cible donne son nombre d'exécutions. Les cibles passent ORISANDE_JOBS
# à la fois (2 par défaut).
set -euo pipefail

racine=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$racine/build-fuzz}")
secondes=${2:-8}
jobs=${ORISANDE_JOBS:-2}

if ! [[ $secondes =~ ^[0-9]+$ ]]; then
  echo "fuzz.sh : SECONDES_PAR_CIBLE doit être un nombre entier (reçu : $secondes)" >&2
  exit 2
fi
for outil in clang-19 clang++-19; do
  if ! command -v "$outil" >/dev/null; then
    echo "fuzz.sh : $outil introuvable (paquets clang-19, libclang-rt-19-dev, libfuzzer-19-dev)" >&2
    exit 2
  fi
done

if [[ ! -f $build/build.ninja ]]; then
  CC=clang-19 CXX=clang++-19 cmake -S "$racine" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DORISANDE_FUZZ=ON -DORISANDE_TESTS=OFF -DORISANDE_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target orisande_fuzz -j"$jobs"

# Les symboles des piles d'ASan, et un arrêt net à la première faute d'UBSan. Quarantaine de
# 16 Mo, piles d'allocation de 10 appels, ni remplissage des allocations ni détection de l'usage
# d'une pile après retour : deux fois plus d'exécutions par seconde, au prix de ces deux
# détections-là (un usage après libération très tardif, une adresse de pile gardée).
symboliseur=$(command -v llvm-symbolizer-19 || true)
[[ -n $symboliseur ]] || symboliseur=/usr/lib/llvm-19/bin/llvm-symbolizer
export ASAN_SYMBOLIZER_PATH=$symboliseur
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=16:malloc_context_size=10:max_malloc_fill_size=0:detect_stack_use_after_return=0:allocator_release_to_os_interval_ms=-1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

travail=$(mktemp -d "${TMPDIR:-/tmp}/orisande-fuzz.XXXXXX")
garder_travail=0
nettoyer() { [[ $garder_travail == 1 ]] || rm -rf "$travail"; }
trap nettoyer EXIT

# Les exécutions d'un journal de libFuzzer (-print_final_stats=1).
executions() { sed -n 's/^stat::number_of_executed_units: *//p' "$1" | tail -n 1; }

montrer_fautes() {
  local dossier=$1 binaire=$2 trouve=0
  for f in "$dossier"/crash-* "$dossier"/leak-* "$dossier"/timeout-* "$dossier"/oom-* "$dossier"/slow-unit-*; do
    [[ -e $f ]] || continue
    trouve=1
    echo "  entrée fautive : $f ($(stat -c %s "$f") octets)"
    echo "  Base64 : $(base64 -w 0 "$f")"
    echo "  rejouer : $binaire $f"
  done
  return $trouve
}

debut=$(date +%s)

# Régression puis fuzzing court d'une cible ; sa ligne de bilan va dans $travail/CIBLE.bilan.
# Code 1 : une faute (ses détails sont déjà sur la sortie d'erreur).
traiter_cible() {
  local cible=$1
  local binaire=$build/fuzz/$cible
  local corpus=$racine/fuzz/corpus/$cible
  local regressions=$racine/fuzz/regressions/$cible
  local bilan=$travail/$cible.bilan
  local options=(-print_final_stats=1 -timeout=10 -rss_limit_mb=2560)
  [[ -f $racine/fuzz/dict/$cible.dict ]] && options+=("-dict=$racine/fuzz/dict/$cible.dict")

  # 1. Régression : chaque entrée du corpus et des fautes corrigées, rejouée une fois.
  local entrees=() d f
  for d in "$corpus" "$regressions"; do
    [[ -d $d ]] && while IFS= read -r -d '' f; do entrees+=("$f"); done < <(find "$d" -type f -print0 | sort -z)
  done
  local journal=$travail/$cible.regression.log
  if ((${#entrees[@]} == 0)); then
    echo "$cible : aucune entrée de régression (fuzz/corpus/$cible est vide)" >&2
    echo "$cible : ÉCHEC, corpus vide" >"$bilan"
    return 1
  fi
  if ! "$binaire" "${options[@]}" "${entrees[@]}" >"$journal" 2>&1; then
    echo "=== $cible : faute en régression ===" >&2
    tail -n 60 "$journal" >&2
    echo "$cible : ÉCHEC en régression (${#entrees[@]} entrées, journal $journal)" >"$bilan"
    return 1
  fi
  local ligne="$cible : régression ${#entrees[@]} entrées sans faute"

  # 2. Fuzzing court sur une copie du corpus.
  local code=0
  if ((secondes > 0)); then
    local copie=$travail/$cible/corpus
    local fautes=$travail/$cible/fautes
    mkdir -p "$copie" "$fautes"
    cp -r "$corpus"/. "$copie"/
    journal=$travail/$cible.fuzz.log
    if "$binaire" "${options[@]}" -max_total_time="$secondes" -artifact_prefix="$fautes/" "$copie" >"$journal" 2>&1; then
      ligne+=" ; fuzzing ${secondes} s : $(executions "$journal") exécutions, aucune faute"
    else
      {
        echo "=== $cible : faute trouvée en fuzzing ==="
        grep -E "ERROR|SUMMARY|runtime error|propriété fausse|^    #[0-9]" "$journal" | head -n 40 || true
        montrer_fautes "$fautes" "$binaire" || true
      } >&2
      ligne+=" ; ÉCHEC en fuzzing après $(executions "$journal") exécutions (journal $journal)"
      code=1
    fi
  fi
  echo "$ligne" >"$bilan"
  return $code
}

# Les cibles passent `jobs` à la fois : chacune n'occupe qu'un cœur.
echec=0
mapfile -t cibles < "$build/fuzz/cibles.txt"
en_cours=0
for cible in "${cibles[@]}"; do
  if ((en_cours >= jobs)); then
    wait -n || echec=1
    en_cours=$((en_cours - 1))
  fi
  traiter_cible "$cible" &
  en_cours=$((en_cours + 1))
done
while ((en_cours > 0)); do
  wait -n || echec=1
  en_cours=$((en_cours - 1))
done

echo
echo "Bilan du fuzzing ($(($(date +%s) - debut)) s) :"
for cible in "${cibles[@]}"; do
  echo "  $(cat "$travail/$cible.bilan" 2>/dev/null || echo "$cible : ÉCHEC, aucun bilan")"
done
if ((echec)); then
  garder_travail=1
  echo "Journaux et entrées fautives gardés dans $travail" >&2
  exit 1
fi
