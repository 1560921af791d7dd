#pragma once
// Reader and writer of the versioned project file (".kvprj", an INI file) and of
// project templates (".kvtmpl"), the version bookkeeping of a project file, and
// the comparison of two projects into the change lists of the change log.
//
// The manager addresses one project version at a time (version 1 when
// constructed); every operation opens and closes its own INI object on the
// file, except those handed an opened one. Failures of the operations that
// write go to the manager's error list ("could not save ...") and make them
// return false; the project in memory is then left as it was.

#include "app/ModuleErrorHandler.h"
#include "domain/project/model/ProjectSection.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace App {
class IniSettings;
struct TextPair;
}

namespace Domain {

class KorvatelProject;
struct ExdatParms;
struct GraphicsFileInfo;
struct SourceDefinition;
struct VesselParms;

class KorvatelProjectManager : public App::ModuleErrorHandler {
public:
    KorvatelProjectManager() = default;

    void SetVersion(int version) { version_ = version; }
    int GetVersion() const { return version_; }
    // The display name upper-cased, blanks as "_", and "n_" in front for a version n above 1.
    std::string GetSectionName(ProjectSection section) const;
    // key + "_" + index.
    static std::string GetIndexedKey(const std::string& key, int index);

    // The whole project of the file's current version. A missing file reads as a
    // new project; false (with an error) when the file exists and cannot be read or
    // holds no section of a project ("Not a Korvatel project file: <path>").
    bool ReadProject(const std::string& path, KorvatelProject& project);
    void ReadFromIni(const App::IniSettings& ini, KorvatelProject& project);
    // False for a file with no section of a project (an empty file, another program's settings).
    static bool HoldsProjectSection(const App::IniSettings& ini);
    // Writes the sections of the project's current version and the unversioned sections.
    bool WriteProject(const KorvatelProject& project);
    // The same into an opened file, which the caller writes out (several versions at once).
    void WriteToIni(App::IniSettings& ini, const KorvatelProject& project);
    // The whole file at the project's path: the project (its current version and
    // the unversioned sections) and the sections of each of the other versions,
    // each a project whose current_version is its number. Whatever the file held
    // before is replaced.
    bool WriteProjectVersions(const KorvatelProject& project, const std::vector<KorvatelProject>& otherVersions);
    // Each version the file holds (GetVersionList's order), read whole: the
    // project of ReadProject with current_version and the versioned sections of
    // that version. False, with ReadProject's error, when the file cannot be read.
    bool ReadProjectVersions(const std::string& path, std::vector<KorvatelProject>& versions);
    // One section of the version SetVersion names. A key the project's survey
    // type does not use is left as it is, whatever it holds: read the General
    // section first, so that the others hold to that version's survey type.
    void ReadSection(const App::IniSettings& ini, KorvatelProject& project, ProjectSection section);
    void WriteSection(App::IniSettings& ini, const KorvatelProject& project, ProjectSection section);
    void ReadPlotLayerSection(const App::IniSettings& ini, KorvatelProject& project);
    void WritePlotLayerSection(App::IniSettings& ini, const KorvatelProject& project);
    bool WritePlotLayers(const KorvatelProject& project);
    void WriteVersionDateKeys(App::IniSettings& ini, const KorvatelProject& project);
    bool WriteVersionDates(const KorvatelProject& project);

    // Versions present in the file, highest first, always ending with 1.
    std::vector<int> ScanVersions(const App::IniSettings& ini, const KorvatelProject& project);
    std::vector<int> GetVersionList(const KorvatelProject& project);
    // Each changes the file and then the project; on failure neither changes.
    bool SetCurrentVersion(KorvatelProject& project, int version);
    bool CreateNewVersion(KorvatelProject& project);
    bool DeleteVersion(KorvatelProject& project, int version);

    // One external data file's parameters under a prefix ("polyfile_parms", ...).
    void ReadExdatParms(const App::IniSettings& ini, const std::string& section, const std::string& prefix,
                        ExdatParms& parms) const;
    void WriteExdatParms(App::IniSettings& ini, const std::string& section, const std::string& prefix,
                         const ExdatParms& parms) const;

    // Record lists of the Vessel, Geometry, General Info and Import sections.
    std::vector<SourceDefinition> ReadSourceDefinitions(const App::IniSettings& ini, const std::string& section) const;
    void WriteSourceDefinitions(App::IniSettings& ini, const std::string& section,
                                const std::vector<SourceDefinition>& sources) const;
    // Fills the vessel's streamers; files without a streamer list are converted
    // from their older keys. The project gives the survey type and 4D flag.
    void ReadStreamerDefinitions(const App::IniSettings& ini, const std::string& section,
                                 const KorvatelProject& project, VesselParms& vessel) const;
    void WriteStreamerDefinitions(App::IniSettings& ini, const std::string& section, const VesselParms& vessel) const;
    std::vector<ExdatParms> ReadExclusionPolygonFiles(const App::IniSettings& ini, const std::string& section) const;
    void WriteExclusionPolygonFiles(App::IniSettings& ini, const std::string& section,
                                    const std::vector<ExdatParms>& files) const;
    std::vector<App::TextPair> ReadGeneralInfoList(const App::IniSettings& ini, const std::string& section) const;
    void WriteGeneralInfoList(App::IniSettings& ini, const std::string& section,
                              const std::vector<App::TextPair>& lines) const;
    std::vector<GraphicsFileInfo> ReadGraphicsFiles(const App::IniSettings& ini, const std::string& section) const;
    void WriteGraphicsFiles(App::IniSettings& ini, const std::string& section,
                            const std::vector<GraphicsFileInfo>& files) const;

    // The parameters whose display texts differ, by section: oldProject gives
    // the old texts, newProject the new ones.
    static ProjectChange CompareProjects(const KorvatelProject& oldProject, const KorvatelProject& newProject);
    // The saved file (its current version) against the project in memory.
    ProjectChange GetChangesAgainstSavedProject(const KorvatelProject& project);

    // Templates. Writing replaces any file at the path; reading and applying
    // open an existing file read-only and fail for a missing one.
    bool WriteTemplate(const std::string& path, const KorvatelProject& project, ProjectTemplate& projectTemplate);
    bool ReadTemplateSections(const std::string& path, ProjectTemplate& projectTemplate);
    bool ApplyTemplate(const std::string& path, KorvatelProject& project, ProjectTemplate& projectTemplate);

    // False when the file cannot be opened.
    static bool ReadMultiuserFlag(const std::string& path);
    bool WriteMultiuserFlag(const KorvatelProject& project);
    // Points every stored input path whose file name matches one of the given
    // files' names (ignoring case) into the project's input folder, in every
    // version; the file's current version is kept.
    bool RelinkInputFiles(const std::string& path, const std::vector<std::string>& files);
    // Gives every stored input path that names one of the files (keys: whole,
    // normal paths, stored relative paths taken from projectFolder) that file's new
    // name in the same folder, in every version; the file's current version is kept.
    bool RenameInputFiles(const std::string& path, const std::string& projectFolder,
                          const std::map<std::string, std::string>& newNames);
    // The output folder of each version, highest version first.
    std::vector<std::string> GetVersionOutputDirs(const KorvatelProject& project);

private:
    bool ReportOpenFailure(const App::IniSettings& ini);
    // Reads the project file, lets the function change each stored input path of
    // every version and writes each version back.
    bool RewriteInputPaths(const std::string& path,
                           const std::function<void(const KorvatelProject&, std::string&)>& rewrite);
    bool Commit(App::IniSettings& ini);
    // The sections of the project's current version (the manager set to it).
    void WriteVersionSections(App::IniSettings& ini, const KorvatelProject& project);

    int version_ = 1;
};

}  // namespace Domain
