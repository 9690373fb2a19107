// Un téléphone pour les tests de la télécommande : ouvre une liaison WebSocket, envoie ses
// ordres un par un (le suivant après chaque nouvel état reçu), puis écrit sur sa sortie, en JSON,
// ce qu'il a vécu : {statut, etats, fermeture: {code, raison}}.
// Usage : node client_ws.mjs '{"url": …, "origine": …, "hote": …, "ordres": […], "binaire": false}'

import WebSocket from "ws";

const scenario = JSON.parse(process.argv[2]);
const options = { handshakeTimeout: 10000 };
if (scenario.origine) options.origin = scenario.origine;
if (scenario.hote) options.headers = { Host: scenario.hote };
if (scenario.adresse_locale) options.localAddress = scenario.adresse_locale;
const recu = { statut: null, etats: [], fermeture: null };
const ordres = [...(scenario.ordres ?? [])];
let fini = false;

function finir() {
  if (fini) return;
  fini = true;
  process.stdout.write(`${JSON.stringify(recu)}\n`);
  process.exit(0);
}

// Garde-fou : un test ne reste jamais suspendu, il lit alors ce qui est arrivé jusque-là.
setTimeout(finir, 15000).unref();

const socket = new WebSocket(scenario.url, options);
socket.on("upgrade", (reponse) => {
  recu.statut = reponse.statusCode;
});
socket.on("unexpected-response", (_requete, reponse) => {
  recu.statut = reponse.statusCode;
  finir();
});
socket.on("error", (e) => {
  if (recu.statut === null) recu.erreur = String(e.code ?? e.message);
});
socket.on("message", (donnees, binaire) => {
  recu.etats.push(binaire ? null : JSON.parse(String(donnees)));
  if (ordres.length > 0) {
    const ordre = ordres.shift();
    socket.send(scenario.binaire ? Buffer.from(ordre) : ordre);
  } else if (!scenario.attendre_fermeture) {
    socket.close(1000);
  }
});
socket.on("close", (code, raison) => {
  recu.fermeture = { code, raison: String(raison) };
  finir();
});
