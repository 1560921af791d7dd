# Preplot line drawing: the sail and CMP lines of a 10,000-line 3D preplot drawn into a
# 4000 x 3000 QImage through the line layer, against a bare QPainter::drawLines loop
# over the same pixel segments.
find_package(Qt6 REQUIRED COMPONENTS Gui)
add_executable(korvatel_preplot_plot_bench ${CMAKE_CURRENT_LIST_DIR}/PreplotPlotBench.cpp)
target_link_libraries(korvatel_preplot_plot_bench PRIVATE korvatel_gui_plot_preplot korvatel_gui_plot_qt
                      benchmark::benchmark)
