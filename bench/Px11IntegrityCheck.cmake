# Px11 integrity checker: a generated 1 GB P1/11 file with a full header read and
# checked by Px11Reader with the P6 import's switches (position checks off, then on),
# against wc -l over the same file; and the header checks of an M1 perimeter of
# growing size (linear).
add_executable(korvatel_px11_integrity_check_bench ${CMAKE_CURRENT_LIST_DIR}/Px11IntegrityCheckBench.cpp)
target_link_libraries(korvatel_px11_integrity_check_bench PRIVATE korvatel_px11_import korvatel_px11_export
  korvatel_px11_integrity benchmark::benchmark)
