/*
 * Copies the overlay files from the project into the list frame's records and back. Storing
 * replaces the project's whole list, so the plot flags are fetched from the old entries by path
 * first.
 */
#include "gui/main/setup/ImportPageFiles.h"

#include "domain/project/model/ProjectParmsShotPointsToMap.h"

namespace Gui {

std::vector<App::GraphicsFileAttributes> GraphicsFilesOfProject(const Domain::GraphicsParms& graphics)
{
    std::vector<App::GraphicsFileAttributes> files;
    for (const Domain::GraphicsFileInfo& info : graphics.graphics_files) {
        App::GraphicsFileAttributes file(info.path, info.plot, info.colour, App::GraphicsFileAttributes().secondColour);
        file.reportPlot = info.report_plot;
        files.push_back(file);
    }
    return files;
}

void StoreGraphicsFiles(std::vector<App::GraphicsFileAttributes> files, Domain::GraphicsParms& graphics)
{
    // Must run before the clear below, which discards the flags it reads. A path without a match
    // keeps its own flag.
    for (App::GraphicsFileAttributes& file : files) {
        for (const Domain::GraphicsFileInfo& info : graphics.graphics_files) {
            if (info.path == file.path)
                file.plot = info.plot;
        }
    }
    graphics.graphics_files.clear();
    for (const App::GraphicsFileAttributes& file : files)
        graphics.graphics_files.emplace_back(file.path, file.colour, file.plot, file.reportPlot);
}

}  // namespace Gui
