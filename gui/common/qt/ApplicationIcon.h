#pragma once
// The program's icon, as gui/main/desktop/korvatel.svg draws it for the
// desktop: drawn here, so that the windows have it without an SVG reader.

#include <QIcon>

namespace Gui {

// The icon at the sizes window titles, task bars and the about box take.
QIcon ApplicationIcon();

}  // namespace Gui
