// Le zoom de la page : Ctrl + / Ctrl − / Ctrl 0 changent la taille du texte de la racine (toutes
// les tailles sont en rem), et le choix est gardé d'une session à l'autre.

import { CLE_ZOOM, ecrireStockage, lireStockage } from "../etat.js";

/** Les paliers du zoom, comme ceux d'un navigateur. */
const PALIERS_ZOOM = [0.8, 0.9, 1, 1.1, 1.25, 1.5, 1.75, 2];

let zoom = 1;

/** Applique le zoom `z` (ramené au palier le plus proche) et le garde. */
function appliquerZoom(z) {
  const proche = PALIERS_ZOOM.reduce((a, b) => (Math.abs(b - z) < Math.abs(a - z) ? b : a));
  zoom = proche;
  document.documentElement.style.fontSize = zoom === 1 ? "" : `${zoom * 100}%`;
  ecrireStockage(CLE_ZOOM, String(zoom));
  return zoom;
}

/** Le palier voisin de `z` dans le sens `sens` (+1 ou −1), borné aux paliers. */
function palierVoisin(z, sens) {
  const i = PALIERS_ZOOM.indexOf(z);
  const j = Math.min(Math.max((i < 0 ? PALIERS_ZOOM.indexOf(1) : i) + sens, 0), PALIERS_ZOOM.length - 1);
  return PALIERS_ZOOM[j];
}

/** Ctrl + (ou Ctrl =), Ctrl −, Ctrl 0 ; vrai quand la touche était un zoom. */
export function toucheZoom(ev) {
  if (!ev.ctrlKey || ev.altKey || ev.metaKey) return false;
  if (ev.key === "+" || ev.key === "=") appliquerZoom(palierVoisin(zoom, 1));
  else if (ev.key === "-" || ev.key === "_") appliquerZoom(palierVoisin(zoom, -1));
  else if (ev.key === "0") appliquerZoom(1);
  else return false;
  ev.preventDefault();
  return true;
}

/** Rend le zoom gardé. */
export function brancherZoom() {
  const garde = Number.parseFloat(lireStockage(CLE_ZOOM) ?? "");
  if (Number.isFinite(garde)) appliquerZoom(garde);
}
