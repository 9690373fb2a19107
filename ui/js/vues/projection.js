// La projection : la slide seule en plein écran sur fond noir, clics pour avancer, pointeur laser.

import { etat } from "../etat.js";
import { fenetreEnPleinEcran, pleinEcranFenetre } from "../pont.js";
import { afficher, dimensionner } from "./apercu.js";

const $ = (id) => document.getElementById(id);

const RETARDS_DIMENSION = [0, 200, 500, 1000, 1600];
const DELAI_SYNCHRONISATION = 1500;
const DELAI_LASER = 2000;

let dernierBasculement = 0;
let minuterieLaser = null;

/** Entre en projection (`actif` vrai) ou en sort. */
export async function projeter(actif) {
  etat.projection = Boolean(actif);
  dernierBasculement = performance.now();
  document.body.classList.toggle("projection", etat.projection);
  if (!etat.projection) cacherLaser();
  try {
    await pleinEcranFenetre(etat.projection);
  } catch {
    // Sans la fenêtre d'Orisande : le plein écran du document.
    try {
      if (etat.projection) {
        await document.documentElement.requestFullscreen();
      } else if (document.fullscreenElement) {
        await document.exitFullscreen();
      }
    } catch {
      // Refusé : la projection reste dans la fenêtre.
    }
  }
  // Certains bureaux animent le passage en plein écran : la taille se reprend plusieurs fois.
  for (const retard of RETARDS_DIMENSION) setTimeout(dimensionner, retard);
}

/** Sort de la projection quand la fenêtre a quitté le plein écran par un autre moyen. */
export async function synchroniserProjection() {
  if (!etat.projection || performance.now() - dernierBasculement < DELAI_SYNCHRONISATION) return;
  let pleinEcran = true;
  try {
    pleinEcran = await fenetreEnPleinEcran();
  } catch {
    pleinEcran = Boolean(document.fullscreenElement);
  }
  if (!pleinEcran && etat.projection) projeter(false);
}

/** Montre le pointeur laser sous la souris ; il s'efface deux secondes après le dernier mouvement. */
export function bougerLaser(ev) {
  if (!etat.projection) return;
  const laser = $("laser");
  const scene = $("scene").getBoundingClientRect();
  laser.style.left = `${ev.clientX - scene.left}px`;
  laser.style.top = `${ev.clientY - scene.top}px`;
  laser.classList.add("visible");
  laser.classList.remove("efface");
  clearTimeout(minuterieLaser);
  minuterieLaser = setTimeout(() => laser.classList.add("efface"), DELAI_LASER);
}

/** Cache le pointeur laser tout de suite. */
export function cacherLaser() {
  clearTimeout(minuterieLaser);
  minuterieLaser = null;
  $("laser").classList.remove("visible", "efface");
}

/** Branche la scène et le bouton « Projeter » ; `construire` lance une construction avec progression. */
export function brancherProjection(construire) {
  const scene = $("scene");
  scene.addEventListener("mousemove", bougerLaser);
  scene.addEventListener("mouseleave", cacherLaser);
  $("slide").addEventListener("click", (ev) => {
    if (!etat.projection) return;
    afficher(ev.clientX >= window.innerWidth / 2 ? etat.index + 1 : etat.index - 1);
  });
  $("btn_projeter").addEventListener("click", async () => {
    if (!etat.deck) await construire({ afficherProgression: true });
    if (etat.deck) projeter(true);
  });
  window.addEventListener("resize", () => {
    dimensionner();
    synchroniserProjection();
  });
}
