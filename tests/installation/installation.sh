#!/usr/bin/env bash
# Vérifie l'installation d'Orisande comme un paquet de bureau Debian.
# Usage : installation.sh ESSAI DOSSIER_CONSTRUCTION DOSSIER_SOURCES
#   validateurs : installation dans un DESTDIR ; fichiers attendus, entrée de menu, métadonnées
#                 AppStream, manuel, icônes, complétion bash
#   deplacee    : arbre installé copié sous un préfixe neuf, sans les sources : aucun chemin des
#                 sources ni de la construction dans le programme, export du culte d'exemple
#   paquet      : cpack -G DEB, Depends calculé, champs du paquet, lintian, export depuis dpkg-deb -x
set -uo pipefail

essai=$1
construction=$(cd "$2" && pwd)
sources=$(cd "$3" && pwd)
temp=$(mktemp -d "${TMPDIR:-/tmp}/orisande-installation-XXXXXX")
trap 'rm -rf "$temp"' EXIT
statut=0
id=org.orisande.Orisande

echec() {
  echo "ÉCHEC : $*" >&2
  statut=1
}

# Le dossier de travail et les dossiers de l'utilisateur sont hors des sources.
export HOME=$temp/maison XDG_CACHE_HOME=$temp/maison/cache XDG_CONFIG_HOME=$temp/maison/config
export XDG_DATA_HOME=$temp/maison/donnees
mkdir -p "$HOME"
unset ORISANDE_API

installer() {
  if ! DESTDIR=$1 cmake --install "$construction" --prefix /usr/local >"$temp/installation.log" 2>&1; then
    cat "$temp/installation.log" >&2
    echec "cmake --install"
    return 1
  fi
}

# Largeur et hauteur d'une image PNG (en-tête IHDR), « LxH ».
taille_png() {
  local o
  read -r -a o < <(od -An -tu1 -j16 -N8 "$1")
  echo "$(((o[0] << 24) | (o[1] << 16) | (o[2] << 8) | o[3]))x$(((o[4] << 24) | (o[5] << 16) | (o[6] << 8) | o[7]))"
}

# Exporte le culte d'exemple installé avec le programme `$1`, dans le dossier de travail `$2` :
# le fichier écrit doit être une présentation lisible, avec autant de slides qu'annoncé.
exporter_exemple() {
  local programme=$1 travail=$2 racine=$3
  mkdir -p "$travail"
  cp "$racine/share/doc/orisande/exemples/culte.json" "$travail/culte.json"
  if ! (cd "$travail" && "$programme" exporter culte.json -o culte.pptx >sortie.txt 2>erreurs.txt); then
    echec "export du culte d'exemple : $(cat "$travail/erreurs.txt")"
    return
  fi
  local premiere nb
  premiere=$(sed -n 1p "$travail/sortie.txt")
  [ "$premiere" = "culte.pptx" ] || echec "chemin annoncé : « $premiere », attendu « culte.pptx »"
  nb=$(sed -n 2p "$travail/sortie.txt" | sed -n 's/^\([0-9][0-9]*\) slides$/\1/p')
  [ -n "$nb" ] || echec "nombre de slides absent : $(cat "$travail/sortie.txt")"
  unzip -tq "$travail/culte.pptx" >/dev/null || echec "archive PPTX illisible"
  local parties
  parties=$(unzip -Z1 "$travail/culte.pptx" | grep -c '^ppt/slides/slide[0-9]*\.xml$')
  [ "$parties" = "$nb" ] || echec "$parties slides dans l'archive, $nb annoncées"
  [ "${nb:-0}" -ge 20 ] || echec "seulement ${nb:-0} slides pour le culte d'exemple complet"
}

validateurs() {
  local destdir=$temp/destdir racine
  installer "$destdir" || return
  racine=$destdir/usr/local
  local attendus=(
    bin/orisande
    libexec/orisande/orisande-fenetre.so
    libexec/orisande/orisande-http.so
    libexec/orisande/orisande-dbus.so
    share/orisande/demo/v1/pericope/calendar/2025/12
    share/orisande/demo/v1/hira/mg/515
    share/applications/$id.desktop
    share/metainfo/$id.metainfo.xml
    share/icons/hicolor/scalable/apps/$id.svg
    share/icons/hicolor/48x48/apps/$id.png
    share/icons/hicolor/128x128/apps/$id.png
    share/icons/hicolor/256x256/apps/$id.png
    share/man/man1/orisande.1.gz
    share/bash-completion/completions/orisande
    share/doc/orisande/exemples/culte.json
    share/doc/orisande/copyright
    share/doc/orisande/changelog.gz
  )
  for f in "${attendus[@]}"; do
    [ -f "$racine/$f" ] || echec "fichier installé absent : $f"
  done

  desktop-file-validate "$racine/share/applications/$id.desktop" || echec "desktop-file-validate"
  local champ
  for champ in "Exec=orisande %f" "Icon=$id" "StartupWMClass=$id" "Categories=Office;Presentation;" \
    "Name[fr]=Orisande" "Comment[fr]=Préparer les slides projetées français · malgache du culte luthérien du dimanche"; do
    grep -qxF "$champ" "$racine/share/applications/$id.desktop" || echec "entrée de menu sans « $champ »"
  done

  appstreamcli validate --no-net "$racine/share/metainfo/$id.metainfo.xml" || echec "appstreamcli validate"
  grep -qF '<release version="0.3.0"' "$racine/share/metainfo/$id.metainfo.xml" || echec "métadonnées sans la version 0.3.0"
  grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$racine/share/metainfo/$id.metainfo.xml" ||
    echec "métadonnées sans l'entrée de menu lançable"

  # Le manuel se lit sans aucun avertissement de groff (-k : l'encodage annoncé en tête, UTF-8).
  local avertissements
  avertissements=$(zcat "$racine/share/man/man1/orisande.1.gz" | groff -k -man -ww -z 2>&1)
  [ -z "$avertissements" ] || echec "groff : $avertissements"
  local section
  for section in NOM SYNOPSIS DESCRIPTION COMMANDES OPTIONS ENVIRONNEMENT FICHIERS '"CODE DE RETOUR"' EXEMPLES; do
    zcat "$racine/share/man/man1/orisande.1.gz" | grep -qx "\.SH $section" || echec "manuel sans la section $section"
  done
  # Chaque commande de l'application est décrite dans le manuel.
  local nom
  while read -r nom _; do
    zcat "$racine/share/man/man1/orisande.1.gz" | grep -q "^\.BI\? \"\?$nom\b" || echec "commande absente du manuel : $nom"
  done < <("$racine/bin/orisande" commandes)

  local t
  for t in 48 128 256; do
    [ "$(taille_png "$racine/share/icons/hicolor/${t}x${t}/apps/$id.png")" = "${t}x${t}" ] ||
      echec "icône ${t} px de taille $(taille_png "$racine/share/icons/hicolor/${t}x${t}/apps/$id.png")"
  done

  # Complétion : les sous-commandes, puis les noms des commandes donnés par le programme installé
  # (dans un dossier vide : aucun nom de fichier ne s'y mêle).
  mkdir -p "$temp/vide"
  local cas
  while IFS='|' read -r -a cas; do
    local ligne=${cas[0]} attendu=${cas[1]} obtenu
    obtenu=$(cd "$temp/vide" && PATH="$racine/bin:$PATH" bash -c '
      source "$1"
      read -r -a COMP_WORDS <<<"$2"
      [[ $2 == *" " ]] && COMP_WORDS+=("")
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      _orisande
      printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd" "
    ' completion "$racine/share/bash-completion/completions/orisande" "$ligne")
    [ "$obtenu" = "$attendu" ] || echec "complétion de « $ligne » : « $obtenu », attendu « $attendu »"
  done <<'CAS'
orisande comm|commande commandes
orisande commande ap|apercu_cantique
orisande commande config|config_defaut
orisande commande exporter_|exporter_pptx
orisande exporter culte.json -|--sortie -o
orisande imprimer culte.json -|--livret --sortie -o
orisande --v|--version
CAS
}

deplacee() {
  # Un préfixe neuf dont le nom a un blanc.
  local destdir=$temp/destdir ailleurs="$temp/ailleurs/Orisande 2"
  installer "$destdir" || return
  mkdir -p "$(dirname "$ailleurs")"
  cp -a "$destdir/usr/local" "$ailleurs"
  local programme=$ailleurs/bin/orisande module=$ailleurs/libexec/orisande/orisande-fenetre.so

  # Aucun chemin des sources ni de la construction dans le programme ni dans son module.
  local f chemin n
  for f in "$programme" "$module"; do
    for chemin in "$sources" "$construction"; do
      n=$(grep -c -a -F "$chemin" "$f")
      [ "$n" = 0 ] || echec "$(basename "$f") contient $n fois « $chemin »"
    done
  done

  exporter_exemple "$programme" "$temp/travail" "$ailleurs"

  # Le module de la fenêtre est trouvé dans lib/orisande : sans écran joignable, seul GTK échoue.
  local erreurs
  erreurs=$(DISPLAY=:65000 WAYLAND_DISPLAY= "$programme" 2>&1 >/dev/null)
  [[ $erreurs == "erreur au lancement de Orisande"* ]] || echec "lancement de la fenêtre : $erreurs"
  [[ $erreurs != *orisande-fenetre.so* ]] || echec "module de la fenêtre introuvable : $erreurs"

  # Sans ses données, la copie ne va pas les chercher ailleurs (ni dans les sources).
  mv "$ailleurs/share/orisande" "$ailleurs/share/orisande.cache"
  local code
  (cd "$temp/travail" && "$programme" exporter culte.json -o sans-donnees.pptx >/dev/null 2>"$temp/sans-donnees.txt")
  code=$?
  [ "$code" = 1 ] || echec "export sans données de démonstration : code $code, attendu 1"
  # Les sources ont ces données : l'échec montre que la copie ne lit que les siennes. Le message
  # nomme le document demandé, jamais un chemin de la machine.
  grep -qF "Document absent des données locales : /v1/pericope/calendar/" "$temp/sans-donnees.txt" ||
    echec "sans données, l'erreur ne dit pas que le document manque aux données locales : $(cat "$temp/sans-donnees.txt")"
  ! grep -qE "file:|$temp" "$temp/sans-donnees.txt" ||
    echec "sans données, l'erreur montre un chemin de la machine : $(cat "$temp/sans-donnees.txt")"
}

paquet() {
  local sortie=$temp/paquet
  if ! cpack -G DEB -B "$sortie" --config "$construction/CPackConfig.cmake" >"$temp/cpack.log" 2>&1; then
    cat "$temp/cpack.log" >&2
    echec "cpack -G DEB"
    return
  fi
  local deb=$sortie/orisande_0.3.0_amd64.deb
  [ -f "$deb" ] || { echec "paquet orisande_0.3.0_amd64.deb absent : $(ls "$sortie")"; return; }

  local infos
  infos=$(dpkg-deb -I "$deb")
  echo "$infos"
  local champ
  for champ in "Package: orisande" "Version: 0.3.0" "Architecture: amd64" "Section: misc" "Priority: optional" \
    "Maintainer: Orisande <paquets@orisande.org>"; do
    grep -qxF " $champ" <<<"$infos" || echec "champ absent du paquet : $champ"
  done
  grep -q '^ Description: bilingual slides of a Lutheran Sunday service$' <<<"$infos" || echec "description du paquet"
  # Les dépendances viennent de dpkg-shlibdeps : les bibliothèques liées, avec leurs versions.
  local depends
  depends=$(sed -n 's/^ Depends: //p' <<<"$infos")
  for p in libc6 libcurl4 libgtk-3-0 libwebkit2gtk-4.1-0 libsoup-3.0-0 libqrencode4 libdeflate0 libpcre2-8-0 'libstdc\+\+6'; do
    grep -qE "(^|, )$p \(>= [^)]+\)" <<<"$depends" || echec "Depends sans « $p (>= …) » : $depends"
  done

  local extrait=$temp/extrait
  dpkg-deb -x "$deb" "$extrait" || echec "dpkg-deb -x"
  [ "$(stat -c %a "$extrait/usr/libexec/orisande/orisande-fenetre.so")" = 644 ] || echec "droits du module"
  exporter_exemple "$extrait/usr/bin/orisande" "$temp/travail-paquet" "$extrait/usr"

  # lintian : aucune erreur ; les avertissements sont affichés.
  local rapport
  rapport=$(lintian --no-cfg --fail-on none "$deb" 2>&1)
  echo "$rapport"
  if grep -q '^E:' <<<"$rapport"; then echec "lintian signale des erreurs"; fi
}

case $essai in
  validateurs | deplacee | paquet) "$essai" ;;
  *)
    echo "essai inconnu : $essai" >&2
    exit 2
    ;;
esac
exit $statut
