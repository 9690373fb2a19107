// Le dessin d'une slide en HTML, avec les nombres de l'export (module de géométrie généré).
// Toute longueur est un multiple de `--pt`, la largeur d'un point de slide à l'écran.
// Aucun accès au DOM : ces fonctions rendent du texte HTML, chaque texte du deck échappé.

import { APPARENCE as A, COULEURS, GEOMETRIE as G } from "./geometrie.js";
import { esc } from "./texte.js";

/**
 * Couleur d'accent d'un deck (barres, numéros de versets) : celle que le programme a choisie
 * lisible sur le blanc (`accent_hex`) ; pour un deck qui ne la porte pas, sa couleur liturgique,
 * ou l'accent par défaut.
 */
export function couleurAccent(deck) {
  if (deck && deck.accent_hex) return deck.accent_hex;
  return deck && deck.couleur_hex ? deck.couleur_hex : COULEURS.accent_par_defaut;
}

/** Une longueur en points de slide, en CSS. */
function pt(n) {
  return `calc(var(--pt) * ${n})`;
}

function position(b, largeur = b.largeur) {
  return `left:${pt(b.x)};top:${pt(b.y)};width:${pt(largeur)};height:${pt(b.hauteur)}`;
}

/** L'attribut de langue d'un texte malgache : un lecteur d'écran le lit avec une voix malgache. */
const MG = ' lang="mg"';

/** Les classes du dessin pour un style de l'apparence des slides : couleur, graisse, style. */
function classes(style) {
  return [style.teinte, style.gras ? "gras" : "", style.italique ? "italique" : ""].filter((c) => c).join(" ");
}

/**
 * Une zone de texte d'une seule ligne logique dans le style `style` de l'apparence ; `ancrage` :
 * "haut", "bas" ou "centre" ; `langue` : l'attribut de langue d'un texte qui n'est pas en français.
 */
function zone(b, style, texte, ancrage = "haut", css = "", langue = "") {
  if (texte === "") return "";
  return (
    `<div class="z ${classes(style)} a-${ancrage}"${langue} ` +
    `style="${position(b)};font-size:${pt(style.taille)};${css}">` +
    `<span>${esc(texte)}</span></div>`
  );
}

function barre(b, couleur = "var(--accent)") {
  return `<div class="barre-slide" style="${position(b)};background:${couleur}"></div>`;
}

function joindre(a, b) {
  return `${a ?? ""}${A.entre_langues}${b ?? ""}`;
}

function couverture(c) {
  const g = G.couverture;
  const s = A.couverture;
  return (
    zone(g.sous_titre, s.sous_titre, joindre(c.sous_fr, c.sous_mg)) +
    zone(g.titre_fr, s.titre_fr, c.titre_fr ?? "", "bas", "line-height:1.1") +
    zone(g.titre_mg, s.titre_mg, c.titre_mg ?? "", "haut", "line-height:1.1", MG) +
    barre(g.barre) +
    zone(g.date, s.date, joindre(c.date_fr, c.date_mg)) +
    zone(g.theme, s.theme, c.theme ?? "") +
    zone(g.couleur, s.couleur, c.couleur ?? "") +
    zone(g.paroisse, s.paroisse, c.paroisse ?? "")
  );
}

function section(c) {
  const g = G.section;
  const s = A.section;
  const sous = [c.sous_fr, c.sous_mg].filter((t) => t).join(A.entre_langues);
  return (
    zone(g.fr, s.fr, c.fr ?? "", "bas", "line-height:1.05") +
    zone(g.mg, s.mg, c.mg ?? "", "haut", "line-height:1.1", MG) +
    barre(g.barre) +
    zone(g.sous_titre, s.sous_titre, sous)
  );
}

function titreCantique(c) {
  const g = G.titre_cantique;
  const s = A.titre_cantique;
  return (
    zone(g.etiquette, s.etiquette, s.texte_etiquette) +
    zone(g.numero, s.numero, String(c.numero ?? ""), "centre", "line-height:1") +
    barre(g.barre) +
    zone(g.titre_mg, s.titre_mg, c.titre_mg ?? "", "haut", "", MG) +
    zone(g.titre_fr, s.titre_fr, c.titre_fr ?? "") +
    zone(g.detail, s.detail, joindre(c.detail_fr, c.detail_mg)) +
    zone(g.auteur, s.auteur, c.auteur ?? "")
  );
}

/** Les paragraphes d'une colonne bilingue, à la taille `--taille` de la colonne. */
function htmlParas(paragraphes) {
  return (paragraphes ?? [])
    .map((p) => {
      const classe = p.style === "intro" || p.style === "verset" || p.style === "ligne" ? p.style : "normal";
      if (p.style === "verset") {
        const numero = p.numero === null || p.numero === undefined ? "" : esc(p.numero);
        return `<p class="para verset"><b class="num">${numero}</b>${esc(p.texte)}</p>`;
      }
      return `<p class="para ${classe}">${esc(p.texte)}</p>`;
    })
    .join("");
}

/** Un texte d'une zone à plusieurs lignes, dans le style `style` de l'apparence. */
function ligneStylee(classe, style, texte) {
  return `<span class="${classe} ${classes(style)}" style="font-size:${pt(style.taille)}">${esc(texte)}</span>`;
}

function entete(b, largeur, titre, sous, langue = "") {
  const s = A.bilingue;
  const sousTitre = sous ? ligneStylee("sous-entete", s.sous_entete, sous) : "";
  return (
    `<div class="entete-slide"${langue} style="${position(b, largeur)}">` +
    `${ligneStylee("titre-entete", s.entete, titre)}${sousTitre}</div>`
  );
}

/** Largeur de l'en-tête malgache en points de slide : réduite par le logo, au dixième. */
function largeurEnteteMg(deck) {
  const g = G.bilingue;
  if (!deck || !deck.logo) return g.entete_mg.largeur;
  const pouces = g.entete_mg.largeur / 72 - Number(deck.logo.largeur) - g.ecart_logo / 72;
  return Math.round(pouces * 72 * 10) / 10;
}

function bilingue(deck, c) {
  const g = G.bilingue;
  const taille = Number(c.taille) || 26;
  // Les tailles, l'interligne et les espaces de l'export : une indication et un numéro de verset
  // s'écrivent sous la taille du texte, jamais sous leur plancher.
  const tailles =
    `--taille:${taille};--taille-intro:${Math.max(taille - g.retrait_intro, g.plancher_intro)};` +
    `--taille-numero:${Math.max(taille - g.retrait_numero, g.plancher_numero)};--interligne:${g.interligne};` +
    `--espace-apres:${g.espace_apres};--espace-apres-ligne:${g.espace_apres_ligne}`;
  const colonne = (b, paras, langue = "") =>
    `<div class="colonne"${langue} style="${position(b)};${tailles}">${htmlParas(paras)}</div>`;
  return (
    entete(g.entete_fr, g.entete_fr.largeur, c.entete_fr, c.sous_fr) +
    entete(g.entete_mg, largeurEnteteMg(deck), c.entete_mg, c.sous_mg, MG) +
    barre(g.barre) +
    barre(g.separateur, COULEURS.separateur) +
    colonne(g.colonne_fr, c.fr) +
    colonne(g.colonne_mg, c.mg, MG)
  );
}

/**
 * Taille du pied de page pour `texte` dans `largeur` points : 12 points, réduite d'un point tant
 * que la largeur estimée (demi-taille par caractère, caractères comptés en UTF-16) déborde, 9 au moins.
 */
function ptPied(texte, largeur) {
  const n = String(texte ?? "").length;
  let taille = G.pied.taille_depart;
  while (taille > G.pied.taille_minimale && n * taille * G.pied.chasse > largeur) taille -= 1;
  return taille;
}

function pied(deck, slide, i) {
  const g = G.pied;
  const gauche = [deck.paroisse, deck.date_fr].filter((s) => s).join(" · ");
  const centre = slide.section_mg ? joindre(slide.section_fr, slide.section_mg) : slide.section_fr ?? "";
  const total = deck.slides.length;
  const droite = `${slide.pied ? `${slide.pied}   ·   ` : ""}${i + 1} / ${total}`;
  return (
    `<div class="pied" style="left:${pt(g.gauche.x)};top:${pt(g.gauche.y)};` +
    `width:${pt(g.droite.x + g.droite.largeur - g.gauche.x)};height:${pt(g.gauche.hauteur)}">` +
    `<span class="pied-gauche" title="${esc(gauche)}" style="max-width:${pt(g.gauche.largeur)};` +
    `font-size:${pt(ptPied(gauche, g.gauche.largeur))}">${esc(gauche)}</span>` +
    `<span class="pied-centre" title="${esc(centre)}" style="font-size:${pt(ptPied(centre, g.centre.largeur))}">` +
    `${esc(centre)}</span>` +
    `<span class="pied-droite" style="width:${pt(g.droite.largeur)};font-size:${pt(g.taille_depart)}">${esc(droite)}</span>` +
    `</div>`
  );
}

function logo(deck) {
  const l = deck.logo;
  if (!l) return "";
  const largeur = Math.round(Number(l.largeur) * 72 * 10) / 10;
  const hauteur = Math.round(Number(l.hauteur) * 72 * 10) / 10;
  return (
    `<img class="logo-slide" alt="" src="data:${esc(l.mime)};base64,${esc(l.base64)}" ` +
    `style="left:${pt(G.logo.bord_droit - largeur)};top:${pt(G.logo.haut)};width:${pt(largeur)};height:${pt(hauteur)}">`
  );
}

/** Le HTML de la slide `i` du deck : contenu selon son genre, logo, pied de page. */
export function htmlSlide(deck, slide, i) {
  const c = slide.contenu ?? {};
  let corps = "";
  switch (c.type) {
    case "couverture":
      corps = couverture(c);
      break;
    case "section":
      corps = section(c);
      break;
    case "titre_cantique":
      corps = titreCantique(c);
      break;
    case "bilingue":
      corps = bilingue(deck, c);
      break;
    default:
      corps = "";
  }
  return corps + logo(deck) + pied(deck, slide, i);
}

/** La légende d'une vignette : une première ligne et une seconde plus discrète, échappées. */
export function titreVignette(slide) {
  const c = slide.contenu ?? {};
  let haut = "";
  let bas = "";
  let langueBas = "";
  switch (c.type) {
    case "couverture":
      [haut, bas] = [c.titre_fr, c.date_fr];
      break;
    case "section":
      [haut, bas, langueBas] = [c.fr, c.mg, MG];
      break;
    case "titre_cantique":
      [haut, bas, langueBas] = [`Cantique ${c.numero}`, c.titre_mg, MG];
      break;
    case "bilingue":
      [haut, bas] = [c.entete_fr, c.fr && c.fr.length ? c.fr[0].texte : ""];
      break;
    default:
      break;
  }
  return `<span class="vt-haut">${esc(haut)}</span><span class="vt-bas"${langueBas}>${esc(bas)}</span>`;
}
