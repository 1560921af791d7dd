#pragma once
// Input file paths are stored as the user gave them, relative to the project's
// folder or absolute; every reader and writer of an input file resolves them here.

#include <functional>
#include <string>

namespace Domain {

class KorvatelProject;

// The stored path made whole: a relative one ("Input/survey_polygon.csv") is taken
// from the project folder, "\" read as "/"; an absolute or empty one is returned as it
// is. Nothing on disk is touched.
std::string ResolveInputPath(const std::string& projectFolder, const std::string& storedPath);

// Visits each stored path of a file the preplot reads its inputs from: the survey
// polygon, the exclusion polygons, the line waypoints, the OBN nodes and the OBN
// source polygon.
void ForEachInputPath(KorvatelProject& project, const std::function<void(std::string&)>& visit);

}  // namespace Domain
