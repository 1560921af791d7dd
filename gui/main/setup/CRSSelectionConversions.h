#pragma once
// The project's geodetic section as the multi-CRS selection frame shows and
// returns it: the survey CRS is the input CRS, the second CRS the output CRS.

namespace Domain {
struct GeodeticParms;
}

namespace Gui {

struct MultiCRSSelectionFrameParms;

// Store kinds stay at the record's default, the working store.
MultiCRSSelectionFrameParms GeodeticParmsToFrameParms(const Domain::GeodeticParms& geodetic);
// The ten items written back; the store kinds are not carried.
void FrameParmsToGeodeticParms(const MultiCRSSelectionFrameParms& parms, Domain::GeodeticParms& geodetic);

}  // namespace Gui
