# Plot drawing: a 3D preplot of 10,000 lines and 4 million shot points drawn into a
# 4000 x 3000 QImage through a plot layer, against a bare QPainter::drawLines loop
# over the same pixel segments; and a zoomed view with ten times its data outside it,
# against the same view without that data.
find_package(Qt6 REQUIRED COMPONENTS Gui)
add_executable(korvatel_plot_bench ${CMAKE_CURRENT_LIST_DIR}/PlotBench.cpp)
target_link_libraries(korvatel_plot_bench PRIVATE korvatel_gui_plot_qt benchmark::benchmark)
