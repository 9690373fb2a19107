// Les événements de la page, tous nommés ici. Ceux du programme arrivent sur `window` (le côté
// natif les émet par une seule aide, src/shell/evenements.cpp, avec les mêmes noms) ; ceux que
// les vues s'envoient passent par `document`.

/** Les nouvelles du programme, reçues sur `window`. */
export const DU_PROGRAMME = Object.freeze({
  presentation: "orisande-presentation",
  ecrans: "orisande-ecrans",
  progression: "orisande-progression",
  ouvrirCulte: "orisande-ouvrir-culte",
  deckPublic: "orisande-public-deck",
  laser: "orisande-laser",
  telecommande: "orisande-telecommande",
});

/** Les nouvelles d'une vue aux autres, sur `document`. */
export const ENTRE_VUES = Object.freeze({
  /** Le formulaire a changé : l'aperçu construit avant n'est plus à jour. */
  formulaireChange: "orisande-formulaire-change",
  /** Une slide choisie dans le plan ou les vignettes pendant la projection : {index} ou {etape}. */
  aller: "orisande-aller",
  /** Un deck construit pendant la projection, qui attend « Mettre à jour l'écran ». */
  deckEnAttente: "orisande-deck-en-attente",
  /** Un autre deck est montré dans l'aperçu. */
  deckRendu: "orisande-deck-rendu",
});

/** Émet l'événement `nom` d'une vue, avec `detail`. */
export function emettre(nom, detail = null) {
  document.dispatchEvent(new CustomEvent(nom, { detail }));
}

/** Appelle `traiter(detail)` à chaque événement `nom` d'une vue. */
export function ecouter(nom, traiter) {
  document.addEventListener(nom, (ev) => traiter(ev.detail));
}

/** Appelle `traiter(detail)` à chaque nouvelle `nom` du programme. */
export function ecouterProgramme(nom, traiter) {
  window.addEventListener(nom, (ev) => traiter(ev.detail));
}
