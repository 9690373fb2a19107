// Petites aides de texte de la page, sans DOM.

const ENTITES = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" };

/** Échappe un texte avant qu'il devienne du HTML ; une valeur absente donne un texte vide. */
export function esc(texte) {
  if (texte === undefined || texte === null) return "";
  return String(texte).replace(/[&<>"]/g, (c) => ENTITES[c]);
}

/**
 * Retarde `operation` jusqu'à `delai` ms sans nouvel appel : chaque appel relance l'attente.
 * La fonction rendue a `annuler()` pour oublier un appel en attente.
 */
export function debounce(operation, delai) {
  let minuterie = null;
  const retardee = (...args) => {
    clearTimeout(minuterie);
    minuterie = setTimeout(() => {
      minuterie = null;
      operation(...args);
    }, delai);
  };
  retardee.annuler = () => {
    clearTimeout(minuterie);
    minuterie = null;
  };
  return retardee;
}

/** Forme de comparaison d'un texte : minuscules, sans accents (décomposition puis marques retirées). */
export function normaliser(texte) {
  return String(texte ?? "")
    .toLowerCase()
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "");
}

/** Texte d'une erreur pour l'utilisateur (une erreur du programme porte déjà le texte français). */
export function texteErreur(e) {
  if (e instanceof Error) return e.message;
  return String(e);
}

/** « 1 slide », « 2 slides » : le nombre et son nom, au pluriel à partir de 2. */
export function pluriel(n, singulier, formePlurielle = `${singulier}s`) {
  return `${n} ${Math.abs(n) >= 2 ? formePlurielle : singulier}`;
}
