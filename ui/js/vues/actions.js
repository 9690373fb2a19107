// Les actions du panneau : construire l'aperçu, exporter, enregistrer et charger un culte,
// textes locaux, cache. Chaque échec devient un message d'erreur.

import { appeler, suivreProgression } from "../pont.js";
import { esc, texteErreur } from "../texte.js";
import { chargerPericope, lireFormulaire, remplirFormulaire } from "./formulaire.js";
import { message, viderMessages } from "./messages.js";
import { fermerConstruction, montrerProgressionConstruction, ouvrirConstruction } from "./dialogues.js";
import { marquerPerime, recevoirDeck } from "./apercu.js";

const $ = (id) => document.getElementById(id);

let travauxEnCours = 0;

function occuper(bouton, texte) {
  bouton.disabled = true;
  bouton.classList.add("occupe");
  bouton.setAttribute("aria-busy", "true");
  bouton.dataset.texte = bouton.textContent;
  bouton.textContent = texte;
  travauxEnCours += 1;
}

function liberer(bouton) {
  bouton.disabled = false;
  bouton.classList.remove("occupe");
  bouton.removeAttribute("aria-busy");
  if (bouton.dataset.texte) bouton.textContent = bouton.dataset.texte;
  travauxEnCours -= 1;
  if (travauxEnCours === 0) $("progression").textContent = "";
}

/** Texte de l'avancement du téléchargement des documents d'une construction. */
export function texteProgression({ faits, total }) {
  return `Téléchargement des textes… ${faits}/${total}`;
}

function liste(avertissements) {
  return `<b>À vérifier :</b><ul>${avertissements.map((a) => `<li>${esc(a)}</li>`).join("")}</ul>`;
}

/**
 * Construit l'aperçu avec la configuration du formulaire. Avec `afficherProgression`, la boîte
 * de progression reste ouverte pendant la construction. Rend le deck, ou null en cas d'échec.
 */
export async function construire({ afficherProgression = false } = {}) {
  const config = lireFormulaire();
  viderMessages();
  const bouton = $("btn_construire");
  occuper(bouton, "Construction…");
  try {
    if (afficherProgression) {
      ouvrirConstruction();
      await new Promise((fin) => requestAnimationFrame(() => fin()));
    }
    const deck = await appeler("construire", { config });
    recevoirDeck(deck);
    const p = deck.pericope ?? {};
    message("ok", esc(`${deck.slides.length} slides — ${p.titre_fr ?? ""} (${deck.date_fr}).`));
    if (deck.avertissements && deck.avertissements.length) message("alerte", liste(deck.avertissements));
    return deck;
  } catch (e) {
    // Un deck plus ancien ne doit pas passer pour celui du formulaire : il reste marqué périmé.
    marquerPerime(true);
    message("erreur", esc(texteErreur(e)));
    return null;
  } finally {
    liberer(bouton);
    if (afficherProgression) fermerConstruction();
  }
}

function messageExport(resultat) {
  const bloc = document.createElement("div");
  bloc.innerHTML =
    `PPTX enregistré (${esc(resultat.nb_slides)} slides) : <code>${esc(resultat.chemin)}</code><br>` +
    `<button type="button" class="lien" data-action="reveler">Afficher dans le dossier</button> ` +
    `<button type="button" class="lien" data-action="ouvrir">Ouvrir</button>`;
  bloc.addEventListener("click", async (ev) => {
    const bouton = ev.target.closest("button[data-action]");
    if (!bouton) return;
    try {
      await appeler(bouton.dataset.action, { chemin: resultat.chemin });
    } catch (e) {
      message("erreur", esc(texteErreur(e)));
    }
  });
  return bloc;
}

/** Exporte la présentation à l'endroit choisi dans le dialogue d'enregistrement. */
export async function exporter() {
  const config = lireFormulaire();
  const bouton = $("btn_exporter");
  occuper(bouton, "Export…");
  try {
    const resultat = await appeler("exporter_pptx", { config, dossier: null });
    if (resultat === null || resultat === undefined) return;
    message("ok", messageExport(resultat));
    if (resultat.avertissements && resultat.avertissements.length) message("alerte", liste(resultat.avertissements));
  } catch (e) {
    message("erreur", esc(texteErreur(e)));
  } finally {
    liberer(bouton);
  }
}

async function enregistrer() {
  try {
    const chemin = await appeler("sauver_config", { config: lireFormulaire() });
    if (chemin !== null && chemin !== undefined) message("ok", `Culte enregistré : <code>${esc(chemin)}</code>`);
  } catch (e) {
    message("erreur", esc(texteErreur(e)));
  }
}

async function charger() {
  try {
    const config = await appeler("charger_config");
    if (config === null || config === undefined) return;
    remplirFormulaire(config);
    lireFormulaire();
    message("ok", "Culte chargé.");
  } catch (e) {
    message("erreur", esc(texteErreur(e)));
  }
}

async function ouvrirTextesLocaux() {
  try {
    const dossier = await appeler("dossier_config");
    message(
      "ok",
      `Dossier des textes locaux ouvert : <code>${esc(dossier)}</code><br>` +
        "Copiez <code>textes_locaux.exemple.json</code> en <code>textes_locaux.json</code> et modifiez-le.",
    );
  } catch (e) {
    message("erreur", esc(texteErreur(e)));
  }
}

async function viderCache() {
  try {
    const n = await appeler("vider_cache");
    message("ok", esc(`${n} fichiers de cache supprimés. Les données seront rechargées depuis l'API.`));
    chargerPericope();
  } catch (e) {
    message("erreur", esc(texteErreur(e)));
  }
}

/** Branche les boutons du panneau et l'avancement des constructions. */
export function brancherActions(ouvrirApropos) {
  $("btn_construire").addEventListener("click", () => construire());
  $("btn_exporter").addEventListener("click", exporter);
  $("btn_sauver").addEventListener("click", enregistrer);
  $("btn_charger").addEventListener("click", charger);
  $("btn_dossier").addEventListener("click", ouvrirTextesLocaux);
  $("btn_cache").addEventListener("click", viderCache);
  $("btn_apropos").addEventListener("click", ouvrirApropos);
  suivreProgression((avancement) => {
    if (travauxEnCours === 0) return;
    const texte = texteProgression(avancement);
    $("progression").textContent = texte;
    montrerProgressionConstruction(texte);
  });
}
