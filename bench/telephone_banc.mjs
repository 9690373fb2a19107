// Le téléphone du banc de la télécommande : une liaison ouverte pour toute la mesure. Chaque
// ligne lue sur l'entrée est un ordre, envoyé aussitôt ; la sortie dit, une ligne JSON par
// événement, l'instant de chaque envoi et de chaque état reçu (performance.timeOrigin +
// performance.now(), la même horloge que celle des pages de WebKit).
// Usage : node bench/telephone_banc.mjs URL_WS ORIGINE

import { createRequire } from "node:module";
import { createInterface } from "node:readline";

const require = createRequire(new URL("../tests/node/package.json", import.meta.url));
const WebSocket = require("ws");

const [url, origine] = process.argv.slice(2);
const maintenant = () => performance.timeOrigin + performance.now();
const ecrire = (o) => process.stdout.write(`${JSON.stringify(o)}\n`);

const socket = new WebSocket(url, { origin: origine });
socket.on("unexpected-response", (_q, r) => {
  ecrire({ erreur: `statut ${r.statusCode}` });
  process.exit(1);
});
socket.on("error", (e) => {
  ecrire({ erreur: String(e.message) });
  process.exit(1);
});
socket.on("message", (donnees) => {
  const etat = JSON.parse(String(donnees));
  ecrire({ recu: maintenant(), index: etat.index, total: etat.total });
});
socket.on("open", () => {
  createInterface({ input: process.stdin }).on("line", (ordre) => {
    const t = maintenant();
    socket.send(ordre);
    ecrire({ envoi: t, ordre });
  });
});
socket.on("close", () => process.exit(0));
