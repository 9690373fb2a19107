// Le point d'entrée du module D-Bus, chargé à la demande pour montrer un fichier dans son dossier.

#include "dbus/montrer.hpp"

extern "C" __attribute__((visibility("default"))) const orisande::dbus::ModuleDbus* orisande_module_dbus() {
  static const orisande::dbus::ModuleDbus module{&orisande::dbus::montrer_dans_son_dossier};
  return &module;
}
