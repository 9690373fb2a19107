// Démarrage de la page et clavier : déroulements, configuration gardée ou par défaut,
// formulaire, puis aperçu.

import { appeler, suivreCultesOuverts } from "./pont.js";
import { avecCantiques, configRepli, lireConfigGardee } from "./config.js";
import { poserCouleursSlides } from "./cadre.js";
import { CLE_CONFIG, etat, lireStockage } from "./etat.js";
import { esc, texteErreur } from "./texte.js";
import { brancherActions } from "./vues/actions.js";
import { afficher, brancherApercu } from "./vues/apercu.js";
import { aproposOuvert, brancherDialogues, fermerApropos } from "./vues/dialogues.js";
import { brancherEditeur, demanderFermetureEditeur, editeurOuvert } from "./vues/editeur.js";
import {
  brancherFormulaire,
  chargerDeroulements,
  garderConfig,
  lireFormulaire,
  remplirFormulaire,
} from "./vues/formulaire.js";
import { brancherBanniere, verifierDatePassee } from "./vues/banniere.js";
import { message } from "./vues/messages.js";
import { brancherZoom, toucheZoom } from "./vues/zoom.js";
import { brancherPlan } from "./vues/plan.js";
import { brancherProjection, lancerProjection, toucheProjection } from "./vues/projection.js";
import { boiteTelecommandeOuverte, brancherTelecommande, fermerBoiteTelecommande } from "./vues/telecommande.js";

const SUIVANTE = new Set(["ArrowRight", "ArrowDown", "PageDown", " "]);
const PRECEDENTE = new Set(["ArrowLeft", "ArrowUp", "PageUp"]);

const CASES_NON_TEXTE = new Set(["checkbox", "radio", "button", "submit", "reset", "range", "color", "file"]);

/** Vrai quand la frappe va à un champ de saisie : elle ne doit pas faire défiler les slides. */
function dansUnChamp(element) {
  if (!element) return false;
  const nom = element.tagName;
  if (nom === "INPUT") return !CASES_NON_TEXTE.has(element.type);
  return nom === "SELECT" || nom === "TEXTAREA" || element.isContentEditable;
}

/**
 * Vrai quand les touches des slides s'adressent à l'aperçu : le focus est sur la page elle-même,
 * la scène, les vignettes ou le plan. Ailleurs (un champ, une case, un bouton du panneau), la
 * touche fait ce que fait le contrôle.
 */
function focusSurLesSlides(element) {
  if (!element || element === document.body || element === document.documentElement) return true;
  return Boolean(element.closest("#scene, #vignettes, #plan"));
}

/** Vrai pour un contrôle qu'Espace et Entrée actionnent (bouton, case, lien, repli). */
function estUnControle(element) {
  return Boolean(element && element.matches("button, a[href], summary, input, select, textarea, [role=button]"));
}

function touche(ev) {
  // La boîte de la télécommande garde le clavier, même pendant la projection : Échap la ferme
  // sans arrêter la projection.
  if (boiteTelecommandeOuverte()) {
    if (ev.key === "Escape") fermerBoiteTelecommande();
    return;
  }
  if (etat.projection) {
    if (!ev.ctrlKey && !ev.altKey && !ev.metaKey) toucheProjection(ev, dansUnChamp(document.activeElement));
    return;
  }
  if (toucheZoom(ev)) return;
  if (ev.key === "Escape") {
    if (aproposOuvert()) fermerApropos();
    else if (editeurOuvert()) demanderFermetureEditeur();
    return;
  }
  // La boîte « À propos » et l'éditeur ouverts gardent le clavier pour eux.
  if (aproposOuvert() || editeurOuvert()) return;
  const focus = document.activeElement;
  if (ev.ctrlKey || ev.altKey || ev.metaKey || !focusSurLesSlides(focus)) return;
  if ((ev.key === " " || ev.key === "Enter") && estUnControle(focus)) return;
  if (SUIVANTE.has(ev.key)) {
    ev.preventDefault();
    afficher(etat.index + 1);
  } else if (PRECEDENTE.has(ev.key)) {
    ev.preventDefault();
    afficher(etat.index - 1);
  } else if (ev.key === "Home") {
    ev.preventDefault();
    afficher(0);
  } else if (ev.key === "End") {
    ev.preventDefault();
    if (etat.deck) afficher(etat.deck.slides.length - 1);
  } else if (ev.key === "f" || ev.key === "F" || ev.key === "F5") {
    // F5 : la touche « lancer le diaporama » des télécommandes de présentation.
    ev.preventDefault();
    lancerProjection();
  }
}

async function configurationDeDepart() {
  let config = lireConfigGardee(lireStockage(CLE_CONFIG));
  if (!config) {
    try {
      config = await appeler("config_defaut");
    } catch (e) {
      message("erreur", esc(texteErreur(e)));
    }
  }
  if (!config || typeof config !== "object") config = configRepli();
  return avecCantiques(config);
}

// Un culte ouvert par le programme attend la fin du démarrage, qui remplirait sinon le formulaire
// par-dessus avec la configuration gardée.
let demarrage = null;
suivreCultesOuverts(async (d) => {
  await demarrage;
  if (typeof d.erreur === "string") {
    message("erreur", esc(d.erreur));
    return;
  }
  if (!d.config || typeof d.config !== "object") return;
  remplirFormulaire(d.config);
  garderConfig(lireFormulaire());
  verifierDatePassee();
  message("ok", "Culte chargé.");
});

/**
 * Le pied du panneau (actions et messages) reste collé en bas : un élément qui reçoit le focus ou
 * qu'on amène en vue s'arrête au-dessus de lui, jamais dessous.
 */
function garderLePiedHorsDuChemin() {
  const panneau = document.querySelector(".panneau");
  const pied = document.querySelector(".pied-panneau");
  new ResizeObserver(() => {
    panneau.style.scrollPaddingBottom = `${pied.offsetHeight + 8}px`;
  }).observe(pied);
}

async function demarrer() {
  brancherZoom();
  poserCouleursSlides();
  garderLePiedHorsDuChemin();
  await chargerDeroulements();
  remplirFormulaire(await configurationDeDepart());
  brancherFormulaire();
  brancherBanniere();
  verifierDatePassee();
  brancherActions();
  brancherPlan();
  brancherApercu();
  brancherEditeur();
  brancherDialogues();
  brancherProjection();
  brancherTelecommande();
  document.addEventListener("keydown", touche);
  document.body.dataset.pret = "1";
}

demarrage = new Promise((fin) => {
  const lancer = () => demarrer().finally(fin);
  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", lancer);
  } else {
    lancer();
  }
});
