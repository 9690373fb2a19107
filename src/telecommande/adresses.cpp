/*
 * Reads the IPv4 addresses of the active interfaces, narrows such a list to the ones to offer, and
 * derives a short device label from a browser's agent string. The functions share no state; the
 * list from adresses_machine has the form that adresses_proposees takes.
 */
#include "telecommande/adresses.hpp"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "telecommande/acces.hpp"

namespace orisande::telecommande {

std::vector<std::string> adresses_proposees(const std::vector<std::string>& adresses) {
  std::vector<std::string> liste;
  for (const auto& a : adresses) {
    if (a != "127.0.0.1" && adresse_proposable(a) && std::ranges::find(liste, a) == liste.end()) liste.push_back(a);
  }
  liste.emplace_back("127.0.0.1");
  return liste;
}

Resultat<std::vector<std::string>> adresses_machine() {
  ifaddrs* liste = nullptr;
  if (getifaddrs(&liste) != 0) return erreur(std::string("Adresses réseau illisibles : ") + std::strerror(errno));
  std::vector<std::string> adresses;
  for (ifaddrs* i = liste; i; i = i->ifa_next) {
    // An interface may have no address at all, so the pointer is tested before its family is read.
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || (i->ifa_flags & IFF_UP) == 0) continue;
    std::array<char, INET_ADDRSTRLEN> texte{};
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);  // NOLINT: l'API C du système
    if (inet_ntop(AF_INET, &ipv4->sin_addr, texte.data(), texte.size())) adresses.emplace_back(texte.data());
  }
  // The addresses were copied out as text, so the system's list can go.
  freeifaddrs(liste);
  return adresses;
}

std::string nom_appareil(std::string_view agent) {
  // Dans cet ordre : un iPad se dit aussi « Mac », un Android aussi « Linux ».
  constexpr std::array<std::pair<std::string_view, std::string_view>, 6> noms = {{
      {"iPhone", "iPhone"},
      {"iPad", "iPad"},
      {"Android", "Android"},
      {"Windows", "Windows"},
      {"Macintosh", "Mac"},
      {"Linux", "Linux"},
  }};
  for (const auto& [motif, nom] : noms) {
    if (agent.find(motif) != std::string_view::npos) return std::string(nom);
  }
  return "Navigateur";
}

}  // namespace orisande::telecommande
