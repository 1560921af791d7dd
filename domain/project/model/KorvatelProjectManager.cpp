#include "domain/project/model/KorvatelProjectManager.h"

#include "app/AppTypes.h"
#include "app/FileUtils.h"
#include "app/IniSettings.h"
#include "app/StringUtils.h"
#include "domain/project/model/KorvatelProject.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Domain {

namespace {

const char* const VersionSection = "VERSION";
const char* const MultiuserSection = "MULTIUSER";
const char* const GeneralSection = "GENERAL";
const char* const PlotLayerSection = "PLOT_LAYER";

// Decimals of the written doubles.
constexpr int Decimals = 6;
constexpr int AngleDecimals = 10;
constexpr int OffsetDecimals = 8;

// Paths stored by the Windows program use "\"; they are data, used only as file names.
std::string ReadPath(const App::IniSettings& ini, const std::string& section, const std::string& key,
                     const std::string& defaultValue)
{
    return Utils::ToForwardSlashes(ini.ReadString(section, key, defaultValue));
}

// A blank is written quoted: the INI strips an unquoted one, and the reader would
// turn the empty value into the default ('R' for the receiver code). A present
// empty value, as older files stored a blank, reads as a blank.
void WriteCode(App::IniSettings& ini, const std::string& section, const std::string& key, char value)
{
    if (value == ' ')
        ini.WriteString(section, key, " ", true);
    else
        ini.WriteChar(section, key, value);
}

char ReadCode(const App::IniSettings& ini, const std::string& section, const std::string& key, char defaultValue)
{
    if (!ini.ValueExists(section, key))
        return defaultValue;
    const std::string text = ini.ReadString(section, key, std::string(1, defaultValue), true);
    return text.empty() ? ' ' : text.front();
}

// Number of receivers of a streamer of the given length; 0 when the interval
// cannot divide (older files may hold an rx_interval of 0).
int ReceiversOfLength(double length, double interval)
{
    if (!(interval > 0.0) || !std::isfinite(length) || !std::isfinite(interval))
        return 0;
    const double count = std::trunc(length / interval);
    if (!std::isfinite(count) || count <= 0.0)
        return 0;
    if (count >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(count);
}

// The element count of a record list. A count that the section cannot hold (each
// element has at least one key) or a negative one comes from a damaged file; it
// is cut to the number of keys, so that it cannot exhaust memory.
int ReadCount(const App::IniSettings& ini, const std::string& section, const std::string& key)
{
    const int count = ini.ReadInteger(section, key, 0);
    if (count <= 0)
        return 0;
    return std::min(count, static_cast<int>(ini.ReadKeys(section).size()));
}

// ---------------------------------------------------------------------------
// Section readers and writers. Each reader starts from a record with its
// defaults; each key absent from the file takes that record's value.

void ReadGeneral(const App::IniSettings& ini, const std::string& s, KorvatelProject& project)
{
    const GeneralParms defaults;
    const KorvatelProject newProject;
    project.version_date = ini.ReadDateTime(s, "version_date", newProject.version_date);
    project.version_author = ini.ReadString(s, "version_author", newProject.version_author);
    project.general.version_description = ini.ReadString(s, "version_description", defaults.version_description);
    project.general.survey_type = ini.ReadInteger(s, "survey_type", defaults.survey_type);
    project.parms_changed_date = ini.ReadDateTime(s, "parms_changed_date", newProject.parms_changed_date);
    project.preplot_last_run_date = ini.ReadDateTime(s, "preplot_last_run_date", newProject.preplot_last_run_date);
    project.general.is_4d_base = ini.ReadBool(s, "is_4d_base", defaults.is_4d_base);
}

void WriteGeneral(App::IniSettings& ini, const std::string& s, const KorvatelProject& project)
{
    ini.WriteDateTime(s, "version_date", project.version_date);
    ini.WriteString(s, "version_author", project.version_author);
    ini.WriteString(s, "version_description", project.general.version_description);
    ini.WriteInteger(s, "survey_type", project.general.survey_type);
    ini.WriteBool(s, "is_4d_base", project.general.is_4d_base);
}

void ReadGeodetic(const App::IniSettings& ini, const std::string& s, GeodeticParms& g)
{
    const GeodeticParms d;
    g.selected_crs_code = ini.ReadInteger(s, "selected_crs_code", d.selected_crs_code);
    g.selected_crs_code_2 = ini.ReadInteger(s, "selected_crs_code_2", d.selected_crs_code_2);
    g.selected_op_code = ini.ReadInteger(s, "selected_op_code", d.selected_op_code);
    g.apply_wgs84_trans = ini.ReadBool(s, "apply_wgs84_trans", d.apply_wgs84_trans);
    g.selected_op_wgs84_input_code = ini.ReadInteger(s, "selected_op_wgs84_input_code", d.selected_op_wgs84_input_code);
    g.selected_op_wgs84_output_code =
        ini.ReadInteger(s, "selected_op_wgs84_output_code", d.selected_op_wgs84_output_code);
    g.second_crs_active = ini.ReadBool(s, "second_crs_active", d.second_crs_active);
    g.crs_id_1 = ini.ReadString(s, "crs_id_1", d.crs_id_1);
    g.crs_id_2 = ini.ReadString(s, "crs_id_2", d.crs_id_2);
}

void WriteGeodetic(App::IniSettings& ini, const std::string& s, const GeodeticParms& g)
{
    ini.WriteInteger(s, "selected_crs_code", g.selected_crs_code);
    ini.WriteInteger(s, "selected_crs_code_2", g.selected_crs_code_2);
    ini.WriteInteger(s, "selected_op_code", g.selected_op_code);
    ini.WriteBool(s, "apply_wgs84_trans", g.apply_wgs84_trans);
    ini.WriteInteger(s, "selected_op_wgs84_input_code", g.selected_op_wgs84_input_code);
    ini.WriteInteger(s, "selected_op_wgs84_output_code", g.selected_op_wgs84_output_code);
    ini.WriteBool(s, "second_crs_active", g.second_crs_active);
    ini.WriteString(s, "crs_id_1", g.crs_id_1);
    ini.WriteString(s, "crs_id_2", g.crs_id_2);
}

void ReadBinGrid(const App::IniSettings& ini, const std::string& s, BinGridParms& b)
{
    const BinGridParms d;
    b.method = ini.ReadInteger(s, "method", d.method);
    b.i_0 = ini.ReadFloat(s, "i_0", d.i_0);
    b.j_0 = ini.ReadFloat(s, "j_0", d.j_0);
    b.i_inc = ini.ReadFloat(s, "i_inc", d.i_inc);
    b.j_inc = ini.ReadFloat(s, "j_inc", d.j_inc);
    b.origin_E = ini.ReadFloat(s, "origin_E", d.origin_E);
    b.origin_N = ini.ReadFloat(s, "origin_N", d.origin_N);
    b.origin_lat = ini.ReadFloat(s, "origin_lat", d.origin_lat);
    b.origin_lon = ini.ReadFloat(s, "origin_lon", d.origin_lon);
    b.bin_wid = ini.ReadFloat(s, "bin_wid", d.bin_wid);
    b.bin_len = ini.ReadFloat(s, "bin_len", d.bin_len);
    b.orientation = ini.ReadFloat(s, "orientation", d.orientation);
    b.definition_source = ini.ReadInteger(s, "definition_source", d.definition_source);
    b.bin_wid_calc_mode = ini.ReadInteger(s, "bin_wid_calc_mode", d.bin_wid_calc_mode);
    b.target_alignment = ini.ReadInteger(s, "target_alignment", d.target_alignment);
    b.origin_coords_type = ini.ReadInteger(s, "origin_coords_type", d.origin_coords_type);
    b.origin_location = ini.ReadInteger(s, "origin_location", d.origin_location);
    b.extent_mode = ini.ReadInteger(s, "extent_mode", d.extent_mode);
    b.i_offset = ini.ReadInteger(s, "i_offset", d.i_offset);
    b.j_offset = ini.ReadInteger(s, "j_offset", d.j_offset);
    b.i_max = ini.ReadFloat(s, "i_max", d.i_max);
    b.j_max = ini.ReadFloat(s, "j_max", d.j_max);
    b.iaxis_inline = ini.ReadBool(s, "iaxis_inline", d.iaxis_inline);
    b.auto_grid_orientation = ini.ReadBool(s, "auto_grid_orientation", d.auto_grid_orientation);
    b.polygon_alignment = ini.ReadInteger(s, "polygon_alignment", d.polygon_alignment);
}

void WriteBinGrid(App::IniSettings& ini, const std::string& s, const BinGridParms& b)
{
    ini.WriteInteger(s, "method", b.method);
    ini.WriteFloat(s, "i_0", b.i_0, Decimals);
    ini.WriteFloat(s, "j_0", b.j_0, Decimals);
    ini.WriteFloat(s, "i_inc", b.i_inc, Decimals);
    ini.WriteFloat(s, "j_inc", b.j_inc, Decimals);
    ini.WriteFloat(s, "origin_E", b.origin_E, Decimals);
    ini.WriteFloat(s, "origin_N", b.origin_N, Decimals);
    // Radians: 10 decimals keep a millimetre on the ground.
    ini.WriteFloat(s, "origin_lat", b.origin_lat, AngleDecimals);
    ini.WriteFloat(s, "origin_lon", b.origin_lon, AngleDecimals);
    ini.WriteFloat(s, "bin_wid", b.bin_wid, Decimals);
    ini.WriteFloat(s, "bin_len", b.bin_len, Decimals);
    ini.WriteFloat(s, "orientation", b.orientation, AngleDecimals);
    ini.WriteInteger(s, "definition_source", b.definition_source);
    ini.WriteInteger(s, "bin_wid_calc_mode", b.bin_wid_calc_mode);
    ini.WriteInteger(s, "target_alignment", b.target_alignment);
    ini.WriteInteger(s, "origin_coords_type", b.origin_coords_type);
    ini.WriteInteger(s, "origin_location", b.origin_location);
    ini.WriteInteger(s, "extent_mode", b.extent_mode);
    ini.WriteInteger(s, "i_offset", b.i_offset);
    ini.WriteInteger(s, "j_offset", b.j_offset);
    ini.WriteFloat(s, "i_max", b.i_max, Decimals);
    ini.WriteFloat(s, "j_max", b.j_max, Decimals);
    ini.WriteBool(s, "iaxis_inline", b.iaxis_inline);
    ini.WriteBool(s, "auto_grid_orientation", b.auto_grid_orientation);
    ini.WriteInteger(s, "polygon_alignment", b.polygon_alignment);
}

void ReadShotPoints(const App::IniSettings& ini, const std::string& s, ShotPointParms& p)
{
    const ShotPointParms d;
    p.distance_mode = ini.ReadInteger(s, "distance_mode", d.distance_mode);
    p.first_num = ini.ReadFloat(s, "first_num", d.first_num);
    p.inc = ini.ReadFloat(s, "inc", d.inc);
    p.ndp = ini.ReadInteger(s, "ndp", d.ndp);
    p.interval = ini.ReadFloat(s, "interval", d.interval);
    p.output_interval = ini.ReadInteger(s, "output_interval", d.output_interval);
    p.record_type = ini.ReadInteger(s, "record_type", d.record_type);
    p.shooting_point = ini.ReadInteger(s, "shooting_point", d.shooting_point);
    p.instrument_code_src = ReadCode(ini, s, "instrument_code_src", d.instrument_code_src);
    p.instrument_code_rcvr = ReadCode(ini, s, "instrument_code_rcvr", d.instrument_code_rcvr);
    p.align_sps = ini.ReadBool(s, "align_sps", d.align_sps);
    p.run_in = ini.ReadInteger(s, "run_in", d.run_in);
    p.run_out = ini.ReadInteger(s, "run_out", d.run_out);
    p.dithering = ini.ReadBool(s, "dithering", d.dithering);
    p.dither_range = ini.ReadFloat(s, "dither_range", d.dither_range);
}

void WriteShotPoints(App::IniSettings& ini, const std::string& s, const ShotPointParms& p)
{
    ini.WriteInteger(s, "distance_mode", p.distance_mode);
    ini.WriteFloat(s, "first_num", p.first_num, Decimals);
    ini.WriteFloat(s, "inc", p.inc, Decimals);
    ini.WriteInteger(s, "ndp", p.ndp);
    ini.WriteFloat(s, "interval", p.interval, Decimals);
    ini.WriteInteger(s, "output_interval", p.output_interval);
    ini.WriteInteger(s, "record_type", p.record_type);
    ini.WriteInteger(s, "shooting_point", p.shooting_point);
    WriteCode(ini, s, "instrument_code_src", p.instrument_code_src);
    WriteCode(ini, s, "instrument_code_rcvr", p.instrument_code_rcvr);
    ini.WriteBool(s, "align_sps", p.align_sps);
    ini.WriteInteger(s, "run_in", p.run_in);
    ini.WriteInteger(s, "run_out", p.run_out);
    ini.WriteBool(s, "dithering", p.dithering);
    ini.WriteFloat(s, "dither_range", p.dither_range, Decimals);
}

void ReadSurveyOffset(const App::IniSettings& ini, const std::string& s, SurveyOffsetParms& o)
{
    const SurveyOffsetParms d;
    o.apply_to_survey_polygon = ini.ReadBool(s, "apply_to_survey_polygon", d.apply_to_survey_polygon);
    o.apply_to_exclusion_polygon = ini.ReadBool(s, "apply_to_exclusion_polygon", d.apply_to_exclusion_polygon);
    o.range = ini.ReadFloat(s, "range", d.range);
    o.bearing = ini.ReadFloat(s, "bearing", d.bearing);
}

void WriteSurveyOffset(App::IniSettings& ini, const std::string& s, const SurveyOffsetParms& o)
{
    ini.WriteBool(s, "apply_to_survey_polygon", o.apply_to_survey_polygon);
    ini.WriteBool(s, "apply_to_exclusion_polygon", o.apply_to_exclusion_polygon);
    ini.WriteFloat(s, "range", o.range, Decimals);
    ini.WriteFloat(s, "bearing", o.bearing, Decimals);
}

void ReadLineName(const App::IniSettings& ini, const std::string& s, LineNameParms& l)
{
    const LineNameParms d;
    l.name = ini.ReadString(s, "name", d.name);
    l.pos = ini.ReadInteger(s, "pos", d.pos);
    l.numbering_mode = ini.ReadInteger(s, "numbering_mode", d.numbering_mode);
    l.first_sail_line_number = ini.ReadFloat(s, "first_sail_line_number", d.first_sail_line_number);
    l.sail_line_number_increment = ini.ReadFloat(s, "sail_line_number_increment", d.sail_line_number_increment);
    l.cmp_for_line_numbering = ini.ReadInteger(s, "cmp_for_line_numbering", d.cmp_for_line_numbering);
    l.include_dir_in_linename = ini.ReadBool(s, "include_dir_in_linename", d.include_dir_in_linename);
}

void WriteLineName(App::IniSettings& ini, const std::string& s, const LineNameParms& l)
{
    ini.WriteString(s, "name", l.name);
    ini.WriteInteger(s, "pos", l.pos);
    ini.WriteInteger(s, "numbering_mode", l.numbering_mode);
    ini.WriteFloat(s, "first_sail_line_number", l.first_sail_line_number, Decimals);
    ini.WriteFloat(s, "sail_line_number_increment", l.sail_line_number_increment, Decimals);
    ini.WriteInteger(s, "cmp_for_line_numbering", l.cmp_for_line_numbering);
    ini.WriteBool(s, "include_dir_in_linename", l.include_dir_in_linename);
}

void ReadPxHeader(const App::IniSettings& ini, const std::string& s, InfoParms& h)
{
    const std::string none;
    h.project_id = ini.ReadString(s, "project_id", none);
    h.survey_area = ini.ReadString(s, "survey_area", none);
    h.survey_details = ini.ReadString(s, "survey_details", none);
    h.survey_layout_description = ini.ReadString(s, "survey_layout_description", none);
    h.country_code_numeric = ini.ReadInteger(s, "country_code_numeric", 0);
    h.country_code_text = ini.ReadString(s, "country_code_text", none);
    // An absent date is unset (0), not the day of reading: reading the same file
    // on two days must give the same project.
    h.start_date = ini.ReadDateTime(s, "start_date", 0.0);
    h.issue_date = ini.ReadDateTime(s, "issue_date", 0.0);
    h.tape_version = ini.ReadString(s, "tape_version", none);
    h.client = ini.ReadString(s, "client", none);
    h.geophysical_contractor = ini.ReadString(s, "geophysical_contractor", none);
    h.positioning_contractor = ini.ReadString(s, "positioning_contractor", none);
    h.position_processing_contractor = ini.ReadString(s, "position_processing_contractor", none);
    h.rx_groups_per_shot = ini.ReadInteger(s, "rx_groups_per_shot", 0);
    h.vertical_datum = ini.ReadString(s, "vertical_datum", none);
    h.field_computer = ini.ReadString(s, "field_computer", none);
    h.coordinate_position = ini.ReadString(s, "coordinate_position", none);
    h.offset_from_coordinate_position = ini.ReadString(s, "offset_from_coordinate_position", none);
    h.clock_time = ini.ReadString(s, "clock_time", none);
    h.header_client_comment = ini.ReadStringList(s, "header_client_comment");
}

void WritePxHeader(App::IniSettings& ini, const std::string& s, const InfoParms& h)
{
    ini.WriteString(s, "project_id", h.project_id);
    ini.WriteString(s, "survey_area", h.survey_area);
    ini.WriteString(s, "survey_details", h.survey_details);
    ini.WriteString(s, "survey_layout_description", h.survey_layout_description);
    ini.WriteInteger(s, "country_code_numeric", h.country_code_numeric);
    ini.WriteString(s, "country_code_text", h.country_code_text);
    ini.WriteDateTime(s, "start_date", h.start_date);
    ini.WriteDateTime(s, "issue_date", h.issue_date);
    ini.WriteString(s, "tape_version", h.tape_version);
    ini.WriteString(s, "client", h.client);
    ini.WriteString(s, "geophysical_contractor", h.geophysical_contractor);
    ini.WriteString(s, "positioning_contractor", h.positioning_contractor);
    ini.WriteString(s, "position_processing_contractor", h.position_processing_contractor);
    ini.WriteInteger(s, "rx_groups_per_shot", h.rx_groups_per_shot);
    ini.WriteString(s, "vertical_datum", h.vertical_datum);
    ini.WriteString(s, "field_computer", h.field_computer);
    ini.WriteString(s, "coordinate_position", h.coordinate_position);
    ini.WriteString(s, "offset_from_coordinate_position", h.offset_from_coordinate_position);
    ini.WriteString(s, "clock_time", h.clock_time);
    ini.WriteStringList(s, "header_client_comment", h.header_client_comment);
}

void ReadOutput(const App::IniSettings& ini, const std::string& s, OutputParms& o)
{
    const OutputParms d;
    o.root_file_name = ini.ReadString(s, "root_file_name", d.root_file_name);
    o.file_type = ini.ReadInteger(s, "file_type", d.file_type);
    o.sps_format_revision = ini.ReadInteger(s, "sps_format_revision", d.sps_format_revision);
    o.dmm = ini.ReadBool(s, "dmm", d.dmm);
    o.crs_id_in_file_name = ini.ReadBool(s, "crs_id_in_file_name", d.crs_id_in_file_name);
    o.output_sail_lines_p190 = ini.ReadBool(s, "output_sail_lines_p190", d.output_sail_lines_p190);
    o.output_sail_lines_p111 = ini.ReadBool(s, "output_sail_lines_p111", d.output_sail_lines_p111);
    o.output_sail_lines_sps = ini.ReadBool(s, "output_sail_lines_sps", d.output_sail_lines_sps);
    o.sail_line_file_name_suffix = ini.ReadString(s, "sail_line_file_name_suffix", d.sail_line_file_name_suffix);
    o.output_cmp_lines_p190 = ini.ReadBool(s, "output_cmp_lines_p190", d.output_cmp_lines_p190);
    o.output_cmp_lines_p111 = ini.ReadBool(s, "output_cmp_lines_p111", d.output_cmp_lines_p111);
    o.output_cmp_lines_sps = ini.ReadBool(s, "output_cmp_lines_sps", d.output_cmp_lines_sps);
    o.cmp_line_file_name_suffix = ini.ReadString(s, "cmp_line_file_name_suffix", d.cmp_line_file_name_suffix);
    o.output_line_length_p190 = ini.ReadBool(s, "output_line_length_p190", d.output_line_length_p190);
    o.output_feather_p190 = ini.ReadBool(s, "output_feather_p190", d.output_feather_p190);
    o.output_bin_definition_p698 = ini.ReadBool(s, "output_bin_definition_p698", d.output_bin_definition_p698);
    o.output_bin_definition_p611 = ini.ReadBool(s, "output_bin_definition_p611", d.output_bin_definition_p611);
    o.output_report_pdf = ini.ReadBool(s, "output_report_pdf", d.output_report_pdf);
    o.output_report_txt = ini.ReadBool(s, "output_report_txt", d.output_report_txt);
    o.logo_file_path_1 = ReadPath(ini, s, "logo_file_path_1", d.logo_file_path_1);
    o.logo_file_path_2 = ReadPath(ini, s, "logo_file_path_2", d.logo_file_path_2);
    o.report_header = ini.ReadString(s, "report_header", d.report_header);
    o.output_shapefile_polylineM = ini.ReadBool(s, "output_shapefile_polylineM", d.output_shapefile_polylineM);
    o.legs_as_separate_lines_in_polylineM =
        ini.ReadBool(s, "legs_as_separate_lines_in_polylineM", d.legs_as_separate_lines_in_polylineM);
    o.output_shapefile_pointM = ini.ReadBool(s, "output_shapefile_pointM", d.output_shapefile_pointM);
    o.output_shapefile_polygon = ini.ReadBool(s, "output_shapefile_polygon", d.output_shapefile_polygon);
    o.shapefile_output_sp_interval =
        ini.ReadInteger(s, "shapefile_output_sp_interval", d.shapefile_output_sp_interval);
    o.shapefile_output_label_interval =
        ini.ReadInteger(s, "shapefile_output_label_interval", d.shapefile_output_label_interval);
    o.output_dxf = ini.ReadBool(s, "output_dxf", d.output_dxf);
    o.output_map_pdf = ini.ReadBool(s, "output_map_pdf", d.output_map_pdf);
    o.output_kml = ini.ReadBool(s, "output_kml", d.output_kml);
    o.kml_point_interval = ini.ReadInteger(s, "kml_point_interval", d.kml_point_interval);
    o.kml_zip = ini.ReadBool(s, "kml_zip", d.kml_zip);
    o.output_seisintel = ini.ReadBool(s, "output_seisintel", d.output_seisintel);
}

void WriteOutput(App::IniSettings& ini, const std::string& s, const OutputParms& o)
{
    ini.WriteString(s, "root_file_name", o.root_file_name);
    ini.WriteInteger(s, "file_type", o.file_type);
    ini.WriteInteger(s, "sps_format_revision", o.sps_format_revision);
    ini.WriteBool(s, "dmm", o.dmm);
    ini.WriteBool(s, "crs_id_in_file_name", o.crs_id_in_file_name);
    ini.WriteBool(s, "output_sail_lines_p190", o.output_sail_lines_p190);
    ini.WriteBool(s, "output_sail_lines_p111", o.output_sail_lines_p111);
    ini.WriteBool(s, "output_sail_lines_sps", o.output_sail_lines_sps);
    ini.WriteString(s, "sail_line_file_name_suffix", o.sail_line_file_name_suffix);
    ini.WriteBool(s, "output_cmp_lines_p190", o.output_cmp_lines_p190);
    ini.WriteBool(s, "output_cmp_lines_p111", o.output_cmp_lines_p111);
    ini.WriteBool(s, "output_cmp_lines_sps", o.output_cmp_lines_sps);
    ini.WriteString(s, "cmp_line_file_name_suffix", o.cmp_line_file_name_suffix);
    ini.WriteBool(s, "output_line_length_p190", o.output_line_length_p190);
    ini.WriteBool(s, "output_feather_p190", o.output_feather_p190);
    ini.WriteBool(s, "output_bin_definition_p698", o.output_bin_definition_p698);
    ini.WriteBool(s, "output_bin_definition_p611", o.output_bin_definition_p611);
    ini.WriteBool(s, "output_report_pdf", o.output_report_pdf);
    ini.WriteBool(s, "output_report_txt", o.output_report_txt);
    ini.WriteString(s, "logo_file_path_1", o.logo_file_path_1);
    ini.WriteString(s, "logo_file_path_2", o.logo_file_path_2);
    ini.WriteString(s, "report_header", o.report_header);
    ini.WriteBool(s, "output_shapefile_polylineM", o.output_shapefile_polylineM);
    ini.WriteBool(s, "legs_as_separate_lines_in_polylineM", o.legs_as_separate_lines_in_polylineM);
    ini.WriteBool(s, "output_shapefile_pointM", o.output_shapefile_pointM);
    ini.WriteBool(s, "output_shapefile_polygon", o.output_shapefile_polygon);
    ini.WriteInteger(s, "shapefile_output_sp_interval", o.shapefile_output_sp_interval);
    ini.WriteInteger(s, "shapefile_output_label_interval", o.shapefile_output_label_interval);
    ini.WriteBool(s, "output_dxf", o.output_dxf);
    ini.WriteBool(s, "output_map_pdf", o.output_map_pdf);
    ini.WriteBool(s, "output_kml", o.output_kml);
    ini.WriteInteger(s, "kml_point_interval", o.kml_point_interval);
    ini.WriteBool(s, "kml_zip", o.kml_zip);
    ini.WriteBool(s, "output_seisintel", o.output_seisintel);
}

void ReadMap(const App::IniSettings& ini, const std::string& s, MapParms& m)
{
    const MapParms d;
    // An absent layer entry is off, whatever the record's default.
    const std::vector<bool> layers = ini.ReadBoolArray(s, "layer", MapParms::LayerCount);
    for (std::size_t i = 0; i < m.layer.size(); ++i)
        m.layer[i] = i < layers.size() && layers[i];
    m.paper_size = ini.ReadInteger(s, "paper_size", d.paper_size);
    m.grid_spacing = ini.ReadFloat(s, "grid_spacing", d.grid_spacing);
    m.info_pos = ini.ReadInteger(s, "info_pos", d.info_pos);
    m.l_margin = ini.ReadFloat(s, "l_margin", d.l_margin);
    m.r_margin = ini.ReadFloat(s, "r_margin", d.r_margin);
    m.t_margin = ini.ReadFloat(s, "t_margin", d.t_margin);
    m.b_margin = ini.ReadFloat(s, "b_margin", d.b_margin);
    m.sp = ini.ReadBool(s, "sp", d.sp);
    m.sp_interval = ini.ReadFloat(s, "sp_interval", d.sp_interval);
    m.sp_modulus_interval = ini.ReadBool(s, "sp_modulus_interval", d.sp_modulus_interval);
    m.tick = ini.ReadBool(s, "tick", d.tick);
    m.tick_interval = ini.ReadInteger(s, "tick_interval", d.tick_interval);
    m.size = ini.ReadInteger(s, "size", d.size);
    m.coastline_resolution = ini.ReadInteger(s, "coastline_resolution", d.coastline_resolution);
    m.coastline_limits_mode = ini.ReadInteger(s, "coastline_limits_mode", d.coastline_limits_mode);
    m.coastline_limits.Nmax = ini.ReadFloat(s, "coastline_limit_max_lat", d.coastline_limits.Nmax);
    m.coastline_limits.Nmin = ini.ReadFloat(s, "coastline_limit_min_lat", d.coastline_limits.Nmin);
    m.coastline_limits.Emax = ini.ReadFloat(s, "coastline_limit_max_lon", d.coastline_limits.Emax);
    m.coastline_limits.Emin = ini.ReadFloat(s, "coastline_limit_min_lon", d.coastline_limits.Emin);
    // A whole number of degrees stored as a double: truncated, and kept in int range.
    const double border = ini.ReadFloat(s, "coastlines_auto_limit_border_deg", d.coastlines_auto_limit_border_deg);
    m.coastlines_auto_limit_border_deg =
        std::isfinite(border) && std::fabs(border) < 1e9 ? static_cast<int>(std::trunc(border))
                                                         : d.coastlines_auto_limit_border_deg;
}

void WriteMap(App::IniSettings& ini, const std::string& s, const MapParms& m)
{
    ini.WriteBoolArray(s, "layer", std::vector<bool>(m.layer.begin(), m.layer.end()));
    ini.WriteInteger(s, "paper_size", m.paper_size);
    ini.WriteFloat(s, "grid_spacing", m.grid_spacing, Decimals);
    ini.WriteInteger(s, "info_pos", m.info_pos);
    ini.WriteFloat(s, "l_margin", m.l_margin, Decimals);
    ini.WriteFloat(s, "r_margin", m.r_margin, Decimals);
    ini.WriteFloat(s, "t_margin", m.t_margin, Decimals);
    ini.WriteFloat(s, "b_margin", m.b_margin, Decimals);
    ini.WriteBool(s, "sp", m.sp);
    ini.WriteFloat(s, "sp_interval", m.sp_interval, Decimals);
    ini.WriteBool(s, "sp_modulus_interval", m.sp_modulus_interval);
    ini.WriteBool(s, "tick", m.tick);
    ini.WriteInteger(s, "tick_interval", m.tick_interval);
    ini.WriteInteger(s, "size", m.size);
    ini.WriteInteger(s, "coastline_resolution", m.coastline_resolution);
    ini.WriteInteger(s, "coastline_limits_mode", m.coastline_limits_mode);
    ini.WriteFloat(s, "coastline_limit_max_lat", m.coastline_limits.Nmax, Decimals);
    ini.WriteFloat(s, "coastline_limit_min_lat", m.coastline_limits.Nmin, Decimals);
    ini.WriteFloat(s, "coastline_limit_max_lon", m.coastline_limits.Emax, Decimals);
    ini.WriteFloat(s, "coastline_limit_min_lon", m.coastline_limits.Emin, Decimals);
    ini.WriteFloat(s, "coastlines_auto_limit_border_deg", m.coastlines_auto_limit_border_deg, Decimals);
}

// The plot layer keys in their file order.
std::vector<std::pair<const char*, bool PlotLayerFlags::*>> PlotLayerKeys()
{
    return {
        {"lines", &PlotLayerFlags::lines},
        {"lines_sail", &PlotLayerFlags::lines_sail},
        {"lines_sail_for", &PlotLayerFlags::lines_sail_for},
        {"lines_sail_rev", &PlotLayerFlags::lines_sail_rev},
        {"lines_cmp", &PlotLayerFlags::lines_cmp},
        {"lines_cmp_for", &PlotLayerFlags::lines_cmp_for},
        {"lines_cmp_rev", &PlotLayerFlags::lines_cmp_rev},
        {"lines_labels", &PlotLayerFlags::lines_labels},
        {"bin_grid", &PlotLayerFlags::bin_grid},
        {"bin_grid_outline", &PlotLayerFlags::bin_grid_outline},
        {"bin_grid_lines", &PlotLayerFlags::bin_grid_lines},
        {"bin_grid_labels", &PlotLayerFlags::bin_grid_labels},
        {"polygon", &PlotLayerFlags::polygon},
        {"polygon_node", &PlotLayerFlags::polygon_node},
        {"polygon_node_adjusted", &PlotLayerFlags::polygon_node_adjusted},
        {"polygon_excl", &PlotLayerFlags::polygon_excl},
        {"polygon_excl_adjusted", &PlotLayerFlags::polygon_excl_adjusted},
        {"polygon_ff_node", &PlotLayerFlags::polygon_ff_node},
        {"polygon_ff_excl", &PlotLayerFlags::polygon_ff_excl},
        {"polygon_src", &PlotLayerFlags::polygon_src},
        {"polygon_rx", &PlotLayerFlags::polygon_rx},
        {"obn_nodes", &PlotLayerFlags::obn_nodes},
        {"import", &PlotLayerFlags::import},
        {"coastlines", &PlotLayerFlags::coastlines},
        {"lines_expanded", &PlotLayerFlags::lines_expanded},
        {"bin_grid_expanded", &PlotLayerFlags::bin_grid_expanded},
        {"polygon_expanded", &PlotLayerFlags::polygon_expanded},
        {"import_expanded", &PlotLayerFlags::import_expanded},
    };
}

// The keys and values of sections, kept to put back what a failed save erased,
// so that the file written later on closing still matches the project in memory.
struct SectionSnapshot {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
};

std::vector<SectionSnapshot> TakeSnapshot(const App::IniSettings& ini, const std::vector<std::string>& names)
{
    std::vector<SectionSnapshot> snapshot;
    for (const std::string& name : names) {
        if (!ini.SectionExists(name))
            continue;
        SectionSnapshot section{name, {}};
        for (const std::string& key : ini.ReadKeys(name))
            section.entries.emplace_back(key, ini.ReadString(name, key, {}));
        snapshot.push_back(std::move(section));
    }
    return snapshot;
}

void RestoreSnapshot(App::IniSettings& ini, const std::vector<SectionSnapshot>& snapshot)
{
    for (const SectionSnapshot& section : snapshot) {
        ini.EraseSection(section.name);
        for (const auto& [key, value] : section.entries)
            ini.WriteString(section.name, key, value);
    }
}

}  // namespace

// ---------------------------------------------------------------------------

std::string KorvatelProjectManager::GetSectionName(ProjectSection section) const
{
    std::string name = Utils::ReplaceAll(Utils::UpperCase(GetProjectSectionName(section)), " ", "_");
    if (version_ > 1)
        name = Utils::IntToStr(version_) + "_" + name;
    return name;
}

std::string KorvatelProjectManager::GetIndexedKey(const std::string& key, int index)
{
    return key + "_" + Utils::IntToStr(index);
}

bool KorvatelProjectManager::ReportOpenFailure(const App::IniSettings& ini)
{
    if (ini.IsOk())
        return false;
    AddError("could not save the project file " + ini.GetPath() + ": " + ini.GetErrorText());
    return true;
}

bool KorvatelProjectManager::Commit(App::IniSettings& ini)
{
    if (ini.UpdateFile())
        return true;
    AddError("could not save the project file " + ini.GetPath() + ": " + ini.GetErrorText());
    return false;
}

bool KorvatelProjectManager::ReadProject(const std::string& path, KorvatelProject& project)
{
    project.path = path;
    App::IniSettings ini(path, true, App::IniSettings::DefaultMaxListLength);
    if (!ini.IsOk()) {
        AddError("could not read the project file " + path + ": " + ini.GetErrorText());
        return false;
    }
    ReadFromIni(ini, project);
    return true;
}

void KorvatelProjectManager::ReadFromIni(const App::IniSettings& ini, KorvatelProject& project)
{
    const KorvatelProject defaults;
    project.current_version = ini.ReadInteger(VersionSection, "current_version", defaults.current_version);
    project.max_version = ini.ReadInteger(VersionSection, "max_version", defaults.max_version);
    project.final_version = ini.ReadInteger(VersionSection, "final_version", defaults.final_version);
    SetVersion(project.current_version);
    project.multiuser = ini.ReadBool(MultiuserSection, "multiuser", defaults.multiuser);
    project.auto_refresh = ini.ReadBool(GeneralSection, "auto_refresh", defaults.auto_refresh);
    // General first: the Vessel reader needs the survey type and the 4D flag.
    for (ProjectSection section : GetAllProjectSections())
        ReadSection(ini, project, section);
    ReadPlotLayerSection(ini, project);
}

bool KorvatelProjectManager::WriteProject(const KorvatelProject& project)
{
    App::IniSettings ini(project.path, false, App::IniSettings::DefaultMaxListLength);
    if (ReportOpenFailure(ini))
        return false;
    SetVersion(project.current_version);
    ini.WriteInteger(VersionSection, "current_version", project.current_version);
    ini.WriteInteger(VersionSection, "max_version", project.max_version);
    ini.WriteInteger(VersionSection, "final_version", project.final_version);
    WriteVersionDateKeys(ini, project);
    ini.WriteBool(MultiuserSection, "multiuser", project.multiuser);
    ini.WriteBool(GeneralSection, "auto_refresh", project.auto_refresh);
    for (ProjectSection section : GetAllProjectSections())
        WriteSection(ini, project, section);
    WritePlotLayerSection(ini, project);
    return Commit(ini);
}

void KorvatelProjectManager::ReadSection(const App::IniSettings& ini, KorvatelProject& project,
                                         ProjectSection section)
{
    const std::string s = GetSectionName(section);
    switch (section) {
    case ProjectSection::General: ReadGeneral(ini, s, project); break;
    case ProjectSection::Geodetic: ReadGeodetic(ini, s, project.geodetic); break;
    case ProjectSection::BinningGrid: ReadBinGrid(ini, s, project.bin_grid); break;
    case ProjectSection::Vessel: {
        const VesselParms d;
        VesselParms& v = project.vessel;
        v.id = ini.ReadInteger(s, "id", d.id);
        v.streamer_sep = ini.ReadFloat(s, "streamer_sep", d.streamer_sep);
        v.rx_interval = ini.ReadFloat(s, "rx_interval", d.rx_interval);
        v.dflt_num_streamers = ini.ReadInteger(s, "dflt_num_streamers", d.dflt_num_streamers);
        v.dflt_streamer_start_id = ini.ReadInteger(s, "dflt_streamer_start_id", d.dflt_streamer_start_id);
        v.dflt_num_rx_per_streamer = ini.ReadInteger(s, "dflt_num_rx_per_streamer", d.dflt_num_rx_per_streamer);
        v.dflt_streamer_Y_offset = ini.ReadFloat(s, "dflt_streamer_Y_offset", d.dflt_streamer_Y_offset);
        v.sources = ReadSourceDefinitions(ini, s);
        ReadStreamerDefinitions(ini, s, project, v);
        break;
    }
    case ProjectSection::Geometry: {
        const GeometryParms d;
        GeometryParms& g = project.geometry;
        ReadExdatParms(ini, s, "polyfile_parms", g.polyfile_parms);
        ReadExdatParms(ini, s, "linefile_parms", g.linefile_parms);
        g.excl_polyfile_parms = ReadExclusionPolygonFiles(ini, s);
        g.line_direction = ini.ReadFloat(s, "line_direction", d.line_direction);
        g.sail_line_separation_mode = ini.ReadInteger(s, "sail_line_separation_mode", d.sail_line_separation_mode);
        g.sail_line_separation = ini.ReadFloat(s, "sail_line_separation", d.sail_line_separation);
        g.spiral_E0 = ini.ReadFloat(s, "spiral_E0", d.spiral_E0);
        g.spiral_N0 = ini.ReadFloat(s, "spiral_N0", d.spiral_N0);
        g.spiral_max_radius = ini.ReadFloat(s, "spiral_max_radius", d.spiral_max_radius);
        g.spiral_min_radius = ini.ReadFloat(s, "spiral_min_radius", d.spiral_min_radius);
        g.spiral_azimuth = ini.ReadFloat(s, "spiral_azimuth", d.spiral_azimuth);
        g.spiral_dir = ini.ReadBool(s, "spiral_dir", d.spiral_dir);
        g.spiral_spacing = ini.ReadFloat(s, "spiral_spacing", d.spiral_spacing);
        g.spiral_E1 = ini.ReadFloat(s, "spiral_E1", d.spiral_E1);
        g.spiral_N1 = ini.ReadFloat(s, "spiral_N1", d.spiral_N1);
        g.spiral_coil_spacing = ini.ReadFloat(s, "spiral_coil_spacing", d.spiral_coil_spacing);
        g.max_sps_per_line = ini.ReadInteger(s, "max_sps_per_line", d.max_sps_per_line);
        g.segment_direction_nodes = ini.ReadIntegerList(s, "segment_direction_nodes");
        g.segment_border_calculation_type =
            ini.ReadInteger(s, "segment_border_calculation_type", d.segment_border_calculation_type);
        g.min_segment_gap = ini.ReadFloat(s, "min_segment_gap", d.min_segment_gap);
        break;
    }
    case ProjectSection::OBN: {
        const OBNParms d;
        OBNParms& o = project.obn;
        ReadExdatParms(ini, s, "nodefile_parms", o.nodefile_parms);
        o.offset_radius = ini.ReadFloat(s, "offset_radius", d.offset_radius);
        o.max_rcvr_dist = ini.ReadFloat(s, "max_rcvr_dist", d.max_rcvr_dist);
        o.source_polygon = ini.ReadInteger(s, "source_polygon", d.source_polygon);
        o.poly_file = ReadPath(ini, s, "poly_file", d.poly_file);
        o.angular_interpolation = ini.ReadFloat(s, "angular_interpolation", d.angular_interpolation);
        break;
    }
    case ProjectSection::ShotPoints: ReadShotPoints(ini, s, project.shot_points); break;
    case ProjectSection::SurveyOffset: ReadSurveyOffset(ini, s, project.survey_offset); break;
    case ProjectSection::LineName: ReadLineName(ini, s, project.line_name); break;
    case ProjectSection::PxHeader: ReadPxHeader(ini, s, project.info); break;
    case ProjectSection::GeneralInfo: project.info.general_info = ReadGeneralInfoList(ini, s); break;
    case ProjectSection::Import: project.graphics.graphics_files = ReadGraphicsFiles(ini, s); break;
    case ProjectSection::Output: ReadOutput(ini, s, project.output); break;
    case ProjectSection::Map: ReadMap(ini, s, project.map); break;
    }
}

void KorvatelProjectManager::WriteSection(App::IniSettings& ini, const KorvatelProject& project,
                                          ProjectSection section)
{
    const std::string s = GetSectionName(section);
    switch (section) {
    case ProjectSection::General: WriteGeneral(ini, s, project); break;
    case ProjectSection::Geodetic: WriteGeodetic(ini, s, project.geodetic); break;
    case ProjectSection::BinningGrid: WriteBinGrid(ini, s, project.bin_grid); break;
    case ProjectSection::Vessel: {
        const VesselParms& v = project.vessel;
        WriteSourceDefinitions(ini, s, v.sources);
        WriteStreamerDefinitions(ini, s, v);
        ini.WriteInteger(s, "id", v.id);
        ini.WriteFloat(s, "streamer_sep", v.streamer_sep, Decimals);
        ini.WriteFloat(s, "rx_interval", v.rx_interval, Decimals);
        ini.WriteInteger(s, "dflt_num_streamers", v.dflt_num_streamers);
        ini.WriteInteger(s, "dflt_streamer_start_id", v.dflt_streamer_start_id);
        ini.WriteInteger(s, "dflt_num_rx_per_streamer", v.dflt_num_rx_per_streamer);
        ini.WriteFloat(s, "dflt_streamer_Y_offset", v.dflt_streamer_Y_offset, Decimals);
        break;
    }
    case ProjectSection::Geometry: {
        const GeometryParms& g = project.geometry;
        WriteExdatParms(ini, s, "polyfile_parms", g.polyfile_parms);
        WriteExdatParms(ini, s, "linefile_parms", g.linefile_parms);
        WriteExclusionPolygonFiles(ini, s, g.excl_polyfile_parms);
        ini.WriteFloat(s, "line_direction", g.line_direction, AngleDecimals);
        ini.WriteInteger(s, "sail_line_separation_mode", g.sail_line_separation_mode);
        ini.WriteFloat(s, "sail_line_separation", g.sail_line_separation, Decimals);
        ini.WriteFloat(s, "spiral_E0", g.spiral_E0, Decimals);
        ini.WriteFloat(s, "spiral_N0", g.spiral_N0, Decimals);
        ini.WriteFloat(s, "spiral_max_radius", g.spiral_max_radius, Decimals);
        ini.WriteFloat(s, "spiral_min_radius", g.spiral_min_radius, Decimals);
        ini.WriteFloat(s, "spiral_azimuth", g.spiral_azimuth, Decimals);
        ini.WriteBool(s, "spiral_dir", g.spiral_dir);
        ini.WriteFloat(s, "spiral_spacing", g.spiral_spacing, Decimals);
        ini.WriteFloat(s, "spiral_E1", g.spiral_E1, Decimals);
        ini.WriteFloat(s, "spiral_N1", g.spiral_N1, Decimals);
        ini.WriteFloat(s, "spiral_coil_spacing", g.spiral_coil_spacing, Decimals);
        ini.WriteInteger(s, "max_sps_per_line", g.max_sps_per_line);
        ini.WriteIntegerList(s, "segment_direction_nodes", g.segment_direction_nodes);
        ini.WriteInteger(s, "segment_border_calculation_type", g.segment_border_calculation_type);
        ini.WriteFloat(s, "min_segment_gap", g.min_segment_gap, Decimals);
        break;
    }
    case ProjectSection::OBN: {
        const OBNParms& o = project.obn;
        WriteExdatParms(ini, s, "nodefile_parms", o.nodefile_parms);
        ini.WriteFloat(s, "offset_radius", o.offset_radius, Decimals);
        ini.WriteFloat(s, "max_rcvr_dist", o.max_rcvr_dist, Decimals);
        ini.WriteInteger(s, "source_polygon", o.source_polygon);
        ini.WriteString(s, "poly_file", o.poly_file);
        ini.WriteFloat(s, "angular_interpolation", o.angular_interpolation, Decimals);
        break;
    }
    case ProjectSection::ShotPoints: WriteShotPoints(ini, s, project.shot_points); break;
    case ProjectSection::SurveyOffset: WriteSurveyOffset(ini, s, project.survey_offset); break;
    case ProjectSection::LineName: WriteLineName(ini, s, project.line_name); break;
    case ProjectSection::PxHeader: WritePxHeader(ini, s, project.info); break;
    case ProjectSection::GeneralInfo: WriteGeneralInfoList(ini, s, project.info.general_info); break;
    case ProjectSection::Import: WriteGraphicsFiles(ini, s, project.graphics.graphics_files); break;
    case ProjectSection::Output: WriteOutput(ini, s, project.output); break;
    case ProjectSection::Map: WriteMap(ini, s, project.map); break;
    }
}

void KorvatelProjectManager::ReadPlotLayerSection(const App::IniSettings& ini, KorvatelProject& project)
{
    const PlotLayerFlags defaults;
    for (const auto& [key, field] : PlotLayerKeys())
        project.plot_layers.*field = ini.ReadBool(PlotLayerSection, key, defaults.*field);
}

void KorvatelProjectManager::WritePlotLayerSection(App::IniSettings& ini, const KorvatelProject& project)
{
    for (const auto& [key, field] : PlotLayerKeys())
        ini.WriteBool(PlotLayerSection, key, project.plot_layers.*field);
}

bool KorvatelProjectManager::WritePlotLayers(const KorvatelProject& project)
{
    App::IniSettings ini(project.path, false, App::IniSettings::DefaultMaxListLength);
    if (ReportOpenFailure(ini))
        return false;
    WritePlotLayerSection(ini, project);
    return Commit(ini);
}

void KorvatelProjectManager::WriteVersionDateKeys(App::IniSettings& ini, const KorvatelProject& project)
{
    const std::string s = GetSectionName(ProjectSection::General);
    ini.WriteDateTime(s, "parms_changed_date", project.parms_changed_date);
    ini.WriteDateTime(s, "preplot_last_run_date", project.preplot_last_run_date);
}

bool KorvatelProjectManager::WriteVersionDates(const KorvatelProject& project)
{
    App::IniSettings ini(project.path, false, App::IniSettings::DefaultMaxListLength);
    if (ReportOpenFailure(ini))
        return false;
    SetVersion(project.current_version);
    WriteVersionDateKeys(ini, project);
    return Commit(ini);
}

// ---------------------------------------------------------------------------
// Versions

std::vector<int> KorvatelProjectManager::ScanVersions(const App::IniSettings& ini, const KorvatelProject& project)
{
    std::vector<int> versions;
    for (int n = project.max_version; n >= 2; --n) {
        SetVersion(n);
        if (ini.SectionExists(GetSectionName(ProjectSection::General)))
            versions.push_back(n);
    }
    versions.push_back(1);
    return versions;
}

std::vector<int> KorvatelProjectManager::GetVersionList(const KorvatelProject& project)
{
    const App::IniSettings ini(project.path, true, App::IniSettings::DefaultMaxListLength);
    return ScanVersions(ini, project);
}

bool KorvatelProjectManager::SetCurrentVersion(KorvatelProject& project, int version)
{
    App::IniSettings ini(project.path, false, App::IniSettings::DefaultMaxListLength);
    if (ReportOpenFailure(ini))
        return false;
    // Only a version the file lists: any other would open a project of defaults
    // that, once saved, lies outside the version list.
    KorvatelProject listed;
    listed.max_version = ini.ReadInteger(VersionSection, "max_version", listed.max_version);
    const std::vector<int> versions = ScanVersions(ini, listed);
    if (std::find(versions.begin(), versions.end(), version) == versions.end()) {
        AddError("there is no version " + Utils::IntToStr(version));
        SetVersion(project.current_version);
        return false;
    }
    const std::vector<SectionSnapshot> before = TakeSnapshot(ini, {VersionSection});
    ini.WriteInteger(VersionSection, "current_version", version);
    KorvatelProject switched = project;
    ReadFromIni(ini, switched);
    if (!Commit(ini)) {
        RestoreSnapshot(ini, before);
        SetVersion(project.current_version);
        return false;
    }
    project = std::move(switched);
    return true;
}

bool KorvatelProjectManager::CreateNewVersion(KorvatelProject& project)
{
    KorvatelProject created = project;
    created.max_version = project.max_version + 1;
    created.current_version = created.max_version;
    if (!WriteProject(created)) {
        SetVersion(project.current_version);
        return false;
    }
    project = std::move(created);
    return true;
}

bool KorvatelProjectManager::DeleteVersion(KorvatelProject& project, int version)
{
    App::IniSettings ini(project.path, false, App::IniSettings::DefaultMaxListLength);
    if (ReportOpenFailure(ini))
        return false;
    // The file's own version numbers decide, not those of the project in memory.
    KorvatelProject saved = project;
    ReadFromIni(ini, saved);
    const std::vector<int> versions = ScanVersions(ini, saved);
    if (versions.size() < 2)
        return true;
    // Version 0 or a missing version would address the sections of version 1.
    if (std::find(versions.begin(), versions.end(), version) == versions.end()) {
        AddError("there is no version " + Utils::IntToStr(version));
        SetVersion(project.current_version);
        return false;
    }

    SetVersion(version);
    std::vector<std::string> erased{VersionSection};
    for (ProjectSection section : GetAllProjectSections())
        erased.push_back(GetSectionName(section));
    const std::vector<SectionSnapshot> before = TakeSnapshot(ini, erased);
    for (std::size_t i = 1; i < erased.size(); ++i)
        ini.EraseSection(erased[i]);

    const int highest = ScanVersions(ini, saved).front();
    const int current = saved.current_version == version ? highest : saved.current_version;
    const int final = saved.final_version == version ? highest : saved.final_version;
    ini.WriteInteger(VersionSection, "current_version", current);
    ini.WriteInteger(VersionSection, "max_version", highest);
    ini.WriteInteger(VersionSection, "final_version", final);
    KorvatelProject remaining = project;
    ReadFromIni(ini, remaining);
    if (!Commit(ini)) {
        RestoreSnapshot(ini, before);
        SetVersion(project.current_version);
        return false;
    }
    project = std::move(remaining);
    return true;
}

// ---------------------------------------------------------------------------
// External-data blocks and record lists

void KorvatelProjectManager::ReadExdatParms(const App::IniSettings& ini, const std::string& section,
                                            const std::string& prefix, ExdatParms& parms) const
{
    parms.format = ini.ReadString(section, prefix + "_format", "", true);
    parms.data_file_path = ReadPath(ini, section, prefix + "_data_file_path", "");
    parms.delimited = ini.ReadBool(section, prefix + "_delimited", false);
    parms.delimiter = ini.ReadString(section, prefix + "_delimiter", "", true);
    parms.start_record = ini.ReadInteger(section, prefix + "_start_record", 1);
    // Each block keeps its own attribute names; older files hold one shared,
    // unprefixed set per section, which is still read when the block has none.
    const auto readField = [&](const std::string& key) {
        const std::string own = prefix + "_" + key;
        if (ini.ValueExists(section, own))
            return ini.ReadString(section, own, " ", true);
        return ini.ReadString(section, key, " ", true);
    };
    parms.shpdb_line_name_field = readField("shpdb_line_name_field");
    parms.shpdb_fsp_field = readField("shpdb_fsp_field");
    parms.shpdb_lsp_field = readField("shpdb_lsp_field");
}

void KorvatelProjectManager::WriteExdatParms(App::IniSettings& ini, const std::string& section,
                                             const std::string& prefix, const ExdatParms& parms) const
{
    ini.WriteString(section, prefix + "_format", parms.format, true);
    ini.WriteString(section, prefix + "_data_file_path", parms.data_file_path);
    ini.WriteBool(section, prefix + "_delimited", parms.delimited);
    ini.WriteString(section, prefix + "_delimiter", parms.delimiter, true);
    ini.WriteInteger(section, prefix + "_start_record", parms.start_record);
    ini.WriteString(section, prefix + "_shpdb_line_name_field", parms.shpdb_line_name_field, true);
    ini.WriteString(section, prefix + "_shpdb_fsp_field", parms.shpdb_fsp_field, true);
    ini.WriteString(section, prefix + "_shpdb_lsp_field", parms.shpdb_lsp_field, true);
}

std::vector<SourceDefinition> KorvatelProjectManager::ReadSourceDefinitions(const App::IniSettings& ini,
                                                                            const std::string& section) const
{
    std::vector<SourceDefinition> sources;
    const int count = ReadCount(ini, section, "SourceDefinitionCount");
    for (int i = 0; i < count; ++i) {
        SourceDefinition source;
        source.id = ini.ReadInteger(section, GetIndexedKey("SourceDefinition_id", i), 0);
        source.X = ini.ReadFloat(section, GetIndexedKey("SourceDefinition_X", i), 0.0);
        source.Y = ini.ReadFloat(section, GetIndexedKey("SourceDefinition_Y", i), 0.0);
        sources.push_back(source);
    }
    return sources;
}

void KorvatelProjectManager::WriteSourceDefinitions(App::IniSettings& ini, const std::string& section,
                                                    const std::vector<SourceDefinition>& sources) const
{
    const int count = static_cast<int>(sources.size());
    ini.WriteInteger(section, "SourceDefinitionCount", count);
    for (int i = 0; i < count; ++i) {
        const SourceDefinition& source = sources[static_cast<std::size_t>(i)];
        ini.WriteInteger(section, GetIndexedKey("SourceDefinition_id", i), source.id);
        ini.WriteFloat(section, GetIndexedKey("SourceDefinition_X", i), source.X, OffsetDecimals);
        ini.WriteFloat(section, GetIndexedKey("SourceDefinition_Y", i), source.Y, OffsetDecimals);
    }
}

void KorvatelProjectManager::ReadStreamerDefinitions(const App::IniSettings& ini, const std::string& section,
                                                     const KorvatelProject& project, VesselParms& vessel) const
{
    vessel.streamers.clear();
    if (ini.ValueExists(section, "StreamerDefinitionCount")) {
        const int count = ReadCount(ini, section, "StreamerDefinitionCount");
        for (int i = 0; i < count; ++i) {
            StreamerDefinition streamer;
            streamer.id = ini.ReadInteger(section, GetIndexedKey("StreamerDefinition_id", i), 0);
            streamer.num_rx = ini.ReadInteger(section, GetIndexedKey("StreamerDefinition_num_rx", i), 0);
            streamer.X = ini.ReadFloat(section, GetIndexedKey("StreamerDefinition_X", i), 0.0);
            streamer.Y = ini.ReadFloat(section, GetIndexedKey("StreamerDefinition_Y", i), 0.0);
            vessel.streamers.push_back(streamer);
        }
        return;
    }
    // Files older than the streamer list describe equal streamers by count and
    // separation, and a 4D base survey by layback and streamer length.
    const int count = std::max(0, ini.ReadInteger(section, "num_streamers", 0));
    const double separation = ini.ReadFloat(section, "streamer_sep", 100.0);
    double inlineOffset = 0.0;
    int receivers = 0;
    if (project.Is4DBaseSurvey()) {
        inlineOffset = vessel.GetMeanSourceY() - ini.ReadFloat(section, "layback_4d", 0.0);
        receivers = ReceiversOfLength(ini.ReadFloat(section, "streamer_len_4d", 0.0), vessel.rx_interval);
    }
    vessel.SetDefaultStreamers(count, 1, receivers, separation, inlineOffset);
}

void KorvatelProjectManager::WriteStreamerDefinitions(App::IniSettings& ini, const std::string& section,
                                                      const VesselParms& vessel) const
{
    const int count = vessel.GetNumStreamers();
    ini.WriteInteger(section, "StreamerDefinitionCount", count);
    for (int i = 0; i < count; ++i) {
        const StreamerDefinition& streamer = vessel.streamers[static_cast<std::size_t>(i)];
        ini.WriteInteger(section, GetIndexedKey("StreamerDefinition_id", i), streamer.id);
        ini.WriteInteger(section, GetIndexedKey("StreamerDefinition_num_rx", i), streamer.num_rx);
        ini.WriteFloat(section, GetIndexedKey("StreamerDefinition_X", i), streamer.X, OffsetDecimals);
        ini.WriteFloat(section, GetIndexedKey("StreamerDefinition_Y", i), streamer.Y, OffsetDecimals);
    }
}

std::vector<ExdatParms> KorvatelProjectManager::ReadExclusionPolygonFiles(const App::IniSettings& ini,
                                                                          const std::string& section) const
{
    std::vector<ExdatParms> files;
    const int count = ReadCount(ini, section, "excl_polyfile_parms_count");
    for (int i = 0; i < count; ++i) {
        ExdatParms parms;
        ReadExdatParms(ini, section, GetIndexedKey("excl_polyfile_parms", i), parms);
        parms.Type = ExdatType::Coords;
        files.push_back(parms);
    }
    return files;
}

void KorvatelProjectManager::WriteExclusionPolygonFiles(App::IniSettings& ini, const std::string& section,
                                                        const std::vector<ExdatParms>& files) const
{
    const int count = static_cast<int>(files.size());
    ini.WriteInteger(section, "excl_polyfile_parms_count", count);
    for (int i = 0; i < count; ++i)
        WriteExdatParms(ini, section, GetIndexedKey("excl_polyfile_parms", i), files[static_cast<std::size_t>(i)]);
}

std::vector<App::TextPair> KorvatelProjectManager::ReadGeneralInfoList(const App::IniSettings& ini,
                                                                       const std::string& section) const
{
    std::vector<App::TextPair> lines;
    const int count = ReadCount(ini, section, "InfoCount");
    for (int i = 0; i < count; ++i)
        lines.push_back({ini.ReadString(section, GetIndexedKey("Info_title", i), ""),
                         ini.ReadString(section, GetIndexedKey("Info_text", i), "")});
    return lines;
}

void KorvatelProjectManager::WriteGeneralInfoList(App::IniSettings& ini, const std::string& section,
                                                  const std::vector<App::TextPair>& lines) const
{
    const int count = static_cast<int>(lines.size());
    ini.WriteInteger(section, "InfoCount", count);
    for (int i = 0; i < count; ++i) {
        ini.WriteString(section, GetIndexedKey("Info_title", i), lines[static_cast<std::size_t>(i)].title);
        ini.WriteString(section, GetIndexedKey("Info_text", i), lines[static_cast<std::size_t>(i)].text);
    }
}

std::vector<GraphicsFileInfo> KorvatelProjectManager::ReadGraphicsFiles(const App::IniSettings& ini,
                                                                        const std::string& section) const
{
    std::vector<GraphicsFileInfo> files;
    const GraphicsFileInfo d;
    const int count = ReadCount(ini, section, "GraphicsFileCount");
    for (int i = 0; i < count; ++i) {
        GraphicsFileInfo file;
        file.path = ReadPath(ini, section, GetIndexedKey("GraphicsFile_path", i), d.path);
        file.colour = ini.ReadInteger(section, GetIndexedKey("GraphicsFile_colour", i), d.colour);
        file.plot = ini.ReadBool(section, GetIndexedKey("GraphicsFile_plot", i), d.plot);
        file.report_plot = ini.ReadBool(section, GetIndexedKey("GraphicsFile_report_plot", i), d.report_plot);
        files.push_back(file);
    }
    return files;
}

void KorvatelProjectManager::WriteGraphicsFiles(App::IniSettings& ini, const std::string& section,
                                                const std::vector<GraphicsFileInfo>& files) const
{
    const int count = static_cast<int>(files.size());
    ini.WriteInteger(section, "GraphicsFileCount", count);
    for (int i = 0; i < count; ++i) {
        const GraphicsFileInfo& file = files[static_cast<std::size_t>(i)];
        ini.WriteString(section, GetIndexedKey("GraphicsFile_path", i), file.path);
        ini.WriteInteger(section, GetIndexedKey("GraphicsFile_colour", i), file.colour);
        ini.WriteBool(section, GetIndexedKey("GraphicsFile_plot", i), file.plot);
        ini.WriteBool(section, GetIndexedKey("GraphicsFile_report_plot", i), file.report_plot);
    }
}

}  // namespace Domain
