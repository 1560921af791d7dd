#pragma once
// The positions of a survey's inputs as a run holds them, each named as the
// project check names it: the spiral, circle and coil centres, a bin grid
// origin given in grid coordinates, the nodes of the survey (or source),
// exclusion polygons, the OBN nodes and a 2D line file's waypoints.

#include "domain/project/data/ProjectCRSImport.h"

#include <functional>
#include <string>

namespace Domain {

namespace EPSG {
class EPSG_ModuleData;
}

class CommonModuleData;

// Each position in turn: what it is ("Survey polygon node 3", "Line 1001
// waypoint 2"), its easting and northing.
void ForEachInputPosition(const CommonModuleData& model,
                          const std::function<void(const std::string& what, double easting, double northing)>& visit);

// Where the input positions lie (latitude and longitude from Greenwich, each
// converted in the CRS the data computes in, or in that of the geodetics
// given); a circle, spiral or coil with its radius around its centres. Not
// known without any that converts.
SurveyArea InputPositionsArea(const CommonModuleData& model, const EPSG::EPSG_ModuleData* geodetics = nullptr);

// The input positions in the CRS the data computes in, for the run: those
// outside the CRS's area of use told in one warning naming the farthest and
// its distance; in the secondary pass, where the positions were converted
// from the survey CRS, those the secondary CRS cannot hold (a round trip that
// fails, further than the margin from its area) told in one error naming the
// first. Each text empty when there is nothing to tell.
struct PassPositionFindings {
    std::string warning;
    std::string error;
};
PassPositionFindings CheckInputsInPassCRS(const CommonModuleData& model);

}  // namespace Domain
