// Le point d'entrée du module réseau, chargé à la demande pour une API distante.

#include "http/client_curl.hpp"
#include "http/client_http.hpp"

extern "C" __attribute__((visibility("default"))) const orisande::http::ModuleHttp* orisande_module_http() {
  static const orisande::http::ModuleHttp module{&orisande::http::ClientCurl::creer, &orisande::http::fichier_de_l_url};
  return &module;
}
