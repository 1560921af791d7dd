// Input files that changed on disk after the model read them: found by their
// stamps (modification time and size), read again, or passed over when the
// user keeps what was edited on the plot.

#include "domain/project/data/CommonModuleData.h"

#include "app/StringUtils.h"
#include "domain/project/data/ModuleDataSupport.h"
#include "domain/project/model/InputPaths.h"
#include "domain/project/model/ProjectEnums.h"

#include <algorithm>
#include <utility>

namespace Domain {

std::string ChangedInputFile::Describe() const
{
    switch (kind) {
    case SurveyPolygon:
        return "survey polygon file";
    case ExclusionPolygon:
        return "exclusion polygon file";
    case LineFile:
        return "line file";
    case NodeFile:
        return "node file";
    case SourcePolygon:
        return "source polygon file";
    }
    return "input file";
}

std::vector<ChangedInputFile> CommonModuleData::FindChangedInputFiles(bool linesEdited) const
{
    std::vector<ChangedInputFile> changed;
    const std::string folder = project.GetProjectDir();
    auto check = [&](ChangedInputFile::Kind kind, int index, const std::string& storedPath,
                     const Utils::FileStamp& seen, bool edited) {
        if (Utils::Trim(storedPath).empty())
            return;
        const std::string path = ResolveInputPath(folder, storedPath);
        const Utils::FileStamp now = Utils::GetFileStamp(path);
        // A file gone away brings nothing new: the model keeps what it read.
        if (!now.IsKnown() || now == seen)
            return;
        // Of an edited input whose file's stamp was never kept (stored by an
        // older version) nothing can be told.
        if (edited && !seen.IsKnown())
            return;
        changed.push_back({kind, index, path, edited});
    };
    auto seenFile = [this, &folder](const std::string& storedPath) {
        const auto entry = inputFileStamps.find(ResolveInputPath(folder, storedPath));
        return entry == inputFileStamps.end() ? Utils::FileStamp() : entry->second;
    };
    const GeometryParms& geometry = project.geometry;
    if (project.IsStreamer3D() && !surveyPolygon.IsEmpty())
        check(ChangedInputFile::SurveyPolygon, 0, geometry.polyfile_parms.data_file_path, surveyPolygon.file_stamp,
              surveyPolygon.HasEditedNodes());
    if (project.UsesExclusionPolygons()) {
        for (const PreplotPolygon& polygon : exclusionPolygons) {
            if (polygon.idx >= 0 && polygon.idx < static_cast<int>(geometry.excl_polyfile_parms.size()))
                check(ChangedInputFile::ExclusionPolygon, polygon.idx,
                      geometry.excl_polyfile_parms[polygon.idx].data_file_path, polygon.file_stamp,
                      polygon.HasEditedNodes());
        }
    }
    if (project.Is2D())
        check(ChangedInputFile::LineFile, 0, geometry.linefile_parms.data_file_path,
              seenFile(geometry.linefile_parms.data_file_path), linesEdited);
    if (project.IsOBN()) {
        check(ChangedInputFile::NodeFile, 0, project.obn.nodefile_parms.data_file_path,
              seenFile(project.obn.nodefile_parms.data_file_path), false);
        if (project.obn.source_polygon != SourcePolygonMode::Compute)
            check(ChangedInputFile::SourcePolygon, 0, project.obn.poly_file, surveyPolygon.file_stamp,
                  surveyPolygon.HasEditedNodes());
    }
    return changed;
}

void CommonModuleData::ReadInputFileAgain(const ChangedInputFile& file)
{
    switch (file.kind) {
    case ChangedInputFile::SurveyPolygon:
        ReloadSurveyPolygon();
        break;
    case ChangedInputFile::ExclusionPolygon:
        ReloadExclusionPolygon(file.index);
        break;
    default:
        // The line, node and source polygon files are read at every load.
        LoadSurveyInputs();
        break;
    }
}

void CommonModuleData::KeepEditedInput(const ChangedInputFile& file)
{
    const Utils::FileStamp now = Utils::GetFileStamp(file.path);
    PreplotPolygon* polygon = nullptr;
    if (file.kind == ChangedInputFile::SurveyPolygon || file.kind == ChangedInputFile::SourcePolygon) {
        polygon = &surveyPolygon;
    } else if (file.kind == ChangedInputFile::ExclusionPolygon) {
        const auto place = std::find_if(exclusionPolygons.begin(), exclusionPolygons.end(),
                                        [&file](const PreplotPolygon& held) { return held.idx == file.index; });
        if (place != exclusionPolygons.end())
            polygon = &*place;
    } else {
        inputFileStamps[file.path] = now;
        return;
    }
    if (!polygon)
        return;
    polygon->file_stamp = now;
    // Stored with its edits, which the run then takes; a source polygon and a
    // shared project open read only store nothing.
    if (file.kind == ChangedInputFile::SourcePolygon || IsSharedReadOnly())
        return;
    std::unique_ptr<DB::PreplotDB> database = OpenPreplotDB(true);
    if (IsUsable(database))
        SavePolygon(database.get(), *polygon);
}

std::vector<std::string> CommonModuleData::TakeInputNotes() { return std::exchange(inputNotes, {}); }

void CommonModuleData::NoteInputFileRead(const std::string& path, const Utils::FileStamp& stamp)
{
    inputFileStamps[path] = stamp;
}

}  // namespace Domain
