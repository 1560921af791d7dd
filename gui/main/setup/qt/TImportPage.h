#pragma once
// The Import page of the project setup frame: the overlay graphics files (DXF
// drawings and shapefiles) in the graphics files list frame, with an "Output"
// column for the report flag, and "Import" to add files. Every list edit is
// stored at once and sends Display.

#include "gui/main/setup/GraphicsFilesList.h"
#include "gui/main/setup/qt/ProjectSetupPage.h"

class QPushButton;
class QWidget;

namespace Gui {

class TProjectSetupFrame;

class TImportPage : public ProjectSetupPage, public GraphicsFilesListFrameObserver {
public:
    // Makes the list frame on the frame's Import panel (the frame's GraphicsFilesListFrame).
    explicit TImportPage(TProjectSetupFrame& frame);

    // ShowGraphicsFiles: the input folder and the project's files.
    void Show() override;
    // StoreGraphicsFiles.
    void Store() override;

    // The list frame's notices: the list stored, then Display.
    void GraphicsFilesChanged() override;
    void GraphicsFileAttributesChanged() override;

    QWidget* GraphicsFilesListPanel = nullptr;
    QPushButton* ImportButton = nullptr;

private:
    TProjectSetupFrame& frame;
};

}  // namespace Gui
