// L'aperçu : la scène et sa slide, le compteur, les outils de taille, les vignettes.

import { couleurAccent, htmlSlide, titreVignette } from "../dessin_slide.js";
import { CLE_VIGNETTES, ecrireStockage, etat, lireStockage } from "../etat.js";
import { ENTRE_VUES, ecouter, emettre } from "../evenements.js";
import { indexEquivalent } from "../position.js";
import { amenerEnVue, changerActif } from "./mise_en_valeur.js";
import { filtrerPlan, marquerEtape, rendrePlan } from "./plan.js";

const $ = (id) => document.getElementById(id);

const LARGEUR_VIGNETTE = 112;
let vignetteActive = null;
let observateur = null;

/** Vrai quand la configuration garde une correction pour cette slide. */
function estAjustee(slide) {
  const a = etat.config && etat.config.ajustements;
  return Boolean(a && Object.prototype.hasOwnProperty.call(a, slide.cle));
}

/** Active les outils qui ont un sens pour la slide montrée. */
function majOutils(slide) {
  const type = slide ? slide.contenu.type : null;
  const bilingue = type === "bilingue";
  $("btn_moins").disabled = !bilingue;
  $("btn_plus").disabled = !bilingue;
  $("btn_modifier").disabled = !(bilingue || type === "couverture");
  const ajustee = Boolean(slide) && estAjustee(slide);
  $("btn_reinit").disabled = !ajustee;
  const taille = $("taille_slide");
  taille.textContent = bilingue ? `${slide.contenu.taille} pt` : "—";
  taille.classList.toggle("ajustee", ajustee);
}

let projectionMesuree = null;

/** Donne à la slide la plus grande taille 16:9 qui tient dans la scène. */
export function dimensionner() {
  const slide = $("slide");
  const scene = $("scene");
  // Largeur nulle d'abord : la slide ne doit pas élargir la scène qu'on mesure.
  slide.style.width = "0px";
  const marge = etat.projection ? 0 : 32;
  const largeur = Math.min(scene.clientWidth - marge, ((scene.clientHeight - marge) * 16) / 9);
  slide.style.width = `${Math.max(largeur, 100)}px`;
  slide.style.setProperty("--pt", `${largeur / 960}px`);
  projectionMesuree = etat.projection;
}

function dessinerVignette(vignette) {
  if (vignette.dataset.dessinee) return;
  const i = Number(vignette.dataset.i);
  const slide = etat.deck && etat.deck.slides[i];
  if (!slide) return;
  vignette.dataset.dessinee = "1";
  vignette.querySelector(".mini").innerHTML = htmlSlide(etat.deck, slide, i);
}

// Les vignettes se dessinent quand elles entrent dans la bande, et après l'image en cours :
// un deck de 150 slides s'affiche aussitôt, et seules celles qu'on regarde coûtent un dessin.
const aDessiner = new Set();
let dessinPrevu = false;
function prevoirDessin() {
  if (dessinPrevu) return;
  dessinPrevu = true;
  setTimeout(() => {
    dessinPrevu = false;
    const lot = [...aDessiner].slice(0, 8);
    for (const v of lot) {
      aDessiner.delete(v);
      if (v.isConnected) dessinerVignette(v);
    }
    if (aDessiner.size) prevoirDessin();
  }, 0);
}

function observer(bande) {
  if (observateur) observateur.disconnect();
  aDessiner.clear();
  observateur = new IntersectionObserver(
    (entrees) => {
      for (const e of entrees) {
        if (e.isIntersecting) aDessiner.add(e.target);
        else aDessiner.delete(e.target);
      }
      if (aDessiner.size) prevoirDessin();
    },
    { root: bande, rootMargin: "0px 240px" },
  );
  bande.querySelectorAll(".vignette").forEach((v) => observateur.observe(v));
}

function rendreVignettes(deck) {
  const bande = $("vignettes");
  bande.style.setProperty("--accent", couleurAccent(deck));
  bande.innerHTML = deck.slides
    .map(
      (s, i) =>
        `<button type="button" class="vignette" data-i="${i}" tabindex="${i === 0 ? 0 : -1}">` +
        `<span class="mini slide-dessin" style="--pt:${LARGEUR_VIGNETTE / 960}px" aria-hidden="true"></span>` +
        `<span class="numero">${i + 1}</span>` +
        `<span class="vt">${titreVignette(s)}</span></button>`,
    )
    .join("");
  vignetteActive = null;
  bande.onclick = (ev) => {
    const v = ev.target.closest("button.vignette");
    if (v) choisir(Number(v.dataset.i));
  };
  observer(bande);
}

/** Redessine une vignette après une correction de sa slide. */
export function redessinerVignette(i) {
  const v = $("vignettes").children[i];
  if (!v) return;
  delete v.dataset.dessinee;
  v.querySelector(".vt").innerHTML = titreVignette(etat.deck.slides[i]);
  dessinerVignette(v);
}

/** Montre un deck construit : plan, vignettes, et la slide `index` (la première par défaut). */
export function rendreDeck(deck, index = 0) {
  etat.deck = deck;
  $("plan_compteur").textContent = `${deck.plan.length} étapes`;
  rendrePlan(deck, choisir);
  filtrerPlan();
  emettre(ENTRE_VUES.deckRendu);
  rendreVignettes(deck);
  afficher(index);
}

/**
 * Une slide choisie dans le plan ou les vignettes : montrée dans l'aperçu, ou demandée à la
 * projection en cours.
 */
function choisir(i) {
  if (etat.projection) emettre(ENTRE_VUES.aller, { index: i });
  else afficher(i);
}

/**
 * Un deck qui vient d'être construit d'après le formulaire. Hors projection il est montré à la
 * place de l'ancien, sur la même slide (par sa clé) ; pendant la projection il attend
 * « Mettre à jour l'écran ».
 */
export function recevoirDeck(deck) {
  marquerPerime(false);
  if (etat.projection) {
    emettre(ENTRE_VUES.deckEnAttente, deck);
    return;
  }
  rendreDeck(deck, etat.deck ? indexEquivalent(etat.deck, etat.index, deck) : 0);
}

/** Marque l'aperçu comme à jour ou non avec le formulaire ; un aperçu périmé le montre. */
export function marquerPerime(perime) {
  etat.perime = perime;
  const visible = perime && Boolean(etat.deck) && !etat.projection;
  $("perime").hidden = !visible;
  $("scene").classList.toggle("perime-scene", visible);
}

/**
 * Montre la slide `i` (ramenée dans le deck) ; sans `dessiner`, ne fait que suivre : slide
 * courante, étape du plan et vignette active.
 */
export function afficher(i, { dessiner = true } = {}) {
  const deck = etat.deck;
  if (!deck || !deck.slides.length) return;
  const n = deck.slides.length;
  const index = Math.min(Math.max(Number.isFinite(i) ? i : 0, 0), n - 1);
  etat.index = index;
  const slide = deck.slides[index];
  // Plan et vignettes d'abord : leurs positions se lisent sur la mise en page de l'image
  // précédente, encore valable, sans en forcer une nouvelle. La slide s'écrit ensuite et ne
  // sera mise en page qu'une fois, pour l'image suivante.
  marquerEtape(index);
  const v = $("vignettes").children[index] ?? null;
  if (v !== vignetteActive) {
    if (v) amenerEnVue($("vignettes"), v, true, true);
    // La bande est un seul arrêt de tabulation : la vignette courante ; les flèches y bougent.
    const focusDansLaBande = vignetteActive !== null && document.activeElement === vignetteActive;
    if (vignetteActive) vignetteActive.tabIndex = -1;
    else $("vignettes").querySelector('.vignette[tabindex="0"]')?.setAttribute("tabindex", "-1");
    vignetteActive = changerActif(vignetteActive, v, "true");
    if (v) {
      v.tabIndex = 0;
      if (focusDansLaBande) v.focus({ preventScroll: true });
    }
  }
  // La console montre ses propres slides : la scène, cachée, ne se redessine qu'à son retour.
  if (!dessiner) return;
  const vue = $("slide");
  vue.style.setProperty("--accent", couleurAccent(deck));
  vue.className = "slide slide-dessin";
  vue.innerHTML = htmlSlide(deck, slide, index);
  $("compteur").textContent = `${index + 1} / ${n}`;
  majOutils(slide);
  // La taille de la scène est suivie par l'observateur ; seul l'entrée en projection ou la
  // sortie change la marge sans forcément changer la scène.
  if (projectionMesuree !== etat.projection) dimensionner();
}

/** La slide montrée, ou null. */
export function slideCourante() {
  return etat.deck ? etat.deck.slides[etat.index] ?? null : null;
}

/** Montre ou masque la bande des vignettes, et garde ce choix. */
function basculerVignettes(visibles) {
  $("vignettes").classList.toggle("masquees", !visibles);
  ecrireStockage(CLE_VIGNETTES, visibles ? "visibles" : "masquees");
  requestAnimationFrame(dimensionner);
}

/** Branche la scène : taille suivie, interrupteur des vignettes. */
export function brancherApercu() {
  const interrupteur = $("toggle_vignettes");
  interrupteur.checked = lireStockage(CLE_VIGNETTES) !== "masquees";
  $("vignettes").classList.toggle("masquees", !interrupteur.checked);
  interrupteur.addEventListener("change", () => basculerVignettes(interrupteur.checked));
  new ResizeObserver(() => dimensionner()).observe($("scene"));
  $("vignettes").addEventListener("transitionend", dimensionner);
  ecouter(ENTRE_VUES.formulaireChange, () => marquerPerime(true));
  $("btn_reconstruire").addEventListener("click", () => $("btn_construire").click());
  dimensionner();
}

