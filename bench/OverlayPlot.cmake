# Overlay drawing: a shapefile of 1,000 polylines with 1,000 nodes each (1 million nodes)
# drawn into a 4000 x 3000 QImage through the overlay file layer, against a bare
# QPainter::drawLines loop over the same pixel segments.
find_package(Qt6 REQUIRED COMPONENTS Gui)
add_executable(korvatel_overlay_plot_bench ${CMAKE_CURRENT_LIST_DIR}/OverlayPlotBench.cpp)
target_link_libraries(korvatel_overlay_plot_bench PRIVATE korvatel_gui_plot_qt benchmark::benchmark)
