// La configuration du culte vue par la page : listes fixes, découpage des listes de cantiques,
// configuration de repli. Aucun accès au DOM.

import { CONFIG_DEFAUT, LECTURES, LECTURES_LIBRES, LECTURE_REMPLACEE, SLOTS, SLOTS_LISTE } from "./champs_config.js";

// Les champs eux-mêmes viennent de la table du programme (module généré à la construction).
export { LECTURES, LECTURES_LIBRES, LECTURE_REMPLACEE, SLOTS, SLOTS_LISTE };

/** Taille minimale du texte quand le choix n'est pas un nombre. */
export const TAILLE_MINIMALE_DEFAUT = CONFIG_DEFAUT.taille_minimale;

/** La valeur par défaut d'un membre de la configuration. */
export function valeurDefaut(nom) {
  return structuredClone(CONFIG_DEFAUT[nom]);
}

/** Découpe une liste de cantiques à chaque suite de « , » ou « ; » ; morceaux nettoyés, vides retirés. */
export function separerListe(texte) {
  return String(texte ?? "")
    .split(/[,;]+/)
    .map((s) => s.trim())
    .filter((s) => s !== "");
}

/** La liste telle que le champ l'affiche. */
export function joindreListe(liste) {
  return Array.isArray(liste) ? liste.join(", ") : String(liste ?? "");
}

/** La configuration de secours quand ni le stockage ni le programme n'en donnent une : celle du programme, sans date. */
export function configRepli() {
  return structuredClone(CONFIG_DEFAUT);
}

/** Relit la configuration gardée (texte JSON) ; rien quand elle manque ou ne se lit pas. */
export function lireConfigGardee(texte) {
  if (typeof texte !== "string" || texte === "") return null;
  try {
    const config = JSON.parse(texte);
    return config && typeof config === "object" && !Array.isArray(config) ? config : null;
  } catch {
    return null;
  }
}

/** Complète une configuration qui n'a pas de cantiques. */
export function avecCantiques(config) {
  if (!config.cantiques || typeof config.cantiques !== "object") config.cantiques = { offrandes: [] };
  return config;
}

/** Année et mois d'une date « AAAA-MM-JJ » ; null quand ce ne sont pas des nombres. */
export function anneeMois(date) {
  const [a, m] = String(date ?? "").split("-");
  const annee = Number.parseInt(a, 10);
  const mois = Number.parseInt(m, 10);
  if (!Number.isInteger(annee) || !Number.isInteger(mois)) return null;
  return { annee, mois };
}

/** Les années qu'un culte peut porter : une année tapée à moitié (« 0026 ») n'en est pas une. */
const ANNEE_MIN = 1900;
const ANNEE_MAX = 2199;

/**
 * Vrai quand `texte` est une date « AAAA-MM-JJ » complète et possible, dans les années d'un culte.
 * Le champ de date rend un texte vide tant qu'une partie manque.
 */
export function dateComplete(texte) {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(String(texte ?? ""));
  if (!m) return false;
  const [annee, mois, jour] = [Number(m[1]), Number(m[2]), Number(m[3])];
  if (annee < ANNEE_MIN || annee > ANNEE_MAX || mois < 1 || mois > 12 || jour < 1) return false;
  return jour <= new Date(Date.UTC(annee, mois, 0)).getUTCDate();
}

/** Le message d'une date refusée, le même que celui du programme. */
export function messageDateInvalide(texte) {
  return `Date invalide : « ${texte ?? ""} » (attendu AAAA-MM-JJ)`;
}
