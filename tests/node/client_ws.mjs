// Des téléphones pour les tests de la télécommande, l'un après l'autre dans un seul processus
// (node met plus de temps à démarrer qu'une liaison à se faire). Chaque téléphone ouvre une
// liaison WebSocket, envoie ses ordres un par un (le suivant après chaque nouvel état reçu),
// puis rapporte ce qu'il a vécu : {statut, etats, fermeture: {code, raison}, erreur}.
// Usage : node client_ws.mjs SCENARIO_JSON, où SCENARIO_JSON est un scénario
// {url, origine, hote, adresse_locale, ordres (textes, ou {repete, fois}), binaire,
// attendre_fermeture} ou une liste de
// scénarios ; la sortie est un rapport JSON, ou la liste des rapports.

import WebSocket from "ws";

// Garde-fou : un téléphone ne reste jamais suspendu, son rapport dit alors ce qui est arrivé.
const DELAI_MS = 15000;

function telephone(scenario) {
  return new Promise((fin) => {
    const options = { handshakeTimeout: DELAI_MS };
    if (scenario.origine) options.origin = scenario.origine;
    if (scenario.hote) options.headers = { Host: scenario.hote };
    if (scenario.adresse_locale) options.localAddress = scenario.adresse_locale;
    const recu = { statut: null, etats: [], fermeture: null };
    const ordres = [...(scenario.ordres ?? [])];
    const garde = setTimeout(() => fin(recu), DELAI_MS);
    const finir = () => {
      clearTimeout(garde);
      fin(recu);
    };
    const socket = new WebSocket(scenario.url, options);
    socket.on("upgrade", (reponse) => {
      recu.statut = reponse.statusCode;
    });
    socket.on("unexpected-response", (_requete, reponse) => {
      recu.statut = reponse.statusCode;
      reponse.resume();
      finir();
    });
    socket.on("error", (e) => {
      if (recu.statut === null) {
        recu.erreur = String(e.code ?? e.message);
        finir();
      }
    });
    socket.on("message", (donnees, binaire) => {
      recu.etats.push(binaire ? null : JSON.parse(String(donnees)));
      if (ordres.length > 0) {
        // {repete, fois} : un ordre trop long pour tenir dans la ligne de commande.
        const o = ordres.shift();
        const ordre = typeof o === "object" ? o.repete.repeat(o.fois) : o;
        socket.send(scenario.binaire ? Buffer.from(ordre) : ordre);
      } else if (!scenario.attendre_fermeture) {
        socket.close(1000);
      }
    });
    socket.on("close", (code, raison) => {
      recu.fermeture = { code, raison: String(raison) };
      finir();
    });
  });
}

const demande = JSON.parse(process.argv[2]);
const rapports = [];
for (const scenario of Array.isArray(demande) ? demande : [demande]) rapports.push(await telephone(scenario));
process.stdout.write(`${JSON.stringify(Array.isArray(demande) ? rapports : rapports[0])}\n`);
process.exit(0);
