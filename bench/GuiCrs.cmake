# EPSG entity lists: the reference store's CRS list (7,242 rows) and operation list
# (5,464 rows) filtered by name or code ("", "utm", "31") and filled into a CRS
# combo through GetSummaries and Fill, against a bare sqlite3 LIKE loop reading the
# same columns of the same rows; the CRS inspector's list of every CRS against
# the same loop without a filter.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(korvatel_gui_crs_bench ${CMAKE_CURRENT_LIST_DIR}/GuiCrsBench.cpp)
target_link_libraries(korvatel_gui_crs_bench PRIVATE korvatel_gui_crs_qt SQLite::SQLite3 benchmark::benchmark)
