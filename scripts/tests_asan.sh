#!/usr/bin/env bash
# Construit Orisande avec ASan et UBSan (préréglage « asan » : clang-19, -O1, avertissements
# bloquants, cibles de fuzzing comprises) dans build-asan/ et y lance les suites unitaires et
# d'intégration. La fenêtre réelle (e2e) et l'installation restent à la version publiée : WebKit
# lui-même y signale des fuites.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset asan
cmake --build --preset asan
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --preset asan
