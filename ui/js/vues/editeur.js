// Les corrections d'une slide : taille, texte des colonnes, champs de la couverture. Chaque
// correction est gardée dans la configuration sous la clé de la slide avant de changer la slide,
// pour que `original` reste le contenu tel que construit.

import { CHAMPS_COUVERTURE, TAILLE_CORRIGEE } from "../champs_config.js";
import { etat } from "../etat.js";
import { APPARENCE } from "../geometrie.js";
import { ENTRE_VUES, ecouter } from "../evenements.js";
import { lignesDepuisParas, lignesRetenues } from "../paragraphes.js";
import { appeler } from "../pont.js";
import { esc, texteErreur } from "../texte.js";
import { garderConfig } from "./formulaire.js";
import { afficher, redessinerVignette, slideCourante } from "./apercu.js";
import { message } from "./messages.js";

const $ = (id) => document.getElementById(id);

let slideEditee = null;
let valeursOuvertes = "";

/** Les valeurs des champs de l'éditeur, pour savoir si l'utilisateur a tapé quelque chose. */
function valeursEditeur() {
  return JSON.stringify([...document.querySelectorAll("#editeur .editeur-corps :is(input, textarea)")].map((e) => e.value));
}

function borner(t) {
  return Math.min(TAILLE_CORRIGEE.max, Math.max(TAILLE_CORRIGEE.min, t));
}

/** Garde la correction `patch` de la slide dans la configuration (et donc dans le stockage). */
function enregistrerAjustement(slide, patch) {
  const config = etat.config;
  if (!config.ajustements || typeof config.ajustements !== "object") config.ajustements = {};
  const entree = config.ajustements[slide.cle] ?? {};
  Object.assign(entree, patch);
  config.ajustements[slide.cle] = entree;
  if (!slide.original) slide.original = structuredClone(slide.contenu);
  garderConfig();
}

function remontrer() {
  redessinerVignette(etat.index);
  afficher(etat.index);
}

/** « A− » et « A+ » : change la taille du texte d'une slide bilingue, entre 12 et 72 points. */
function changerTaille(delta) {
  const slide = slideCourante();
  if (!slide || slide.contenu.type !== "bilingue") return;
  const t = borner(Number(slide.contenu.taille) + delta);
  enregistrerAjustement(slide, { taille: t });
  slide.contenu.taille = t;
  remontrer();
}

/** « ↺ » : oublie les corrections de la slide et lui rend son contenu tel que construit. */
function reinitialiser() {
  const slide = slideCourante();
  if (!slide) return;
  if (etat.config.ajustements) delete etat.config.ajustements[slide.cle];
  if (slide.original) {
    slide.contenu = slide.original;
    slide.original = null;
  }
  garderConfig();
  fermerEditeur();
  remontrer();
}

function champ(id, etiquette, valeur, classe = "") {
  return (
    `<div class="champ ${classe}"><label for="couv_${id}">${esc(etiquette)}</label>` +
    `<input type="text" id="couv_${id}" data-couv="${id}" value="${esc(valeur)}" autocomplete="off"></div>`
  );
}

/** Ouvre l'éditeur de la slide montrée (couverture ou bilingue). */
function ouvrirEditeur() {
  const slide = slideCourante();
  if (!slide) return;
  const c = slide.contenu;
  if (c.type !== "couverture" && c.type !== "bilingue") return;
  slideEditee = slide;
  const pied = slide.pied ? ` (${esc(slide.pied)})` : "";
  let corps = "";
  let aide = "";
  if (c.type === "couverture") {
    corps = `<div class="grille-couverture">${CHAMPS_COUVERTURE.map(([id, etiquette, classe]) =>
      champ(id, etiquette, c[id] ?? "", classe),
    ).join("")}</div>`;
  } else {
    aide =
      ` <span class="editeur-aide">— une ligne = un paragraphe ; <code>${esc(APPARENCE.marque_intro)}</code> en début de ligne = ` +
      "indication en italique ; lectures : <code>numéro texte</code>.</span>";
    corps =
      `<div class="colonnes-editeur">` +
      `<div class="champ"><label for="edit_fr">Français</label>` +
      `<textarea id="edit_fr" rows="10" spellcheck="false">${esc(lignesDepuisParas(c.fr))}</textarea></div>` +
      `<div class="champ"><label for="edit_mg">Malagasy</label>` +
      `<textarea id="edit_mg" rows="10" spellcheck="false">${esc(lignesDepuisParas(c.mg))}</textarea></div>` +
      `</div><div class="champ taille-editeur"><label for="edit_taille">Taille</label>` +
      `<input type="number" id="edit_taille" min="12" max="72" step="2" value="${esc(c.taille)}"> pt</div>`;
  }
  const editeur = $("editeur");
  editeur.innerHTML =
    `<header class="editeur-entete"><h2 id="editeur_titre">Modifier la slide</h2>` +
    `<span class="editeur-section">— ${esc(slide.section_fr)}${pied}</span>${aide}</header>` +
    `<div class="editeur-corps">${corps}</div>` +
    `<div id="edit_abandon" class="editeur-abandon" role="alertdialog" aria-labelledby="edit_abandon_texte" hidden>` +
    `<span id="edit_abandon_texte">Abandonner les modifications de cette slide ?</span>` +
    `<button type="button" id="edit_abandonner" class="secondaire petit">Abandonner</button>` +
    `<button type="button" id="edit_continuer" class="primaire petit">Continuer la modification</button></div>` +
    `<footer class="editeur-pied"><button type="button" id="edit_fermer" class="secondaire">Fermer</button>` +
    `<button type="button" id="edit_appliquer" class="primaire">Appliquer</button></footer>`;
  editeur.hidden = false;
  $("edit_appliquer").addEventListener("click", appliquerEditeur);
  $("edit_fermer").addEventListener("click", demanderFermetureEditeur);
  $("edit_abandonner").addEventListener("click", () => fermerEditeur({ rendreFocus: true }));
  $("edit_continuer").addEventListener("click", continuerEdition);
  valeursOuvertes = valeursEditeur();
  (c.type === "couverture" ? $("couv_titre_fr") : $("edit_fr")).focus();
}

let focusAvantAbandon = null;

function continuerEdition() {
  $("edit_abandon").hidden = true;
  const retour = focusAvantAbandon && focusAvantAbandon.isConnected ? focusAvantAbandon : $("edit_appliquer");
  focusAvantAbandon = null;
  retour.focus();
}

/**
 * Échap ou « Fermer » : ferme l'éditeur, mais demande d'abord quand des changements ont été
 * tapés. Échap pendant la question la retire et rend la saisie.
 */
export function demanderFermetureEditeur() {
  if (!editeurOuvert()) return;
  const question = $("edit_abandon");
  if (!question.hidden) {
    continuerEdition();
    return;
  }
  if (valeursEditeur() === valeursOuvertes) {
    fermerEditeur({ rendreFocus: true });
    return;
  }
  focusAvantAbandon = document.activeElement;
  question.hidden = false;
  $("edit_continuer").focus();
}

/** Ferme l'éditeur sans rien changer ; avec `rendreFocus`, le focus revient à « ✎ ». */
export function fermerEditeur({ rendreFocus = false } = {}) {
  const editeur = $("editeur");
  if (editeur.hidden) return;
  editeur.hidden = true;
  editeur.replaceChildren();
  slideEditee = null;
  if (rendreFocus) $("btn_modifier").focus();
}

/** Vrai quand l'éditeur est ouvert. */
export function editeurOuvert() {
  return !$("editeur").hidden;
}

/**
 * Les paragraphes d'une colonne corrigée, lus par le programme avec la règle de la construction,
 * dans le style de la colonne construite `modele`.
 */
function paragraphes(lignes, modele) {
  return appeler("paragraphes_depuis_lignes", { lignes, styles_modele: (modele ?? []).map((p) => p.style) });
}

/** « Appliquer » : garde la correction, change la slide, ferme l'éditeur. */
async function appliquerEditeur() {
  const slide = slideEditee;
  if (!slide) return;
  const c = slide.contenu;
  if (c.type === "couverture") {
    const champs = {};
    document.querySelectorAll("#editeur input[data-couv]").forEach((e) => {
      champs[e.dataset.couv] = e.value.trim();
    });
    enregistrerAjustement(slide, { couverture: champs });
    Object.assign(slide.contenu, champs);
  } else {
    const saisie = Number.parseInt($("edit_taille").value, 10);
    const t = borner(Number.isFinite(saisie) ? saisie : Number(c.taille));
    const modele = slide.original ?? c;
    const fr = lignesRetenues($("edit_fr").value);
    const mg = lignesRetenues($("edit_mg").value);
    let paras;
    try {
      paras = await Promise.all([paragraphes(fr, modele.fr), paragraphes(mg, modele.mg)]);
    } catch (e) {
      message("erreur", esc(texteErreur(e)));
      return;
    }
    // Fermé ou passé à une autre slide pendant la lecture : la correction n'a plus de cible.
    if (slideEditee !== slide) return;
    enregistrerAjustement(slide, { fr, mg, taille: t });
    [slide.contenu.fr, slide.contenu.mg] = paras;
    slide.contenu.taille = t;
  }
  fermerEditeur({ rendreFocus: true });
  remontrer();
}

/** Branche les outils de la barre. */
export function brancherEditeur() {
  // Un autre deck dans l'aperçu : la slide éditée n'y est plus.
  ecouter(ENTRE_VUES.deckRendu, () => fermerEditeur());
  $("btn_moins").addEventListener("click", () => changerTaille(-2));
  $("btn_plus").addEventListener("click", () => changerTaille(2));
  $("btn_modifier").addEventListener("click", ouvrirEditeur);
  $("btn_reinit").addEventListener("click", reinitialiser);
}
