/*
 * Answers questions about a project from its fields alone, keeping no derived state. Folder and
 * file names grow out of the project file's path, the output settings and the current version, so
 * changing one of these changes the following answers at once. The survey-type and output-type
 * tests decide which inputs and outputs apply, and GetProjectFiles combines them with the paths.
 * Equals decides what counts as an edit.
 */
#include "domain/project/model/KorvatelProject.h"

#include "app/FileUtils.h"
#include "app/StringUtils.h"

#include <cmath>

namespace Domain {

namespace {

// Joined with "/"; the path-part functions also accept the "\" of stored Windows paths.
std::string Join(const std::string& folder, const std::string& name) { return Utils::CombinePath(folder, name); }

}  // namespace

std::string KorvatelProject::GetProjectName() const
{
    return Utils::GetFileNameWithoutExtension(path);
}

std::string KorvatelProject::GetVersionLabel(bool shortForm) const
{
    return (shortForm ? "V" : "Version ") + Utils::IntToStr(current_version);
}

std::string KorvatelProject::GetVersionTitle(bool shortForm) const
{
    return GetProjectName() + " " + GetVersionLabel(shortForm);
}

std::string KorvatelProject::GetProjectDir() const
{
    return Utils::GetDirectoryName(path);
}

std::string KorvatelProject::GetInputDir() const { return Join(GetProjectDir(), "Input"); }

std::string KorvatelProject::GetOutputDir() const
{
    // A set folder replaces the project's Output folder entirely and is not joined to the project
    // folder; the version folders then go below it.
    if (!output.output_folder.empty())
        return output.output_folder;
    return Join(GetProjectDir(), "Output");
}

std::string KorvatelProject::GetOutputDirOfVersion(int version) const
{
    return Join(GetOutputDir(), "Version_" + Utils::IntToStr(version));
}

std::string KorvatelProject::GetReportsDir() const { return Join(GetProjectDir(), "Reports"); }

std::string KorvatelProject::GetUploadDir() const { return Join(GetProjectDir(), "Upload"); }

// The database lies beside the project file under the same name: "/p/Block.kvprj" gives
// "/p/Block.db".
std::string KorvatelProject::GetPreplotDBPath() const { return Utils::ChangeExtension(path, "db"); }

std::string KorvatelProject::GetGeodeticFilePath() const
{
    return Utils::ChangeExtension(path, "gpf");
}

std::string KorvatelProject::GetOutputBaseName() const
{
    std::string name = output.root_file_name;
    if (output.crs_id_in_file_name) {
        // The pass flag picks the CRS whose id goes into the name, so the files of the two passes
        // stay apart as long as their ids differ. With root "Block", an empty second id and
        // version 3, the secondary pass gives "Block_crs_2_V3".
        std::string crsId = is_secondary_crs_pass ? geodetic.crs_id_2 : geodetic.crs_id_1;
        if (crsId.empty())
            crsId = is_secondary_crs_pass ? "crs_2" : "crs_1";
        name += "_" + crsId;
    }
    name += "_V" + Utils::IntToStr(current_version);
    // Only the name goes through MakeValidFileName; the folder is joined afterwards, so its
    // separators are not touched.
    return Join(GetVersionOutputDir(), Utils::MakeValidFileName(name));
}

ProjectFiles KorvatelProject::GetProjectFiles() const
{
    ProjectFiles files;
    files.name = GetProjectName();
    files.project_files = {path, GetGeodeticFilePath()};
    // The survey type selects the inputs, unlike ForEachInputPath, which visits them all: a path
    // left over from another survey type is not packed. An OBN survey lists its survey polygon,
    // nodes and source polygon; a 2D survey its exclusion polygons, then its line file.
    if (HasSurveyPolygon())
        files.input_files.push_back(geometry.polyfile_parms.data_file_path);
    if (UsesExclusionPolygons()) {
        for (const ExdatParms& exclusion : geometry.excl_polyfile_parms)
            files.input_files.push_back(exclusion.data_file_path);
    }
    if (Is2D())
        files.input_files.push_back(geometry.linefile_parms.data_file_path);
    if (IsNodeSurvey()) {
        files.input_files.push_back(obn.nodefile_parms.data_file_path);
        files.input_files.push_back(obn.poly_file);
    }
    files.db_path = GetPreplotDBPath();
    return files;
}

bool KorvatelProject::Is2DGeometry() const
{
    // Wider than Is2D, which accepts TwoD alone: the curved surveys count here as well. No type
    // passes both this test and HasSailLines.
    const int type = general.survey_type;
    return type == SurveyType::TwoD || type == SurveyType::Spiral || type == SurveyType::Circle ||
           type == SurveyType::Coil;
}

bool KorvatelProject::HasSailLines() const
{
    return general.survey_type == SurveyType::ThreeD || general.survey_type == SurveyType::ThreeDSegmented || IsOBN();
}

bool KorvatelProject::UsesBinGrid() const
{
    const int type = general.survey_type;
    return type == SurveyType::ThreeD || type == SurveyType::OBN || type == SurveyType::ThreeDSegmented;
}

bool KorvatelProject::IsStreamer3D() const
{
    return general.survey_type == SurveyType::ThreeD || general.survey_type == SurveyType::ThreeDSegmented;
}

bool KorvatelProject::UsesStreamers() const
{
    return general.survey_type == SurveyType::ThreeD || general.survey_type == SurveyType::ThreeDSegmented;
}

bool KorvatelProject::UsesExclusionPolygons() const
{
    // 2D surveys take exclusion polygons although they have no survey polygon; OBN is the reverse,
    // with a survey polygon but no exclusions.
    const int type = general.survey_type;
    return type == SurveyType::ThreeD || type == SurveyType::TwoD || type == SurveyType::ThreeDSegmented;
}

bool KorvatelProject::HasFullFoldPolygon() const { return general.survey_type == SurveyType::ThreeD; }

bool KorvatelProject::HasFullFoldExclusionPolygons() const { return general.survey_type == SurveyType::ThreeD; }

bool KorvatelProject::Is2D() const { return general.survey_type == SurveyType::TwoD; }

bool KorvatelProject::IsOBN() const { return general.survey_type == SurveyType::OBN; }

bool KorvatelProject::Is3DSegmented() const { return general.survey_type == SurveyType::ThreeDSegmented; }

bool KorvatelProject::IsSpiral() const { return general.survey_type == SurveyType::Spiral; }

bool KorvatelProject::IsCircle() const { return general.survey_type == SurveyType::Circle; }

bool KorvatelProject::IsCoil() const { return general.survey_type == SurveyType::Coil; }

bool KorvatelProject::Is4DBaseSurvey() const
{
    // The flag counts only together with the ThreeD type, so one left set after a change of survey
    // type has no effect.
    return general.survey_type == SurveyType::ThreeD && general.is_4d_base;
}

bool KorvatelProject::IsP1OutputFormat() const { return output.file_type == OutputFileType::P1; }

const char* KorvatelProject::HeaderPageCaption() const { return IsP1OutputFormat() ? "Px Header" : "SPS Header"; }

bool KorvatelProject::IsSPSOutputFormat() const
{
    const int type = output.file_type;
    return type == OutputFileType::SPS_S || type == OutputFileType::SPS_R || type == OutputFileType::SPS_Pair;
}

bool KorvatelProject::OutputsSPSSourceFile() const
{
    return output.file_type == OutputFileType::SPS_S || output.file_type == OutputFileType::SPS_Pair;
}

bool KorvatelProject::OutputsSPSReceiverFile() const
{
    return output.file_type == OutputFileType::SPS_R || output.file_type == OutputFileType::SPS_Pair;
}

bool KorvatelProject::IsDitheringApplied() const
{
    // Dithering needs every shot point in the output: an interval of 2 or more turns it off,
    // whatever the flag says.
    if (!shot_points.dithering || shot_points.output_interval != 1)
        return false;
    // The record type matters for P1 alone, where only source records qualify; of the SPS formats
    // only SPS_S does.
    const bool p1Source =
        output.file_type == OutputFileType::P1 && shot_points.record_type == OutputRecordType::Source;
    return p1Source || output.file_type == OutputFileType::SPS_S;
}

const ExdatParms& KorvatelProject::GetMainInputFileParms() const
{
    if (Is2D())
        return geometry.linefile_parms;
    if (IsOBN())
        return obn.nodefile_parms;
    // Spiral, circle and coil surveys end here too, as does an unknown type, so the result always
    // refers to a record of this project. The reference lives no longer than the project.
    return geometry.polyfile_parms;
}

ExdatParms& KorvatelProject::GetMainInputFileParms()
{
    // Runs the const overload so that the choice is made in one place. Casting the const away is
    // allowed because this overload is only called on a project that is not const.
    return const_cast<ExdatParms&>(static_cast<const KorvatelProject&>(*this).GetMainInputFileParms());
}

double KorvatelProject::GetSourceSeparation() const
{
    if (vessel.sources.size() < 2)
        return 0.0;
    // Sources at X -25 and 25 give 50, in either order. Any source after the second is ignored.
    return std::fabs(vessel.sources[0].X - vessel.sources[1].X);
}

bool KorvatelProject::Equals(const KorvatelProject& o) const
{
    // A new parameter record must be added here, or changes to it will not be seen as edits. The
    // path is compared as text, so the same parameters under another file name differ. The
    // secondary CRS flag and the unreadable values are also left out, besides the fields named in
    // the header.
    return final_version == o.final_version && multiuser == o.multiuser && path == o.path &&
           auto_refresh == o.auto_refresh && general == o.general && geodetic == o.geodetic &&
           bin_grid == o.bin_grid && vessel == o.vessel && geometry == o.geometry && obn == o.obn &&
           shot_points == o.shot_points && survey_offset == o.survey_offset && line_name == o.line_name &&
           info == o.info && graphics == o.graphics && output == o.output && map == o.map;
}

}  // namespace Domain
