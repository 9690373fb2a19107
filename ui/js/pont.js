// Le seul module qui parle au programme : chaque appel passe par `window.orisande`, fourni par
// la fenêtre d'Orisande. Un refus devient une Error qui porte le texte français du programme.

import { DU_PROGRAMME, ecouterProgramme } from "./evenements.js";

const SANS_PONT =
  "L'interface native d'Orisande est indisponible : cette page doit être ouverte par l'application Orisande.";

function interfaceNative() {
  const api = window.orisande;
  if (!api || typeof api.appeler !== "function") throw new Error(SANS_PONT);
  return api;
}

function enErreur(e) {
  return e instanceof Error ? e : new Error(String(e));
}

/** Vrai quand la page tourne dans la fenêtre d'Orisande. */
function pontDisponible() {
  return Boolean(window.orisande && typeof window.orisande.appeler === "function");
}

// Un appel à l'interface native ; un refus devient une Error qui porte le texte du programme.
async function relayer(appel) {
  const api = interfaceNative();
  try {
    return await appel(api);
  } catch (e) {
    throw enErreur(e);
  }
}

/** Appelle la commande `commande` avec l'objet de ses arguments nommés ; sa réponse JSON. */
export function appeler(commande, args = {}) {
  return relayer((api) => api.appeler(commande, args));
}

/** Met la fenêtre en plein écran (`actif` vrai) ou l'en sort. */
export function pleinEcranFenetre(actif) {
  return relayer((api) => api.pleinEcran(actif));
}

/** Vrai quand la fenêtre est en plein écran. */
export function fenetreEnPleinEcran() {
  return relayer((api) => api.estPleinEcran());
}

/**
 * Opération `operation` de la projection en direct (« ecrans », « demarrer », « mouvement »,
 * « deck », « ecran », « laser », « terminer », « etat ») ; sa réponse JSON.
 */
export function projection(operation, args = {}) {
  return relayer((api) => api.projection(operation, args));
}

/**
 * Opération `operation` de la télécommande (« adresses », « demarrer », « arreter »,
 * « revoquer », « etat ») ; sa réponse JSON.
 */
export function telecommande(operation, args = {}) {
  return relayer((api) => api.telecommande(operation, args));
}

/**
 * Appelle `traiter(detail)` à chaque changement de la télécommande (mise en marche, arrêt,
 * appareils reliés) : {en_marche, adresse, url, url_scene, qr, appareils}.
 */
export function suivreTelecommande(traiter) {
  ecouterProgramme(DU_PROGRAMME.telecommande, (d) => {
    if (d && typeof d === "object" && typeof d.en_marche === "boolean") traiter(d);
  });
}

/**
 * Appelle `traiter(detail)` à chaque changement de la présentation en direct :
 * {en_cours, index, total, noir, debut}.
 */
export function suivrePresentation(traiter) {
  ecouterProgramme(DU_PROGRAMME.presentation, (d) => {
    if (d && typeof d === "object" && Number.isInteger(d.index) && Number.isInteger(d.total)) traiter(d);
  });
}

/**
 * Appelle `traiter(detail)` quand un écran est branché ou débranché :
 * {evenement: « ajoute » | « retire » | « debranche », ecrans, ecran}.
 */
export function suivreEcrans(traiter) {
  ecouterProgramme(DU_PROGRAMME.ecrans, (d) => {
    if (d && Array.isArray(d.ecrans)) traiter(d);
  });
}

/** Appelle `traiter(detail)` à chaque nouvelle de l'avancement d'une construction : {faits, total}. */
export function suivreProgression(traiter) {
  ecouterProgramme(DU_PROGRAMME.progression, (d) => {
    if (d && Number.isFinite(d.faits) && Number.isFinite(d.total)) traiter({ faits: d.faits, total: d.total });
  });
}

/** Hôte de l'API en service ; vide pour les données de démonstration (ou hors de l'application). */
export function hoteApi() {
  return pontDisponible() && typeof window.orisande.hoteApi === "string" ? window.orisande.hoteApi : "";
}

/**
 * Appelle `traiter(detail)` quand la fenêtre reçoit un culte à ouvrir (fichier donné au lancement
 * ou à une deuxième copie du programme) : {config, chemin} ou {erreur, chemin}.
 */
export function suivreCultesOuverts(traiter) {
  ecouterProgramme(DU_PROGRAMME.ouvrirCulte, (d) => {
    if (d && typeof d === "object") traiter(d);
  });
}
