# Tests de bout en bout : la vraie fenêtre sous Xvfb, pilotée par WebKitWebDriver.
# Chaque test démarre son écran virtuel (numéro choisi par le serveur X) et son pilote (port
# libre) : deux tests passent à la fois sans rien partager. Les tests qui lancent la
# télécommande la lancent sur son port habituel, le même pour tous : ceux-là passent un par un.
file(GLOB ORISANDE_SOURCES_E2E CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/*.cpp)
add_executable(tests_e2e ${ORISANDE_SOURCES_E2E})
orisande_code_de_test(tests_e2e)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
# gdk-pixbuf : lecture des pixels des captures d'écran.
pkg_check_modules(PIXBUF REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0)
target_link_libraries(tests_e2e PRIVATE orisande_support GTest::gtest_main GTest::gmock Threads::Threads
                      PkgConfig::X11 PkgConfig::PIXBUF)
add_dependencies(tests_e2e orisande orisande_fenetre)
# L'audit d'accessibilité : axe-core, installé depuis npm par scripts/paquets.sh tests.
target_compile_definitions(
  tests_e2e PRIVATE ORISANDE_AXE="${CMAKE_SOURCE_DIR}/tests/node/node_modules/axe-core/axe.min.js")
set(ORISANDE_E2E_TELECOMMANDE "Telecommande.*:Accessibilite.*")
gtest_discover_tests(tests_e2e DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST TEST_FILTER "-${ORISANDE_E2E_TELECOMMANDE}"
                     PROPERTIES LABELS e2e TIMEOUT 600)
gtest_discover_tests(tests_e2e DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST TEST_FILTER "${ORISANDE_E2E_TELECOMMANDE}"
                     PROPERTIES LABELS e2e RESOURCE_LOCK port_telecommande TIMEOUT 600)
