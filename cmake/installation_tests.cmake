# Tests de l'installation : arbre installé dans un DESTDIR et ses validateurs, copie de l'arbre
# sous un autre préfixe sans les sources, paquet Debian (tests/installation/installation.sh).
foreach(essai validateurs deplacee paquet)
  add_test(NAME installation_${essai}
           COMMAND ${CMAKE_SOURCE_DIR}/tests/installation/installation.sh ${essai} ${CMAKE_BINARY_DIR}
                   ${CMAKE_SOURCE_DIR})
  set_tests_properties(installation_${essai} PROPERTIES LABELS installation TIMEOUT 600)
endforeach()
