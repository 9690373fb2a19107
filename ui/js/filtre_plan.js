// Le filtre du plan : des mots cherchés, sans accents ni majuscules. Aucun accès au DOM.

import { normaliser } from "./texte.js";

/** Les mots d'un filtre : le texte normalisé coupé aux blancs, mots vides retirés. */
export function motsFiltre(texte) {
  return normaliser(texte)
    .split(/\s+/)
    .filter((m) => m !== "");
}

/** Vrai quand l'entrée du plan contient chacun des mots (numéro de sa première slide, français, malgache). */
export function entreeRetenue(entree, mots) {
  const texte = normaliser(`${entree.index + 1} ${entree.fr} ${entree.mg}`);
  return mots.every((m) => texte.includes(m));
}
