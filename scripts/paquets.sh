#!/usr/bin/env bash
# Installe les paquets Debian dont le projet a besoin (seulement ceux qui manquent).
# Usage : scripts/paquets.sh [execution|tests]
set -euo pipefail

PAQUETS_EXECUTION=(
  build-essential cmake ninja-build pkg-config
  libgtk-3-dev libwebkit2gtk-4.1-dev
  libcurl4-openssl-dev nlohmann-json3-dev libfmt-dev libpcre2-dev libdeflate-dev libicu-dev
  libcairo2-dev libpango1.0-dev fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra
  librsvg2-bin libsoup-3.0-dev libqrencode-dev
)
PAQUETS_TESTS=(
  libgtest-dev libgmock-dev libcpp-httplib-dev libbenchmark-dev libzip-dev zlib1g-dev
  xvfb xauth openbox webkit2gtk-driver
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
  libxml2-dev libxml2-utils poppler-utils unzip libreoffice-impress locales openssl strace
  desktop-file-utils appstream groff-base lintian dpkg-dev x11-utils dbus zbar-tools curl
  clang-19 clang-tidy-19 clang-format-19 libclang-rt-19-dev libfuzzer-19-dev
)

liste=("${PAQUETS_EXECUTION[@]}")
if [ "${1:-execution}" = "tests" ]; then
  liste+=("${PAQUETS_TESTS[@]}")
fi

manquants=()
for p in "${liste[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    manquants+=("$p")
  fi
done

if [ ${#manquants[@]} -gt 0 ]; then
  echo "Installation des paquets manquants : ${manquants[*]}" >&2
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${manquants[@]}" >&2
fi

# Les tests de casse tournent aussi sous la locale turque : la créer si elle manque. Sans
# elle ces tests échouent : on s'arrête ici avec un message clair.
if [ "${1:-execution}" = "tests" ] && ! locale -a 2>/dev/null | grep -qi '^tr_TR\.utf-\?8$'; then
  sudo_locale=()
  [ "$(id -u)" -ne 0 ] && sudo_locale=(sudo)
  "${sudo_locale[@]}" localedef -i tr_TR -f UTF-8 tr_TR.UTF-8
  if ! locale -a 2>/dev/null | grep -qi '^tr_TR\.utf-\?8$'; then
    echo "La locale tr_TR.UTF-8 n'a pas pu être créée : les tests de casse ne peuvent pas tourner." >&2
    exit 1
  fi
fi

# L'audit d'accessibilité de la page (axe-core) et les clients WebSocket des tests de la
# télécommande (ws) viennent du dépôt npm, à la version du fichier de verrouillage de tests/node ;
# Node.js et npm viennent de Debian quand la machine ne les a pas.
if [ "${1:-execution}" = "tests" ]; then
  if ! command -v npm >/dev/null 2>&1; then
    sudo_node=()
    [ "$(id -u)" -ne 0 ] && sudo_node=(sudo)
    "${sudo_node[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_node[@]}" apt-get install -y -qq nodejs npm >&2
  fi
  racine="$(cd "$(dirname "$0")/.." && pwd)"
  if [ ! -f "$racine/tests/node/node_modules/axe-core/axe.min.js" ] \
    || [ ! -f "$racine/tests/node/node_modules/ws/package.json" ] \
    || [ "$racine/tests/node/package-lock.json" -nt "$racine/tests/node/node_modules/.package-lock.json" ]; then
    npm ci --prefix "$racine/tests/node" --no-audit --no-fund --loglevel=error >&2
  fi
fi

