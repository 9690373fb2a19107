// L'état de la page, unique pour toute sa vie, et son stockage local.

/** La configuration éditée, le dernier deck construit, la slide montrée, le mode projection. */
export const etat = {
  config: null,
  deck: null,
  index: 0,
  projection: false,
};

export const CLE_CONFIG = "orisande.config";
export const CLE_VIGNETTES = "orisande.vignettes";

/** Valeur gardée sous `cle`, ou null ; un stockage en panne ne gêne jamais la page. */
export function lireStockage(cle) {
  try {
    return window.localStorage.getItem(cle);
  } catch {
    return null;
  }
}

/** Garde `valeur` sous `cle` ; un échec est ignoré. */
export function ecrireStockage(cle, valeur) {
  try {
    window.localStorage.setItem(cle, valeur);
  } catch {
    // Stockage plein ou refusé : la page continue sans lui.
  }
}
