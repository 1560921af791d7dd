#include "gui/main/setup/qt/TGeodeticPage.h"

#include "domain/project/data/ModuleData.h"
#include "gui/main/setup/CRSSelectionConversions.h"
#include "gui/main/setup/qt/TProjectSetupFrame.h"

namespace Gui {

void TGeodeticPage::Show()
{
    MultiCRSSelectionFrameInterface* crs = frame.GetCRSFrame();
    if (crs == nullptr)
        return;
    crs->Reset();
    const Domain::ModuleData& model = *frame.GetModel();
    if (model.geodetics)
        crs->SetParms(GeodeticParmsToFrameParms(model.project.geodetic), model.workingStore.get());
}

void TGeodeticPage::Store()
{
    MultiCRSSelectionFrameInterface* crs = frame.GetCRSFrame();
    if (crs != nullptr && crs->IsModified())
        FrameParmsToGeodeticParms(crs->GetParms(), frame.GetProject().geodetic);
}

}  // namespace Gui
