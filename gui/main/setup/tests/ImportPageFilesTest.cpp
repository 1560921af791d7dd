/*
 * Checks how the project's graphics files reach the list on the import page and how the edited
 * list is stored back. The way out copies each file's path, colour and flags. The way back takes
 * order, colours and report flags from the list, but the plot flag of a file the project already
 * has comes from the project.
 */
#include "gui/main/setup/ImportPageFiles.h"

#include "domain/project/model/ProjectParmsShotPointsToMap.h"

#include <gtest/gtest.h>

namespace {

Domain::GraphicsParms TwoFiles()
{
    Domain::GraphicsParms graphics;
    graphics.graphics_files.emplace_back("Input/coast.dxf", 0x0000FF, false, true);
    graphics.graphics_files.emplace_back("Input/wells.shp", 0x00FF00, true, false);
    return graphics;
}

TEST(ImportPageFilesTest, ProjectFilesBecomeListEntries)
{
    const std::vector<App::GraphicsFileAttributes> files = Gui::GraphicsFilesOfProject(TwoFiles());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].path, "Input/coast.dxf");
    EXPECT_TRUE(files[0].IsDxf());
    EXPECT_EQ(files[0].colour, 0x0000FF);
    EXPECT_FALSE(files[0].plot);
    EXPECT_TRUE(files[0].reportPlot);
    EXPECT_TRUE(files[1].IsShapefile());
    EXPECT_FALSE(files[1].reportPlot);
}

TEST(ImportPageFilesTest, StoreKeepsTheProjectsPlotFlagsAndTheListsOrder)
{
    Domain::GraphicsParms graphics = TwoFiles();
    std::vector<App::GraphicsFileAttributes> files = Gui::GraphicsFilesOfProject(graphics);
    // The list frame reordered the files, changed a colour and a report flag,
    // and added a file; its plot flags do not count for known files.
    std::swap(files[0], files[1]);
    files[1].colour = 0x123456;
    files[1].plot = true;
    files[0].reportPlot = true;
    // In this constructor a flag comes before the colours, whereas GraphicsFileInfo takes the
    // colour first.
    App::GraphicsFileAttributes added("Input/new.dxf", true, 0xFF0000, 0xFFFFFF);
    files.push_back(added);
    Gui::StoreGraphicsFiles(files, graphics);
    ASSERT_EQ(graphics.graphics_files.size(), 3u);
    EXPECT_EQ(graphics.graphics_files[0], Domain::GraphicsFileInfo("Input/wells.shp", 0x00FF00, true, true));
    // The list said true for plotting the coast file, but the project's false wins. The new file
    // below has no earlier flag, so the list's true is stored.
    EXPECT_EQ(graphics.graphics_files[1], Domain::GraphicsFileInfo("Input/coast.dxf", 0x123456, false, true));
    EXPECT_EQ(graphics.graphics_files[2], Domain::GraphicsFileInfo("Input/new.dxf", 0xFF0000, true, true));
}

}  // namespace
