# Plot editor picks: the nearest line node, the nearest line segment and the snap
# object over 2,000 sail lines of 1,000 segments (4 million segment ends), against
# a bare loop of squared distances to the same segment ends.
add_executable(korvatel_plot_edit_bench ${CMAKE_CURRENT_LIST_DIR}/PlotEditBench.cpp)
target_link_libraries(korvatel_plot_edit_bench PRIVATE korvatel_gui_plot_edit benchmark::benchmark)
