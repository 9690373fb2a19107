# Cibles de fuzzing (libFuzzer) : une par lecteur d'entrée venue du dehors (fuzz/fuzz_*.cpp).
#
# Construction à part, avec clang : CC=clang-19 CXX=clang++-19 cmake -DORISANDE_FUZZ=ON
# -DORISANDE_TESTS=OFF. Tout le code du projet est instrumenté (couverture de libFuzzer, ASan,
# UBSan) ; seules les cibles de fuzzing reçoivent le moteur de libFuzzer et sa fonction main.
# scripts/fuzz.sh construit la seule cible « orisande_fuzz » : ni la fenêtre ni les icônes.

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "ORISANDE_FUZZ demande clang (CC=clang-19 CXX=clang++-19) : "
                      "libFuzzer n'existe pas pour ${CMAKE_CXX_COMPILER_ID}.")
endif()

# Une erreur d'UBSan doit arrêter le programme : libFuzzer ne voit que les arrêts. Sans ASan
# (ORISANDE_FUZZ_SANITISEURS=undefined), les cibles vont trois à quatre fois plus vite : de quoi
# faire de longues campagnes, que la construction par défaut, avec ASan, rejoue ensuite.
set(ORISANDE_FUZZ_SANITISEURS address,undefined CACHE STRING "Sanitiseurs des cibles de fuzzing")
# _GLIBCXX_ASSERTIONS : un optionnel vide déréférencé ou un indice hors d'un vecteur arrête la
# cible, au lieu de lire n'importe quoi en silence.
set(ORISANDE_FUZZ_OPTIONS
    -fsanitize=fuzzer-no-link,${ORISANDE_FUZZ_SANITISEURS} -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer -gline-tables-only -D_GLIBCXX_ASSERTIONS)

# Instrumente toutes les cibles déjà déclarées, dans ce dossier et ses sous-dossiers : les
# bibliothèques du cœur, quel que soit leur découpage en couches, et ce qui les lie. Le code
# des tests n'est pas instrumenté (cmake/tests.cmake), mais ses exécutables lient les sanitiseurs.
function(orisande_fuzz_instrumenter dossier)
  get_property(cibles DIRECTORY ${dossier} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(cible IN LISTS cibles)
    get_target_property(genre ${cible} TYPE)
    get_target_property(code_de_test ${cible} ORISANDE_CODE_DE_TEST)
    if(genre MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$" AND NOT code_de_test)
      target_compile_options(${cible} PRIVATE ${ORISANDE_FUZZ_OPTIONS})
    endif()
    if(genre MATCHES "^(SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      target_link_options(${cible} PRIVATE -fsanitize=${ORISANDE_FUZZ_SANITISEURS})
    endif()
  endforeach()
  get_property(sous_dossiers DIRECTORY ${dossier} PROPERTY SUBDIRECTORIES)
  foreach(sous IN LISTS sous_dossiers)
    orisande_fuzz_instrumenter(${sous})
  endforeach()
endfunction()
orisande_fuzz_instrumenter(${CMAKE_SOURCE_DIR})

find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBXML2_FUZZ REQUIRED IMPORTED_TARGET libxml-2.0)

add_custom_target(orisande_fuzz)
set(ORISANDE_CIBLES_FUZZ "")

# Une cible par fichier fuzz/fuzz_NOM.cpp, nommée fuzz_NOM ; `sources` s'ajoutent au fichier.
function(orisande_cible_fuzz nom)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRAIRIES")
  add_executable(${nom} ${CMAKE_SOURCE_DIR}/fuzz/${nom}.cpp ${arg_SOURCES})
  target_compile_options(${nom} PRIVATE ${ORISANDE_FUZZ_OPTIONS})
  target_link_options(${nom} PRIVATE -fsanitize=fuzzer,${ORISANDE_FUZZ_SANITISEURS})
  target_link_libraries(${nom} PRIVATE orisande_coeur ${arg_LIBRAIRIES})
  orisande_precompiler(${nom} coeur)
  # Les cibles lisent les données de démonstration des sources ; elles ne s'installent jamais.
  target_compile_definitions(${nom} PRIVATE FUZZ_DOSSIER_SOURCES="${CMAKE_SOURCE_DIR}")
  set_target_properties(${nom} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(orisande_fuzz ${nom})
  set(ORISANDE_CIBLES_FUZZ ${ORISANDE_CIBLES_FUZZ} ${nom} PARENT_SCOPE)
endfunction()

orisande_cible_fuzz(fuzz_config)
orisande_cible_fuzz(fuzz_arguments)
orisande_cible_fuzz(fuzz_ligne_de_commande LIBRAIRIES orisande_cli)
orisande_cible_fuzz(fuzz_specification_cantique)
orisande_cible_fuzz(fuzz_bible)
orisande_cible_fuzz(fuzz_calendrier)
orisande_cible_fuzz(fuzz_livres)
orisande_cible_fuzz(fuzz_chapitre)
orisande_cible_fuzz(fuzz_cantique)
orisande_cible_fuzz(fuzz_liturgie)
orisande_cible_fuzz(fuzz_textes_locaux)
orisande_cible_fuzz(fuzz_logo)
orisande_cible_fuzz(fuzz_nettoyer_texte)
orisande_cible_fuzz(fuzz_xml_slide LIBRAIRIES PkgConfig::LIBXML2_FUZZ)
orisande_cible_fuzz(fuzz_ordre_telecommande)

# La liste des cibles, lue par scripts/fuzz.sh.
file(WRITE ${CMAKE_BINARY_DIR}/fuzz/cibles.txt "")
foreach(cible IN LISTS ORISANDE_CIBLES_FUZZ)
  file(APPEND ${CMAKE_BINARY_DIR}/fuzz/cibles.txt "${cible}\n")
endforeach()
