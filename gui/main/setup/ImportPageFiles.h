#pragma once
// The Import page's copy of the overlay graphics files between the project and
// the graphics files list frame. The page edits the list, colours and report
// flags; a file's plot flag belongs to the plot window.

#include "app/AppTypes.h"

#include <vector>

namespace Domain {
struct GraphicsParms;
}

namespace Gui {

std::vector<App::GraphicsFileAttributes> GraphicsFilesOfProject(const Domain::GraphicsParms& graphics);

// The project's list rebuilt from the frame's in its order; a file the project
// already had keeps the project's plot flag, a new file the frame's.
void StoreGraphicsFiles(std::vector<App::GraphicsFileAttributes> files, Domain::GraphicsParms& graphics);

}  // namespace Gui
