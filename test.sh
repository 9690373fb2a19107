#!/usr/bin/env bash
# Installe ce qui manque, construit Orisande avec ses tests dans build/ et lance toutes les suites.
set -euo pipefail
cd "$(dirname "$0")"
scripts/paquets.sh tests
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DORISANDE_TESTS=ON
cmake --build build
scripts/tests.sh build
