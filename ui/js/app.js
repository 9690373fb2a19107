// Démarrage de la page et clavier : déroulements, configuration gardée ou par défaut,
// formulaire, puis aperçu.

import { appeler, suivreCultesOuverts } from "./pont.js";
import { avecCantiques, configRepli, lireConfigGardee } from "./config.js";
import { CLE_CONFIG, etat, lireStockage } from "./etat.js";
import { esc, texteErreur } from "./texte.js";
import { brancherActions, construire } from "./vues/actions.js";
import { afficher, brancherApercu } from "./vues/apercu.js";
import { aproposOuvert, brancherDialogues, fermerApropos, ouvrirApropos } from "./vues/dialogues.js";
import { brancherEditeur, editeurOuvert, fermerEditeur } from "./vues/editeur.js";
import { brancherFormulaire, chargerDeroulements, lireFormulaire, remplirFormulaire } from "./vues/formulaire.js";
import { brancherBanniere, verifierDatePassee } from "./vues/banniere.js";
import { message } from "./vues/messages.js";
import { brancherPlan } from "./vues/plan.js";
import { brancherProjection, lancerProjection, toucheProjection } from "./vues/projection.js";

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

function touche(ev) {
  if (etat.projection) {
    if (!ev.ctrlKey && !ev.altKey && !ev.metaKey) toucheProjection(ev, dansUnChamp(document.activeElement));
    return;
  }
  if (ev.key === "Escape") {
    if (aproposOuvert()) fermerApropos();
    else if (editeurOuvert()) fermerEditeur();
    return;
  }
  // La boîte « À propos » et l'éditeur ouverts gardent le clavier pour eux.
  if (aproposOuvert() || editeurOuvert()) return;
  if (dansUnChamp(document.activeElement) || ev.ctrlKey || ev.altKey || ev.metaKey) return;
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
  lireFormulaire();
  verifierDatePassee();
  message("ok", "Culte chargé.");
});

async function demarrer() {
  await chargerDeroulements();
  remplirFormulaire(await configurationDeDepart());
  brancherFormulaire();
  brancherBanniere();
  verifierDatePassee();
  brancherActions(ouvrirApropos);
  brancherPlan();
  brancherApercu();
  brancherEditeur();
  brancherDialogues();
  brancherProjection(construire);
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
