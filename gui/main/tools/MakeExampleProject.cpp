// Writes the example 3D project with the program's own writers: the project
// file, its survey polygon file and its geodetic file holding CRS 32631 taken
// from the reference EPSG store. Run once to (re)create examples/survey3d:
//   korvatel_make_example examples/survey3d

#include "app/AppTypes.h"
#include "domain/epsg/crs/Importer.h"
#include "domain/epsg/entities/Vocabulary.h"
#include "domain/epsg/static/EPSG_DB_Populator.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/data/ProjectChecker.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "gui/main/BatchRunController.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

// A 2 km square in UTM zone 31N, in the southern North Sea.
constexpr double West = 490000.0;
constexpr double South = 5730000.0;
constexpr double Side = 2000.0;

Domain::KorvatelProject MakeProject(const std::filesystem::path& folder)
{
    using namespace Domain;
    KorvatelProject project;
    project.path = (folder / "survey3d.kvprj").string();
    project.general.survey_type = SurveyType::ThreeD;
    project.general.version_description = "Example 3D survey";
    project.geodetic.selected_crs_code = 32631;
    project.geodetic.crs_id_1 = "UTM31";

    project.geometry.polyfile_parms.Type = ExdatType::Coords;
    project.geometry.polyfile_parms.format = "xy";
    project.geometry.polyfile_parms.delimited = true;
    project.geometry.polyfile_parms.delimiter = ",";
    // Relative to the project file's folder.
    project.geometry.polyfile_parms.data_file_path = "Input/survey_polygon.csv";
    project.geometry.line_direction = 0.0;

    // Flip-flop sources half a CMP line spacing apart: CMP lines every 25 m.
    project.vessel.sources = {{1, -25.0, -200.0}, {2, 25.0, -200.0}};
    project.vessel.rx_interval = 12.5;
    project.vessel.SetDefaultStreamers(2, 1, 240, 100.0, -300.0);
    project.vessel.CentreStreamers();

    project.bin_grid.bin_len = 6.25;
    project.bin_grid.i_0 = 1.0;
    project.bin_grid.j_0 = 1.0;

    project.shot_points.interval = 25.0;
    project.shot_points.first_num = 1001.0;

    // Output files are switched on here as their writers are built in.
    OutputParms& output = project.output;
    output.root_file_name = "survey3d";
    output.output_sail_lines_p190 = false;
    output.output_sail_lines_p111 = false;
    output.output_sail_lines_sps = false;
    output.output_bin_definition_p698 = false;
    output.output_bin_definition_p611 = false;
    output.output_report_pdf = false;
    output.output_report_txt = false;
    output.output_shapefile_polylineM = false;
    output.output_shapefile_pointM = false;
    output.output_shapefile_polygon = false;
    output.output_dxf = false;
    output.output_map_pdf = false;
    output.output_kml = false;
    return project;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "Usage: korvatel_make_example FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder / "Input");
    const Domain::KorvatelProject project = MakeProject(folder);

    {
        std::ofstream polygon(folder / "Input" / "survey_polygon.csv", std::ios::binary);
        polygon.setf(std::ios::fixed);
        polygon.precision(2);
        polygon << West << "," << South << "\r\n"
                << West + Side << "," << South << "\r\n"
                << West + Side << "," << South + Side << "\r\n"
                << West << "," << South + Side << "\r\n";
        if (!polygon) {
            std::cerr << "Cannot write the survey polygon file\n";
            return 1;
        }
    }

    Domain::KorvatelProjectManager manager;
    if (!manager.WriteProject(project)) {
        std::cerr << manager.GetErrorText() << '\n';
        return 1;
    }

    using namespace Domain::EPSG;
    std::filesystem::remove(project.GetGeodeticFilePath());
    const std::string databasesFolder = App::DefaultDatabasesFolder();
    auto reference = EPSG_DB::OpenReference(databasesFolder + "/EPSG/epsg_v10.db", databasesFolder);
    if (reference->HasError()) {
        std::cerr << reference->GetErrorText() << '\n';
        return 1;
    }
    auto working = EPSG_DB::OpenWorking(project.GetGeodeticFilePath(), databasesFolder, false);
    if (working->HasError()) {
        std::cerr << working->GetErrorText() << '\n';
        return 1;
    }
    EPSG_DB_Populator(*working).Run();
    Importer importer(reference.get(), working.get());
    if (importer.Import(32631, EntityType::CoordRefSys) != 32631) {
        std::cerr << "Cannot import CRS 32631: " << importer.GetLastError() << '\n';
        return 1;
    }
    working.reset();
    reference.reset();

    // Opened once as the main window opens it: the bin grid CRS and
    // transformation join the geodetic file, and the project must pass the check.
    Domain::KorvatelProject opened = project;
    Gui::ResolveInputPaths(opened);
    Domain::ModuleData model(databasesFolder);
    model.SetProject(opened);
    App::KorvatelProjectChecker checker;
    checker.CheckProject(model);
    if (model.HasErrors() || checker.HasErrors()) {
        std::cerr << model.GetErrorText() << checker.GetErrorText() << '\n';
        return 1;
    }
    std::cout << "Wrote " << project.path << '\n';
    return 0;
}
