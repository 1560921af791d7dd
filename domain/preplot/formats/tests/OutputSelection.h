/*
 * Clears the output flags of a project in one call, so that a test can then set just those it
 * needs.
 */
#pragma once
// Tests that switch on only the outputs they look at.

#include "domain/project/model/KorvatelProject.h"

namespace OutputSelection {

// Call it before setting the wanted flags, since it would clear them again; other settings, such
// as file_type, keep their values.
inline void SelectNoOutput(Domain::OutputParms& output)
{
    output.output_sail_lines_p190 = output.output_sail_lines_p111 = output.output_sail_lines_sps = false;
    output.output_cmp_lines_p190 = output.output_cmp_lines_p111 = output.output_cmp_lines_sps = false;
    output.output_bin_definition_p698 = output.output_bin_definition_p611 = false;
    output.output_report_pdf = output.output_report_txt = false;
    output.output_shapefile_polylineM = output.output_shapefile_pointM = false;
    output.output_shapefile_polylineM_cmp = output.output_shapefile_pointM_cmp = false;
    output.output_shapefile_polygon = output.output_dxf = output.output_map_pdf = false;
    output.output_kml = output.output_seisintel = false;
}

}  // namespace OutputSelection
