find_package(GTest REQUIRED)
include(GoogleTest)

# Le code des tests se compile sans optimisation, quelle que soit la construction : il ne mesure
# rien, et l'optimiser coûtait un bon tiers du temps de compilation des suites. Sous ASan et
# UBSan, il n'est pas instrumenté non plus (ni pour la couverture du fuzzing) : c'est le code
# testé qu'on surveille, et l'instrumentation du code des tests en doublait presque la
# compilation. Le code testé garde les options de sa construction ; l'exécutable lie les
# bibliothèques des sanitiseurs.
function(orisande_code_de_test cible)
  get_target_property(options ${cible} COMPILE_OPTIONS)
  if(options)
    list(FILTER options EXCLUDE REGEX "^-fsanitize=|^-O[0-3gs]?$")
    set_target_properties(${cible} PROPERTIES COMPILE_OPTIONS "${options}")
  endif()
  set_target_properties(${cible} PROPERTIES ORISANDE_CODE_DE_TEST ON)
  target_compile_options(${cible} PRIVATE -O0)
  orisande_precompiler(${cible} tests <gtest/gtest.h> <chrono> <fstream> <thread>)
endfunction()

# Aides communes aux tests (serveur d'API de test, dossiers temporaires…).
file(GLOB ORISANDE_SOURCES_SUPPORT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
add_library(orisande_support STATIC ${ORISANDE_SOURCES_SUPPORT})
orisande_code_de_test(orisande_support)
target_include_directories(orisande_support PUBLIC ${CMAKE_SOURCE_DIR}/tests/support)
target_link_libraries(orisande_support PUBLIC orisande_coeur GTest::gtest)
target_compile_definitions(orisande_support PUBLIC
  ORISANDE_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
  ORISANDE_BINAIRE="$<TARGET_FILE:orisande>")
find_package(PkgConfig REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
# zlib : le serveur de l'API de test compresse ses réponses lui-même (gzip).
find_package(ZLIB REQUIRED)
target_link_libraries(orisande_support PUBLIC PkgConfig::HTTPLIB ZLIB::ZLIB)
# libzip relit les archives PPTX (tests/support/controle_xml.hpp) : un lecteur indépendant de
# l'écrivain du programme.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
target_link_libraries(orisande_support PUBLIC PkgConfig::LIBZIP)
# Le code des tests n'est pas instrumenté : il apprend d'ici que le programme testé l'est (sa
# mémoire de pointe porte alors l'ombre et la quarantaine d'ASan).
if(ORISANDE_SANITIZE)
  target_compile_definitions(orisande_support PUBLIC ORISANDE_PROGRAMME_SOUS_ASAN=1)
else()
  target_compile_definitions(orisande_support PUBLIC ORISANDE_PROGRAMME_SOUS_ASAN=0)
endif()

# orisande_suite(NOM DOSSIER DELAI [bibliothèques…]) : les tests de tests/DOSSIER, chacun arrêté
# au bout de DELAI secondes.
function(orisande_suite nom dossier delai)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dossier}/*.cpp)
  # HOME et dossiers XDG temporaires pour tout le processus de la suite.
  add_executable(${nom} ${sources} ${CMAKE_SOURCE_DIR}/tests/support/processus/maison_temporaire.cpp)
  target_link_libraries(${nom} PRIVATE orisande_support GTest::gtest_main Threads::Threads ${ARGN})
  orisande_code_de_test(${nom})
  if(NOT dossier STREQUAL "unit")
    # Seules les suites qui lancent le programme attendent sa construction (et celle de la fenêtre).
    add_dependencies(${nom} orisande)
  endif()
  # Le client HTTP des états de test vient du module réseau et le lanceur du bureau montre les
  # fichiers par le module D-Bus, comme dans le programme.
  add_dependencies(${nom} orisande_http_module orisande_dbus_module)
  gtest_discover_tests(${nom} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
                       PROPERTIES LABELS ${dossier} TIMEOUT ${delai})
endfunction()

find_package(Threads REQUIRED)
# libxml2 : contrôle des parties XML du paquet PPTX (bonne forme et schémas), dans les tests seulement.
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
orisande_suite(tests_unitaires unit 120 PkgConfig::LIBXML2)
# Le graphe des couches déclaré par CMakeLists.txt, que le test des inclusions lit.
target_compile_definitions(tests_unitaires PRIVATE ORISANDE_GRAPHE_COUCHES="${CMAKE_BINARY_DIR}/couches.txt")
orisande_suite(tests_integration integration 300 PkgConfig::LIBXML2 orisande_serveur)
include(${CMAKE_SOURCE_DIR}/cmake/e2e.cmake)
