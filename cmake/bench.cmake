# Mesures de performance (Google Benchmark) : un exécutable par fichier bench/*_bench.cpp.
find_package(benchmark REQUIRED)
file(GLOB ORISANDE_SOURCES_BENCH CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*_bench.cpp)
foreach(source ${ORISANDE_SOURCES_BENCH})
  get_filename_component(nom ${source} NAME_WE)
  add_executable(${nom} ${source})
  target_link_libraries(${nom} PRIVATE orisande_coeur benchmark::benchmark benchmark::benchmark_main)
endforeach()
