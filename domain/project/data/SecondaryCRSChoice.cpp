/*
 * Gathers the survey CRS, the secondary CRS and the transformations between them from the
 * project's codes and resolves them to objects in one call. Codes, stores and flags go into a
 * choice record, and the result comes back in selection or as a reason.
 */
#include "domain/project/data/CommonModuleData.h"

#include "domain/epsg/crs/CRSSelectionChoice.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/crs/MultiCRSSelectionEPSGParms.h"
#include "domain/epsg/store/EPSG_DB.h"

namespace Domain {

bool CommonModuleData::ResolveSecondaryCRS(bool linkSwapped, MultiCRSSelectionEPSGParms& selection,
                                           std::string& reason) const
{
    EPSG::EPSG_DB* store = workingStore.get();
    // Both are needed: the codes are looked up in the store, while the WGS 84 CRS and the 3D to 2D
    // conversion come from geodetics. Selection is not touched on this path.
    if (!store || !geodetics) {
        reason = "No parm file.";
        return false;
    }
    // Every code is taken in this data's own store: no record of another
    // thread's store is used.
    const GeodeticParms& geodetic = project.geodetic;
    EPSG::CRSSelectionChoice choice;
    choice.inputCRSCode = geodetic.selected_crs_code;
    choice.inputCRSStore = store;
    choice.outputCRSCode = geodetic.selected_crs_code_2;
    choice.outputCRSStore = store;
    choice.transformationCode = geodetic.selected_op_code;
    choice.transformationStore = store;
    choice.viaWGS84 = geodetic.apply_wgs84_trans;
    choice.inputWGS84TransformationCode = geodetic.selected_op_wgs84_input_code;
    choice.inputWGS84TransformationStore = store;
    choice.outputWGS84TransformationCode = geodetic.selected_op_wgs84_output_code;
    choice.outputWGS84TransformationStore = store;
    choice.outputUsed = geodetic.second_crs_active;
    choice.alwaysShowTransformation = false;
    choice.linkSwapped = linkSwapped;
    if (EPSG::ResolveCRSSelection(choice, geodetics->GetWGS84CRS2D(), geodetics->FindGeographic3DTo2DConversion(),
                                  databasesFolder, selection, reason))
        return true;
    // A failed resolution may have filled part of selection, so its objects are released before
    // the caller gets it back.
    selection.ReleaseObjects();
    return false;
}

}  // namespace Domain
