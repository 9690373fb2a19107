// Les boîtes de la page : « À propos » et la progression d'une construction lancée par « Projeter ».

import { appeler, hoteApi } from "../pont.js";

const $ = (id) => document.getElementById(id);

let elementAvant = null;

/** Note sur la provenance des données : l'hôte de l'API, ou les données de démonstration. */
function noteDonnees(hote) {
  if (!hote) {
    return "Données : textes de démonstration livrés avec Orisande (péricopes, Bible, cantiques FFPM, liturgie).";
  }
  return `Données : API publique de ${hote} (péricopes, Bible, cantiques FFPM, liturgie).`;
}

/** Ouvre la boîte « À propos » : nom et version du programme, provenance des données. */
export async function ouvrirApropos() {
  elementAvant = document.activeElement;
  $("apropos_donnees").textContent = noteDonnees(hoteApi());
  // Une vraie boîte modale : la page derrière ne reçoit ni clic, ni focus, ni lecteur d'écran.
  document.querySelector(".app").inert = true;
  $("apropos").hidden = false;
  $("apropos_fermer").focus();
  try {
    const infos = await appeler("infos_app");
    $("apropos_nom").textContent = infos.nom;
    $("apropos_version").textContent = `v${infos.version}`;
  } catch {
    // Sans réponse, la boîte garde ses textes fixes.
  }
}

/** Ferme la boîte « À propos » et rend le focus à ce qui l'avait. */
export function fermerApropos() {
  $("apropos").hidden = true;
  document.querySelector(".app").inert = false;
  if (elementAvant && typeof elementAvant.focus === "function") elementAvant.focus();
  elementAvant = null;
}

/** Vrai quand la boîte « À propos » est ouverte. */
export function aproposOuvert() {
  return !$("apropos").hidden;
}

/** Ouvre la boîte de progression d'une construction. */
export function ouvrirConstruction() {
  $("construction_texte").textContent = "Construction des slides en cours…";
  $("construction").hidden = false;
  document.body.classList.add("occupe");
}

/** Ferme la boîte de progression. */
export function fermerConstruction() {
  $("construction").hidden = true;
  document.body.classList.remove("occupe");
}

/** Montre l'avancement des téléchargements dans la boîte de progression, si elle est ouverte. */
export function montrerProgressionConstruction(texte) {
  if (!$("construction").hidden) $("construction_texte").textContent = texte;
}

/** Branche les contrôles de fermeture de la boîte « À propos ». */
export function brancherDialogues() {
  $("apropos_fermer").addEventListener("click", fermerApropos);
  $("apropos").addEventListener("click", (ev) => {
    if (ev.target === $("apropos")) fermerApropos();
  });
  garderLeFocusDans($("apropos"), "button, a[href], input, select, textarea, [tabindex='0']");
}

/** Tab et Maj+Tab tournent dans la boîte `boite`, parmi ses éléments `selecteur`. */
export function garderLeFocusDans(boite, selecteur) {
  boite.addEventListener("keydown", (ev) => {
    if (ev.key !== "Tab") return;
    const focusables = [...boite.querySelectorAll(selecteur)];
    if (!focusables.length) return;
    const premier = focusables[0];
    const dernier = focusables[focusables.length - 1];
    if (ev.shiftKey && document.activeElement === premier) {
      ev.preventDefault();
      dernier.focus();
    } else if (!ev.shiftKey && document.activeElement === dernier) {
      ev.preventDefault();
      premier.focus();
    }
  });
}
