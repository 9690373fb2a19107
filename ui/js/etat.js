// L'état de la page, unique pour toute sa vie, et son stockage local.

/**
 * La configuration éditée, le dernier deck construit (pendant la projection : celui qui est à
 * l'écran), la slide montrée, l'aperçu périmé par un changement du formulaire, la projection
 * (« simple » dans la fenêtre, « double » avec l'écran de projection), l'état de la présentation
 * tenu par le programme ({en_cours, index, total, noir, debut}) et le deck construit pendant la
 * projection qui attend « Mettre à jour l'écran ».
 */
export const etat = {
  config: null,
  deck: null,
  index: 0,
  perime: false,
  projection: false,
  modeProjection: null,
  direct: null,
  enAttente: null,
};

export const CLE_CONFIG = "orisande.config";
export const CLE_VIGNETTES = "orisande.vignettes";
export const CLE_ZOOM = "orisande.zoom";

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
