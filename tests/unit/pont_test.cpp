// Messages du pont : lecture d'un message de la page et forme de la réponse.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "commandes/pont.hpp"

namespace orisande {
namespace {

// Sender address used wherever the message text is what matters. The refusal table pairs a valid
// text with other addresses; one that shares the scheme and path but not the host is still turned
// down.
constexpr const char* page = "orisande://app/index.html";

TEST(MessagePont, LitUnAppelDeCommande) {
  auto m = commandes::lire_message_pont(
      R"({"commande":"ouvrir_url","arguments":{"url":"https://exemple.org","x":[1]}})", page);
  // Has to stop the test before *m is read below; m.error() is evaluated only when the assertion
  // fails.
  ASSERT_TRUE(m) << m.error();
  // get_if yields null for another alternative, so a misrouted message ends in a readable failure;
  // the std::get calls further on would throw bad_variant_access instead.
  const auto* appel = std::get_if<commandes::MessageCommande>(&*m);
  ASSERT_NE(appel, nullptr);
  EXPECT_EQ(appel->commande, "ouvrir_url");
  // Comparing the compact dump shows that nested values survive. The two keys are in alphabetical
  // and insertion order at once, so the text is the same whether or not Json sorts them.
  EXPECT_EQ(appel->arguments.dump(), R"({"url":"https://exemple.org","x":[1]})");

  // Sans arguments : l'objet vide ; des arguments d'un autre type passent tels quels au répartiteur.
  auto sans = commandes::lire_message_pont(R"({"commande":"infos_app"})", page);
  ASSERT_TRUE(sans);
  EXPECT_EQ(std::get<commandes::MessageCommande>(*sans).arguments, Json::object());
  auto nul = commandes::lire_message_pont(R"({"commande":"infos_app","arguments":null})", page);
  ASSERT_TRUE(nul);
  EXPECT_TRUE(std::get<commandes::MessageCommande>(*nul).arguments.is_null());
}

TEST(MessagePont, LitLesOperationsDeFenetre) {
  struct Cas {
    std::string operation;
    commandes::OperationFenetre attendue;
  };
  // The names sent by the page do not all match the enumerators: plein_ecran maps to
  // entrer_plein_ecran.
  for (const auto& c : std::vector<Cas>{{"plein_ecran", commandes::OperationFenetre::entrer_plein_ecran},
                                        {"quitter_plein_ecran", commandes::OperationFenetre::quitter_plein_ecran},
                                        {"est_plein_ecran", commandes::OperationFenetre::est_plein_ecran}}) {
    SCOPED_TRACE(c.operation);
    // The name is spliced in unescaped, giving for example {"fenetre":"plein_ecran"}, so table
    // entries must hold no quote or backslash.
    auto m = commandes::lire_message_pont(R"({"fenetre":")" + c.operation + R"("})", page);
    ASSERT_TRUE(m) << m.error();
    EXPECT_EQ(std::get<commandes::OperationFenetre>(*m), c.attendue);
  }
}

TEST(MessagePont, LitLesOperationsDeProjection) {
  struct Cas {
    std::string operation;
    commandes::OperationProjection attendue;
  };
  using enum commandes::OperationProjection;
  for (const auto& c : std::vector<Cas>{{"ecrans", ecrans},
                                        {"demarrer", demarrer},
                                        {"mouvement", mouvement},
                                        {"deck", deck},
                                        {"ecran", ecran},
                                        {"laser", laser},
                                        {"terminer", terminer},
                                        {"etat", etat}}) {
    SCOPED_TRACE(c.operation);
    // The same {"x":1} accompanies each operation: reading a message does not depend on which
    // arguments a given operation expects.
    auto m = commandes::lire_message_pont(R"({"projection":")" + c.operation + R"(","arguments":{"x":1}})", page);
    ASSERT_TRUE(m) << m.error();
    const auto& p = std::get<commandes::MessageProjection>(*m);
    EXPECT_EQ(p.operation, c.attendue);
    EXPECT_EQ(p.arguments.dump(), R"({"x":1})");
  }
  auto sans = commandes::lire_message_pont(R"({"projection":"terminer"})", page);
  ASSERT_TRUE(sans);
  EXPECT_EQ(std::get<commandes::MessageProjection>(*sans).arguments, Json::object());
}

TEST(MessagePont, LitLesOperationsDeLaTelecommande) {
  struct Cas {
    std::string operation;
    commandes::OperationTelecommande attendue;
  };
  using enum commandes::OperationTelecommande;
  // demarrer and etat also exist among the projection operations; the message key, projection or
  // telecommande, decides which enum applies. The using enum above is local to this test, so the
  // names do not clash.
  for (const auto& c : std::vector<Cas>{{"adresses", adresses},
                                        {"demarrer", demarrer},
                                        {"arreter", arreter},
                                        {"revoquer", revoquer},
                                        {"etat", etat}}) {
    SCOPED_TRACE(c.operation);
    auto m = commandes::lire_message_pont(R"({"telecommande":")" + c.operation + R"(","arguments":{"x":1}})", page);
    ASSERT_TRUE(m) << m.error();
    const auto& t = std::get<commandes::MessageTelecommande>(*m);
    EXPECT_EQ(t.operation, c.attendue);
    EXPECT_EQ(t.arguments.dump(), R"({"x":1})");
  }
  auto sans = commandes::lire_message_pont(R"({"telecommande":"arreter"})", page);
  ASSERT_TRUE(sans);
  EXPECT_EQ(std::get<commandes::MessageTelecommande>(*sans).arguments, Json::object());
}

TEST(MessagePont, RefuseCeQuiNEstPasUnAppelDeLaPage) {
  struct Cas {
    std::string texte;
    std::string adresse;
    std::string erreur;
  };
  // The rows cover a foreign sender, unparsable text, JSON without a usable command, unknown
  // operations and bad arguments. A name that is not a string is quoted as JSON in the refusal, as
  // with 3 and null. Projection and telecommande arguments must form an object, whereas a command
  // lets null through. The last row avoids a raw literal because \xff has to become a real byte,
  // one that is invalid in UTF-8.
  const std::vector<Cas> cas = {
      {R"({"commande":"infos_app"})", "https://exemple.org/",
       "Message refusé : la page « https://exemple.org/ » n'est pas celle de l'application"},
      {R"({"commande":"infos_app"})", "", "Message refusé : la page «  » n'est pas celle de l'application"},
      {R"({"commande":"infos_app"})", "orisande://autre/index.html",
       "Message refusé : la page « orisande://autre/index.html » n'est pas celle de l'application"},
      {"", page, "Message du pont illisible : "},
      {"pas du json", page, "Message du pont illisible : "},
      {"\"infos_app\"", page, "Message du pont sans commande"},
      {"[]", page, "Message du pont sans commande"},
      {"{}", page, "Message du pont sans commande"},
      {R"({"commande":""})", page, "Message du pont sans commande"},
      {R"({"commande":["infos_app"]})", page, "Message du pont sans commande"},
      {R"({"fenetre":"fermer"})", page, "Opération de fenêtre inconnue : « fermer »"},
      {R"({"fenetre":3})", page, "Opération de fenêtre inconnue : « 3 »"},
      {R"({"projection":"eteindre"})", page, "Opération de projection inconnue : « eteindre »"},
      {R"({"projection":null})", page, "Opération de projection inconnue : « null »"},
      {R"({"projection":"mouvement","arguments":[1]})", page,
       "Arguments de la projection « mouvement » illisibles : un objet est attendu"},
      {R"({"telecommande":"ouvrir"})", page, "Opération de télécommande inconnue : « ouvrir »"},
      {R"({"telecommande":"demarrer","arguments":"127.0.0.1"})", page,
       "Arguments de la télécommande « demarrer » illisibles : un objet est attendu"},
      {"{\"commande\":\"\xff\"}", page, "Message du pont illisible : "},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.texte + " depuis " + c.adresse);
    auto m = commandes::lire_message_pont(c.texte, c.adresse);
    ASSERT_FALSE(m);
    // substr clamps to the length available, so a message shorter than expected fails the
    // comparison rather than throwing.
    EXPECT_EQ(m.error().substr(0, c.erreur.size()), c.erreur);
    // A trailing colon and space mark the rows whose ending comes from the JSON parser; its
    // wording is left unchecked, but it must not be empty.
    if (c.erreur.ends_with(": ")) {
      EXPECT_GT(m.error().size(), c.erreur.size());  // le détail du lecteur JSON suit
    }
  }
}

// A reply is an object with a single key, ok or erreur, so the page can tell them apart even when
// the result is null. In the last check the byte FF is replaced by U+FFFD, written EF BF BD in
// UTF-8.
TEST(MessagePont, ReponseOkOuErreurEnJson) {
  EXPECT_EQ(commandes::reponse_pont(Json{{"nom", "Orisande"}, {"version", "0.3.0"}}),
            R"({"ok":{"nom":"Orisande","version":"0.3.0"}})");
  EXPECT_EQ(commandes::reponse_pont(Json(nullptr)), R"({"ok":null})");
  EXPECT_EQ(commandes::reponse_pont(erreur("Lien refusé : http://exemple.org")),
            R"({"erreur":"Lien refusé : http://exemple.org"})");
  // Un texte d'erreur qui n'est pas de l'UTF-8 valide ne fait pas échouer la réponse.
  EXPECT_EQ(commandes::reponse_pont(erreur("chemin \xff")), "{\"erreur\":\"chemin \xEF\xBF\xBD\"}");
}

}  // namespace
}  // namespace orisande
