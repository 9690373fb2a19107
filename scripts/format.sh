#!/usr/bin/env bash
# Met en forme le C++ du projet selon .clang-format, ou, avec --verifier, échoue en nommant les
# fichiers qui s'en écartent (c'est ce que fait ./test.sh).
# Usage : scripts/format.sh [--verifier]
set -euo pipefail
cd "$(dirname "$0")/.."
outil=clang-format-19
mapfile -t fichiers < <(git ls-files -- '*.cpp' '*.hpp' '*.h' '*.c')
if [ "${1:-}" = "--verifier" ]; then
  ecarts=()
  for f in "${fichiers[@]}"; do
    [ -f "$f" ] || continue
    if ! "$outil" --dry-run --Werror "$f" >/dev/null 2>&1; then
      ecarts+=("$f")
    fi
  done
  if [ ${#ecarts[@]} -gt 0 ]; then
    echo "Mise en forme : ${#ecarts[@]} fichier(s) à reprendre avec scripts/format.sh :" >&2
    printf '  %s\n' "${ecarts[@]}" >&2
    exit 1
  fi
  echo "Mise en forme : ${#fichiers[@]} fichiers conformes."
else
  for f in "${fichiers[@]}"; do
    [ -f "$f" ] && "$outil" -i "$f"
  done
fi
