#pragma once
// Grid files named by a coordinate operation are looked up only inside their
// grid folder (the Nadcon or NTv2 folder of the databases folder).

#include <string>

namespace Domain::EPSG {

// The path of the grid file inside the folder. The stored name is reduced to
// its base name first (names stored by older data carry Windows folders), so
// no name can lead out of the folder; when no file of exactly that name
// exists, a file whose name differs only in ASCII case is taken, since stored
// names follow a case-insensitive file system. When neither exists the path
// of the base name in the folder is returned (for the caller's message); an
// empty or unusable name or folder gives an empty text.
std::string FindGridFile(const std::string& folder, const std::string& fileReference);

// FindGridFile, or when that finds no usable name the base name inside the
// folder, also when the stored name carried folders of its own: the path a
// "not found" message names.
std::string GridFilePath(const std::string& folder, const std::string& fileReference);

// True when the path names a regular file; an empty path names none.
bool GridFileExists(const std::string& path);

// The list, in the NTv2 folder, of grid names that name a file made for the
// opposite direction: the grid an operation calls "rgf93_ntf.gsb" is published
// as "ntf_r93.gsb", from NTF to RGF93. One name per line; "#" starts a comment.
inline constexpr const char* ReversedGridListName = "reversed_grids.txt";

// True when the folder's reversed-grid list holds the base name of the file
// reference (in any ASCII case): the operation then applies that file with
// its direction swapped.
bool IsGridListedReversed(const std::string& folder, const std::string& fileReference);

}  // namespace Domain::EPSG
