// Le formulaire de préparation : lecture et remplissage de la configuration, vérification des
// cantiques et des références pendant la frappe, péricope du jour, logo.

import { appeler } from "../pont.js";
import {
  LECTURES,
  LECTURES_LIBRES,
  LECTURE_REMPLACEE,
  SLOTS,
  SLOTS_LISTE,
  TAILLE_MINIMALE_DEFAUT,
  anneeMois,
  dateComplete,
  messageDateInvalide,
  joindreListe,
  separerListe,
  valeurDefaut,
} from "../config.js";
import { CLE_CONFIG, ecrireStockage, etat } from "../etat.js";
import { ENTRE_VUES, emettre } from "../evenements.js";
import { debounce, esc, texteErreur } from "../texte.js";
import { message } from "./messages.js";

const $ = (id) => document.getElementById(id);

const AIDE_PREDICATION = "Référence libre : Livre chapitre:versets (ex. Jean 5:1-14, 1 Pierre 2:1-5)";

function champCantique(slot) {
  return document.querySelector(`input[data-cantique="${slot}"]`);
}

function ligneSous(champ) {
  return champ.parentElement.querySelector(".verif");
}

/** Écrit une ligne de vérification : texte coupé à l'écran, entier dans l'infobulle. */
function ecrireLigne(ligne, texte, etatLigne = "") {
  ligne.textContent = texte;
  ligne.title = texte;
  ligne.className = `verif${etatLigne ? ` ${etatLigne}` : ""}`;
}

/**
 * Écrit la référence vérifiée (« Romains 8 : 1-4 — Romanina 8 : 1-4 (4 versets) ») : chaque
 * référence reste sur une ligne, la malgache est marquée comme telle.
 */
function ecrireReference(ligne, texte) {
  ecrireLigne(ligne, texte, "succes");
  const m = /^(.*) — (.*) (\([0-9]+ versets?\))$/.exec(texte);
  if (!m) return;
  ligne.innerHTML =
    `<span class="reference">${esc(m[1])}</span> — <span class="reference" lang="mg">${esc(m[2])}</span> ${esc(m[3])}`;
}

// Seule la réponse à la dernière valeur d'un champ s'affiche : une réponse lente arrivée après
// une plus récente décrirait une valeur qui n'est plus dans le champ.
const derniers = new Map();
function nouveauJeton(cle) {
  const jeton = (derniers.get(cle) ?? 0) + 1;
  derniers.set(cle, jeton);
  return jeton;
}
function estDernier(cle, jeton) {
  return derniers.get(cle) === jeton;
}

/** Annonce que le formulaire a changé : l'aperçu construit avant n'est plus à jour. */
function signalerChangement() {
  emettre(ENTRE_VUES.formulaireChange);
}

/**
 * Vérifie la date du formulaire et la marque au champ quand elle est incomplète ou impossible.
 * Rend null quand elle est bonne, sinon le message de la date refusée.
 */
export function verifierDate() {
  const champ = $("date");
  const ligne = $("date_verif");
  const valeur = champ.value;
  if (dateComplete(valeur)) {
    champ.removeAttribute("aria-invalid");
    ecrireLigne(ligne, "");
    return null;
  }
  champ.setAttribute("aria-invalid", "true");
  ecrireLigne(ligne, "✗ Date incomplète ou impossible", "erreur");
  return messageDateInvalide(valeur);
}

/** Copie le formulaire dans `etat.config` et la rend (sans rien garder). */
export function lireFormulaire() {
  const config = etat.config ?? {};
  config.date = $("date").value;
  config.deroulement = $("deroulement").value || config.deroulement || valeurDefaut("deroulement");
  const cantiques = config.cantiques && typeof config.cantiques === "object" ? config.cantiques : {};
  for (const slot of SLOTS) {
    const valeur = champCantique(slot).value;
    cantiques[slot] = SLOTS_LISTE.includes(slot) ? separerListe(valeur) : valeur.trim();
  }
  config.cantiques = cantiques;
  for (const lecture of LECTURES) config[lecture] = $(lecture).value.trim();
  config.confession_de_foi = $("confession_de_foi").value;
  config.paroisse = $("paroisse").value.trim();
  config.logo = config.logo ?? "";
  config.page_titre_cantiques = $("page_titre_cantiques").checked;
  config.refrain_apres_chaque_strophe = $("refrain_apres_chaque_strophe").checked;
  const taille = Number.parseInt($("taille_minimale").value, 10);
  config.taille_minimale = Number.isFinite(taille) ? taille : TAILLE_MINIMALE_DEFAUT;
  etat.config = config;
  return config;
}

/** Garde la configuration de la page dans le stockage local : elle revient au prochain lancement. */
export function garderConfig(config = etat.config) {
  if (config) ecrireStockage(CLE_CONFIG, JSON.stringify(config));
}

/** Relit le formulaire après un changement et garde la configuration. */
function noterChangement() {
  garderConfig(lireFormulaire());
}

/** Fait de `config` la configuration de la page et remplit le formulaire, puis vérifie tout. */
export function remplirFormulaire(config) {
  etat.config = config;
  $("date").value = config.date ?? "";
  if (config.deroulement) $("deroulement").value = config.deroulement;
  const cantiques = config.cantiques ?? {};
  for (const slot of SLOTS) {
    const valeur = cantiques[slot];
    champCantique(slot).value = SLOTS_LISTE.includes(slot) ? joindreListe(valeur ?? []) : valeur ?? "";
  }
  for (const lecture of LECTURES) $(lecture).value = config[lecture] ?? "";
  if (LECTURES_LIBRES.some((l) => (config[l] ?? "") !== "")) $("lectures_libres").open = true;
  if (!config.ajustements || typeof config.ajustements !== "object") config.ajustements = {};
  $("confession_de_foi").value = config.confession_de_foi || valeurDefaut("confession_de_foi");
  $("paroisse").value = config.paroisse ?? "";
  config.logo = config.logo ?? "";
  afficherLogo();
  for (const option of ["page_titre_cantiques", "refrain_apres_chaque_strophe"]) {
    $(option).checked = typeof config[option] === "boolean" ? config[option] : valeurDefaut(option);
  }
  $("taille_minimale").value = String(config.taille_minimale ?? TAILLE_MINIMALE_DEFAUT);
  if ($("taille_minimale").selectedIndex < 0) $("taille_minimale").value = String(TAILLE_MINIMALE_DEFAUT);
  chargerPericope();
  for (const slot of SLOTS) verifierCantique(champCantique(slot));
  for (const lecture of LECTURES) verifierReference($(lecture));
  signalerChangement();
}

/** Remplit la liste des déroulements. */
export async function chargerDeroulements() {
  try {
    const liste = await appeler("deroulements");
    const choix = $("deroulement");
    choix.innerHTML = liste.map(([id, nom]) => `<option value="${esc(id)}">${esc(nom)}</option>`).join("");
  } catch (e) {
    message("erreur", esc(texteErreur(e)));
  }
}

function panneauPericope(texte, genre) {
  const panneau = $("pericope");
  panneau.className = `pericope ${genre}`;
  panneau.style.borderLeftColor = "";
  panneau.textContent = texte;
  return panneau;
}

function remettrePlaceholders(textes = null) {
  for (const champ of LECTURES_LIBRES) {
    $(champ).placeholder = textes ? `péricope : ${textes[champ] ?? ""}` : "péricope";
  }
}

/** Montre la péricope de la date choisie, ou les dates du mois quand il n'y en a pas ce jour-là. */
export async function chargerPericope() {
  const jeton = nouveauJeton("pericope");
  const date = $("date").value;
  if (!date && !$("date").validity.badInput) {
    panneauPericope("Choisissez une date…", "vide");
    remettrePlaceholders();
    return;
  }
  const refus = verifierDate();
  if (refus) {
    panneauPericope(refus, "erreur");
    remettrePlaceholders();
    return;
  }
  panneauPericope("Chargement de la péricope…", "vide");
  const am = anneeMois(date);
  try {
    const liste = await appeler("pericopes_mois", { annee: am ? am.annee : 0, mois: am ? am.mois : 0 });
    if (!estDernier("pericope", jeton)) return;
    const p = liste.find((e) => e.date === date);
    if (!p) {
      const panneau = panneauPericope("", "erreur");
      panneau.innerHTML =
        `Pas de péricope le ${esc(date)}. Dates de ce mois : ` +
        liste
          .map((e) => `<a href="#" class="lien-date" data-date="${esc(e.date)}">${esc(String(e.date).slice(8))}</a>`)
          .join(", ");
      remettrePlaceholders();
      return;
    }
    const fr = p.lectures_fr ?? {};
    const mg = p.lectures_mg ?? {};
    const textes = {};
    for (const [champ, cle] of Object.entries(LECTURE_REMPLACEE)) textes[champ] = fr[cle] ?? "";
    remettrePlaceholders(textes);
    const ligne = (etiquette, cle) =>
      `<span class="pericope-lecture">${etiquette}</span>` +
      `<span><span class="reference">${esc(fr[cle] || "—")}</span> · ` +
      `<span class="reference" lang="mg">${esc(mg[cle] ?? "")}</span></span>`;
    const panneau = panneauPericope("", "");
    panneau.style.borderLeftColor = p.couleur_hex || "#1e3a8a";
    panneau.innerHTML =
      `<b>${esc(p.titre_fr)}</b><br><span lang="mg">${esc(p.titre_mg)}</span><br>` +
      `Thème : ${esc(p.theme_fr)} — <span lang="mg">${esc(p.theme_mg)}</span> · Couleur : ${esc(p.couleur_fr)}` +
      `<div class="pericope-lectures">${ligne("AT", "old_testament")}${ligne("Épître", "epistle")}` +
      `${ligne("Évangile", "gospel")}</div>`;
  } catch (e) {
    if (!estDernier("pericope", jeton)) return;
    panneauPericope(texteErreur(e), "erreur");
    remettrePlaceholders();
  }
}

function partieCantique(a) {
  let partie = `${a.numero} · ${a.titre_mg}`;
  const choisies = a.strophes_choisies ?? [];
  if (choisies.length < a.nb_strophes) partie += ` (str. ${choisies.join(",")})`;
  if (a.traduction_manquante) partie += " ⚠ pas de FR";
  return partie;
}

/** Vérifie le ou les cantiques d'un champ et écrit la réponse sous lui. */
async function verifierCantique(champ) {
  const slot = champ.dataset.cantique;
  const ligne = ligneSous(champ);
  const jeton = nouveauJeton(`cantique:${slot}`);
  ecrireLigne(ligne, "");
  const liste = SLOTS_LISTE.includes(slot);
  const valeur = champ.value.trim();
  if (valeur === "") {
    ecrireLigne(ligne, liste ? "" : "— non défini —");
    return;
  }
  ligne.classList.add("attente");
  const specs = liste ? separerListe(valeur) : [valeur];
  const parties = [];
  let enErreur = false;
  for (const spec of specs) {
    try {
      parties.push(partieCantique(await appeler("apercu_cantique", { spec })));
    } catch (e) {
      parties.push(`✗ ${texteErreur(e)}`);
      enErreur = true;
    }
    if (!estDernier(`cantique:${slot}`, jeton)) return;
  }
  ecrireLigne(ligne, parties.join(" · "), enErreur ? "erreur" : "");
}

/** Vérifie la référence d'un champ de lecture et écrit la réponse sous lui. */
async function verifierReference(champ) {
  const ligne = document.querySelector(`.verif[data-info="${champ.id}"]`);
  const jeton = nouveauJeton(`lecture:${champ.id}`);
  const valeur = champ.value.trim();
  if (valeur === "") {
    ecrireLigne(ligne, champ.id === "lecture_predication" ? AIDE_PREDICATION : "");
    return;
  }
  ecrireLigne(ligne, "", "attente");
  try {
    const reponse = await appeler("verifier_reference", { reference: valeur });
    if (estDernier(`lecture:${champ.id}`, jeton)) ecrireReference(ligne, String(reponse));
  } catch (e) {
    if (estDernier(`lecture:${champ.id}`, jeton)) ecrireLigne(ligne, texteErreur(e), "erreur");
  }
}

/** Montre le logo choisi : vignette, nom du fichier, bouton « Retirer ». */
async function afficherLogo() {
  const jeton = nouveauJeton("logo");
  const chemin = etat.config?.logo ?? "";
  const vignette = $("logo_vignette");
  const nom = $("logo_nom");
  $("btn_logo_retirer").hidden = chemin === "";
  if (chemin === "") {
    vignette.className = "logo-vignette vide";
    vignette.textContent = "—";
    nom.textContent = "Aucun logo";
    nom.removeAttribute("title");
    return;
  }
  nom.textContent = chemin.split(/[/\\]/).pop();
  nom.title = chemin;
  try {
    const logo = await appeler("logo_apercu", { chemin });
    if (!estDernier("logo", jeton)) return;
    const image = document.createElement("img");
    image.alt = "";
    image.src = `data:${logo.mime};base64,${logo.base64}`;
    vignette.className = "logo-vignette";
    vignette.replaceChildren(image);
  } catch (e) {
    if (!estDernier("logo", jeton)) return;
    vignette.className = "logo-vignette erreur";
    vignette.textContent = "✗";
    nom.title = texteErreur(e);
    message("erreur", esc(texteErreur(e)));
  }
}

/** « Parcourir… » : choisit un fichier de logo. */
async function choisirLogo() {
  try {
    const chemin = await appeler("choisir_logo");
    if (chemin === null || chemin === undefined) return;
    etat.config.logo = chemin;
    noterChangement();
    signalerChangement();
    afficherLogo();
  } catch (e) {
    message("erreur", esc(texteErreur(e)));
  }
}

/** « Retirer » : plus de logo. */
function retirerLogo() {
  etat.config.logo = "";
  noterChangement();
  signalerChangement();
  afficherLogo();
}

/** Branche les champs : vérifications retardées, lecture du formulaire à chaque changement. */
export function brancherFormulaire() {
  $("date").addEventListener("change", () => {
    noterChangement();
    chargerPericope();
  });
  $("date").addEventListener("input", verifierDate);
  $("date").addEventListener("blur", verifierDate);
  for (const slot of SLOTS) {
    const champ = champCantique(slot);
    const verifier = debounce(() => {
      noterChangement();
      verifierCantique(champ);
    }, 400);
    champ.addEventListener("input", verifier);
  }
  for (const lecture of LECTURES) {
    const champ = $(lecture);
    const verifier = debounce(() => {
      noterChangement();
      verifierReference(champ);
    }, 500);
    champ.addEventListener("input", verifier);
  }
  for (const id of [
    "confession_de_foi",
    "paroisse",
    "page_titre_cantiques",
    "refrain_apres_chaque_strophe",
    "deroulement",
    "taille_minimale",
  ]) {
    $(id).addEventListener("change", noterChangement);
  }
  $("pericope").addEventListener("click", (ev) => {
    const lien = ev.target.closest("a.lien-date");
    if (!lien) return;
    ev.preventDefault();
    $("date").value = lien.dataset.date;
    noterChangement();
    signalerChangement();
    chargerPericope();
  });
  // Toute saisie dans le panneau change ce que construirait « Construire l'aperçu ».
  const panneau = document.querySelector(".panneau");
  panneau.addEventListener("input", signalerChangement);
  panneau.addEventListener("change", signalerChangement);
  $("btn_logo").addEventListener("click", choisirLogo);
  $("btn_logo_retirer").addEventListener("click", retirerLogo);
}
