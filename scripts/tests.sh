#!/usr/bin/env bash
# Lance toutes les suites de tests d'un dossier de construction (par défaut build/).
set -euo pipefail
dossier="${1:-build}"
cd "$dossier"
export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
ctest --output-on-failure --timeout 600 -j2
