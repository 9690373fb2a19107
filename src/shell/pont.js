// L'interface de la page vers le programme, installée avant tout script de la page.
// Chaque appel devient un message texte ; la réponse est {"ok": valeur} ou {"erreur": texte}.
(() => {
  "use strict";
  const canal = window.webkit.messageHandlers.orisande;
  const poster = canal.postMessage.bind(canal);

  function envoyer(message) {
    return poster(JSON.stringify(message)).then((texte) => {
      const reponse = JSON.parse(texte);
      if (Object.prototype.hasOwnProperty.call(reponse, "erreur")) throw reponse.erreur;
      return reponse.ok;
    });
  }

  Object.defineProperty(window, "orisande", {
    value: Object.freeze({
      /** Hôte de l'API en service ; vide quand les textes viennent des données livrées en fichiers. */
      hoteApi: "@HOTE_API@",
      /** Appelle la commande `commande` avec l'objet de ses arguments nommés. */
      appeler: (commande, args = {}) => envoyer({ commande, arguments: args }),
      /** Met la fenêtre en plein écran (`actif` vrai) ou l'en sort. */
      pleinEcran: (actif) => envoyer({ fenetre: actif ? "plein_ecran" : "quitter_plein_ecran" }),
      /** Vrai quand la fenêtre est en plein écran. */
      estPleinEcran: () => envoyer({ fenetre: "est_plein_ecran" }),
      /** Opération `operation` de la projection en direct, avec l'objet de ses arguments. */
      projection: (operation, args = {}) => envoyer({ projection: operation, arguments: args }),
      /** Opération `operation` de la télécommande, avec l'objet de ses arguments. */
      telecommande: (operation, args = {}) => envoyer({ telecommande: operation, arguments: args }),
    }),
    writable: false,
    configurable: false,
  });
})();
