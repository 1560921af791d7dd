#pragma once
// The parameters of one version of one project, with the questions the rest of
// the system asks of it: which kind of survey it is, which inputs and outputs
// apply, and where its folders and files are. A plain value, copied whole.

#include "app/DateTime.h"
#include "domain/project/model/ProjectParms.h"
#include "domain/project/model/ProjectParmsShotPointsToMap.h"
#include "domain/project/model/ProjectSection.h"

#include <map>
#include <string>
#include <vector>

namespace Domain {

// Visibility of the plot layers; the *_expanded flags keep the open state of the
// layer groups of the layer panel.
struct PlotLayerFlags {
    bool operator==(const PlotLayerFlags&) const = default;
    bool Equals(const PlotLayerFlags& other) const { return *this == other; }
    bool Differs(const PlotLayerFlags& other) const { return !(*this == other); }

    bool lines = true;
    bool lines_sail = true;
    bool lines_sail_for = true;
    bool lines_sail_rev = true;
    bool lines_cmp = false;
    bool lines_cmp_for = false;
    bool lines_cmp_rev = false;
    bool lines_labels = false;
    bool bin_grid = true;
    bool bin_grid_outline = true;
    bool bin_grid_lines = false;
    bool bin_grid_labels = false;
    bool polygon = true;
    bool polygon_node = true;
    bool polygon_node_adjusted = true;
    bool polygon_excl = true;
    bool polygon_excl_adjusted = true;
    bool polygon_ff_node = true;
    bool polygon_ff_excl = true;
    bool polygon_src = true;
    bool polygon_rx = true;
    bool obn_nodes = true;
    bool import = true;
    bool coastlines = false;
    bool lines_expanded = true;
    bool bin_grid_expanded = true;
    bool polygon_expanded = true;
    bool import_expanded = true;
};

// Every file that belongs to a project, as packed for upload.
struct ProjectFiles {
    std::string name;
    std::vector<std::string> project_files;  // project file, geodetic file
    std::vector<std::string> input_files;    // as stored, empty ones included
    std::vector<std::string> output_files;   // filled by the caller
    std::string db_path;
};

class KorvatelProject {
public:
    // Names and paths. None of them touches the disk.
    std::string GetProjectName() const;
    // "V2" in the short form, else "Version 2".
    std::string GetVersionLabel(bool shortForm) const;
    std::string GetVersionTitle(bool shortForm) const;
    bool IsFinalVersion() const { return final_version == current_version; }
    std::string GetProjectDir() const;
    std::string GetInputDir() const;
    // output.output_folder when set, else the project folder's Output.
    std::string GetOutputDir() const;
    std::string GetOutputDirOfVersion(int version) const;
    std::string GetVersionOutputDir() const { return GetOutputDirOfVersion(current_version); }
    std::string GetReportsDir() const;
    std::string GetUploadDir() const;
    std::string GetPreplotDBPath() const;
    std::string GetGeodeticFilePath() const;
    // Folder and file name without extension that every output file of the
    // current version starts with: root, "_" CRS id, "_V" version.
    std::string GetOutputBaseName() const;
    ProjectFiles GetProjectFiles() const;

    // Survey-type tests on general.survey_type; a type outside 0..6 fails every test.
    bool Is2DGeometry() const;
    bool HasSailLines() const;
    bool HasCMPLines() const { return HasSailLines(); }
    bool UsesBinGrid() const;
    bool HasSurveyPolygon() const { return IsStreamer3D() || IsNodeSurvey(); }
    bool IsStreamer3D() const;
    bool UsesStreamers() const;
    bool UsesExclusionPolygons() const;
    bool HasFullFoldPolygon() const;
    bool HasFullFoldExclusionPolygons() const;
    bool Is2D() const;
    bool IsOBN() const;
    bool IsNodeSurvey() const { return IsOBN(); }
    bool Is3DSegmented() const;
    bool IsSpiral() const;
    bool IsCircle() const;
    bool IsCoil() const;
    bool IsCurvedSurvey() const { return IsSpiral() || IsCircle() || IsCoil(); }
    bool Is4DBaseSurvey() const;

    // Output and vessel questions.
    bool IsP1OutputFormat() const;
    // The caption of the page of the file headers: "Px Header" for P1 output, else "SPS Header".
    const char* HeaderPageCaption() const;
    bool IsSPSOutputFormat() const;
    bool OutputsSPSSourceFile() const;
    bool OutputsSPSReceiverFile() const;
    bool IsDitheringApplied() const;
    // The line file for 2D, the node file for OBN, else the survey polygon file.
    const ExdatParms& GetMainInputFileParms() const;
    ExdatParms& GetMainInputFileParms();
    int GetNumSources() const { return vessel.GetNumSources(); }
    int GetNumStreamers() const { return vessel.GetNumStreamers(); }
    // |X of the first source - X of the second|; 0 with fewer than two sources.
    double GetSourceSeparation() const;

    // Compares final_version, multiuser, path, auto_refresh and the thirteen
    // section records; version bookkeeping, dates and plot layers do not count
    // as edits.
    bool Equals(const KorvatelProject& other) const;
    bool Differs(const KorvatelProject& other) const { return !Equals(other); }

    int current_version = 1;
    int max_version = 1;
    int final_version = 1;
    App::TDateTime version_date = 0.0;
    std::string version_author;
    std::string path;  // the project file (extension "kvprj")
    bool auto_refresh = false;
    bool multiuser = false;
    bool is_secondary_crs_pass = false;  // set on the copy that writes the outputs in the secondary CRS
    // What the project file held that its keys cannot take, by section ("inc \"12a\"
    // is not a number"): read as the defaults, kept for the project check, which
    // refuses a run with any. Not a parameter: no comparison or write sees it.
    std::map<ProjectSection, std::vector<std::string>> unreadable_values;
    // Likewise of the keys no version owns (sections VERSION and MULTIUSER, and
    // auto_refresh of GENERAL), each after its section's label: "Version:
    // current_version \"abc\" is not a number".
    std::vector<std::string> unreadable_project_values;
    // Once the file holds what its keys take.
    void ClearUnreadableValues()
    {
        unreadable_values.clear();
        unreadable_project_values.clear();
    }
    App::TDateTime parms_changed_date = 0.0;
    App::TDateTime preplot_last_run_date = 0.0;
    GeneralParms general;
    GeodeticParms geodetic;
    VesselParms vessel;
    ::BinGridParms bin_grid;
    GeometryParms geometry;
    OBNParms obn;
    ShotPointParms shot_points;
    SurveyOffsetParms survey_offset;
    LineNameParms line_name;
    InfoParms info;
    GraphicsParms graphics;
    OutputParms output;
    MapParms map;
    PlotLayerFlags plot_layers;
};

}  // namespace Domain
