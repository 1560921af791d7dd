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
// of its new project file:
// - the files of oldFolder's "Input" folder are copied into newFolder's, with
//   their modification times; a file already there is left as it is;
// - a relative path naming a file inside oldFolder keeps its text and the file
//   is copied to the same place under newFolder;
// - a relative path reaching outside oldFolder ("../shared/coast.csv") becomes
//   the absolute path of that file, which the project keeps reading;
// - a file that cannot be copied, or whose place under newFolder holds another
//   file, is read from where it is: its path becomes absolute, with a note;
// - absolute and empty paths, and paths to files that do not exist, stay as
//   they are.
// Nothing is done when the two folders are one. notes receives a line for
// each path made absolute because of a failure or a clash.
void CarryInputFiles(KorvatelProject& project, const std::string& oldFolder, const std::string& newFolder,
                     std::vector<std::string>& notes);

}  // namespace Domain
