# Mesures de performance (Google Benchmark) : un exécutable par fichier bench/*_bench.cpp.
find_package(benchmark REQUIRED)
file(GLOB ORISANDE_SOURCES_BENCH CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*_bench.cpp)
foreach(source ${ORISANDE_SOURCES_BENCH})
  get_filename_component(nom ${source} NAME_WE)
  add_executable(${nom} ${source})
  target_link_libraries(${nom} PRIVATE orisande_coeur benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${nom} PRIVATE ${ORISANDE_DEFINITION_SOURCES})
endforeach()

# Construction à froid et à chaud à travers l'API de test ralentie (le serveur des tests, sur
# cpp-httplib) : un programme à part, chaque mesure durant plusieurs secondes.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
pkg_check_modules(HTTPLIB_BANC REQUIRED IMPORTED_TARGET cpp-httplib)
add_executable(construction_lente ${CMAKE_SOURCE_DIR}/bench/construction_lente.cpp
                                  ${CMAKE_SOURCE_DIR}/tests/support/serveur_api.cpp)
target_include_directories(construction_lente PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_compile_definitions(construction_lente PRIVATE ORISANDE_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
                           ${ORISANDE_DEFINITION_SOURCES})
target_link_libraries(construction_lente PRIVATE orisande_coeur PkgConfig::HTTPLIB_BANC ZLIB::ZLIB Threads::Threads)
# Le client HTTP vient du module réseau, comme dans le programme.
add_dependencies(construction_lente orisande_http_module)
