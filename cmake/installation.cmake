# Installation selon les dossiers GNU (programme, module de la fenêtre, données de
# démonstration, entrée de menu, icônes, métadonnées AppStream, manuel, complétion bash) et
# paquet Debian par CPack.

# Dans un dossier de construction, le programme trouve les données de démonstration à côté de
# lui, sous « donnees/demo » : un lien vers les sources, posé ici à la configuration. Une copie
# du programme ou le programme installé ne le voient jamais.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/donnees)
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/donnees/demo ${CMAKE_BINARY_DIR}/donnees/demo SYMBOLIC)

set(ORISANDE_MAINTENEUR "Orisande <paquets@orisande.org>")
execute_process(COMMAND env LC_ALL=C date -u -R -d "${ORISANDE_DATE_VERSION} 12:00"
                OUTPUT_VARIABLE ORISANDE_DATE_VERSION_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

# Les fichiers du bureau, complétés à la configuration (identifiant, version, date).
set(ORISANDE_DATA ${CMAKE_BINARY_DIR}/data)
set(ORISANDE_DESKTOP ${ORISANDE_DATA}/${ORISANDE_ID_APPLICATION}.desktop)
set(ORISANDE_METAINFO ${ORISANDE_DATA}/${ORISANDE_ID_APPLICATION}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/data/orisande.desktop.in ${ORISANDE_DESKTOP} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/orisande.metainfo.xml.in ${ORISANDE_METAINFO} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/orisande.1 ${ORISANDE_DATA}/orisande.1 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/changelog.in ${ORISANDE_DATA}/changelog @ONLY)

# Manuel et journal des versions compressés comme Debian les veut : gzip -9, sans nom ni date.
set(ORISANDE_COMPRESSES "")
foreach(nom orisande.1 changelog)
  add_custom_command(
    OUTPUT ${ORISANDE_DATA}/${nom}.gz
    COMMAND gzip -9 -n -c ${ORISANDE_DATA}/${nom} > ${ORISANDE_DATA}/${nom}.gz
    DEPENDS ${ORISANDE_DATA}/${nom}
    COMMENT "${nom}.gz")
  list(APPEND ORISANDE_COMPRESSES ${ORISANDE_DATA}/${nom}.gz)
endforeach()
add_custom_target(orisande_documents ALL DEPENDS ${ORISANDE_COMPRESSES})

install(TARGETS orisande RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS orisande_fenetre orisande_impression_module orisande_http_module orisande_dbus_module LIBRARY DESTINATION ${ORISANDE_DOSSIER_MODULE}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/donnees/demo/ DESTINATION ${ORISANDE_DOSSIER_DONNEES}/demo)
install(FILES ${ORISANDE_DESKTOP} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ORISANDE_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ORISANDE_ICONE_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${ORISANDE_ID_APPLICATION}.svg)
foreach(taille IN LISTS ORISANDE_TAILLES_ICONE)
  install(FILES ${CMAKE_BINARY_DIR}/icones/${taille}/${ORISANDE_ID_APPLICATION}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${taille}x${taille}/apps)
endforeach()
install(FILES ${ORISANDE_DATA}/orisande.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/data/orisande.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME orisande)
install(FILES ${ORISANDE_DATA}/changelog.gz ${CMAKE_SOURCE_DIR}/data/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/exemples/culte.json DESTINATION ${CMAKE_INSTALL_DOCDIR}/exemples)

# Le paquet Debian : « cpack -G DEB » dans le dossier de construction. Les dépendances sont
# calculées par dpkg-shlibdeps d'après les bibliothèques que lient le programme et son module.
set(CPACK_PACKAGE_NAME orisande)
set(CPACK_PACKAGE_VENDOR Orisande)
set(CPACK_PACKAGE_CONTACT ${ORISANDE_MAINTENEUR})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ORISANDE_MAINTENEUR})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Les polices du programme imprimé ne se lient pas : dpkg-shlibdeps ne les voit pas. DejaVu
# Serif étroite (le texte courant) est dans fonts-dejavu-extra, le reste dans fonts-dejavu-core.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-dejavu-extra")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bilingual slides of a Lutheran Sunday service")
# Le résumé fait la première ligne de la description ; ce qui suit est la description longue.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Orisande prepares the projected French and Malagasy slides of a Lutheran
Sunday service. It fetches the readings of the day, the Bible passages in
both languages, the hymns with their French translation and the fixed
liturgical texts, assembles the service in order and splits every text into
readable two-column slides, which can be previewed, corrected, projected full
screen and exported as a PowerPoint presentation. The order of service and
the full hymn texts also print as PDF documents for the congregation.")
include(CPack)
