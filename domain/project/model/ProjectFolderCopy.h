#pragma once
// A project saved into another folder keeps its input files: what it names
// inside its own folder is copied beside the new project file, so that the copy
// opens and runs as the original, and stands on its own.

#include <functional>
#include <set>
#include <span>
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
// - a link in it (or the "Input" folder itself as a link) is copied as a link
//   and never followed, whatever it leads to (a folder, a file, nothing, round
//   to itself): one whose text stays inside oldFolder ("back" -> "..") keeps
//   it and so leads to the same place of the copy; one into oldFolder by its
//   whole path leads to the same place under newFolder; what either leads to
//   ("Input/poly.csv" -> "../data/poly.csv") is carried to that place of the
//   copy (a file, a folder's files, a link on the way as a link; never
//   oldFolder itself nor its "Output"), so that the copy reads its own; one
//   leading outside (a shared data folder) leads there by its whole path, so
//   a large folder is never copied and the copy never holds a copy of
//   itself; a link that cannot be made is noted;
// - a newFolder inside oldFolder's "Input" folder is not copied into itself;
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
// - a file that another project reads (taken: their TakenFileKey) is never the copy's, also with the same content: the copy
//   takes a free name beside it. In one folder (oldFolder is newFolder) this is
//   all that is done, with the original's files among the taken ones, so that
//   the copy reads its own copy of every input file of the folder;
// - a file named twice is copied once.
// Nothing is done when the two folders are one and nothing is taken. notes
// receives a line for each file that could not be copied ("Cannot copy
// file: …", with the system's reason), whether the project names it or it only
// lies in the "Input" folder; one that fails never keeps the others from
// being copied.
void CarryInputFiles(KorvatelProject& project, const std::string& oldFolder, const std::string& newFolder,
                     std::vector<std::string>& notes, const std::set<std::string>& taken = {});
// The same for the versions of one project, together: a file that several
// versions name is copied once, and each names that copy.
void CarryInputFiles(std::span<KorvatelProject> versions, const std::string& oldFolder, const std::string& newFolder,
                     std::vector<std::string>& notes, const std::set<std::string>& taken = {});

// What the projects of a folder use that no other project may: the input
// files each of their versions reads (whole paths, links followed) and the
// output root file names of their versions, whose files they place in the
// folder's "Output".
struct ProjectsUse {
    std::set<std::string> files;
    std::vector<std::string> rootNames;
};
// The project's version in memory added.
void AddProjectUse(KorvatelProject project, ProjectsUse& use);
// Every project file (".kvprj") of the folder but the one at exceptPath, each
// of its versions as its file holds it; a file that cannot be read adds nothing.
ProjectsUse ReadProjectsOfFolder(const std::string& folder, const std::string& exceptPath);
// The whole path of an input file as ProjectsUse::files keeps it.
std::string TakenFileKey(const std::string& path);
// An output root file name no project of the use takes (names compared
// ignoring case): rootName when free, else projectName, "projectName-2",
// "projectName-3" … the first free one.
std::string FreeRootFileName(const std::string& rootName, const std::string& projectName, const ProjectsUse& use);

}  // namespace Domain
