#include "gui/main/setup/qt/TGeodeticPage.h"

#include "domain/project/data/ModuleData.h"
#include "gui/main/setup/CRSSelectionConversions.h"
#include "gui/main/setup/qt/TProjectSetupFrame.h"

namespace Gui {

namespace {

// The frame shows the section's values (store kinds aside).
bool ShowsSection(MultiCRSSelectionFrameInterface& crs, const Domain::GeodeticParms& geodetic)
{
    Domain::GeodeticParms shown = geodetic;
    FrameParmsToGeodeticParms(crs.GetParms(), shown);
    return shown == geodetic;
}

}  // namespace

void TGeodeticPage::Show()
{
    MultiCRSSelectionFrameInterface* crs = frame.GetCRSFrame();
    if (crs == nullptr)
        return;
    const Domain::ModuleData& model = *frame.GetModel();
    Domain::EPSG::EPSG_DB* store = model.geodetics ? model.workingStore.get() : nullptr;
    const Loaded now{model.project.path, model.databasesFolder, model.GetWorkingStoreGeneration(), store != nullptr};
    const bool sameStore = loaded && *loaded == now;
    if (!loaded || loaded->databasesFolder != now.databasesFolder)
        crs->SetDatabasesFolder(now.databasesFolder);
    loaded = now;
    if (store == nullptr) {
        if (!sameStore)
            crs->Reset();
        return;
    }
    // An open edit is the user's; a frame that shows the section has nothing to load.
    if (sameStore && (!crs->CanLeave() || ShowsSection(*crs, model.project.geodetic)))
        return;
    crs->SetParms(GeodeticParmsToFrameParms(model.project.geodetic), store);
}

void TGeodeticPage::Store()
{
    // Only a selection the user saved; never the rows of an open edit.
    MultiCRSSelectionFrameInterface* crs = frame.GetCRSFrame();
    if (crs != nullptr && crs->IsModified() && crs->CanLeave())
        FrameParmsToGeodeticParms(crs->GetParms(), frame.GetProject().geodetic);
}

}  // namespace Gui
