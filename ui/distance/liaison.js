// La liaison d'une page distante avec Orisande : la clé vient du fragment de l'adresse (jamais
// envoyé avec la page), l'état de la présentation arrive par le WebSocket à l'ouverture et à
// chaque changement. Une liaison coupée par le réseau se rouvre quelques fois, pas davantage :
// chaque essai avec une clé périmée compte comme un échec pour l'ordinateur.

const RETARDS = [1000, 3000, 8000];

const FINS = {
  4000: "La télécommande a été arrêtée sur l'ordinateur.",
  4001: "Accès révoqué : scannez le nouveau code affiché sur l'ordinateur.",
  1008: "Ordre refusé : la liaison est coupée. Rechargez la page.",
  1009: "Ordre refusé : la liaison est coupée. Rechargez la page.",
};

/** La clé du fragment « #k=… », ou null. */
export function cleDuFragment() {
  const k = new URLSearchParams(location.hash.slice(1)).get("k");
  return k && /^[0-9a-f]{32}$/.test(k) ? k : null;
}

/**
 * Ouvre la liaison de la page `vue` (« telecommande » ou « scene ») ; `recevoir(etat)` reçoit
 * chaque état, `annoncer(texte, reessayer)` chaque nouvelle de la liaison (texte vide : reliée).
 * Rend `{envoyer(ordre), reessayer()}`.
 */
export function relier(vue, recevoir, annoncer) {
  const cle = cleDuFragment();
  let socket = null;
  let essais = 0;
  if (!cle) {
    annoncer("Adresse incomplète : scannez le code affiché sur l'ordinateur.", false);
    return { envoyer() {}, reessayer() {} };
  }
  const ouvrir = () => {
    annoncer("Connexion…", false);
    socket = new WebSocket(`ws://${location.host}/ws?k=${cle}&vue=${vue}`);
    socket.addEventListener("open", () => {
      essais = 0;
      annoncer("", false);
    });
    socket.addEventListener("message", (ev) => {
      try {
        recevoir(JSON.parse(ev.data));
      } catch {
        // Un message illisible ne change pas l'affichage.
      }
    });
    socket.addEventListener("close", (ev) => {
      socket = null;
      if (FINS[ev.code]) {
        annoncer(FINS[ev.code], ev.code === 1008 || ev.code === 1009);
      } else if (essais < RETARDS.length) {
        annoncer("Liaison perdue, nouvel essai…", false);
        setTimeout(ouvrir, RETARDS[essais++]);
      } else {
        annoncer(
          "Connexion impossible. Vérifiez que ce téléphone est sur le même Wi-Fi que l'ordinateur et que la télécommande y est en marche.",
          true,
        );
      }
    });
  };
  ouvrir();
  return {
    envoyer(texte) {
      if (socket && socket.readyState === WebSocket.OPEN) socket.send(texte);
    },
    reessayer() {
      if (socket) return;
      essais = 0;
      ouvrir();
    },
  };
}

/** L'étape de la slide `index` d'après le plan : la dernière entrée qui commence avant elle. */
export function etapeDe(plan, index) {
  let entree = null;
  for (const e of plan ?? []) if (e.index <= index) entree = e;
  return entree;
}

/** Remplit `element` de paragraphes, un par ligne (textContent : le texte n'est jamais du HTML). */
export function ecrireLignes(element, lignes, langue) {
  element.replaceChildren(
    ...(lignes ?? []).map((l) => {
      const p = document.createElement("p");
      p.textContent = l;
      if (langue) p.lang = langue;
      return p;
    }),
  );
}
