/*
 * Lets tests check generated documents from memory, without writing them to disk. `DocumentXml`
 * parses a text and answers XPath queries, and `erreurs_schema` builds on it to validate a part
 * against a schema that is parsed once and then reused. `lire_archive` walks the raw ZIP headers
 * itself while libzip decompresses the contents, so a test can examine both the exact bytes and
 * the data. Problems with the input are returned as text, empty when there is none, rather than
 * thrown.
 */
#pragma once
// Contrôle des parties XML dans les tests : bonne forme, validation par schéma, requêtes XPath
// (libxml2), et lecture des entrées d'une archive ZIP en mémoire (libzip).

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <zip.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orisande::test {

namespace detail {

// libxml2 may call this several times for one document, so messages are appended. Its callback
// type takes a const error or not depending on the release, hence the casts where this function is
// registered.
inline void noter_erreur(void* texte, const xmlError* e) {
  auto* s = static_cast<std::string*>(texte);
  if (e && e->message) *s += e->message;
}

}  // namespace detail

/// Un document XML analysé ; `erreur` est vide quand il est bien formé.
class DocumentXml {
 public:
  explicit DocumentXml(const std::string& texte) {
    // The handler is a setting of libxml2, not of this document. It points at `erreur_`, so it is
    // removed right after the parse, before another parse could write here.
    xmlSetStructuredErrorFunc(&erreur_, reinterpret_cast<xmlStructuredErrorFunc>(&detail::noter_erreur));
    // XML_PARSE_NONET forbids fetching anything from the network. Without a recovery option,
    // ill-formed text gives a null document.
    doc_ = xmlReadMemory(texte.data(), static_cast<int>(texte.size()), "partie.xml", nullptr, XML_PARSE_NONET);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    // Guarantees a message whenever there is no document, since `erreurs_schema` shows it to the
    // reader.
    if (!doc_ && erreur_.empty()) erreur_ = "document illisible";
  }
  ~DocumentXml() {
    if (doc_) xmlFreeDoc(doc_);
  }
  // The object owns the parsed tree, and a copy would free it a second time.
  DocumentXml(const DocumentXml&) = delete;
  DocumentXml& operator=(const DocumentXml&) = delete;

  bool bien_forme() const { return doc_ != nullptr; }
  const std::string& erreur() const { return erreur_; }
  // The tree stays owned by this object: do not free it, and do not use it after the object is
  // gone.
  xmlDocPtr doc() const { return doc_; }

  /// Les valeurs textuelles des nœuds que désigne `chemin` (préfixes a, p, r, ct, rel, ep, dc, cp).
  std::vector<std::string> valeurs(const std::string& chemin) const {
    std::vector<std::string> sortie;
    if (!doc_) return sortie;
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc_);
    // In XPath 1.0 a name without a prefix matches only elements without a namespace. Elements
    // that use a default namespace therefore also need one of these prefixes, which need not be
    // those of the document.
    const std::pair<const char*, const char*> espaces[] = {
        {"a", "http://schemas.openxmlformats.org/drawingml/2006/main"},
        {"p", "http://schemas.openxmlformats.org/presentationml/2006/main"},
        {"r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
        {"ct", "http://schemas.openxmlformats.org/package/2006/content-types"},
        {"rel", "http://schemas.openxmlformats.org/package/2006/relationships"},
        {"ep", "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"},
        {"dc", "http://purl.org/dc/elements/1.1/"},
        {"cp", "http://schemas.openxmlformats.org/package/2006/metadata/core-properties"},
    };
    for (const auto& [prefixe, uri] : espaces) {
      xmlXPathRegisterNs(ctx, reinterpret_cast<const xmlChar*>(prefixe), reinterpret_cast<const xmlChar*>(uri));
    }
    // An invalid expression gives null, and one that yields a number or a string, such as count(),
    // has no node set. Both end as an empty list.
    xmlXPathObjectPtr r = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(chemin.c_str()), ctx);
    if (r && r->nodesetval) {
      for (int i = 0; i < r->nodesetval->nodeNr; ++i) {
        // For an element this is the text of all its descendants joined together. The copy belongs
        // to the caller, hence xmlFree.
        xmlChar* v = xmlNodeGetContent(r->nodesetval->nodeTab[i]);
        sortie.emplace_back(v ? reinterpret_cast<const char*>(v) : "");
        xmlFree(v);
      }
    }
    xmlXPathFreeObject(r);
    xmlXPathFreeContext(ctx);
    return sortie;
  }

  /// La seule valeur désignée par `chemin`, ou « <absent> » / « <plusieurs> ».
  std::string valeur(const std::string& chemin) const {
    const auto v = valeurs(chemin);
    // The markers make a failed comparison readable without throwing. A node that exists but is
    // empty gives "", which stays distinct from "<absent>".
    if (v.empty()) return "<absent>";
    if (v.size() > 1) return "<plusieurs>";
    return v[0];
  }

 private:
  xmlDocPtr doc_ = nullptr;
  std::string erreur_;
};

/// Valide `texte` contre le schéma `fichier` de tests/fixtures/ooxml ; les messages d'erreur
/// (vide quand le document est valide).
inline std::string erreurs_schema(const std::string& texte, const std::string& fichier) {
  // Les schémas analysés servent à tout le processus ; libérés à la sortie.
  struct Schemas {
    std::map<std::string, xmlSchemaPtr> liste;
    ~Schemas() {
      for (auto& [nom, schema] : liste) xmlSchemaFree(schema);
    }
  };
  static Schemas schemas;
  // A new name creates a null slot, filled below through this reference. If the schema cannot be
  // read the slot stays null, so the next call tries again.
  auto& schema = schemas.liste[fichier];
  if (!schema) {
    const std::string chemin = std::string(ORISANDE_FIXTURES) + "/ooxml/" + fichier;
    xmlSchemaParserCtxtPtr analyse = xmlSchemaNewParserCtxt(chemin.c_str());
    schema = xmlSchemaParse(analyse);
    xmlSchemaFreeParserCtxt(analyse);
    if (!schema) return "schéma illisible : " + chemin;
  }
  DocumentXml doc(texte);
  if (!doc.bien_forme()) return "mal formé : " + doc.erreur();
  std::string erreurs;
  xmlSchemaValidCtxtPtr validation = xmlSchemaNewValidCtxt(schema);
  xmlSchemaSetValidStructuredErrors(validation, reinterpret_cast<xmlStructuredErrorFunc>(&detail::noter_erreur),
                                    &erreurs);
  const int code = xmlSchemaValidateDoc(validation, doc.doc());
  xmlSchemaFreeValidCtxt(validation);
  // A non-zero code means invalid or an internal failure. Callers treat an empty text as success,
  // so a failure without a message must still produce one.
  if (code != 0 && erreurs.empty()) erreurs = "invalide (code " + std::to_string(code) + ")";
  return erreurs;
}

/// Les parties fixes d'un paquet PPTX, dans l'ordre où elles sont écrites (après le logo éventuel).
inline const std::vector<std::string> parties_fixes_pptx = {
    "[Content_Types].xml",
    "_rels/.rels",
    "docProps/core.xml",
    "docProps/app.xml",
    "ppt/presentation.xml",
    "ppt/_rels/presentation.xml.rels",
    "ppt/slideMasters/slideMaster1.xml",
    "ppt/slideMasters/_rels/slideMaster1.xml.rels",
    "ppt/slideLayouts/slideLayout1.xml",
    "ppt/slideLayouts/_rels/slideLayout1.xml.rels",
    "ppt/theme/theme1.xml",
};

/// Une entrée d'archive ZIP lue octet par octet dans l'archive elle-même.
struct EntreeZip {
  std::string nom;
  std::string contenu;
  std::uint16_t methode = 0;
  std::uint16_t heure_dos = 0;
  std::uint16_t date_dos = 0;
  // The extra fields and the comment are kept as lengths only. The local and central extra lengths
  // are separate because the format lets them differ.
  std::uint16_t extra_local = 0;
  std::uint16_t extra_central = 0;
  std::uint16_t commentaire = 0;
  std::uint16_t drapeaux = 0;
};

/// Lecture d'une archive : en-têtes bruts (répertoire central et en-têtes locaux) et contenus
/// décompressés par libzip. `erreur` dit ce qui ne va pas dans la structure.
struct ArchiveLue {
  // In the order of the central directory. The list can be partial when `erreur` is set, since
  // reading stops at a damaged header.
  std::vector<EntreeZip> entrees;
  std::uint16_t commentaire_archive = 0;
  bool zip64 = false;
  std::string erreur;

  const EntreeZip* trouver(const std::string& nom) const {
    for (const auto& e : entrees) {
      // The pointer leads into `entrees` and lasts only as long as that vector is neither changed
      // nor destroyed.
      if (e.nom == nom) return &e;
    }
    return nullptr;
  }
  std::vector<std::string> noms() const {
    std::vector<std::string> n;
    for (const auto& e : entrees) n.push_back(e.nom);
    return n;
  }
};

inline ArchiveLue lire_archive(const std::string& octets) {
  ArchiveLue a;
  // ZIP numbers are little-endian. The cast to unsigned char keeps bytes from 0x80 up from turning
  // negative. There is no bounds check here, so callers check the range first.
  const auto u16 = [&](std::size_t i) -> std::uint16_t {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(octets[i]) | static_cast<unsigned char>(octets[i + 1])
                                                                                  << 8);
  };
  // The bytes 50 4B 01 02, for example, give 0x4B50 and 0x0201, hence 0x02014B50, the signature of
  // a central header.
  const auto u32 = [&](std::size_t i) -> std::uint32_t {
    return u16(i) | static_cast<std::uint32_t>(u16(i + 2)) << 16;
  };
  a.zip64 = octets.find(std::string("PK\x06\x06", 4)) != std::string::npos ||
            octets.find(std::string("PK\x06\x07", 4)) != std::string::npos;
  // The end record closes the archive, so the search starts from the back. Its fixed part takes 22
  // bytes, which must all be present before the fields are read.
  const auto fin = octets.rfind(std::string("PK\x05\x06", 4));
  if (fin == std::string::npos || fin + 22 > octets.size()) {
    a.erreur = "pas de fin de répertoire central";
    return a;
  }
  const std::uint16_t nombre = u16(fin + 10);
  a.commentaire_archive = u16(fin + 20);
  // The end record gives the offset of the first central header, and `c` then moves from one
  // header to the next.
  std::size_t c = u32(fin + 16);

  zip_error_t e;
  zip_error_init(&e);
  // The 0 leaves the buffer with the caller: libzip reads straight from `octets`, which must stay
  // alive until the archive is closed.
  zip_source_t* source = zip_source_buffer_create(octets.data(), octets.size(), 0, &e);
  zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &e) : nullptr;
  if (!zip) {
    a.erreur = zip_error_strerror(&e);
    // Opening takes over the source only when it succeeds; after a failure it still has to be
    // freed here.
    if (source) zip_source_free(source);
    zip_error_fini(&e);
    return a;
  }
  for (std::uint16_t i = 0; i < nombre; ++i) {
    // The fixed part of a central header is 46 bytes; the name, the extra field and the comment
    // follow it.
    if (c + 46 > octets.size() || u32(c) != 0x02014b50) {
      a.erreur = "répertoire central abîmé";
      break;
    }
    EntreeZip entree;
    entree.drapeaux = u16(c + 8);
    entree.methode = u16(c + 10);
    entree.heure_dos = u16(c + 12);
    entree.date_dos = u16(c + 14);
    const std::uint16_t longueur_nom = u16(c + 28);
    entree.extra_central = u16(c + 30);
    entree.commentaire = u16(c + 32);
    const std::uint32_t local = u32(c + 42);
    entree.nom = octets.substr(c + 46, longueur_nom);
    if (local + 30 > octets.size() || u32(local) != 0x04034b50) {
      a.erreur = "en-tête local abîmé";
      break;
    }
    entree.extra_local = u16(local + 28);
    zip_file_t* f = zip_fopen(zip, entree.nom.c_str(), 0);
    if (f) {
      char tampon[8192];
      zip_int64_t lu;
      while ((lu = zip_fread(f, tampon, sizeof tampon)) > 0)
        entree.contenu.append(tampon, static_cast<std::size_t>(lu));
      zip_fclose(f);
    } else {
      // Unlike a damaged header, an unreadable entry does not stop the walk: it stays in the list
      // and the following ones are still read.
      a.erreur = "entrée illisible : " + entree.nom;
    }
    // For "_rels/.rels", 11 characters long, without extra field or comment, the next header
    // starts 57 bytes further on.
    c += 46u + longueur_nom + entree.extra_central + entree.commentaire;
    a.entrees.push_back(std::move(entree));
  }
  // Closes the archive without writing anything and frees the source with it.
  zip_discard(zip);
  zip_error_fini(&e);
  return a;
}

}  // namespace orisande::test
