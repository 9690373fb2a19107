# Le serveur de la télécommande et de l'écran de scène : libsoup 3 sur la boucle de GLib, sans
# GTK. La fenêtre le lie ; les tests d'intégration aussi, qui le font tourner sans fenêtre.
# libsoup 3 est celle que WebKitGTK 4.1 charge déjà (libsoup 2 ne peut pas partager le processus).
pkg_check_modules(SOUP REQUIRED IMPORTED_TARGET libsoup-3.0)
find_program(GLIB_COMPILE_RESOURCES_DISTANCE glib-compile-resources REQUIRED)
file(GLOB ORISANDE_SOURCES_SERVEUR CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/serveur/*.cpp)

# Les pages servies (ui/distance/), compilées dans la bibliothèque : le serveur les lit dans sa
# propre ressource, qu'il nomme (orisande_distance_get_resource), ce qui la garde au lien.
file(GLOB ORISANDE_FICHIERS_DISTANCE CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/ui/distance
     ${CMAKE_SOURCE_DIR}/ui/distance/*)
list(FILTER ORISANDE_FICHIERS_DISTANCE EXCLUDE REGEX "(^|/)\\.|~$")
list(SORT ORISANDE_FICHIERS_DISTANCE)
set(entrees_distance "")
set(sources_distance "")
foreach(f IN LISTS ORISANDE_FICHIERS_DISTANCE)
  string(APPEND entrees_distance "    <file alias=\"${f}\">${f}</file>\n")
  list(APPEND sources_distance ${CMAKE_SOURCE_DIR}/ui/distance/${f})
endforeach()
set(ORISANDE_XML_DISTANCE ${CMAKE_BINARY_DIR}/distance.gresource.xml)
file(WRITE ${ORISANDE_XML_DISTANCE}.tmp "<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<gresources>
  <gresource prefix=\"/org/orisande/distance\">
${entrees_distance}  </gresource>
</gresources>
")
configure_file(${ORISANDE_XML_DISTANCE}.tmp ${ORISANDE_XML_DISTANCE} COPYONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/distance.c
  COMMAND ${GLIB_COMPILE_RESOURCES_DISTANCE} --sourcedir=${CMAKE_SOURCE_DIR}/ui/distance --generate-source
          --c-name orisande_distance --target=${CMAKE_BINARY_DIR}/distance.c ${ORISANDE_XML_DISTANCE}
  DEPENDS ${ORISANDE_XML_DISTANCE} ${sources_distance}
  COMMENT "Pages de la télécommande et de l'écran de scène (GResource)")
set_source_files_properties(${CMAKE_BINARY_DIR}/distance.c PROPERTIES COMPILE_OPTIONS "-w" SKIP_PRECOMPILE_HEADERS ON)

add_library(orisande_serveur STATIC ${ORISANDE_SOURCES_SERVEUR} ${CMAKE_BINARY_DIR}/distance.c)
target_link_libraries(orisande_serveur PUBLIC orisande_telecommande PkgConfig::SOUP)
set_target_properties(orisande_serveur PROPERTIES POSITION_INDEPENDENT_CODE ON)
orisande_precompiler(orisande_serveur coeur)
orisande_graphe(serveur telecommande)
