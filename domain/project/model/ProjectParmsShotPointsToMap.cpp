/*
 * Supplies the record code, the starting dates and the comparisons that a defaulted operator could
 * not give these section records. InfoParms compares its inherited header first and then its two
 * lists, while OutputParms and MapParms go through their fields one by one. Those two lists are
 * kept by hand, so a new field has to be entered both in the struct and in its comparison.
 */
#include "domain/project/model/ProjectParmsShotPointsToMap.h"

#include <algorithm>
#include <cmath>

namespace Domain {

char ShotPointParms::GetRecordCodeChar() const
{
    switch (record_type) {
    case OutputRecordType::CMP: return 'C';
    case OutputRecordType::Source: return 'S';
    case OutputRecordType::Vessel: return 'V';
    case OutputRecordType::Other: return 'Z';
    // record_type is a plain int, so a value outside the four cases can occur and still yields a
    // character.
    default: return ' ';
    }
}

InfoHeader::InfoHeader()
{
    // The clock is read once, so both dates name the same day even when midnight passes during
    // construction. Rounding down removes the fraction that holds the time of day. As the dates
    // take part in the comparison, two untouched headers made on different days are unequal.
    const App::TDateTime today = std::floor(App::Now());
    start_date = today;
    issue_date = today;
}

bool InfoParms::operator==(const InfoParms& other) const
{
    // The casts select the comparison of InfoHeader; without them this operator would call itself
    // without end. Passing both end iterators makes lists of different length unequal instead of
    // reading past the shorter one. Order counts: the same general info lines in another sequence
    // are a difference.
    return static_cast<const InfoHeader&>(*this) == static_cast<const InfoHeader&>(other) &&
           std::equal(general_info.begin(), general_info.end(), other.general_info.begin(), other.general_info.end(),
                      App::TextPairEquals) &&
           header_client_comment == other.header_client_comment;
}

GraphicsFileInfo::GraphicsFileInfo(const std::string& pathValue, int colourValue, bool plotValue, bool reportPlot)
    : path(pathValue), colour(colourValue), plot(plotValue), report_plot(reportPlot)
{
}

// A defaulted comparison cannot leave out a single member, hence the written list. Texts and paths
// compare exactly, so two spellings of one logo path make the records differ.
bool OutputParms::operator==(const OutputParms& o) const
{
    // output_folder is a run-time override, not a parameter of the version.
    return root_file_name == o.root_file_name && file_type == o.file_type &&
           sps_format_revision == o.sps_format_revision && dmm == o.dmm &&
           crs_id_in_file_name == o.crs_id_in_file_name && output_sail_lines_p190 == o.output_sail_lines_p190 &&
           output_sail_lines_p111 == o.output_sail_lines_p111 &&
           output_sail_lines_sps == o.output_sail_lines_sps &&
           sail_line_file_name_suffix == o.sail_line_file_name_suffix &&
           output_cmp_lines_p190 == o.output_cmp_lines_p190 && output_cmp_lines_p111 == o.output_cmp_lines_p111 &&
           output_cmp_lines_sps == o.output_cmp_lines_sps &&
           cmp_line_file_name_suffix == o.cmp_line_file_name_suffix &&
           output_line_length_p190 == o.output_line_length_p190 && output_feather_p190 == o.output_feather_p190 &&
           output_bin_definition_p698 == o.output_bin_definition_p698 &&
           output_bin_definition_p611 == o.output_bin_definition_p611 &&
           output_report_pdf == o.output_report_pdf && output_report_txt == o.output_report_txt &&
           logo_file_path_1 == o.logo_file_path_1 && logo_file_path_2 == o.logo_file_path_2 &&
           report_header == o.report_header && output_shapefile_polylineM == o.output_shapefile_polylineM &&
           legs_as_separate_lines_in_polylineM == o.legs_as_separate_lines_in_polylineM &&
           output_shapefile_pointM == o.output_shapefile_pointM &&
           output_shapefile_polylineM_cmp == o.output_shapefile_polylineM_cmp &&
           legs_as_separate_lines_in_polylineM_cmp == o.legs_as_separate_lines_in_polylineM_cmp &&
           output_shapefile_pointM_cmp == o.output_shapefile_pointM_cmp &&
           output_shapefile_polygon == o.output_shapefile_polygon &&
           shapefile_output_sp_interval == o.shapefile_output_sp_interval &&
           shapefile_output_label_interval == o.shapefile_output_label_interval && output_dxf == o.output_dxf &&
           output_map_pdf == o.output_map_pdf && output_kml == o.output_kml &&
           kml_point_interval == o.kml_point_interval && kml_zip == o.kml_zip &&
           output_seisintel == o.output_seisintel;
}

bool MapParms::operator==(const MapParms& o) const
{
    // Margins, spacing and intervals compare exactly, without the tolerance the bin grid has: 10.0
    // and 10.0000001 are different. Only the coastline limits go through a comparison function of
    // their own.
    return layer == o.layer && paper_size == o.paper_size && grid_spacing == o.grid_spacing &&
           info_pos == o.info_pos && l_margin == o.l_margin && r_margin == o.r_margin && t_margin == o.t_margin &&
           b_margin == o.b_margin && sp == o.sp && sp_interval == o.sp_interval &&
           sp_modulus_interval == o.sp_modulus_interval && tick == o.tick && tick_interval == o.tick_interval &&
           size == o.size && coastline_resolution == o.coastline_resolution &&
           coastline_limits_mode == o.coastline_limits_mode &&
           extent_struct::Equals(coastline_limits, o.coastline_limits) &&
           coastlines_auto_limit_border_deg == o.coastlines_auto_limit_border_deg;
}

bool MapParms::AnyLayerSelected() const
{
    // A fresh record gives true, as sail lines, both graticules and the information panel start
    // selected; the result is false only once every flag is cleared.
    return std::any_of(layer.begin(), layer.end(), [](bool selected) { return selected; });
}

}  // namespace Domain
