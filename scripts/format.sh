#!/usr/bin/env bash
# Met en forme le C++ du projet selon .clang-format, ou, avec --verifier, échoue en nommant les
# fichiers qui s'en écartent (c'est ce que fait ./test.sh).
# Usage : scripts/format.sh [--verifier]
set -euo pipefail
cd "$(dirname "$0")/.."
outil=clang-format-19
mapfile -t fichiers < <(git ls-files -- '*.cpp' '*.hpp' '*.h' '*.c')
existants=()
for f in "${fichiers[@]}"; do [ -f "$f" ] && existants+=("$f"); done
# Un seul lancement de clang-format pour tous les fichiers : plus de deux cents lancements
# coûtaient une vingtaine de secondes.
if [ "${1:-}" = "--verifier" ]; then
  code=0
  sortie=$("$outil" --dry-run --Werror "${existants[@]}" 2>&1 >/dev/null) || code=$?
  mapfile -t ecarts < <(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$sortie" | sort -u)
  if [ ${#ecarts[@]} -gt 0 ]; then
    echo "Mise en forme : ${#ecarts[@]} fichier(s) à reprendre avec scripts/format.sh :" >&2
    printf '  %s\n' "${ecarts[@]}" >&2
    exit 1
  fi
  if [ "$code" -ne 0 ]; then
    echo "Mise en forme : $outil a échoué :" >&2
    echo "$sortie" >&2
    exit 1
  fi
  echo "Mise en forme : ${#existants[@]} fichiers conformes."
else
  "$outil" -i "${existants[@]}"
fi
