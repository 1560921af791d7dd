#pragma once
// Input file paths are stored as the user gave them, relative to the project's
// folder or absolute; every reader and writer of an input file resolves them here.

#include <filesystem>
#include <functional>
#include <string>

namespace Domain {

class KorvatelProject;

// The stored path made whole: a relative one ("Input/survey_polygon.csv") is taken
// from the project folder, "\" read as "/"; an absolute or empty one is returned as it
// is. Nothing on disk is touched.
std::string ResolveInputPath(const std::string& projectFolder, const std::string& storedPath);

// The path to store for a file the user chose (a save or open dialog's answer,
// absolute, or relative to the project's folder): relative to the folder, with
// "/" between its parts ("Input/lines.csv"), when the file lies inside it
// (links followed); else the whole path. An empty one stays empty.
std::string StoredInputPath(const std::string& projectFolder, const std::string& chosenPath);

// The folder's path without a closing separator ("/a/b/" as "/a/b").
std::filesystem::path WithoutTrailingSeparator(const std::filesystem::path& folder);
// A relative path that stays inside its folder: not "..", nor through it.
bool StaysInsideFolder(const std::filesystem::path& relative);
// The place of an absolute path inside the folder, relative to it; empty when
// the path lies outside (or is the folder itself). Links in either are
// followed as far as they exist.
std::filesystem::path PlaceInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

// Visits each stored path of a file the preplot reads its inputs from: the survey
// polygon, the exclusion polygons, the line waypoints, the OBN nodes and the OBN
// source polygon.
void ForEachInputPath(KorvatelProject& project, const std::function<void(std::string&)>& visit);

}  // namespace Domain
