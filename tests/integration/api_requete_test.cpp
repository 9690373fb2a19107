// Le client de l'API contre le serveur de test : cache, messages d'échec, transport.

#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <thread>

#include "api/cache_disque.hpp"
#include "api/requete_api.hpp"
#include "outils_test.hpp"
#include "serveur_api.hpp"

namespace orisande::api {
namespace {

namespace fs = std::filesystem;
using test::ReponseScriptee;
using namespace std::chrono_literals;

// Exercises requete_api against a scripted HTTP server that also serves the fixture documents.
// Each test gets a new temporary folder, server and Etat, passes etat.acces to requete_api, and
// then judges the returned value or error text, the number of requests the server counted, and the
// cache file on disk. The request counter is what tells a cached answer from a downloaded one,
// since both return the same document. Tests that need another base address, a short timeout or
// TLS build a second Etat over the same folder, so fichier_cache still looks in the right place.
Json document_fixture(std::string_view chemin) {
  return Json::parse(test::lire_texte(test::dossier_fixtures_api() / (std::string(chemin.substr(1)) + ".json")));
}

// The member order matters: etat is initialised from serveur.base() and dossier.chemin(), so both
// must be declared before it. Destruction runs the other way, so the folder outlives the server
// and the state.
class RequeteApi : public testing::Test {
 protected:
  test::DossierTemporaire dossier;
  test::ServeurApi serveur;
  commandes::Etat etat = test::etat_de_test(serveur.base(), dossier.chemin());

  // Takes the file name from nom_fichier_cache instead of spelling it out, so tests can plant or
  // inspect a cache file without fixing the naming scheme.
  fs::path fichier_cache(std::string_view chemin) const { return etat.acces.dossier_cache / nom_fichier_cache(chemin); }
};

// Works in two halves: requete_api shows that the document arrives decoded and reveals which
// encodings the client offers, then a bare httplib client looks at what really travels for several
// values of that header.
TEST_F(RequeteApi, ReponseCompresseeEnGzipLueEnClair) {
  // Le client accepte les réponses compressées et les lit en clair ; le serveur de test les
  // compresse comme une API ordinaire, en gzip, et jamais en brotli au niveau le plus fort que
  // cpp-httplib prendrait de lui-même (le banc du lien lent payait ce calcul à chaque réponse).
  const std::string chemin = "/v1/hira/mg/13";
  auto valeur = requete_api(etat.acces, chemin);
  ASSERT_TRUE(valeur) << valeur.error();
  EXPECT_EQ(*valeur, document_fixture(chemin));
  const auto accepte = serveur.dernier_entete(chemin, "Accept-Encoding");
  ASSERT_TRUE(accepte);
  EXPECT_NE(accepte->find("gzip"), std::string::npos) << *accepte;
  EXPECT_NE(accepte->find("br"), std::string::npos) << *accepte;

  struct Cas {
    std::string accepte;
    std::string encodage;  ///< « Content-Encoding » attendu, vide pour un corps en clair
  };
  // The first row replays the header captured from the real client, which names both gzip and br,
  // and gzip must win. With br alone the server has to fall back to plain text, as it does for
  // identity.
  const std::vector<Cas> tableau = {{*accepte, "gzip"}, {"gzip", "gzip"}, {"br", ""}, {"identity", ""}};
  const std::string clair = test::lire_texte(test::dossier_fixtures_api() / "v1/hira/mg/13.json");
  httplib::Client brut("127.0.0.1", serveur.port());
  // With decompression left on, httplib would hand back the decoded body and the check on the
  // first gzip bytes below could not hold.
  brut.set_decompress(false);
  for (const auto& [accepte_ici, encodage] : tableau) {
    SCOPED_TRACE(accepte_ici);
    const auto reponse = brut.Get(chemin, {{"Accept-Encoding", accepte_ici}});
    ASSERT_TRUE(reponse);
    EXPECT_EQ(reponse->status, 200);
    // get_header_value gives an empty string for a missing header, so an empty encodage also means
    // that no Content-Encoding was sent.
    EXPECT_EQ(reponse->get_header_value("Content-Encoding"), encodage);
    EXPECT_EQ(reponse->get_header_value("Content-Type"), "application/json");
    if (encodage.empty()) {
      EXPECT_EQ(reponse->body, clair);
    } else {
      // L'en-tête d'un flux gzip, puis moins d'octets que le document en clair.
      EXPECT_TRUE(reponse->body.starts_with("\x1f\x8b")) << reponse->body.substr(0, 8);
      EXPECT_LT(reponse->body.size(), clair.size());
    }
  }
}

TEST_F(RequeteApi, LaSecondeDemandeNeTouchePasLeReseau) {
  const std::string chemin = "/v1/hira/mg/13";
  auto premiere = requete_api(etat.acces, chemin);
  ASSERT_TRUE(premiere) << premiere.error();
  EXPECT_EQ(*premiere, document_fixture(chemin));
  EXPECT_EQ(serveur.requetes(chemin), 1);
  // Compares the text of the file, not the parsed value: the cache keeps the document as received,
  // not a reformatted dump of it.
  EXPECT_EQ(test::lire_texte(fichier_cache(chemin)),
            test::lire_texte(test::dossier_fixtures_api() / "v1/hira/mg/13.json"));

  auto seconde = requete_api(etat.acces, chemin);
  ASSERT_TRUE(seconde) << seconde.error();
  EXPECT_EQ(*seconde, *premiere);
  EXPECT_EQ(serveur.requetes(chemin), 1);
}

// The second state points to an address that does not answer, so a success can only come from the
// file written by the first. It also shows that a cached document is found again under a different
// base address.
TEST_F(RequeteApi, LeCacheSertApresUnRedemarrageSansReseau) {
  const std::string chemin = "/v1/hira/mg/13";
  ASSERT_TRUE(requete_api(etat.acces, chemin));
  // Un nouveau lancement : nouvel état, nouveau client, même dossier de cache, API injoignable.
  const commandes::Etat relance = test::etat_de_test("http://127.0.0.1:1", dossier.chemin());
  auto valeur = requete_api(relance.acces, chemin);
  ASSERT_TRUE(valeur) << valeur.error();
  EXPECT_EQ(*valeur, document_fixture(chemin));
  // The single request is the one made through etat before the restart.
  EXPECT_EQ(serveur.requetes_total(), 1);
}

TEST_F(RequeteApi, EnTetesEnvoyes) {
  ASSERT_TRUE(requete_api(etat.acces, "/v1/hira/mg/13"));
  EXPECT_EQ(serveur.dernier_entete("/v1/hira/mg/13", "Accept"), "application/json");
  EXPECT_EQ(serveur.dernier_entete("/v1/hira/mg/13", "User-Agent"), "orisande");
}

// A cache file that cannot be read as JSON must count as absent: one new request, the right
// document, and a repaired file. Each turn spoils the file that the previous turn left good, so
// the cases depend on that repair being checked at the end of the loop.
TEST_F(RequeteApi, FichierDeCacheInutilisableRedemande) {
  struct Cas {
    const char* nom;
    std::string contenu;
  };
  const std::vector<Cas> cas = {
      {"tronqué", "{"},
      {"vide", ""},
      {"pas UTF-8", "\"\xff\xfe\""},
      {"pas du JSON", "<html></html>"},
      // Lu sans limite, un document imbriqué cent mille fois fait déborder la pile du programme.
      {"trop imbriqué", std::string(100000, '[') + std::string(100000, ']')},
  };
  const std::string chemin = "/v1/hira/mg/13";
  int attendues = 0;
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    test::ecrire_texte(fichier_cache(chemin), c.contenu);
    auto valeur = requete_api(etat.acces, chemin);
    ASSERT_TRUE(valeur) << valeur.error();
    EXPECT_EQ(*valeur, document_fixture(chemin));
    // The expected count rises by one per case, from 1 for the truncated file to 5 for the nested
    // one. A bad file taken as valid, or a second download, would break the sequence.
    EXPECT_EQ(serveur.requetes(chemin), ++attendues);
    EXPECT_EQ(test::lire_texte(fichier_cache(chemin)),
              test::lire_texte(test::dossier_fixtures_api() / "v1/hira/mg/13.json"));
  }
}

// Covers HTTP errors and successful replies with an unreadable body. Both must give a message
// naming the request path, and neither may leave a cache file.
TEST_F(RequeteApi, EchecsHttpEtJsonNeSontPasGardes) {
  struct Cas {
    std::string chemin;
    ReponseScriptee reponse;
    std::string message;
    // True where the message ends with the JSON reader's own description: only the start is
    // compared, plus the fact that something follows it.
    bool prefixe_seulement = false;
  };
  // The text after the colon is the reply's detail field when that is a string. An HTML page, a
  // numeric detail or a top-level array leaves it empty. The 302 row shows that such a status is
  // reported as an error like the others, and an empty body with status 200 is invalid JSON, not
  // an empty document.
  const std::vector<Cas> cas = {
      {"/v1/hira/mg/9999", ReponseScriptee::introuvable("Cantique introuvable"),
       "HTTP 404 sur /v1/hira/mg/9999 : Cantique introuvable"},
      {"/v1/hira/mg/9998", ReponseScriptee::erreur_html(), "HTTP 500 sur /v1/hira/mg/9998 : "},
      {"/v1/hira/mg/9997", ReponseScriptee::json(404, R"({"detail": 12})"), "HTTP 404 sur /v1/hira/mg/9997 : "},
      {"/v1/hira/mg/9996", ReponseScriptee::json(404, R"(["detail"])"), "HTTP 404 sur /v1/hira/mg/9996 : "},
      {"/v1/hira/mg/9995", ReponseScriptee::json(503, R"({"detail": "Maintenance « ce soir »"})"),
       "HTTP 503 sur /v1/hira/mg/9995 : Maintenance « ce soir »"},
      {"/v1/hira/mg/9994", ReponseScriptee::json(302, "{}"), "HTTP 302 sur /v1/hira/mg/9994 : "},
      {"/v1/hira/mg/9993", ReponseScriptee::pas_du_json(), "JSON invalide sur /v1/hira/mg/9993 : ", true},
      {"/v1/hira/mg/9992", ReponseScriptee::json(200, ""), "JSON invalide sur /v1/hira/mg/9992 : ", true},
      {"/v1/hira/mg/9991", ReponseScriptee::json(200, "{\"a\": 1"), "JSON invalide sur /v1/hira/mg/9991 : ", true},
  };
  for (const auto& c : cas) serveur.repondre(c.chemin, c.reponse);
  for (const auto& c : cas) {
    SCOPED_TRACE(c.chemin);
    // Asking twice is what proves that nothing was kept: the counter must read 1 after the first
    // try and 2 after the second. A stored failure would leave it at 1.
    for (int essai = 1; essai <= 2; ++essai) {
      auto valeur = requete_api(etat.acces, c.chemin);
      // The streamed dump() is evaluated only if the assertion fails, that is, when a value exists
      // to be printed.
      ASSERT_FALSE(valeur) << valeur->dump();
      if (c.prefixe_seulement) {
        EXPECT_TRUE(valeur.error().starts_with(c.message)) << valeur.error();
        EXPECT_GT(valeur.error().size(), c.message.size()) << "la description du lecteur JSON manque";
      } else {
        EXPECT_EQ(valeur.error(), c.message);
      }
      EXPECT_EQ(serveur.requetes(c.chemin), essai) << "une erreur ne doit pas être gardée";
    }
    EXPECT_FALSE(fs::exists(fichier_cache(c.chemin)));
  }
}

// The previous test checks only the start of this message; here the whole text is fixed, including
// the line and column, which both count from 1.
TEST_F(RequeteApi, DescriptionDuLecteurJson) {
  serveur.repondre("/v1/x", ReponseScriptee::pas_du_json());
  auto valeur = requete_api(etat.acces, "/v1/x");
  ASSERT_FALSE(valeur) << valeur->dump();
  EXPECT_EQ(valeur.error(), "JSON invalide sur /v1/x : ligne 1, colonne 1 : valeur attendue");
}

// The top-level value need not be an object. The null row matters most: a JSON null is a
// successful result, distinct from an error, and it is cached like the others.
TEST_F(RequeteApi, ToutGenreDeValeurJson) {
  struct Cas {
    std::string chemin;
    std::string corps;
  };
  const std::vector<Cas> cas = {
      {"/v1/tableau", "[1, 2]"}, {"/v1/nombre", "42"}, {"/v1/texte", "\"x\""}, {"/v1/nul", "null"}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.chemin);
    serveur.repondre(c.chemin, ReponseScriptee::json(200, c.corps));
    auto valeur = requete_api(etat.acces, c.chemin);
    ASSERT_TRUE(valeur) << valeur.error();
    EXPECT_EQ(*valeur, Json::parse(c.corps));
    // The array row shows that the text is kept as sent: "[1, 2]" keeps its space, which a compact
    // dump would drop.
    EXPECT_EQ(test::lire_texte(fichier_cache(c.chemin)), c.corps);
  }
}

TEST_F(RequeteApi, CorpsDecodeAvecRemplacement) {
  // The literal is split after \xff because a hexadecimal escape takes in every hex digit that
  // follows, and b is one of them.
  serveur.repondre("/v1/abime", ReponseScriptee::json(200,
                                                      "{\"t\": \"a\xff"
                                                      "b\"}"));
  auto valeur = requete_api(etat.acces, "/v1/abime");
  ASSERT_TRUE(valeur) << valeur.error();
  // The byte FF cannot occur in UTF-8, so it is replaced by U+FFFD, encoded EF BF BD, and the
  // letters around it survive.
  EXPECT_EQ((*valeur)["t"],
            "a\xEF\xBF\xBD"
            "b");
  // The file receives the repaired text, not the raw bytes. A file with the raw byte would be
  // refused on the next read, as the "pas UTF-8" case above shows.
  EXPECT_EQ(test::lire_texte(fichier_cache("/v1/abime")),
            "{\"t\": \"a\xEF\xBF\xBD"
            "b\"}");
}

// Losing the cache costs speed, not the answer. Two tries for each of the two obstacles give four
// requests in total, since no try can leave a file for the next.
TEST_F(RequeteApi, CacheImpossibleAEcrireNEstPasUneErreur) {
  struct Cas {
    const char* nom;
    std::function<void(const fs::path&)> preparer;
  };
  const std::vector<Cas> cas = {
      {"dossier absent", [](const fs::path& d) { fs::remove_all(d); }},
      {"un fichier à la place du dossier",
       [](const fs::path& d) {
         // The folder must go first, because a regular file cannot be written at a path that a
         // directory occupies. Removing a path that is already absent does nothing, so the case
         // also works after the previous one.
         fs::remove_all(d);
         test::ecrire_texte(d, "x");
       }},
  };
  int attendues = 0;
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    c.preparer(etat.acces.dossier_cache);
    for (int essai = 0; essai < 2; ++essai) {
      auto valeur = requete_api(etat.acces, "/v1/hira/mg/13");
      ASSERT_TRUE(valeur) << valeur.error();
      EXPECT_EQ(*valeur, document_fixture("/v1/hira/mg/13"));
      EXPECT_EQ(serveur.requetes("/v1/hira/mg/13"), ++attendues);
    }
  }
}

// The base and the path are joined as they are, with no tidying of slashes. The error names the
// path that was asked for, with one slash, while the text sent back by the server shows the two it
// received.
TEST_F(RequeteApi, BaseTermineeParUneBarreDonneUneDoubleBarre) {
  const commandes::Etat barre = test::etat_de_test(serveur.base() + "/", dossier.chemin());
  auto valeur = requete_api(barre.acces, "/v1/hira/mg/13");
  // Le serveur de test ne connaît pas « //v1/… » : la réponse est son 404.
  ASSERT_FALSE(valeur) << valeur->dump();
  EXPECT_EQ(valeur.error(), "HTTP 404 sur /v1/hira/mg/13 : Introuvable : //v1/hira/mg/13");
  EXPECT_EQ(serveur.requetes("//v1/hira/mg/13"), 1);
  EXPECT_EQ(serveur.requetes("/v1/hira/mg/13"), 0);
}

TEST_F(RequeteApi, ConnexionImpossible) {
  struct Cas {
    std::string base;
    std::string chemin;
  };
  // The last row uses the live server and gives the length explicitly: 14 characters, the null
  // byte, then 6 more make 21. Without that length the string would end at the null byte, leaving
  // the path of a document the server does have, and the request would succeed.
  const std::vector<Cas> cas = {
      {"http://127.0.0.1:1", "/v1/hira/mg/13"},
      {"pas une url", "/v1/hira/mg/13"},
      {"gopher://127.0.0.1:1", "/v1/a"},
      {"", "/v1/a"},
      {serveur.base(), std::string("/v1/hira/mg/13\0/autre", 21)},  // un octet nul ne coupe pas l'URL
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.base);
    const commandes::Etat injoignable = test::etat_de_test(c.base, dossier.chemin());
    auto valeur = requete_api(injoignable.acces, c.chemin);
    ASSERT_FALSE(valeur) << valeur->dump();
    const std::string debut = "Connexion impossible à " + c.base + c.chemin + " : ";
    EXPECT_TRUE(valeur.error().starts_with(debut)) << valeur.error();
    EXPECT_GT(valeur.error().size(), debut.size()) << "le texte du client HTTP manque";
  }
  // Holds for the last row too, whose base is the working server: the path with a null byte is
  // refused before anything is sent.
  EXPECT_EQ(serveur.requetes_total(), 0);
}

// The reply is scripted to take 10 s and the client is given 300 ms, so the timeout ends the call.
// The message must quote the configured limit.
TEST_F(RequeteApi, DelaiDepasse) {
  test::ServeurApi lent;
  lent.repondre("/v1/lent", ReponseScriptee::lente(10s));
  const commandes::Etat presse = test::etat_de_test(lent.base(), dossier.chemin(), 300ms);
  auto valeur = requete_api(presse.acces, "/v1/lent");
  ASSERT_FALSE(valeur) << valeur->dump();
  const std::string debut = "Connexion impossible à " + lent.base() + "/v1/lent : ";
  EXPECT_TRUE(valeur.error().starts_with(debut)) << valeur.error();
  EXPECT_EQ(valeur.error(), debut + "délai dépassé : pas de réponse complète au bout de 300 ms");
}

TEST_F(RequeteApi, CertificatAutoSigneRefuse) {
  // Un serveur HTTPS dont le certificat n'est signé par aucune autorité connue : la requête
  // échoue avant d'être envoyée, rien n'est lu ni gardé.
  test::ServeurApi securise(test::dossier_fixtures_api(), test::certificat_auto_signe(dossier.chemin()));
  const commandes::Etat etat_tls = test::etat_de_test(securise.base(), dossier.chemin());
  ASSERT_TRUE(securise.base().starts_with("https://")) << securise.base();
  const std::string chemin = "/v1/hira/mg/13";
  auto valeur = requete_api(etat_tls.acces, chemin);
  ASSERT_FALSE(valeur) << valeur->dump();
  EXPECT_EQ(valeur.error(), "Connexion impossible à " + securise.base() + chemin +
                                " : certificat du serveur refusé : son identité n'a pas pu être vérifiée");
  EXPECT_EQ(securise.requetes_total(), 0);
  EXPECT_FALSE(fs::exists(fichier_cache(chemin)));
}

// The headers announce a success but the connection ends inside the body. Unlike a failed
// connection, this error carries neither the address nor the path, and the partial text must not
// reach the cache.
TEST_F(RequeteApi, CorpsInterrompu) {
  ReponseScriptee coupee = ReponseScriptee::json(200, R"({"texte": "une réponse assez longue pour être coupée"})");
  coupee.coupee = true;
  serveur.repondre("/v1/coupee", coupee);
  auto valeur = requete_api(etat.acces, "/v1/coupee");
  ASSERT_FALSE(valeur) << valeur->dump();
  // Seul le texte du client HTTP : la réponse est arrivée, son corps non.
  EXPECT_FALSE(valeur.error().starts_with("Connexion impossible")) << valeur.error();
  EXPECT_EQ(valeur.error(), "réponse interrompue avant la fin (connexion coupée)");
  EXPECT_FALSE(fs::exists(fichier_cache("/v1/coupee")));
}

// Eight threads share one AccesApi. Thread i asks for documents i, i+1 and i+2 modulo 8, so thread
// 7 reads 7, 0 and 1, and each document is wanted by three threads that may meet on the same cache
// file.
TEST_F(RequeteApi, PlusieursFilsPartagentLeClient) {
  constexpr int nombre = 8;
  for (int i = 0; i < nombre; ++i) {
    serveur.repondre("/v1/f/" + std::to_string(i), ReponseScriptee::json(200, "{\"n\": " + std::to_string(i) + "}"));
  }
  // Sized before the threads start, and each thread writes only its own slot, so no lock is
  // needed. The slots are read after join().
  std::vector<std::string> erreurs(nombre);
  std::vector<std::thread> fils;
  for (int i = 0; i < nombre; ++i) {
    // i is captured by value because the loop changes it while the threads run. The rest is held
    // by reference, which join() below keeps valid.
    fils.emplace_back([&, i] {
      for (int tour = 0; tour < 3; ++tour) {
        const std::string chemin = "/v1/f/" + std::to_string((i + tour) % nombre);
        auto v = requete_api(etat.acces, chemin);
        if (!v) {
          erreurs[i] = v.error();
        } else if ((*v)["n"] != (i + tour) % nombre) {
          erreurs[i] = "mauvais document pour " + chemin;
        }
      }
    });
  }
  for (auto& f : fils) f.join();
  for (int i = 0; i < nombre; ++i) EXPECT_EQ(erreurs[i], "") << "fil " << i;
  for (int i = 0; i < nombre; ++i) EXPECT_TRUE(fs::exists(fichier_cache("/v1/f/" + std::to_string(i))));
}

TEST_F(RequeteApi, DonneesLocalesSansCheminDeLaMachine) {
  // « file:// » n'a pas de code d'état : un fichier lu est un succès. Un échec nomme le chemin
  // de requête, jamais le fichier : un document qui manque se dit comme un 404 de l'API.
  const fs::path racine = dossier.chemin() / "donnees";
  fs::create_directories(racine / "v1" / "hira" / "mg");
  test::ecrire_texte(racine / "v1" / "hira" / "mg" / "13", R"({"title": "local"})");
  test::ecrire_texte(racine / "v1" / "casse", R"({"title": "loc)");
  // The link points to itself, so opening it fails with the system's "too many symbolic links"
  // error, which must not be mistaken for a missing document.
  fs::create_symlink("boucle", racine / "v1" / "boucle");
  const commandes::Etat local = test::etat_de_test("file://" + racine.string(), dossier.chemin());

  struct Cas {
    std::string chemin;
    std::string message;  ///< vide : le document est lu
  };
  // Several system failures share the "absent" message: no such file, a missing folder, a path
  // that goes through a regular file (13/2), a name of 300 characters, and a directory. In the
  // broken document the text stops after 14 characters, hence column 15.
  const std::vector<Cas> cas = {
      {"/v1/hira/mg/13", ""},
      {"/v1/hira/mg/14", "Document absent des données locales : /v1/hira/mg/14"},
      {"/v1/hira/fr/13", "Document absent des données locales : /v1/hira/fr/13"},
      {"/v1/hira/mg/13/2", "Document absent des données locales : /v1/hira/mg/13/2"},
      {"/v1/" + std::string(300, '9'), "Document absent des données locales : /v1/" + std::string(300, '9')},
      {"/v1/boucle", "Document illisible dans les données locales : /v1/boucle (Trop de liens symboliques)"},
      {"/v1/casse",
       "JSON invalide sur /v1/casse : ligne 1, colonne 15 : fin du texte inattendue : guillemet fermant manquant"},
      {"/v1/hira/mg", "Document absent des données locales : /v1/hira/mg"},  // un dossier
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.chemin.substr(0, 20));
    for (int essai = 1; essai <= 2; ++essai) {
      auto valeur = requete_api(local.acces, c.chemin);
      if (c.message.empty()) {
        ASSERT_TRUE(valeur) << valeur.error();
        EXPECT_EQ((*valeur)["title"], "local");
        // A success holds no error, so the checks on the error text below must be skipped.
        continue;
      }
      ASSERT_FALSE(valeur) << valeur->dump();
      EXPECT_EQ(valeur.error(), c.message);
      EXPECT_EQ(valeur.error().find("file:"), std::string::npos) << valeur.error();
      EXPECT_EQ(valeur.error().find(dossier.chemin().string()), std::string::npos) << valeur.error();
    }
    // Les données locales ne passent jamais par le cache, erreurs ou non.
    std::error_code ec;
    // The overload with an error code does not throw if the system rejects the name, which could
    // happen with one derived from the 300 digits.
    EXPECT_FALSE(fs::exists(fichier_cache(c.chemin), ec));
  }

  // Les données locales se lisent sans client HTTP.
  api::AccesApi sans_client = local.acces;
  // Only this copy loses its client; local keeps its own.
  sans_client.client_api.reset();
  auto valeur = requete_api(sans_client, "/v1/hira/mg/13");
  ASSERT_TRUE(valeur) << valeur.error();
  EXPECT_EQ((*valeur)["title"], "local");
}

// With the client removed, the network route must give an ordinary connection error instead of
// dereferencing nothing. The file route tested above does not need the client at all.
TEST_F(RequeteApi, SansClientHttpSurLApi) {
  api::AccesApi sans_client = etat.acces;
  sans_client.client_api.reset();
  auto valeur = requete_api(sans_client, "/v1/hira/mg/13");
  ASSERT_FALSE(valeur) << valeur->dump();
  EXPECT_EQ(valeur.error(), "Connexion impossible à " + serveur.base() + "/v1/hira/mg/13 : client http");
  EXPECT_EQ(serveur.requetes_total(), 0);
}

}  // namespace
}  // namespace orisande::api
