#pragma once
// The Geodetic page of the project setup frame: the CRS selection frame on its
// panel, reset and then loaded from the project's geodetic section with the model's
// working store when the model has a geodetic set-up; written back only when a
// selection was saved in it, so that an untouched page never changes the section.

#include "gui/main/setup/qt/ProjectSetupPage.h"

namespace Gui {

class TProjectSetupFrame;

class TGeodeticPage : public ProjectSetupPage {
public:
    explicit TGeodeticPage(TProjectSetupFrame& frame) : frame(frame) {}

    void Show() override;
    void Store() override;

private:
    TProjectSetupFrame& frame;
};

}  // namespace Gui
