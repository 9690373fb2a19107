// La projection en direct. Avec un second écran : l'écran de projection (une fenêtre à part sur
// le projecteur) et, dans la fenêtre principale, la console (slide à l'écran, suivante, temps,
// écran noir) à côté du formulaire. Avec un seul écran : la slide seule en plein écran dans la
// fenêtre principale. Dans les deux cas, la présentation (slide, écran noir) est tenue par le
// programme : chaque touche lui demande un mouvement, et la page montre ce qu'il répond.

import { cadrer } from "../cadre.js";
import { couleurAccent, htmlSlide } from "../dessin_slide.js";
import { ecrireStockage, etat, lireStockage } from "../etat.js";
import { ENTRE_VUES, ecouter } from "../evenements.js";
import {
  fenetreEnPleinEcran,
  pleinEcranFenetre,
  projection,
  suivreEcrans,
  suivrePresentation,
} from "../pont.js";
import { indexEquivalent, slidesDifferentes } from "../position.js";
import { esc, texteErreur } from "../texte.js";
import { construire } from "./actions.js";
import { afficher, dimensionner, marquerPerime, rendreDeck } from "./apercu.js";
import { fermerEditeur } from "./editeur.js";
import { message } from "./messages.js";

const $ = (id) => document.getElementById(id);

const CLE_ECRAN = "orisande.ecran";
const RETARDS_DIMENSION = [0, 200, 500, 1000, 1600];
const DELAI_SYNCHRONISATION = 1500;
const DELAI_LASER = 2000;
const DELAI_RECONSTRUCTION = 1200;

const SUIVANTE = new Set(["ArrowRight", "ArrowDown", "PageDown", " ", "Enter"]);
const PRECEDENTE = new Set(["ArrowLeft", "ArrowUp", "PageUp", "Backspace"]);

let dernierBasculement = 0;
let minuterieLaser = null;
let minuterieTemps = null;
let saisie = "";
let ecrans = [];
let ecranPublic = null;
let reconstruction = null;

/** Vrai quand la projection passe par la console et l'écran de projection. */
function enConsole() {
  return etat.projection && etat.modeProjection === "double";
}

// --- Ce que le programme répond ---

function etapeDe(index) {
  const plan = etat.deck ? etat.deck.plan : [];
  let entree = null;
  for (const e of plan) if (e.index <= index) entree = e;
  return entree;
}

// Ce que montre chaque slide de la console (deck et rang) : la même slide ne se redessine pas.
const dessins = new WeakMap();

function dessinerDans(element, index, classe) {
  const s = etat.deck && etat.deck.slides[index];
  element.className = `slide slide-dessin${classe ? ` ${classe}` : ""}`;
  const dessin = dessins.get(element);
  if (dessin && dessin.deck === etat.deck && dessin.index === index && s) return;
  dessins.set(element, { deck: etat.deck, index });
  if (!s) {
    element.classList.add("fin");
    element.textContent = "Fin du culte";
    return;
  }
  element.style.setProperty("--accent", couleurAccent(etat.deck));
  element.innerHTML = htmlSlide(etat.deck, s, index);
}

function cadrerConsole() {
  // Plus haute que large : la slide à l'écran passe sur toute la largeur, la suivante dessous.
  const zone = $("console");
  zone.classList.toggle("empilee", zone.clientWidth < zone.clientHeight * 1.25);
  for (const [slide, cadre] of [
    ["console_slide", "console_cadre"],
    ["console_suivante", "console_cadre_suivante"],
  ]) {
    // La hauteur du cadre suit sa largeur (16:9) : posée ici plutôt que par « aspect-ratio », que
    // la grille ne recalcule pas toujours quand la fenêtre change de taille.
    const c = $(cadre);
    const hauteur = (c.clientWidth * 9) / 16;
    c.style.height = `${hauteur}px`;
    cadrer($(slide), c.clientWidth - 6, hauteur - 6, 40);
  }
}

function formatDuree(ms) {
  const s = Math.max(0, Math.floor(ms / 1000));
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  return `${h}:${String(m).padStart(2, "0")}:${String(s % 60).padStart(2, "0")}`;
}

function majTemps() {
  const d = etat.direct;
  $("console_ecoule").textContent = d && Number.isFinite(d.debut) ? formatDuree(Date.now() - d.debut) : "0:00:00";
  $("console_horloge").textContent = new Date().toLocaleTimeString("fr-FR", { hour: "2-digit", minute: "2-digit" });
}

function majBoutonNoir(noir) {
  const bouton = $("btn_noir");
  bouton.setAttribute("aria-pressed", noir ? "true" : "false");
  bouton.textContent = noir ? "Écran noir — rallumer (B)" : "Écran noir (B)";
}

function rendreConsole() {
  const d = etat.direct;
  if (!d || !etat.deck) return;
  const entree = etapeDe(d.index);
  $("console_compteur").textContent = `${d.index + 1} / ${d.total}`;
  const etape = $("console_etape");
  etape.textContent = entree ? `${entree.fr} — ` : "";
  if (entree) {
    const mg = document.createElement("span");
    mg.lang = "mg";
    mg.textContent = entree.mg;
    etape.append(mg);
  }
  dessinerDans($("console_slide"), d.index, d.noir ? "noir" : "");
  dessinerDans($("console_suivante"), d.index + 1, "");
  majBoutonNoir(d.noir);
  majTemps();
}

/**
 * Montre l'état de la présentation que le programme envoie (événement) ou répond (mouvement).
 * Le même état deux fois ne redessine rien, sauf avec `forcer` (le deck vient de changer).
 */
function recevoirPresentation(d, forcer = false) {
  if (!etat.projection) return;
  const avant = etat.direct;
  etat.direct = d;
  if (!d.en_cours) return;
  const pareil =
    avant && avant.en_cours && avant.index === d.index && avant.noir === d.noir && avant.total === d.total;
  if (pareil && !forcer) return;
  // Plan et vignettes suivent la slide à l'écran ; dans la console, la scène cachée attend.
  if (etat.index !== d.index || forcer) afficher(d.index, { dessiner: !enConsole() });
  if (enConsole()) {
    rendreConsole();
  } else {
    $("ecran_noir").hidden = !d.noir;
  }
}

// Un changement venu d'ailleurs (un téléphone, le programme) : l'écran de l'assemblée, servi par
// le même processus web, le peint d'abord ; la console ne le dessine qu'une image plus tard, sans
// quoi son travail (deux grandes slides, vignettes) retarde la slide que voit l'assemblée. Seul
// le dernier état attendu compte, et une réponse du programme, plus récente, l'annule.
const DELAI_CONSOLE_MS = 20;
let etatEnAttente = null;

function recevoirPresentationDeLoin(d) {
  const premier = etatEnAttente === null;
  etatEnAttente = d;
  if (!premier) return;
  setTimeout(() => {
    const e = etatEnAttente;
    etatEnAttente = null;
    if (e) recevoirPresentation(e);
  }, DELAI_CONSOLE_MS);
}

/** Demande un mouvement au programme : « suivante », « precedente », « premiere », « derniere », « noir », ou « aller » / « etape » avec un rang. */
async function bouger(geste, valeur) {
  if (!etat.projection) return;
  try {
    const args = valeur === undefined ? { geste } : { geste, valeur };
    const reponse = await projection("mouvement", args);
    etatEnAttente = null;
    recevoirPresentation(reponse);
  } catch (e) {
    message("erreur", esc(texteErreur(e)));
  }
}

// --- Écrans ---

function ecranRetenu() {
  try {
    const e = JSON.parse(lireStockage(CLE_ECRAN) ?? "null");
    return e && typeof e === "object" ? e : null;
  } catch {
    return null;
  }
}

function retenirEcran(e) {
  if (!e) return;
  const { modele, x, y, largeur, hauteur } = e;
  ecrireStockage(CLE_ECRAN, JSON.stringify({ modele, x, y, largeur, hauteur }));
}

function nomEcran(e) {
  return `${e.modele || `Écran ${e.numero + 1}`} (${e.largeur} × ${e.hauteur})`;
}

function majChoixEcran() {
  const autres = ecrans.filter((e) => !e.principal);
  const choix = $("choix_ecran");
  choix.innerHTML = autres
    .map((e) => `<option value="${esc(e.numero)}">${esc(nomEcran(e))}</option>`)
    .join("");
  if (ecranPublic) choix.value = String(ecranPublic.numero);
  // Le choix ne sert qu'à plusieurs écrans possibles, ou pour retrouver un écran après un débranchement.
  $("console_choix").hidden = autres.length === 0 || (autres.length < 2 && ecranPublic !== null);
}

function alerteConsole(texte, offrirRebranchement) {
  $("console_alerte").hidden = !texte;
  $("console_alerte_texte").textContent = texte;
  $("btn_rebrancher").hidden = !offrirRebranchement;
}

async function projeterSur(numero) {
  try {
    ecranPublic = await projection("ecran", { numero });
    retenirEcran(ecranPublic);
    alerteConsole("", false);
    majChoixEcran();
  } catch (e) {
    message("erreur", esc(texteErreur(e)));
  }
}

function recevoirEcrans(d) {
  ecrans = d.ecrans;
  ecranPublic = d.ecran ?? null;
  if (!enConsole()) return;
  majChoixEcran();
  if (d.evenement === "debranche") {
    alerteConsole("Écran de projection débranché", ecrans.some((e) => !e.principal));
  } else if (!ecranPublic && ecrans.some((e) => !e.principal)) {
    alerteConsole("Un écran vient d'être branché.", true);
  }
}

// --- Entrer, sortir ---

function passerEnModeSimple(actif) {
  document.body.classList.toggle("projection", actif);
  $("ecran_noir").hidden = true;
  if (!actif) cacherLaser();
  dernierBasculement = performance.now();
  const basculer = async () => {
    try {
      await pleinEcranFenetre(actif);
    } catch {
      try {
        if (actif) {
          await document.documentElement.requestFullscreen();
        } else if (document.fullscreenElement) {
          await document.exitFullscreen();
        }
      } catch {
        // Refusé : la projection reste dans la fenêtre.
      }
    }
  };
  basculer();
  // Certains bureaux animent le passage en plein écran : la taille se reprend plusieurs fois.
  for (const retard of RETARDS_DIMENSION) setTimeout(dimensionner, retard);
}

function passerEnConsole(actif) {
  document.body.classList.toggle("en-console", actif);
  $("console").hidden = !actif;
  clearInterval(minuterieTemps);
  minuterieTemps = actif ? setInterval(majTemps, 1000) : null;
  saisie = "";
  $("console_saisie").textContent = "";
  if (actif) {
    alerteConsole("", false);
    majChoixEcran();
    majMiseAJour();
    requestAnimationFrame(() => {
      cadrerConsole();
      rendreConsole();
    });
  } else {
    requestAnimationFrame(dimensionner);
  }
}

/**
 * Lance la projection du deck à jour : construit d'abord quand il n'y a pas de deck ou que le
 * formulaire a changé ; une construction qui échoue empêche la projection et le dit.
 */
export async function lancerProjection() {
  if (etat.projection) return;
  if (!etat.deck || etat.perime) {
    const deck = await construire({ afficherProgression: true });
    if (!deck) {
      message("erreur", esc("Projection impossible : l'aperçu n'a pas pu être construit (voir le message ci-dessous)."));
      return;
    }
  }
  fermerEditeur();
  let reponse;
  try {
    reponse = await projection("demarrer", { deck: etat.deck, index: etat.index, ecran: ecranRetenu() });
  } catch (e) {
    message("erreur", esc(`Projection impossible : ${texteErreur(e)}`));
    return;
  }
  etat.projection = true;
  etat.modeProjection = reponse.mode;
  etat.direct = null;
  // Le clavier va aux slides : « Projeter » ne garde pas le focus (Entrée, Espace : slide suivante).
  if (document.activeElement && document.activeElement.matches("button")) document.activeElement.blur();
  ecrans = reponse.ecrans ?? [];
  ecranPublic = reponse.ecran ?? null;
  if (reponse.mode === "double") {
    retenirEcran(ecranPublic);
    passerEnConsole(true);
  } else {
    passerEnModeSimple(true);
  }
  etatEnAttente = null;
  recevoirPresentation(reponse.etat);
}

/** Termine la projection ; l'aperçu reprend sur la slide qui était à l'écran. */
async function terminerProjection() {
  if (!etat.projection) return;
  const mode = etat.modeProjection;
  const index = etat.direct ? etat.direct.index : etat.index;
  etat.projection = false;
  etat.modeProjection = null;
  clearTimeout(reconstruction);
  // La page revient à l'aperçu tout de suite ; le programme cache l'écran de projection à part.
  const fin = projection("terminer").catch(() => {
    // La fenêtre d'Orisande absente : rien à arrêter de son côté.
  });
  if (mode === "double") passerEnConsole(false);
  else passerEnModeSimple(false);
  if (etat.enAttente) {
    const nouveau = etat.enAttente;
    etat.enAttente = null;
    rendreDeck(nouveau, indexEquivalent(etat.deck, index, nouveau));
  } else {
    afficher(index);
  }
  marquerPerime(etat.perime);
  $("btn_projeter").focus();
  await fin;
}

/** Entre en projection (`actif` vrai) ou en sort. */
export function projeter(actif) {
  return actif ? lancerProjection() : terminerProjection();
}

/** Sort de la projection quand la fenêtre a quitté le plein écran par un autre moyen (un seul écran). */
async function synchroniserProjection() {
  if (!etat.projection || enConsole() || performance.now() - dernierBasculement < DELAI_SYNCHRONISATION) return;
  let pleinEcran = true;
  try {
    pleinEcran = await fenetreEnPleinEcran();
  } catch {
    pleinEcran = Boolean(document.fullscreenElement);
  }
  if (!pleinEcran && etat.projection && !enConsole()) terminerProjection();
}

// --- Mise à jour de l'écran pendant la projection ---

function majMiseAJour() {
  const bouton = $("btn_mettre_a_jour");
  const n = etat.enAttente ? slidesDifferentes(etat.deck, etat.enAttente) : 0;
  bouton.hidden = !(etat.projection && etat.enAttente);
  bouton.textContent =
    n > 0 ? `Mettre à jour l'écran (${n} ${n > 1 ? "slides modifiées" : "slide modifiée"})` : "Mettre à jour l'écran";
}

/** Un deck construit pendant la projection attend « Mettre à jour l'écran ». */
function proposerMiseAJour(deck) {
  etat.enAttente = deck;
  majMiseAJour();
}

async function mettreAJourEcran() {
  const nouveau = etat.enAttente;
  if (!nouveau || !etat.projection) return;
  const index = indexEquivalent(etat.deck, etat.direct ? etat.direct.index : etat.index, nouveau);
  try {
    const d = await projection("deck", { deck: nouveau, index });
    etat.enAttente = null;
    rendreDeck(nouveau, index);
    etatEnAttente = null;
    recevoirPresentation(d, true);
    majMiseAJour();
  } catch (e) {
    message("erreur", esc(texteErreur(e)));
  }
}

// Pendant la projection, le formulaire modifié est reconstruit pour la console après un moment
// de calme ; rien n'atteint l'assemblée avant « Mettre à jour l'écran ».
function formulaireChange() {
  if (!etat.projection) return;
  clearTimeout(reconstruction);
  reconstruction = setTimeout(() => construire(), DELAI_RECONSTRUCTION);
}

// --- Clavier ---

/**
 * Les touches de la projection (console ou plein écran), celles des télécommandes de
 * présentation comprises ; vrai quand la touche a servi. Échap termine la projection.
 */
export function toucheProjection(ev, dansUnChamp) {
  if (!etat.projection) return false;
  if (dansUnChamp) return false;
  // Entrée et Espace sur un bouton de la console appuient le bouton.
  const sur = document.activeElement;
  if ((ev.key === "Enter" || ev.key === " ") && sur && sur.matches("button, select, a, summary")) return false;
  let geste = null;
  let valeur;
  if (ev.key === "Escape") {
    terminerProjection();
  } else if (/^[0-9]$/.test(ev.key)) {
    saisie = (saisie + ev.key).slice(-4);
  } else if (ev.key === "Enter" && saisie) {
    geste = "aller";
    valeur = Math.max(Number.parseInt(saisie, 10) - 1, 0);
    saisie = "";
  } else if (ev.key === "Backspace" && saisie) {
    saisie = saisie.slice(0, -1);
  } else if (SUIVANTE.has(ev.key)) {
    geste = "suivante";
  } else if (PRECEDENTE.has(ev.key)) {
    geste = "precedente";
  } else if (ev.key === "Home") {
    geste = "premiere";
  } else if (ev.key === "End") {
    geste = "derniere";
  } else if (ev.key === "b" || ev.key === "B" || ev.key === ".") {
    geste = "noir";
  } else if (ev.key === "f" || ev.key === "F") {
    terminerProjection();
  } else if (ev.key !== "F5") {
    return false;
  }
  ev.preventDefault();
  $("console_saisie").textContent = saisie ? `Aller à la slide ${saisie}…` : "";
  if (geste) bouger(geste, valeur);
  return true;
}

// --- Pointeur laser ---

/** Montre le pointeur laser sous la souris (projection dans la fenêtre) ; il s'efface deux secondes après le dernier mouvement. */
function bougerLaser(ev) {
  if (!etat.projection || enConsole()) return;
  const laser = $("laser");
  const scene = $("scene").getBoundingClientRect();
  laser.style.left = `${ev.clientX - scene.left}px`;
  laser.style.top = `${ev.clientY - scene.top}px`;
  laser.classList.add("visible");
  laser.classList.remove("efface");
  clearTimeout(minuterieLaser);
  minuterieLaser = setTimeout(() => laser.classList.add("efface"), DELAI_LASER);
}

/** Cache le pointeur laser tout de suite. */
function cacherLaser() {
  clearTimeout(minuterieLaser);
  minuterieLaser = null;
  $("laser").classList.remove("visible", "efface");
}

// La souris sur la slide de la console : le point laser au même endroit sur l'écran de projection.
let laserPrevu = null;
function laserConsole(ev) {
  if (!enConsole()) return;
  const cadre = $("console_slide").getBoundingClientRect();
  const position = {
    x: (ev.clientX - cadre.left) / cadre.width,
    y: (ev.clientY - cadre.top) / cadre.height,
  };
  if (laserPrevu) {
    laserPrevu.position = position;
    return;
  }
  laserPrevu = { position };
  requestAnimationFrame(() => {
    const p = laserPrevu.position;
    laserPrevu = null;
    projection("laser", p).catch(() => {});
  });
}

/** Branche la scène, « Projeter » et la console. */
export function brancherProjection() {
  const scene = $("scene");
  scene.addEventListener("mousemove", bougerLaser);
  scene.addEventListener("mouseleave", cacherLaser);
  $("slide").addEventListener("click", (ev) => {
    if (!etat.projection || enConsole()) return;
    bouger(ev.clientX >= window.innerWidth / 2 ? "suivante" : "precedente");
  });
  $("btn_projeter").addEventListener("click", () => lancerProjection());
  $("btn_noir").addEventListener("click", () => bouger("noir"));
  $("btn_terminer").addEventListener("click", () => terminerProjection());
  $("btn_mettre_a_jour").addEventListener("click", mettreAJourEcran);
  $("btn_rebrancher").addEventListener("click", () => {
    const autre = ecrans.find((e) => !e.principal);
    if (autre) projeterSur(autre.numero);
  });
  $("choix_ecran").addEventListener("change", (ev) => projeterSur(Number(ev.target.value)));
  const slideConsole = $("console_slide");
  slideConsole.addEventListener("mousemove", laserConsole);
  slideConsole.addEventListener("mouseleave", () => {
    if (enConsole()) projection("laser", {}).catch(() => {});
  });
  // Un bouton cliqué à la souris rend le clavier aux slides (Espace, Entrée : slide suivante).
  document.addEventListener("click", (ev) => {
    if (etat.projection && ev.detail > 0) ev.target.closest("button")?.blur();
  });
  ecouter(ENTRE_VUES.aller, (detail) => {
    if (!etat.projection) return;
    const { index, etape } = detail ?? {};
    if (Number.isInteger(etape)) bouger("etape", etape);
    else if (Number.isInteger(index)) bouger("aller", index);
  });
  ecouter(ENTRE_VUES.formulaireChange, formulaireChange);
  ecouter(ENTRE_VUES.deckEnAttente, proposerMiseAJour);
  suivrePresentation(recevoirPresentationDeLoin);
  suivreEcrans(recevoirEcrans);
  new ResizeObserver(() => {
    if (enConsole()) cadrerConsole();
  }).observe($("console"));
  window.addEventListener("resize", () => {
    dimensionner();
    synchroniserProjection();
  });
}
