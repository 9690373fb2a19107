#!/usr/bin/env bash
# Installe ce qui manque, vérifie la mise en forme du C++, puis construit et teste Orisande trois
# fois : la version publiée (build/, toutes les suites), sous ASan + UBSan (build-asan/, suites
# unitaires et d'intégration) et les cibles de fuzzing (build-fuzz/, corpus puis fuzzing court).
set -euo pipefail
cd "$(dirname "$0")"
scripts/paquets.sh tests
scripts/format.sh --verifier
cmake --preset release
cmake --build --preset release
scripts/tests.sh build
scripts/tests_asan.sh
scripts/fuzz.sh build-fuzz
