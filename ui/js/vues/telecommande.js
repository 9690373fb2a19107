// La télécommande et l'écran de scène, vus de la page : le choix du réseau, la mise en marche
// et l'arrêt dans le panneau ; la boîte qui montre le code QR et les adresses à donner aux
// téléphones, les appareils reliés et « Révoquer ». Le serveur est tenu par le programme ; la
// page montre ce qu'il annonce.

import { ecrireStockage, lireStockage } from "../etat.js";
import { suivreTelecommande, telecommande } from "../pont.js";
import { esc, texteErreur } from "../texte.js";
import { garderLeFocusDans } from "./dialogues.js";
import { message } from "./messages.js";

const $ = (id) => document.getElementById(id);
const CLE_ADRESSE = "orisande.telecommande.adresse";

let enMarche = false;
let occupe = false;
let elementAvant = null;

function libelleAdresse(adresse) {
  return adresse === "127.0.0.1" ? "127.0.0.1 — cet ordinateur seulement" : adresse;
}

/** Lit les adresses de cet ordinateur : elles changent quand il rejoint un autre réseau. */
async function chargerAdresses() {
  const choix = $("telecommande_adresse");
  if (choix.value) choix.dataset.choisie = choix.value;
  try {
    const adresses = await telecommande("adresses");
    choix.replaceChildren(
      ...adresses.map((a) => {
        const o = document.createElement("option");
        o.value = a;
        o.textContent = libelleAdresse(a);
        return o;
      }),
    );
    const avant = choix.dataset.choisie ?? lireStockage(CLE_ADRESSE);
    if (avant && adresses.includes(avant)) choix.value = avant;
  } catch (e) {
    message("erreur", esc(texteErreur(e)));
  }
}

function heure(ms) {
  return new Date(ms).toLocaleTimeString("fr-FR", { hour: "2-digit", minute: "2-digit" });
}

function nombreAppareils(n) {
  if (n === 0) return "aucun appareil relié";
  return n === 1 ? "1 appareil relié" : `${n} appareils reliés`;
}

/** Vrai quand la boîte de la télécommande est ouverte. */
export function boiteTelecommandeOuverte() {
  return !$("telecommande_boite").hidden;
}

function ouvrirBoite() {
  if (boiteTelecommandeOuverte()) return;
  elementAvant = document.activeElement;
  // Une vraie boîte modale : la page derrière ne reçoit ni clic, ni focus, ni lecteur d'écran.
  document.querySelector(".app").inert = true;
  $("telecommande_boite").hidden = false;
  $("telecommande_fermer").focus();
}

/** Ferme la boîte de la télécommande (le serveur reste en marche) et rend le focus. */
export function fermerBoiteTelecommande() {
  if (!boiteTelecommandeOuverte()) return;
  $("telecommande_boite").hidden = true;
  document.querySelector(".app").inert = false;
  if (elementAvant && typeof elementAvant.focus === "function") elementAvant.focus();
  elementAvant = null;
}

/** Montre l'état de la télécommande que le programme annonce ou répond. */
function rendre(d) {
  enMarche = d.en_marche;
  $("btn_telecommande").setAttribute("aria-pressed", enMarche ? "true" : "false");
  $("telecommande_adresse").disabled = enMarche;
  $("btn_afficher_code").hidden = !enMarche;
  const ligne = $("telecommande_etat");
  ligne.textContent = enMarche
    ? `En marche sur ${d.adresse}, ${nombreAppareils(d.appareils.length)}. Cliquez à nouveau pour l'arrêter.`
    : "Arrêtée : rien n'écoute sur le réseau.";
  ligne.className = `verif${enMarche ? " succes" : ""}`;
  if (!enMarche) {
    fermerBoiteTelecommande();
    return;
  }
  $("telecommande_url").textContent = d.url;
  $("telecommande_url_scene").textContent = d.url_scene;
  const qr = d.qr;
  if (qr) {
    $("telecommande_qr").setAttribute("viewBox", `0 0 ${qr.taille} ${qr.taille}`);
    $("telecommande_qr_fond").setAttribute("width", String(qr.taille));
    $("telecommande_qr_fond").setAttribute("height", String(qr.taille));
    $("telecommande_qr_modules").setAttribute("d", qr.chemin);
  }
  $("telecommande_qr").toggleAttribute("hidden", !qr);
  $("telecommande_appareils").replaceChildren(
    ...d.appareils.map((a) => {
      const li = document.createElement("li");
      const vue = a.vue === "scene" ? "écran de scène" : "télécommande";
      li.textContent = `${a.nom} (${a.adresse}) — ${vue}, depuis ${heure(a.depuis)}`;
      return li;
    }),
  );
  $("telecommande_aucun").hidden = d.appareils.length > 0;
}

async function operer(operation, args) {
  if (occupe) return null;
  occupe = true;
  $("btn_telecommande").disabled = true;
  try {
    const d = await telecommande(operation, args);
    rendre(d);
    return d;
  } catch (e) {
    message("erreur", esc(texteErreur(e)));
    return null;
  } finally {
    occupe = false;
    $("btn_telecommande").disabled = false;
  }
}

/** Branche le choix du réseau, le bouton de la télécommande et sa boîte. */
export function brancherTelecommande() {
  suivreTelecommande(rendre);
  chargerAdresses();
  $("telecommande_adresse").addEventListener("change", (ev) => {
    ev.target.dataset.choisie = ev.target.value;
    ecrireStockage(CLE_ADRESSE, ev.target.value);
  });
  // Le Wi-Fi rejoint après le lancement : la liste se relit quand la fenêtre revient au premier plan.
  window.addEventListener("focus", () => {
    if (!enMarche) chargerAdresses();
  });
  $("btn_telecommande").addEventListener("click", async () => {
    if (enMarche) {
      operer("arreter");
    } else if (await operer("demarrer", { adresse: $("telecommande_adresse").value })) {
      ouvrirBoite();
    }
  });
  $("btn_afficher_code").addEventListener("click", ouvrirBoite);
  $("btn_revoquer").addEventListener("click", () => operer("revoquer"));
  $("btn_arreter_telecommande").addEventListener("click", () => operer("arreter"));
  $("telecommande_fermer").addEventListener("click", fermerBoiteTelecommande);
  $("telecommande_boite").addEventListener("click", (ev) => {
    if (ev.target === $("telecommande_boite")) fermerBoiteTelecommande();
  });
  garderLeFocusDans($("telecommande_boite"), "button:not([disabled])");
}
