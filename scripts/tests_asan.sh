#!/usr/bin/env bash
# Construit Orisande avec ASan et UBSan dans build-asan/ et y lance les suites unitaires et
# d'intégration (la fenêtre réelle, e2e, reste à part : WebKit lui-même signale des fuites).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORISANDE_SANITIZE=ON -DORISANDE_TESTS=ON
cmake --build build-asan -j2
cd build-asan
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
ctest -LE e2e --output-on-failure --timeout 600 -j2
