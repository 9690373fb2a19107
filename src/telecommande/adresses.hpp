#pragma once
// Les adresses où la télécommande peut écouter : celles de cet ordinateur sur un réseau local
// privé, et l'ordinateur lui-même.

#include <string>
#include <vector>

#include "commun/resultat.hpp"

namespace orisande::telecommande {

/// Parmi `adresses` (IPv4 en décimal pointé, dans l'ordre du système), celles qu'on propose :
/// les adresses privées d'abord, sans doublon, puis 127.0.0.1 (« cet ordinateur seulement »),
/// toujours présente.
std::vector<std::string> adresses_proposees(const std::vector<std::string>& adresses);

/// Les adresses IPv4 des interfaces actives de cet ordinateur (getifaddrs). Échec : le texte du
/// système.
Resultat<std::vector<std::string>> adresses_machine();

/// Un nom court de l'appareil d'après son User-Agent : « iPhone », « iPad », « Android »,
/// « Windows », « Mac », « Linux », sinon « Navigateur ».
std::string nom_appareil(std::string_view agent);

}  // namespace orisande::telecommande
