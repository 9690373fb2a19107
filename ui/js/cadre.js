// Le cadre d'une slide dessinée : la plus grande taille 16:9 dans une place donnée, et les
// couleurs fixes et la police des slides, celles de l'export (module généré).

import { APPARENCE, COULEURS } from "./geometrie.js";

/**
 * Pose sur `racine` les variables CSS des couleurs des slides (--slide-titre, --slide-gris…) et
 * de leur police (--slide-police).
 */
export function poserCouleursSlides(racine = document.documentElement) {
  for (const nom of ["titre", "texte", "gris", "indication", "separateur"]) {
    racine.style.setProperty(`--slide-${nom}`, COULEURS[nom]);
  }
  racine.style.setProperty("--slide-police", `"${APPARENCE.police}", sans-serif`);
}

/**
 * Donne à l'élément `slide` la plus grande largeur 16:9 qui tient dans `largeur` × `hauteur`
 * pixels (au moins `minimum`) et la variable --pt qui va avec ; rend cette largeur.
 */
export function cadrer(slide, largeur, hauteur, minimum = 1) {
  const w = Math.max(Math.min(largeur, (hauteur * 16) / 9), minimum);
  slide.style.width = `${w}px`;
  slide.style.setProperty("--pt", `${w / 960}px`);
  return w;
}
