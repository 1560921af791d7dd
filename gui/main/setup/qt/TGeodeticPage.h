#pragma once
// The Geodetic page of the project setup frame: the CRS selection frame on its
// panel, loaded from the project's geodetic section with the model's working
// store when the model has a geodetic set-up; written back only when a
// selection was saved in it, so that an untouched page never changes the section.
//
// The frame is loaded again only for another project, another working store or
// databases folder, or a geodetic section that differs from what it shows (a
// version opened, a template applied): after a run or an edit on another page
// it stays as it is, with the user's CRS windows and an open edit.

#include "gui/main/setup/qt/ProjectSetupPage.h"

#include <optional>
#include <string>

namespace Gui {

class TProjectSetupFrame;

class TGeodeticPage : public ProjectSetupPage {
public:
    explicit TGeodeticPage(TProjectSetupFrame& frame) : frame(frame) {}

    void Show() override;
    void Store() override;

private:
    // What the frame was last loaded for.
    struct Loaded {
        std::string projectPath;
        std::string databasesFolder;
        unsigned storeGeneration = 0;
        bool hasStore = false;
        bool operator==(const Loaded&) const = default;
    };

    TProjectSetupFrame& frame;
    std::optional<Loaded> loaded;
};

}  // namespace Gui
