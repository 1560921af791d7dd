/*
 * Translates the coordinate system choice between the project's stored geodetic values and the
 * selection frame's own record. The two functions mirror each other field by field, so a choice
 * loaded into the frame and saved unchanged comes back the same. A field added to one has to be
 * added to the other, or it is lost on the way.
 */
#include "gui/main/setup/CRSSelectionConversions.h"

#include "domain/project/model/ProjectParms.h"
#include "gui/crs/MultiCRSSelectionRecords.h"

namespace Gui {

MultiCRSSelectionFrameParms GeodeticParmsToFrameParms(const Domain::GeodeticParms& geodetic)
{
    MultiCRSSelectionFrameParms parms;
    parms.InputCRSCode = geodetic.selected_crs_code;
    parms.OutputCRSCode = geodetic.selected_crs_code_2;
    // Codes are copied whatever the flags say, so switching WGS84 or the second system off does
    // not discard them.
    parms.TransformationCode = geodetic.selected_op_code;
    parms.ViaWGS84 = geodetic.apply_wgs84_trans;
    parms.InputWGS84TransformationCode = geodetic.selected_op_wgs84_input_code;
    parms.OutputWGS84TransformationCode = geodetic.selected_op_wgs84_output_code;
    parms.UseOutputCRS = geodetic.second_crs_active;
    parms.InputCRSShortName = geodetic.crs_id_1;
    parms.OutputCRSShortName = geodetic.crs_id_2;
    parms.LinkSwapped = geodetic.selected_op_link_swapped;
    return parms;
}

// Writes into an existing record and touches only the fields below, so the other geodetic values
// of the project survive.
void FrameParmsToGeodeticParms(const MultiCRSSelectionFrameParms& parms, Domain::GeodeticParms& geodetic)
{
    geodetic.selected_crs_code = parms.InputCRSCode;
    geodetic.selected_crs_code_2 = parms.OutputCRSCode;
    geodetic.selected_op_code = parms.TransformationCode;
    geodetic.apply_wgs84_trans = parms.ViaWGS84;
    geodetic.selected_op_wgs84_input_code = parms.InputWGS84TransformationCode;
    geodetic.selected_op_wgs84_output_code = parms.OutputWGS84TransformationCode;
    geodetic.second_crs_active = parms.UseOutputCRS;
    geodetic.crs_id_1 = parms.InputCRSShortName;
    geodetic.crs_id_2 = parms.OutputCRSShortName;
    geodetic.selected_op_link_swapped = parms.LinkSwapped;
}

}  // namespace Gui
