#pragma once
// The ranking that picks a run's transformation to WGS 84, beside the module
// data's FindTransformationToWGS84 that finds it again in the project's store
// and GetToWGS84Parameters that gives its shift to the files: the reference
// store's transformations between a base geographic CRS and WGS 84 in PROJ 9's
// order of candidate operations for an area of interest (its coordinate
// operation factory's sort), the survey's box.
//
// Candidates are those not deprecated whose grid files are at hand (their
// chain builds), and not superseded by another candidate; a concatenated
// operation counts as one. Those whose area of use meets the survey's box
// come first (the others are dropped); when none meets it, all by their
// distance from it.

#include "domain/epsg/crs/GeographicAreas.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Domain::EPSG {

class EPSG_DB;
class CoordOp;
class CoordRefSys;

struct TransformationCandidate {
    CoordOp* operation = nullptr;
    bool meets = false;
    double overlap = 0.0;     // PROJ's pseudo-area of the area of use within the survey's box
    double kilometres = 0.0;  // from the survey's box, when the area of use does not meet it
    double accuracy = -1.0;   // metres; negative when unknown
    bool grids = false;
    std::size_t steps = 1;
};

// PROJ 9's order, for operations whose grids are all at hand: known accuracy
// before unknown (unknown ones with grids first), the larger overlap, the
// better accuracy (equal ones without grids first), fewer steps, the shorter
// name, the greater name ("(4)" before "(3)"), the lower code.
bool RanksBefore(const TransformationCandidate& a, const TransformationCandidate& b);

struct TransformationRanking {
    std::vector<TransformationCandidate> candidates;  // best first
    std::size_t meeting = 0;                          // how many meet the survey's box
};

// The reference store's transformations between base and WGS 84 ranked for the
// survey's box; without a box every one meets.
TransformationRanking RankTransformationsToWGS84(EPSG_DB& reference, const CoordRefSys& base,
                                                 const CoordRefSys& wgs84, const std::optional<GeographicBox>& survey,
                                                 const std::string& databasesFolder);

}  // namespace Domain::EPSG
