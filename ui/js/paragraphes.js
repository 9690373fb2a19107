// Le texte modifiable d'une colonne : une ligne par paragraphe, « § » en tête pour une
// indication, « numéro texte » pour un verset. Le programme relit ce texte en paragraphes
// (commande paragraphes_depuis_lignes), avec la règle de la construction. Aucun accès au DOM.

import { APPARENCE } from "./geometrie.js";

const MARQUE = APPARENCE.marque_intro;

/** Les lignes du texte modifiable d'une liste de paragraphes. */
export function lignesDepuisParas(paragraphes) {
  return (paragraphes ?? [])
    .map((p) => {
      if (p.style === "intro") return `${MARQUE}${p.texte}`;
      if (p.style === "verset" && p.numero !== null && p.numero !== undefined) return `${p.numero} ${p.texte}`;
      return p.texte;
    })
    .join("\n");
}

/** Les lignes retenues d'un texte modifiable : nettoyées, vides retirées. */
export function lignesRetenues(texte) {
  return String(texte ?? "")
    .split("\n")
    .map((l) => l.trim())
    .filter((l) => l !== "");
}
