#!/usr/bin/env bash
# Installe ce qui manque, construit Orisande en mode release dans build/ et le lance.
set -euo pipefail
cd "$(dirname "$0")"
scripts/paquets.sh execution
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DORISANDE_TESTS=OFF >/dev/null
# La construction ne parle que quand elle échoue : la sortie reste celle du programme.
if ! journal=$(cmake --build build --target orisande 2>&1); then
  printf '%s\n' "$journal" >&2
  exit 1
fi
exec build/orisande "$@"
