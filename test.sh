#!/usr/bin/env bash
# Installe ce qui manque, vérifie la mise en forme du C++, puis construit et teste Orisande deux
# fois : la version publiée (build/, toutes les suites), puis une construction clang-19 sous
# ASan + UBSan (build-asan/) qui passe les suites unitaires et d'intégration, rejoue le corpus de
# chaque cible de fuzzing et la fuzze quelques secondes. Chaque étape dit sa durée.
set -euo pipefail
cd "$(dirname "$0")"
debut_total=$SECONDS
etape() {
  local nom=$1 debut=$SECONDS
  shift
  echo "=== $nom"
  "$@"
  echo "=== $nom : $((SECONDS - debut)) s"
}
etape "paquets" scripts/paquets.sh tests
etape "mise en forme" scripts/format.sh --verifier
etape "construction publiée" bash -c 'cmake --preset release && cmake --build --preset release'
etape "suites de la version publiée" scripts/tests.sh build
etape "construction et suites sous ASan + UBSan" scripts/tests_asan.sh
etape "fuzzing (corpus rejoué, 4 s par cible)" scripts/fuzz.sh build-asan 4
echo "=== test.sh : $((SECONDS - debut_total)) s en tout"
