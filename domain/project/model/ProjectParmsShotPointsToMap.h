#pragma once
// The section records Shot Points, Survey Offset, Line Name, Px Header and General
// Info, Import, Output and Map of one project version. Field names are the
// project-file keys.

#include "app/AppTypes.h"
#include "app/DateTime.h"
#include "domain/project/model/ProjectEnums.h"

#include <array>
#include <string>
#include <vector>

namespace Domain {

struct ShotPointParms {
    bool operator==(const ShotPointParms&) const = default;

    // The largest shot point number (and increment) a project or a line file
    // may give, either sign: the project file keeps six decimals, which a double
    // holds exactly below it, and no survey numbers its shots beyond it.
    static constexpr double MaxNumber = 1.0e9;

    // 'C', 'S', 'V' or 'Z' by record_type; a blank for any other value.
    char GetRecordCodeChar() const;

    int distance_mode = DistanceMode::Grid;
    double first_num = 0.0;
    double inc = 1.0;
    int ndp = 0;
    double interval = 1.0;
    int output_interval = 0;
    int record_type = OutputRecordType::CMP;
    int shooting_point = ShootingPoint::MeanCMP;
    char instrument_code_src = ' ';
    char instrument_code_rcvr = 'R';
    bool align_sps = false;
    int run_in = 0;
    int run_out = 0;
    bool dithering = false;
    double dither_range = 0.0;
};

// bearing in degrees (grid bearing).
struct SurveyOffsetParms {
    bool operator==(const SurveyOffsetParms&) const = default;

    bool apply_to_survey_polygon = false;
    bool apply_to_exclusion_polygon = false;
    double range = 0.0;
    double bearing = 0.0;
};

struct LineNameParms {
    bool operator==(const LineNameParms&) const = default;

    std::string name;
    int pos = LineNamePosition::Prefix;
    int numbering_mode = LineNumberingMode::AutoFromCMP;
    double first_sail_line_number = 0.0;
    double sail_line_number_increment = 0.0;
    int cmp_for_line_numbering = CMPForLineNumbering::Low;
    bool include_dir_in_linename = true;
};

// The header texts of the exchange files.
struct InfoHeader {
    // Both dates are today's date, time of day 0.
    InfoHeader();

    bool operator==(const InfoHeader&) const = default;

    std::string project_id;
    std::string survey_area;
    std::string survey_details;
    std::string survey_layout_description;
    int country_code_numeric = 0;
    std::string country_code_text;
    App::TDateTime start_date = 0.0;
    App::TDateTime issue_date = 0.0;
    std::string tape_version;
    std::string client;
    std::string geophysical_contractor;
    std::string positioning_contractor;
    std::string position_processing_contractor;
    int rx_groups_per_shot = 0;
    std::string vertical_datum;
    std::string field_computer;
    std::string coordinate_position;
    std::string offset_from_coordinate_position;
    std::string clock_time;
};

struct InfoParms : InfoHeader {
    bool operator==(const InfoParms& other) const;

    std::vector<App::TextPair> general_info;  // title and text of each General Info line
    std::vector<std::string> header_client_comment;
};

// One overlay file of section Import.
struct GraphicsFileInfo {
    GraphicsFileInfo() = default;
    GraphicsFileInfo(const std::string& path, int colour, bool plot, bool report_plot);

    bool operator==(const GraphicsFileInfo&) const = default;

    std::string path;
    int colour = 16777215;  // RGB, white
    bool plot = true;
    bool report_plot = true;
};

struct GraphicsParms {
    bool operator==(const GraphicsParms&) const = default;

    std::vector<GraphicsFileInfo> graphics_files;
};

struct OutputParms {
    // Every field except output_folder.
    bool operator==(const OutputParms& other) const;

    std::string root_file_name;
    std::string output_folder;  // not stored; when set it replaces the project's output folder
    int file_type = OutputFileType::P1;
    int sps_format_revision = 1;  // 0: revision 1.0, 1: revision 2.1
    bool dmm = true;              // reports: degrees and decimal minutes, else degrees, minutes and seconds
    bool crs_id_in_file_name = true;
    bool output_sail_lines_p190 = true;
    bool output_sail_lines_p111 = true;
    bool output_sail_lines_sps = true;
    std::string sail_line_file_name_suffix;
    bool output_cmp_lines_p190 = false;
    bool output_cmp_lines_p111 = false;
    bool output_cmp_lines_sps = false;
    std::string cmp_line_file_name_suffix = "CMP";
    bool output_line_length_p190 = false;
    bool output_feather_p190 = false;
    bool output_bin_definition_p698 = true;
    bool output_bin_definition_p611 = true;
    bool output_report_pdf = true;
    bool output_report_txt = true;
    std::string logo_file_path_1;
    std::string logo_file_path_2;
    std::string report_header;
    bool output_shapefile_polylineM = true;
    bool legs_as_separate_lines_in_polylineM = true;
    bool output_shapefile_pointM = true;
    bool output_shapefile_polylineM_cmp = false;
    bool legs_as_separate_lines_in_polylineM_cmp = false;
    bool output_shapefile_pointM_cmp = false;
    bool output_shapefile_polygon = true;
    int shapefile_output_sp_interval = 1;
    int shapefile_output_label_interval = 1;
    bool output_dxf = true;
    bool output_map_pdf = false;
    bool output_kml = false;
    int kml_point_interval = 0;
    bool kml_zip = true;
    bool output_seisintel = false;
};

struct MapParms {
    // The layer flags by index.
    enum Layer : int {
        SailLines = 0,
        CMPLines = 1,
        OBNNodes = 2,
        BinningGrid = 3,
        GeographicGraticule = 4,
        ProjectedGraticule = 5,
        Polygon = 6,
        InformationPanel = 7,
        Coastline = 8,
        ImportedGraphics = 9,
        FullFoldPolygon = 10,
        LayerCount = 11,
    };

    bool operator==(const MapParms& other) const;

    bool AnyLayerSelected() const;

    std::array<bool, LayerCount> layer{true, false, false, false, true, true, false, true, false, false, false};
    int paper_size = 0;  // App::GetPaperSizeName
    double grid_spacing = 0.0;
    int info_pos = 0;  // App::GetInfoPositionName
    double l_margin = 0.0;
    double r_margin = 0.0;
    double t_margin = 0.0;
    double b_margin = 0.0;
    bool sp = false;
    double sp_interval = 0.0;
    bool sp_modulus_interval = false;
    bool tick = false;
    int tick_interval = 0;
    int size = 10;
    int coastline_resolution = 0;  // App::GetResolutionName
    int coastline_limits_mode = CoastlineLimitsMode::Auto;
    // Degrees: Emin/Emax the longitude limits, Nmin/Nmax the latitude limits.
    extent_struct coastline_limits;
    int coastlines_auto_limit_border_deg = 5;
};

}  // namespace Domain
