# La fenêtre GTK/WebKitGTK : seule partie du programme qui lie GTK et WebKit. Elle forme un
# module chargé par `orisande` seulement quand la fenêtre est demandée : la ligne de commande
# démarre sans charger les quelque deux cents bibliothèques de GTK et WebKit.
pkg_check_modules(GTK REQUIRED IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1)
add_library(orisande_fenetre MODULE ${ORISANDE_SOURCES_SHELL})
target_link_libraries(orisande_fenetre PRIVATE orisande_commandes orisande_serveur PkgConfig::GTK)
orisande_precompiler(orisande_fenetre fenetre <gtk/gtk.h> <webkit2/webkit2.h>)
orisande_graphe(shell commandes serveur)
orisande_module(orisande_fenetre orisande-fenetre)
if(ORISANDE_FENETRE_AVEC_LE_PROGRAMME)
  add_dependencies(orisande orisande_fenetre)
endif()

# La page (ui/) et le script du pont, compilés dans le programme : aucun fichier n'est lu au lancement.
# La liste des ressources est faite d'après le dossier ui/ : un nouveau fichier n'exige aucune autre
# modification. Le module de géométrie de la page est écrit à la construction d'après celle des slides.
find_program(GLIB_COMPILE_RESOURCES glib-compile-resources REQUIRED)
set(ORISANDE_PAGE_GENEREE ${CMAKE_BINARY_DIR}/page)
# orisande_module_page(CIBLE SOURCE MODULE COMMENTAIRE) : le générateur CIBLE (src/outils/SOURCE)
# écrit à la construction le module js/MODULE de la page.
function(orisande_module_page cible source module commentaire)
  add_executable(${cible} ${CMAKE_SOURCE_DIR}/src/outils/${source})
  target_include_directories(${cible} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  add_custom_command(
    OUTPUT ${ORISANDE_PAGE_GENEREE}/js/${module}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ORISANDE_PAGE_GENEREE}/js
    COMMAND ${cible} ${ORISANDE_PAGE_GENEREE}/js/${module}
    DEPENDS ${cible}
    COMMENT "${commentaire}")
endfunction()
orisande_graphe(outils slides)
# La géométrie et l'apparence des slides : le générateur ne lit que leurs en-têtes.
orisande_module_page(orisande_geometrie_page geometrie_page.cpp geometrie.js "Géométrie des slides pour la page")
target_link_libraries(orisande_geometrie_page PRIVATE fmt::fmt nlohmann_json::nlohmann_json)
set(ORISANDE_GEOMETRIE_JS ${ORISANDE_PAGE_GENEREE}/js/geometrie.js)
# Les champs de la configuration, d'après la table du programme (modele/champs_config.hpp).
orisande_module_page(orisande_config_page config_page.cpp champs_config.js "Champs de la configuration pour la page")
target_link_libraries(orisande_config_page PRIVATE orisande_modele)
set(ORISANDE_CONFIG_JS ${ORISANDE_PAGE_GENEREE}/js/champs_config.js)

file(GLOB_RECURSE ORISANDE_FICHIERS_UI CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/ui ${CMAKE_SOURCE_DIR}/ui/*)
list(FILTER ORISANDE_FICHIERS_UI EXCLUDE REGEX "(^|/)\\.|~$")
# Les pages distantes (télécommande, écran de scène) vont avec leur serveur (cmake/serveur.cmake).
list(FILTER ORISANDE_FICHIERS_UI EXCLUDE REGEX "^distance/")
list(SORT ORISANDE_FICHIERS_UI)
set(ORISANDE_FICHIERS_PAGE ${CMAKE_SOURCE_DIR}/src/shell/pont.js ${ORISANDE_GEOMETRIE_JS} ${ORISANDE_CONFIG_JS})
set(entrees_ui "")
foreach(f IN LISTS ORISANDE_FICHIERS_UI)
  string(APPEND entrees_ui "    <file alias=\"${f}\">ui/${f}</file>\n")
  list(APPEND ORISANDE_FICHIERS_PAGE ${CMAKE_SOURCE_DIR}/ui/${f})
endforeach()
# L'icône de la fenêtre, dans chaque taille rendue (cmake/icones.cmake).
set(entrees_icones "")
foreach(taille IN LISTS ORISANDE_TAILLES_ICONE)
  string(APPEND entrees_icones "    <file alias=\"${taille}.png\">icones/${taille}/${ORISANDE_ID_APPLICATION}.png</file>\n")
endforeach()
list(APPEND ORISANDE_FICHIERS_PAGE ${ORISANDE_ICONES_PNG})
set(ORISANDE_XML_RESSOURCES ${CMAKE_BINARY_DIR}/ressources.gresource.xml)
file(WRITE ${ORISANDE_XML_RESSOURCES}.tmp "<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<gresources>
  <gresource prefix=\"/org/orisande/ui\">
${entrees_ui}    <file alias=\"js/geometrie.js\">page/js/geometrie.js</file>
    <file alias=\"js/champs_config.js\">page/js/champs_config.js</file>
  </gresource>
  <gresource prefix=\"/org/orisande/icones\">
${entrees_icones}  </gresource>
  <gresource prefix=\"/org/orisande/shell\">
    <file alias=\"pont.js\">src/shell/pont.js</file>
  </gresource>
</gresources>
")
configure_file(${ORISANDE_XML_RESSOURCES}.tmp ${ORISANDE_XML_RESSOURCES} COPYONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/ressources.c
  COMMAND ${GLIB_COMPILE_RESOURCES} --sourcedir=${CMAKE_SOURCE_DIR} --sourcedir=${CMAKE_BINARY_DIR} --generate-source
          --target=${CMAKE_BINARY_DIR}/ressources.c ${ORISANDE_XML_RESSOURCES}
  DEPENDS ${ORISANDE_XML_RESSOURCES} ${ORISANDE_FICHIERS_PAGE}
  COMMENT "Page embarquée (GResource)")
target_sources(orisande_fenetre PRIVATE ${CMAKE_BINARY_DIR}/ressources.c)
# Code généré : un seul grand tableau d'octets, hors des avertissements du projet.
set_source_files_properties(${CMAKE_BINARY_DIR}/ressources.c PROPERTIES COMPILE_OPTIONS "-w" SKIP_PRECOMPILE_HEADERS ON)
