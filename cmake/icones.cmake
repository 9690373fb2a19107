# L'icône de l'application : le dessin vectoriel de data/icones, rendu en PNG à la construction
# (48, 128 et 256 pixels) pour le thème d'icônes et pour la fenêtre elle-même.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(ORISANDE_ICONE_SVG ${CMAKE_SOURCE_DIR}/data/icones/orisande.svg)
set(ORISANDE_TAILLES_ICONE 48 128 256)
set(ORISANDE_ICONES_PNG "")
foreach(taille IN LISTS ORISANDE_TAILLES_ICONE)
  set(png ${CMAKE_BINARY_DIR}/icones/${taille}/${ORISANDE_ID_APPLICATION}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icones/${taille}
    COMMAND ${RSVG_CONVERT} --width=${taille} --height=${taille} --output=${png} ${ORISANDE_ICONE_SVG}
    DEPENDS ${ORISANDE_ICONE_SVG}
    COMMENT "Icône ${taille} × ${taille}")
  list(APPEND ORISANDE_ICONES_PNG ${png})
endforeach()
add_custom_target(orisande_icones ALL DEPENDS ${ORISANDE_ICONES_PNG})
