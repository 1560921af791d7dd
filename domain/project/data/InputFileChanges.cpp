// Input files that changed on disk after the model read them: looked into when
// their stamps (modification time and size) changed, and changed when their
// content did; read again, or passed over when the user keeps what was edited
// on the plot.

#include "domain/project/data/CommonModuleData.h"

#include "app/FileDigest.h"
#include "app/StringUtils.h"
#include "domain/project/data/ModuleDataSupport.h"
#include "domain/project/model/InputPaths.h"
#include "domain/project/model/ProjectEnums.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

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

std::vector<ChangedInputFile> CommonModuleData::FindChangedInputFiles(bool linesEdited)
{
    std::vector<ChangedInputFile> changed;
    const std::string folder = project.GetProjectDir();
    // sameContent tells, for a file under a new stamp, that it holds what was
    // read all the same, and takes the new stamp as seen.
    auto check = [&](ChangedInputFile::Kind kind, int index, const std::string& storedPath,
                     const Utils::FileStamp& seen, bool edited,
                     const std::function<bool(const std::string&, const Utils::FileStamp&)>& sameContent) {
        if (Utils::Trim(storedPath).empty())
            return;
        const std::string path = ResolveInputPath(folder, storedPath);
        const Utils::FileStamp now = Utils::GetFileStamp(path);
        // A file gone away brings nothing new: the model keeps what it read
        // (and the run, which reads its inputs, refuses).
        if (!now.IsKnown())
            return;
        // Under the stamp it was read with, an edited polygon's file may still
        // give other nodes: the project file edited to read it otherwise (its
        // delimiter, start record or fields). What is only stored is read
        // again at the next load; an edit on top waits for the question.
        const bool polygonFile = kind == ChangedInputFile::SurveyPolygon || kind == ChangedInputFile::ExclusionPolygon;
        if (now == seen && !(edited && polygonFile && sameContent))
            return;
        // Of an edited input whose file's stamp was never kept (stored by an
        // older version) nothing can be told.
        if (edited && !seen.IsKnown())
            return;
        if (sameContent && sameContent(path, now))
            return;
        changed.push_back({kind, index, path, edited});
    };
    auto seenFile = [this, &folder](const std::string& storedPath) {
        const auto entry = inputFileStamps.find(ResolveInputPath(folder, storedPath));
        return entry == inputFileStamps.end() ? Utils::FileStamp() : entry->second;
    };
    auto samePolygon = [this](const ExdatParms& fileParms, PreplotPolygon& polygon) {
        return [this, &fileParms, &polygon](const std::string&, const Utils::FileStamp& now) {
            if (!PolygonFileHolds(fileParms, polygon))
                return false;
            polygon.file_stamp = now;
            return true;
        };
    };
    auto sameBytes = [this](const std::string& path, const Utils::FileStamp& now) {
        const auto digest = inputFileDigests.find(path);
        if (digest == inputFileDigests.end() || App::FileDigest(path) != std::optional(digest->second))
            return false;
        inputFileStamps[path] = now;
        return true;
    };
    const GeometryParms& geometry = project.geometry;
    if (project.IsStreamer3D() && !surveyPolygon.IsEmpty())
        check(ChangedInputFile::SurveyPolygon, 0, geometry.polyfile_parms.data_file_path, surveyPolygon.file_stamp,
              surveyPolygon.HasEditedNodes(), samePolygon(geometry.polyfile_parms, surveyPolygon));
    if (project.UsesExclusionPolygons()) {
        for (PreplotPolygon& polygon : exclusionPolygons) {
            if (polygon.idx >= 0 && polygon.idx < static_cast<int>(geometry.excl_polyfile_parms.size())) {
                const ExdatParms& fileParms = geometry.excl_polyfile_parms[polygon.idx];
                check(ChangedInputFile::ExclusionPolygon, polygon.idx, fileParms.data_file_path, polygon.file_stamp,
                      polygon.HasEditedNodes(), samePolygon(fileParms, polygon));
            }
        }
    }
    if (project.Is2D())
        check(ChangedInputFile::LineFile, 0, geometry.linefile_parms.data_file_path,
              seenFile(geometry.linefile_parms.data_file_path), linesEdited, sameBytes);
    if (project.IsOBN()) {
        check(ChangedInputFile::NodeFile, 0, project.obn.nodefile_parms.data_file_path,
              seenFile(project.obn.nodefile_parms.data_file_path), false, sameBytes);
        if (project.obn.source_polygon != SourcePolygonMode::Compute)
            check(ChangedInputFile::SourcePolygon, 0, project.obn.poly_file, surveyPolygon.file_stamp,
                  surveyPolygon.HasEditedNodes(), nullptr);
    }
    return changed;
}

bool CommonModuleData::ReadInputFileAgain(const ChangedInputFile& file)
{
    switch (file.kind) {
    case ChangedInputFile::SurveyPolygon:
        return ReloadSurveyPolygon();
    case ChangedInputFile::ExclusionPolygon:
        return ReloadExclusionPolygon(file.index);
    default:
        // The line, node and source polygon files are read at every load.
        return LoadSurveyInputs();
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
        NoteInputFileRead(file.path, now);
        return;
    }
    if (!polygon)
        return;
    polygon->file_stamp = now;
    // The file as it now reads is the unedited state the edits stand on, so
    // that the same file is not asked about again.
    const ExdatParms* fileParms = nullptr;
    if (file.kind == ChangedInputFile::SurveyPolygon)
        fileParms = &project.geometry.polyfile_parms;
    else if (file.kind == ChangedInputFile::ExclusionPolygon &&
             file.index < static_cast<int>(project.geometry.excl_polyfile_parms.size()))
        fileParms = &project.geometry.excl_polyfile_parms[file.index];
    if (fileParms) {
        if (std::optional<NodeVec> read = ReadPolygonFileNodes(*fileParms, *polygon)) {
            const bool offset = polygon->offset_applied;
            polygon->RemoveOffset();
            polygon->file_nodes = std::move(*read);
            if (offset)
                polygon->ApplyOffset();
        }
    }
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
    if (const std::optional<std::uint64_t> digest = App::FileDigest(path))
        inputFileDigests[path] = *digest;
    else
        inputFileDigests.erase(path);
}

}  // namespace Domain
