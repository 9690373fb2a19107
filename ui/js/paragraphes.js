// Le texte modifiable d'une colonne : une ligne par paragraphe, « § » en tête pour une
// indication, « numéro texte » pour un verset. Aucun accès au DOM.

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

const PLUS_GRAND_NUMERO = 4294967295;

/**
 * Les paragraphes d'un texte modifiable, dans le style du modèle : le style du premier paragraphe
 * du modèle qui n'est pas une indication (« normal » sinon). Avec le style « verset », une ligne
 * « numéro texte » devient un verset numéroté, une autre un paragraphe ordinaire.
 */
export function parasDepuisLignes(texte, modele) {
  const premier = (modele ?? []).find((p) => p.style !== "intro");
  const style = premier ? premier.style : "normal";
  return lignesRetenues(texte).map((ligne) => {
    if (ligne.startsWith(MARQUE)) return { texte: ligne.slice(MARQUE.length).trim(), style: "intro", numero: null };
    if (style === "verset") {
      const m = /^(\d+)\s+(.*)$/.exec(ligne);
      if (m) {
        const n = Number(m[1]);
        return { texte: m[2], style: "verset", numero: n <= PLUS_GRAND_NUMERO ? n : null };
      }
      return { texte: ligne, style: "normal", numero: null };
    }
    return { texte: ligne, style, numero: null };
  });
}
