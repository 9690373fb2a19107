// Les actions du panneau : construire l'aperçu, exporter, imprimer, enregistrer et charger un culte,
// textes locaux, cache. Chaque échec devient un message d'erreur.

import { appeler, suivreProgression } from "../pont.js";
import { rangerAvertissements } from "../signalements.js";
import { esc, pluriel, texteErreur } from "../texte.js";
import { chargerPericope, garderConfig, lireFormulaire, remplirFormulaire, verifierDate } from "./formulaire.js";
import { message, viderMessages } from "./messages.js";
import {
  fermerConstruction,
  montrerProgressionConstruction,
  ouvrirApropos,
  ouvrirConstruction,
} from "./dialogues.js";
import { marquerPerime, recevoirDeck } from "./apercu.js";
import { verifierDatePassee } from "./banniere.js";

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
function texteProgression({ faits, total }) {
  return `Téléchargement des textes… ${faits}/${total}`;
}

/** Une date incomplète ou impossible ne construit rien : son message, et le focus au champ. */
function refuserDate() {
  const refus = verifierDate();
  if (!refus) return false;
  message("erreur", esc(refus));
  $("date").focus();
  return true;
}

/** Ce que la construction n'a pas pu faire : liens vers les champs en échec, puis le résumé. */
function blocEchecs(echecs, resume) {
  const bloc = document.createElement("div");
  const titre = pluriel(echecs.length, "entrée n'a rien donné", "entrées n'ont rien donné");
  bloc.innerHTML =
    `<b>${esc(titre)} : ${echecs.length >= 2 ? "leurs étapes manquent" : "son étape manque"}.</b>` +
    `<ul>${echecs
      .map((e) =>
        e.champ
          ? `<li><button type="button" class="lien" data-champ="${esc(e.champ)}">${esc(e.texte)}</button></li>`
          : `<li>${esc(e.texte)}</li>`,
      )
      .join("")}</ul><p class="resume">${esc(resume)}</p>`;
  bloc.addEventListener("click", (ev) => {
    const bouton = ev.target.closest("button[data-champ]");
    if (bouton) allerAuChamp(bouton.dataset.champ);
  });
  return bloc;
}

/** Met le champ nommé sous les yeux de l'utilisateur et lui donne le focus. */
function allerAuChamp(id) {
  const champ = $(id);
  if (!champ) return;
  const repli = champ.closest("details");
  if (repli) repli.open = true;
  champ.scrollIntoView({ block: "center" });
  champ.focus();
}

/** Les remarques, chacune une fois, et les cantiques non indiqués sur une seule ligne. */
function blocRemarques(remarques, vides) {
  const lignes = remarques.map((r) => `<li>${esc(r)}</li>`);
  if (vides.length) {
    lignes.push(`<li>Aucun cantique indiqué, ${vides.length >= 2 ? "étapes ignorées" : "étape ignorée"} : ${esc(vides.join(", "))}.</li>`);
  }
  return `<b>À vérifier :</b><ul>${lignes.join("")}</ul>`;
}

/** Les messages d'une construction ou d'un export : les échecs d'abord, puis les remarques. */
function montrerResultat(resume, avertissements, signalements, { contenuResume = null } = {}) {
  const { echecs, remarques, vides } = rangerAvertissements(avertissements, signalements);
  for (const champ of document.querySelectorAll(".panneau [aria-invalid]")) champ.removeAttribute("aria-invalid");
  for (const e of echecs) if (e.champ && $(e.champ)) $(e.champ).setAttribute("aria-invalid", "true");
  // Le plus récent en haut : les échecs (avec le résumé) au-dessus des remarques, les remarques
  // au-dessus du résumé d'une construction réussie.
  const avecRemarques = remarques.length > 0 || vides.length > 0;
  if (echecs.length) {
    if (avecRemarques) message("alerte", blocRemarques(remarques, vides));
    const bloc = message("erreur", blocEchecs(echecs, resume));
    if (contenuResume) bloc.append(contenuResume);
  } else {
    message("ok", contenuResume ?? esc(resume));
    if (avecRemarques) message("alerte", blocRemarques(remarques, vides));
  }
}

/**
 * Construit l'aperçu avec la configuration du formulaire. Avec `afficherProgression`, la boîte
 * de progression reste ouverte pendant la construction. Rend le deck, ou null en cas d'échec.
 */
export async function construire({ afficherProgression = false } = {}) {
  const config = lireFormulaire();
  garderConfig(config);
  viderMessages();
  if (refuserDate()) {
    marquerPerime(true);
    return null;
  }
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
    montrerResultat(
      `${pluriel(deck.slides.length, "slide")} — ${p.titre_fr ?? ""} (${deck.date_fr}).`,
      deck.avertissements,
      deck.signalements,
    );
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

/** Le fichier écrit (`annonce` déjà échappée), avec les liens pour l'afficher et l'ouvrir. */
function messageFichier(annonce, resultat) {
  const bloc = document.createElement("div");
  bloc.innerHTML =
    `${annonce} : <code>${esc(resultat.chemin)}</code><br>` +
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
  garderConfig(config);
  if (refuserDate()) return;
  const bouton = $("btn_exporter");
  occuper(bouton, "Export…");
  try {
    const resultat = await appeler("exporter_pptx", { config, dossier: null });
    if (resultat === null || resultat === undefined) return;
    montrerResultat("Certaines étapes manquent dans le fichier.", resultat.avertissements, resultat.signalements, {
      contenuResume: messageFichier(`PPTX enregistré (${esc(pluriel(resultat.nb_slides, "slide"))})`, resultat),
    });
  } catch (e) {
    message("erreur", esc(texteErreur(e)));
  } finally {
    liberer(bouton);
  }
}

/** Imprime en PDF le programme du culte ou le livret des chants, à l'endroit choisi. */
async function imprimer(commande, bouton, annonce) {
  const config = lireFormulaire();
  garderConfig(config);
  if (refuserDate()) return;
  occuper(bouton, "Impression…");
  try {
    const resultat = await appeler(commande, { config, dossier: null });
    if (resultat === null || resultat === undefined) return;
    montrerResultat("Certaines étapes manquent dans le document.", resultat.avertissements, resultat.signalements, {
      contenuResume: messageFichier(esc(annonce), resultat),
    });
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
    garderConfig(lireFormulaire());
    verifierDatePassee();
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
    const supprimes = pluriel(n, "fichier de cache supprimé", "fichiers de cache supprimés");
    message("ok", esc(`${supprimes}. Les données seront rechargées depuis l'API.`));
    chargerPericope();
  } catch (e) {
    message("erreur", esc(texteErreur(e)));
  }
}

/** Branche les boutons du panneau et l'avancement des constructions. */
export function brancherActions() {
  $("btn_construire").addEventListener("click", () => construire());
  $("btn_exporter").addEventListener("click", exporter);
  $("btn_imprimer_programme").addEventListener("click", () =>
    imprimer("imprimer_programme", $("btn_imprimer_programme"), "Programme enregistré"),
  );
  $("btn_imprimer_livret").addEventListener("click", () =>
    imprimer("imprimer_livret", $("btn_imprimer_livret"), "Livret des chants enregistré"),
  );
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
