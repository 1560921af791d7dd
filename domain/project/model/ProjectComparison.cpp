// The comparison of two projects into the change lists of the change log. The
// names, sections and value texts made here are stored in the change log, so
// they stay as they are, including the spelling of older entries.

#include "domain/project/model/KorvatelProjectManager.h"

#include "app/AppTypes.h"
#include "app/DateTime.h"
#include "app/StringUtils.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/ProjectFileKeys.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <type_traits>
#include <variant>

namespace Domain {

namespace {

// 180 / pi. The bin grid angles are multiplied by it before they become text, so pi / 2 is logged
// as about 90.
constexpr double DegreesPerRadian = 57.29577951308232;

std::string FlagText(bool value) { return value ? "True" : "False"; }

// Two numbers are compared as these texts, not as doubles: a difference too small for FloatToStr
// to show gives no entry in the log.
std::string NumberText(double value) { return Utils::FloatToStr(value); }

// The count-and-character constructor gives a text of length one for each value, a zero character
// included.
std::string CharText(char value) { return std::string(1, value); }

// The date, and the time unless it is midnight; an unset date shows as empty.
std::string DateTimeText(App::TDateTime value)
{
    if (value == 0.0)
        return {};
    std::string text = App::FormatDateISO(value);
    const App::TimeParts time = App::DecodeTime(value);
    // A time of 14:05 adds " 14:05:00" to the date. Milliseconds are tested but not printed, so a
    // value half a second past midnight shows " 00:00:00" and still differs from midnight itself,
    // which shows the date alone.
    if (time.hour != 0 || time.minute != 0 || time.second != 0 || time.millisecond != 0) {
        // A blank, eight characters and the closing zero need 10 bytes; snprintf is given the
        // buffer's size and cuts off whatever would not fit.
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, " %02d:%02d:%02d", time.hour, time.minute, time.second);
        text += buffer;
    }
    return text;
}

// Each element's text followed by a blank, the elements separated by line feeds.
template <class T>
std::string ListText(const std::vector<T>& list, const std::function<std::string(const T&)>& elementText)
{
    std::string text;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The numbers 3 and 7 give "3 \n7 ". An empty list gives an empty text, whereas a list
        // holding one empty string gives a single blank, so the two still compare as different.
        if (i > 0)
            text += "\n";
        text += elementText(list[i]) + " ";
    }
    return text;
}

// A file key's value as the log shows it; a list as ListText shows it.
template <class T>
std::string ValueText(ProjectKeys::KeyKind kind, const T& value)
{
    // The branch is picked at compile time by the field's exact type, so a bool or a char is not
    // taken for an int. The kind matters for a double alone, where it tells a date from a plain
    // number. The last branch is written for a list of strings: a key table that gains a field of
    // another type needs a branch of its own here, or the call will not compile.
    if constexpr (std::is_same_v<T, int>)
        return Utils::IntToStr(value);
    else if constexpr (std::is_same_v<T, double>)
        return kind == ProjectKeys::KeyKind::Date ? DateTimeText(value) : NumberText(value);
    else if constexpr (std::is_same_v<T, bool>)
        return FlagText(value);
    else if constexpr (std::is_same_v<T, char>)
        return CharText(value);
    else if constexpr (std::is_same_v<T, std::string>)
        return value;
    else if constexpr (std::is_same_v<T, std::vector<int>>)
        return ListText<int>(value, [](const int& element) { return Utils::IntToStr(element); });
    else
        return ListText<std::string>(value, [](const std::string& element) { return element; });
}

// Turns pairs of values into change entries. The typed methods make a text of the old and the new
// value and pass both to Add, the one place that writes to the result. The section given to
// SetSection holds for all later calls until the next SetSection, so the place of a call in the
// sequence decides under which section its entry is logged. The ProjectChange is held by reference
// and has to outlive the comparer.
class Comparer {
public:
    explicit Comparer(ProjectChange& result) : result_(result) {}

    void SetSection(ProjectSection section) { section_ = section; }

    void Add(const std::string& name, const std::string& oldText, const std::string& newText)
    {
        // Equal texts leave no trace. Blanks replace underscores in the name only, so
        // "streamer_sep" is logged as "streamer sep", while a file path among the values keeps its
        // underscores.
        if (oldText != newText)
            result_.AddParmChange(section_, Utils::ReplaceAll(name, "_", " "), oldText, newText);
    }
    void Int(const std::string& name, int a, int b) { Add(name, Utils::IntToStr(a), Utils::IntToStr(b)); }
    void Number(const std::string& name, double a, double b) { Add(name, NumberText(a), NumberText(b)); }
    void Flag(const std::string& name, bool a, bool b) { Add(name, FlagText(a), FlagText(b)); }
    // The function given turns the stored number into its display text. Two numbers it shows alike
    // count as unchanged, because Add sees only the texts.
    void Enum(const std::string& name, int a, int b, std::string (*text)(int))
    {
        Add(name, text(a), text(b));
    }

    // Each key of a section under its own name.
    template <class Record>
    void Keys(ProjectKeys::Keys<Record> keys, const Record& a, const Record& b)
    {
        // The field of a key is a variant of member pointers. The visitor receives the pointer
        // with its real type, reads the same member from both records and lets ValueText choose
        // the format by that type. The key's name in the project file serves as the entry's name,
        // so renaming a key also renames it in the log.
        for (const ProjectKeys::Key<Record>& k : keys)
            std::visit([&](auto field) { Add(k.key, ValueText(k.kind, a.*field), ValueText(k.kind, b.*field)); },
                       k.field);
    }

    // Compared by the elements' equality first: lists that differ only in a
    // field the text does not show give no entry.
    template <class T, class Equal>
    void List(const std::string& name, const std::vector<T>& a, const std::vector<T>& b, Equal equal,
              const std::function<std::string(const T&)>& elementText)
    {
        // The four-iterator form of std::equal also returns false for lists of different length,
        // without reading past the shorter one. An entry thus needs two things: a difference that
        // the given equality sees, and then a difference in the texts that Add compares. The
        // equality may be narrower than the text, as it is for the overlay colours.
        if (std::equal(a.begin(), a.end(), b.begin(), b.end(), equal))
            return;
        Add(name, ListText(a, elementText), ListText(b, elementText));
    }

private:
    ProjectChange& result_;
    // Entries added before the first SetSection would go to General.
    ProjectSection section_ = ProjectSection::General;
};

// Makes the == of a type available as a function that can be handed to List. A field that the
// type's == leaves out cannot cause an entry, even when the element's text shows it.
template <class T>
bool Same(const T& a, const T& b)
{
    return a == b;
}

}  // namespace

// Works through the project section by section, with a as the old side and b as the new one. Both
// sides have the same type, so swapped arguments in a call would compile and log the change
// backwards. A parameter reaches the log only if it is named here or stands in one of the key
// tables used below; a new project field needs a line in its section.
ProjectChange KorvatelProjectManager::CompareProjects(const KorvatelProject& a, const KorvatelProject& b)
{
    ProjectChange result;
    // The comparer writes straight into result, which is therefore declared before it.
    Comparer c(result);

    c.SetSection(ProjectSection::General);
    c.Add("project name", a.GetProjectName(), b.GetProjectName());
    // The multiuser flag and the final version are members of the project itself rather than of
    // its general record, yet they are logged under General.
    c.Flag("multiuser", a.multiuser, b.multiuser);
    c.Add("version description", a.general.version_description, b.general.version_description);
    c.Int("final version", a.final_version, b.final_version);
    c.Enum("survey type", a.general.survey_type, b.general.survey_type, GetSurveyTypeText);
    c.Flag("is 4D base", a.general.is_4d_base, b.general.is_4d_base);

    c.SetSection(ProjectSection::Geodetic);
    // The short names follow one pattern in the sections below: the first letter stands for the
    // record, the second for the side, a for old and b for new.
    const GeodeticParms& ga = a.geodetic;
    const GeodeticParms& gb = b.geodetic;
    // Coordinate systems and transformations are logged by their code number, not by a name.
    c.Int("survey CRS", ga.selected_crs_code, gb.selected_crs_code);
    c.Int("secondary CRS", ga.selected_crs_code_2, gb.selected_crs_code_2);
    c.Int("WGS 84 transformation", ga.selected_op_code, gb.selected_op_code);
    c.Flag("use WGS 84 transformation", ga.apply_wgs84_trans, gb.apply_wgs84_trans);
    c.Int("WGS84 tranformation input CRS", ga.selected_op_wgs84_input_code, gb.selected_op_wgs84_input_code);
    c.Int("WGS84 tranformation output CRS", ga.selected_op_wgs84_output_code, gb.selected_op_wgs84_output_code);
    c.Flag("use secondary CRS", ga.second_crs_active, gb.second_crs_active);
    // The ID texts are compared apart from the codes above, so an ID that changes under the same
    // code still gives an entry.
    c.Add("CRS ID", ga.crs_id_1, gb.crs_id_1);
    c.Add("secondary CRS ID", ga.crs_id_2, gb.crs_id_2);
    c.Flag("transformation linked the other way round", ga.selected_op_link_swapped, gb.selected_op_link_swapped);

    c.SetSection(ProjectSection::Vessel);
    const VesselParms& va = a.vessel;
    const VesselParms& vb = b.vessel;
    c.Int("ID", va.id, vb.id);
    c.Number("streamer_sep", va.streamer_sep, vb.streamer_sep);
    c.Number("rx_interval", va.rx_interval, vb.rx_interval);
    c.Int("dflt_num_streamers", va.dflt_num_streamers, vb.dflt_num_streamers);
    c.Int("dflt_streamer_start_id", va.dflt_streamer_start_id, vb.dflt_streamer_start_id);
    c.Int("dflt_num_rx_per_streamer", va.dflt_num_rx_per_streamer, vb.dflt_num_rx_per_streamer);
    c.Number("dflt_streamer_Y_offset", va.dflt_streamer_Y_offset, vb.dflt_streamer_Y_offset);
    // The list makes one entry, not one per source: if the second of three sources changes, the
    // old and the new text each show all three, a line for each.
    c.List<SourceDefinition>("sources", va.sources, vb.sources, Same<SourceDefinition>,
                             [](const SourceDefinition& s) { return s.ToText(); });
    // Elements are compared place by place, so the same streamers in another order count as a
    // change wherever their texts differ.
    c.List<StreamerDefinition>("streamers", va.streamers, vb.streamers, Same<StreamerDefinition>,
                               [](const StreamerDefinition& s) { return s.ToText(); });

    c.SetSection(ProjectSection::BinningGrid);
    const BinGridParms& ba = a.bin_grid;
    const BinGridParms& bb = b.bin_grid;
    c.Enum("method", ba.method, bb.method, GetBinGridMethodText);
    c.Number("I0", ba.i_0, bb.i_0);
    c.Number("J0", ba.j_0, bb.j_0);
    c.Number("I inc", ba.i_inc, bb.i_inc);
    c.Number("J inc", ba.j_inc, bb.j_inc);
    c.Number("origin E", ba.origin_E, bb.origin_E);
    c.Number("origin N", ba.origin_N, bb.origin_N);
    // Logged too: a moved geographic origin moves the whole grid. Degrees shown.
    c.Number("origin lat", ba.origin_lat * DegreesPerRadian, bb.origin_lat * DegreesPerRadian);
    c.Number("origin lon", ba.origin_lon * DegreesPerRadian, bb.origin_lon * DegreesPerRadian);
    c.Number("bin width", ba.bin_wid, bb.bin_wid);
    c.Number("bin length", ba.bin_len, bb.bin_len);
    // The conversion comes before the comparison, so it is the degrees that must differ in their
    // text. A stored 0.5236 is logged as about 30.
    c.Number("orientation", ba.orientation * DegreesPerRadian, bb.orientation * DegreesPerRadian);
    c.Enum("definition_source", ba.definition_source, bb.definition_source, GetBinGridDefinitionSourceText);
    c.Enum("bin_wid_calc_mode", ba.bin_wid_calc_mode, bb.bin_wid_calc_mode, GetBinWidCalcModeText);
    c.Enum("target_alignment", ba.target_alignment, bb.target_alignment, GetTargetAlignmentText);
    c.Enum("origin_coords_type", ba.origin_coords_type, bb.origin_coords_type, GetCoordSystemTypeText);
    c.Enum("origin_location", ba.origin_location, bb.origin_location, GetBinGridOriginLocationText);
    c.Enum("extent_mode", ba.extent_mode, bb.extent_mode, GetBinGridExtentModeText);
    c.Int("i_offset", ba.i_offset, bb.i_offset);
    c.Int("j_offset", ba.j_offset, bb.j_offset);
    c.Number("i_max", ba.i_max, bb.i_max);
    c.Number("j_max", ba.j_max, bb.j_max);
    c.Flag("iaxis_inline", ba.iaxis_inline, bb.iaxis_inline);
    c.Flag("auto_grid_orientation", ba.auto_grid_orientation, bb.auto_grid_orientation);
    c.Enum("polygon_alignment", ba.polygon_alignment, bb.polygon_alignment, GetPolygonAlignmentText);

    c.SetSection(ProjectSection::Geometry);
    // Geometry uses e as its first letter, since ga and gb already stand for the geodetic records
    // in this function.
    const GeometryParms& ea = a.geometry;
    const GeometryParms& eb = b.geometry;
    // Only the path of a file's parameters is compared, here and for the line file: the other
    // fields of its ExdatParms do not reach the log while the path stays the same.
    c.Add("survey polygon", ea.polyfile_parms.data_file_path, eb.polyfile_parms.data_file_path);
    c.Add("line file", ea.linefile_parms.data_file_path, eb.linefile_parms.data_file_path);
    c.Number("line direction", ea.line_direction, eb.line_direction);
    c.Enum("sail_line_separation_mode", ea.sail_line_separation_mode, eb.sail_line_separation_mode,
           GetSailLineSeparationModeText);
    c.Number("sail line separation", ea.sail_line_separation, eb.sail_line_separation);
    c.Number("spiral_E0", ea.spiral_E0, eb.spiral_E0);
    c.Number("spiral_N0", ea.spiral_N0, eb.spiral_N0);
    c.Number("spiral_max_radius", ea.spiral_max_radius, eb.spiral_max_radius);
    c.Number("spiral_min_radius", ea.spiral_min_radius, eb.spiral_min_radius);
    c.Number("spiral_azimuth", ea.spiral_azimuth, eb.spiral_azimuth);
    c.Flag("spiral_dir", ea.spiral_dir, eb.spiral_dir);
    c.Number("spiral_spacing", ea.spiral_spacing, eb.spiral_spacing);
    c.Number("spiral_E1", ea.spiral_E1, eb.spiral_E1);
    c.Number("spiral_N1", ea.spiral_N1, eb.spiral_N1);
    c.Number("spiral_coil_spacing", ea.spiral_coil_spacing, eb.spiral_coil_spacing);
    c.Int("max_sps_per_line", ea.max_sps_per_line, eb.max_sps_per_line);
    // Logged as a bare number, unlike the modes around it, which go through a text function.
    c.Int("segment_border_calculation_type", ea.segment_border_calculation_type,
          eb.segment_border_calculation_type);
    c.Number("min_segment_gap", ea.min_segment_gap, eb.min_segment_gap);
    // The equality covers the whole record but the text shows the path alone. If a polygon file
    // keeps its path and another of its fields changes, the lists compare as unequal, their texts
    // match and Add drops the entry.
    c.List<ExdatParms>("exclusion polygons", ea.excl_polyfile_parms, eb.excl_polyfile_parms, Same<ExdatParms>,
                       [](const ExdatParms& p) { return p.data_file_path; });
    // Nodes 2 and 5 changed to 2 and 6 are logged as "2 \n5 " against "2 \n6 ".
    c.List<int>("segment_direction_nodes", ea.segment_direction_nodes, eb.segment_direction_nodes, Same<int>,
                [](const int& node) { return Utils::IntToStr(node); });

    c.SetSection(ProjectSection::OBN);
    const OBNParms& oa = a.obn;
    const OBNParms& ob = b.obn;
    c.Add("node file", oa.nodefile_parms.data_file_path, ob.nodefile_parms.data_file_path);
    c.Number("offset radius", oa.offset_radius, ob.offset_radius);
    c.Number("max receiver dist", oa.max_rcvr_dist, ob.max_rcvr_dist);
    c.Enum("source polygon", oa.source_polygon, ob.source_polygon, GetSourcePolygonModeText);
    c.Add("poly file", oa.poly_file, ob.poly_file);
    c.Number("angular interpolation", oa.angular_interpolation, ob.angular_interpolation);

    c.SetSection(ProjectSection::ShotPoints);
    const ShotPointParms& sa = a.shot_points;
    const ShotPointParms& sb = b.shot_points;
    c.Enum("distance_mode", sa.distance_mode, sb.distance_mode, GetDistanceModeText);
    c.Number("first_num", sa.first_num, sb.first_num);
    c.Number("increment", sa.inc, sb.inc);
    c.Int("precision(ndp)", sa.ndp, sb.ndp);
    c.Number("interval", sa.interval, sb.interval);
    c.Int("output_interval", sa.output_interval, sb.output_interval);
    c.Enum("record_type", sa.record_type, sb.record_type, GetOutputRecordTypeText);
    c.Enum("shooting_point", sa.shooting_point, sb.shooting_point, GetShootingPointText);
    // Goes through CharText because a char handed to Int would be converted silently and logged as
    // its character number.
    c.Add("instrument_code_src", CharText(sa.instrument_code_src), CharText(sb.instrument_code_src));
    c.Add("instrument_code_rcvr", CharText(sa.instrument_code_rcvr), CharText(sb.instrument_code_rcvr));
    c.Flag("align_sps", sa.align_sps, sb.align_sps);
    c.Int("run_in", sa.run_in, sb.run_in);
    c.Int("run_out", sa.run_out, sb.run_out);
    c.Flag("dithering", sa.dithering, sb.dithering);
    c.Number("dither_range", sa.dither_range, sb.dither_range);

    c.SetSection(ProjectSection::SurveyOffset);
    // The keys come from the table in ProjectFileKeys.h, so a key added there is compared and
    // logged without a change here. Any date among them is shown as a date by its kind.
    c.Keys(ProjectKeys::SurveyOffset(), a.survey_offset, b.survey_offset);

    c.SetSection(ProjectSection::LineName);
    const LineNameParms& la = a.line_name;
    const LineNameParms& lb = b.line_name;
    c.Add("name", la.name, lb.name);
    c.Enum("pos", la.pos, lb.pos, GetLineNamePositionText);
    c.Enum("numbering_mode", la.numbering_mode, lb.numbering_mode, GetLineNumberingModeText);
    c.Number("first_sail_line_number", la.first_sail_line_number, lb.first_sail_line_number);
    c.Number("sail_line_number_increment", la.sail_line_number_increment, lb.sail_line_number_increment);
    c.Enum("cmp_for_line_numbering", la.cmp_for_line_numbering, lb.cmp_for_line_numbering,
           GetCMPForLineNumberingText);
    c.Flag("include_dir_in_linename", la.include_dir_in_linename, lb.include_dir_in_linename);

    // The Px Header fields are logged under General Info, as stored logs have them.
    c.SetSection(ProjectSection::GeneralInfo);
    const InfoParms& ia = a.info;
    const InfoParms& ib = b.info;
    // InfoHeader has to be spelled out: deduced from ia and ib, the record type would be InfoParms
    // and would not match that of the key table. Once it is named, both arguments convert to it.
    c.Keys<InfoHeader>(ProjectKeys::PxHeader(), ia, ib);
    // A line with the title Area and the text North shows as "Area,North ". A change to either
    // part logs the whole list again.
    c.List<App::TextPair>("general information", ia.general_info, ib.general_info, App::TextPairEquals,
                          [](const App::TextPair& line) { return line.title + "," + line.text; });
    c.List<std::string>("header comments", ia.header_client_comment, ib.header_client_comment, Same<std::string>,
                        [](const std::string& comment) { return comment; });

    // The overlay file list of section Import is logged under Output, as stored logs have it.
    c.SetSection(ProjectSection::Output);
    // Paths are listed in the order of the files, so moving one overlay file above another with a
    // different path is logged as a change.
    c.List<GraphicsFileInfo>("file", a.graphics.graphics_files, b.graphics.graphics_files, Same<GraphicsFileInfo>,
                             [](const GraphicsFileInfo& f) { return f.path; });
    // The "file" texts show paths only; a changed overlay colour is logged here.
    // A list that grew or shrank is already logged by "file".
    if (a.graphics.graphics_files.size() == b.graphics.graphics_files.size())
        c.List<GraphicsFileInfo>(
            "file colour", a.graphics.graphics_files, b.graphics.graphics_files,
            [](const GraphicsFileInfo& x, const GraphicsFileInfo& y) { return x.colour == y.colour; },
            [](const GraphicsFileInfo& f) { return f.path + ": " + Utils::IntToStr(f.colour); });
    // No SetSection is needed here, because the overlay file list above has already set Output. If
    // those entries were moved to another section, Output would have to be set again before this
    // point.
    const OutputParms& pa = a.output;
    const OutputParms& pb = b.output;
    c.Add("root_file_name", pa.root_file_name, pb.root_file_name);
    c.Enum("file_type", pa.file_type, pb.file_type, GetOutputFileTypeName);
    c.Int("sps_format_revision", pa.sps_format_revision, pb.sps_format_revision);
    c.Flag("dmm", pa.dmm, pb.dmm);
    c.Flag("crs_id_in_file_name", pa.crs_id_in_file_name, pb.crs_id_in_file_name);
    // Each output has a flag of its own, so switching on two of them gives two entries, each from
    // False to True.
    c.Flag("output_sail_lines_p190", pa.output_sail_lines_p190, pb.output_sail_lines_p190);
    c.Flag("output_sail_lines_p111", pa.output_sail_lines_p111, pb.output_sail_lines_p111);
    c.Flag("output_sail_lines_sps", pa.output_sail_lines_sps, pb.output_sail_lines_sps);
    c.Add("sail_line_file_name_suffix", pa.sail_line_file_name_suffix, pb.sail_line_file_name_suffix);
    c.Flag("output_cmp_lines_p190", pa.output_cmp_lines_p190, pb.output_cmp_lines_p190);
    c.Flag("output_cmp_lines_p111", pa.output_cmp_lines_p111, pb.output_cmp_lines_p111);
    c.Flag("output_cmp_lines_sps", pa.output_cmp_lines_sps, pb.output_cmp_lines_sps);
    c.Add("cmp_line_file_name_suffix", pa.cmp_line_file_name_suffix, pb.cmp_line_file_name_suffix);
    c.Flag("output_line_length_p190", pa.output_line_length_p190, pb.output_line_length_p190);
    c.Flag("output_feather_p190", pa.output_feather_p190, pb.output_feather_p190);
    c.Flag("output_bin_definition_p698", pa.output_bin_definition_p698, pb.output_bin_definition_p698);
    c.Flag("output_bin_definition_p611", pa.output_bin_definition_p611, pb.output_bin_definition_p611);
    c.Flag("output_report_pdf", pa.output_report_pdf, pb.output_report_pdf);
    c.Flag("output_report_txt", pa.output_report_txt, pb.output_report_txt);
    // The path is compared as text: a different spelling of the same path counts as a change,
    // while a new picture saved under the old path does not.
    c.Add("logo_file_path_1", pa.logo_file_path_1, pb.logo_file_path_1);
    c.Add("logo_file_path_2", pa.logo_file_path_2, pb.logo_file_path_2);
    c.Add("report_header", pa.report_header, pb.report_header);
    c.Flag("output_shapefile_polylineM", pa.output_shapefile_polylineM, pb.output_shapefile_polylineM);
    // Compared whether or not output_shapefile_polylineM is on, so a change made while that output
    // is off is logged as well.
    c.Flag("legs_as_separate_lines_in_polylineM", pa.legs_as_separate_lines_in_polylineM,
           pb.legs_as_separate_lines_in_polylineM);
    c.Flag("output_shapefile_polylineM_cmp", pa.output_shapefile_polylineM_cmp, pb.output_shapefile_polylineM_cmp);
    c.Flag("legs_as_separate_lines_in_polylineM_cmp", pa.legs_as_separate_lines_in_polylineM_cmp,
           pb.legs_as_separate_lines_in_polylineM_cmp);
    c.Flag("output_shapefile_pointM", pa.output_shapefile_pointM, pb.output_shapefile_pointM);
    c.Flag("output_shapefile_pointM_cmp", pa.output_shapefile_pointM_cmp, pb.output_shapefile_pointM_cmp);
    c.Flag("output_shapefile_polygon", pa.output_shapefile_polygon, pb.output_shapefile_polygon);
    c.Int("shapefile_output_sp_interval", pa.shapefile_output_sp_interval, pb.shapefile_output_sp_interval);
    c.Int("shapefile_output_label_interval", pa.shapefile_output_label_interval, pb.shapefile_output_label_interval);
    c.Flag("output_dxf", pa.output_dxf, pb.output_dxf);
    c.Flag("output_map_pdf", pa.output_map_pdf, pb.output_map_pdf);
    c.Flag("output_kml", pa.output_kml, pb.output_kml);
    c.Int("kml_point_interval", pa.kml_point_interval, pb.kml_point_interval);
    c.Flag("kml_zip", pa.kml_zip, pb.kml_zip);
    c.Flag("output_seisintel", pa.output_seisintel, pb.output_seisintel);

    c.SetSection(ProjectSection::Map);
    const MapParms& ma = a.map;
    const MapParms& mb = b.map;
    // The names are matched to the layer flags by position and have to stay in the order of
    // MapParms::layer. If LayerCount grows without a name being added here, the last entries
    // become null pointers, from which Add's name string cannot be built.
    static const char* const layerNames[MapParms::LayerCount] = {
        "sail lines layer", "CMP lines layer", "OBN nodes layer", "binning grid layer",
        "geog graticule layer", "proj graticule layer", "polygon layer", "info layer",
        "coastline layer", "imported graphics layer", "full-fold polygon layer"};
    // The one index runs over both projects' flags and the names, with the old project's layer
    // count as its bound.
    for (std::size_t i = 0; i < ma.layer.size(); ++i)
        c.Flag(layerNames[i], ma.layer[i], mb.layer[i]);
    c.Enum("paper_size", ma.paper_size, mb.paper_size, App::GetPaperSizeName);
    c.Number("grid_spacing", ma.grid_spacing, mb.grid_spacing);
    c.Enum("info_pos", ma.info_pos, mb.info_pos, App::GetInfoPositionName);
    c.Number("l_margin", ma.l_margin, mb.l_margin);
    c.Number("r_margin", ma.r_margin, mb.r_margin);
    c.Number("t_margin", ma.t_margin, mb.t_margin);
    c.Number("b_margin", ma.b_margin, mb.b_margin);
    c.Flag("annotate sp", ma.sp, mb.sp);
    c.Number("annotate sp interval", ma.sp_interval, mb.sp_interval);
    c.Flag("annotate sp modulus interval", ma.sp_modulus_interval, mb.sp_modulus_interval);
    c.Flag("annotate tick", ma.tick, mb.tick);
    c.Int("annotate tick interval", ma.tick_interval, mb.tick_interval);
    c.Int("annotation size", ma.size, mb.size);
    c.Enum("coastline_resolution", ma.coastline_resolution, mb.coastline_resolution, App::GetResolutionName);
    c.Enum("coastline_limits_mode", ma.coastline_limits_mode, mb.coastline_limits_mode, GetCoastlineLimitsModeText);
    // The whole extent is one text, so moving a single limit logs all the limits, old and new.
    c.Add("coastline_limits_deg", App::FormatExtent(ma.coastline_limits), App::FormatExtent(mb.coastline_limits));
    c.Int("coastlines_auto_limit_border_deg", ma.coastlines_auto_limit_border_deg,
          mb.coastlines_auto_limit_border_deg);
    // Nothing has been added to the result when all the texts agree.
    return result;
}

ProjectChange KorvatelProjectManager::GetChangesAgainstSavedProject(const KorvatelProject& project)
{
    KorvatelProject saved;
    // Since a missing file reads as a new project, a project that was never saved is compared with
    // the values of a new one. Errors of the read go to this manager's own error list, which is
    // why this method, unlike CompareProjects, is not static.
    ReadProject(project.path, saved);
    // The saved project goes first as the old side, so each entry leads from the value in the file
    // to the value in memory.
    return CompareProjects(saved, project);
}

}  // namespace Domain
