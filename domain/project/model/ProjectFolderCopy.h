#pragma once
// A project saved into another folder keeps its input files: what it names
// inside its own folder is copied beside the new project file, so that the copy
// opens and runs as the original, and stands on its own.

#include <functional>
#include <string>
#include <vector>

namespace Domain {

class KorvatelProject;

// Visits each stored path of an input file the project reads: the preplot's
// inputs (ForEachInputPath), the report logos and the overlay graphics files.
void ForEachProjectFilePath(KorvatelProject& project, const std::function<void(std::string&)>& visit);

// Carries the project's input files from oldFolder into newFolder, the folder
// of its new project file, so that the copy never reads or writes a file of
// the original's folder:
// - the files of oldFolder's "Input" folder are copied into newFolder's, with
//   their modification times; a file already there is left as it is;
// - a path naming a place inside oldFolder, relative or absolute, names the
//   same place under newFolder, and the file (when there is one) is copied
//   there; a relative path keeps its text, an absolute one becomes the
//   absolute path of the new place;
// - where another file of that name is already there, the file is copied
//   beside it under the first free name "name-2.ext", "name-3.ext" … and the
//   path names that;
// - a relative path reaching outside oldFolder ("../shared/coast.csv") becomes
//   the absolute path of that file, which the project keeps reading;
// - a file that cannot be copied is read from where it is: its path becomes
//   absolute, with a note;
// - absolute paths outside oldFolder, empty paths, and relative paths to files
//   that do not exist stay as they are.
// Nothing is done when the two folders are one. notes receives a line for
// each path left on the old folder's file because of a failure.
void CarryInputFiles(KorvatelProject& project, const std::string& oldFolder, const std::string& newFolder,
                     std::vector<std::string>& notes);

}  // namespace Domain
