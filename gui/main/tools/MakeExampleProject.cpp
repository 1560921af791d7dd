// Writes an example project with the program's own writers: the project
// file, its input files (the survey polygon of the 3D project, the node file
// of the OBN project, the line file and exclusion polygon of the 2D project)
// and its geodetic file holding CRS 32631 taken from the reference EPSG
// store. Run once to (re)create an example:
//   korvatel_make_example examples/survey3d
//   korvatel_make_example examples/obn obn
//   korvatel_make_example examples/corridor segmented
//   korvatel_make_example examples/lines2d 2d
//   korvatel_make_example examples/circle circle
//   korvatel_make_example examples/base4d 4d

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

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <utility>
#include <vector>

namespace {

// A 2 km square in UTM zone 31N, in the southern North Sea.
constexpr double West = 490000.0;
constexpr double South = 5730000.0;
constexpr double Side = 2000.0;

// An "E,N" coordinate file, its path relative to the project file's folder.
Domain::ExdatParms CoordsFile(const std::string& path)
{
    Domain::ExdatParms parms;
    parms.Type = Domain::ExdatType::Coords;
    parms.format = "xy";
    parms.delimited = true;
    parms.delimiter = ",";
    parms.data_file_path = path;
    return parms;
}

// Every output file whose writer needs no drawing surface; the PDF report and map
// are switched on by the user (the batch command then starts an offscreen
// application for them).
void SelectOutputs(Domain::OutputParms& output, const std::string& rootName)
{
    output.root_file_name = rootName;
    output.output_sail_lines_p190 = true;
    output.output_sail_lines_p111 = true;
    output.output_sail_lines_sps = true;
    output.output_bin_definition_p698 = true;
    output.output_bin_definition_p611 = true;
    output.output_report_pdf = false;
    output.output_report_txt = true;
    output.output_shapefile_polylineM = true;
    output.output_shapefile_pointM = true;
    output.output_shapefile_polygon = true;
    output.output_dxf = true;
    output.output_map_pdf = false;
    output.output_kml = true;
}

// The output files of lines alone, for the surveys without a bin grid.
void SelectLineOutputs(Domain::OutputParms& output, const std::string& rootName)
{
    SelectOutputs(output, rootName);
    output.output_bin_definition_p698 = false;
    output.output_bin_definition_p611 = false;
    output.output_shapefile_polygon = false;
}

// A project of the survey type in UTM zone 31N, its file in the folder.
Domain::KorvatelProject NewProject(const std::filesystem::path& folder, const std::string& name, int surveyType,
                                   const std::string& description)
{
    Domain::KorvatelProject project;
    project.path = (folder / (name + ".kvprj")).string();
    project.general.survey_type = surveyType;
    project.general.version_description = description;
    project.geodetic.selected_crs_code = 32631;
    project.geodetic.crs_id_1 = "UTM31";
    return project;
}

Domain::KorvatelProject Make3DProject(const std::filesystem::path& folder)
{
    using namespace Domain;
    KorvatelProject project = NewProject(folder, "survey3d", SurveyType::ThreeD, "Example 3D survey");

    project.geometry.polyfile_parms = CoordsFile("Input/survey_polygon.csv");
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

    SelectOutputs(project.output, "survey3d");
    return project;
}


// Six node lines 400 m apart with a node every 300 m; the source polygon is
// the node boundary widened by 1 km.
constexpr double NodeLineSpacing = 400.0;
constexpr double NodeSpacing = 300.0;
constexpr int NodeLines = 6;
constexpr int NodesPerLine = 11;

Domain::KorvatelProject MakeOBNProject(const std::filesystem::path& folder)
{
    using namespace Domain;
    KorvatelProject project = NewProject(folder, "obn", SurveyType::OBN, "Example OBN survey");

    project.obn.nodefile_parms = CoordsFile("Input/nodes.csv");
    project.obn.source_polygon = SourcePolygonMode::Compute;
    project.obn.offset_radius = 1000.0;
    project.geometry.line_direction = 0.0;

    // Two sources: source lines two sources times two bins apart (100 m).
    project.vessel.sources = {{1, -12.5, -50.0}, {2, 12.5, -50.0}};
    project.bin_grid.bin_wid_calc_mode = BinWidCalcMode::Manual;
    project.bin_grid.bin_wid = 25.0;
    project.bin_grid.bin_len = 12.5;
    project.bin_grid.i_0 = 1.0;
    project.bin_grid.j_0 = 1.0;

    project.shot_points.interval = 25.0;
    project.shot_points.first_num = 1001.0;
    SelectOutputs(project.output, "obn");
    return project;
}

// A corridor 1 km wide: 4 km east, then 4 km turned 30 degrees to the
// south-east. The segment direction nodes are its southern nodes 0, 1 and 2.
// The border between the segments halves the bend, so a sail line x metres
// into the corridor bends 4000 + x tan 15 degrees from its start: not a whole
// number of 25 m intervals, and its shot points after the bend start past the
// border. Its output files are those of the 3D example.
constexpr double CorridorWidth = 1000.0;
constexpr double SegmentLength = 4000.0;
constexpr double Degree = 0.017453292519943295;

std::vector<std::pair<double, double>> CorridorNodes()
{
    const double bendE = West + SegmentLength;
    const double endE = bendE + SegmentLength * std::sin(120 * Degree);
    const double endN = South + SegmentLength * std::cos(120 * Degree);
    return {{West, South},
            {bendE, South},
            {endE, endN},
            {endE + CorridorWidth * std::sin(30 * Degree), endN + CorridorWidth * std::cos(30 * Degree)},
            {bendE + CorridorWidth * std::tan(15 * Degree), South + CorridorWidth},
            {West, South + CorridorWidth}};
}

Domain::KorvatelProject MakeSegmentedProject(const std::filesystem::path& folder)
{
    using namespace Domain;
    KorvatelProject project = Make3DProject(folder);
    project.path = (folder / "corridor.kvprj").string();
    project.general.survey_type = SurveyType::ThreeDSegmented;
    project.general.version_description = "Example 3D segmented survey";
    project.geometry.segment_direction_nodes = {0, 1, 2};
    project.bin_grid.auto_grid_orientation = true;
    // The cross-line direction points from the southern nodes into the corridor.
    project.bin_grid.method = BinGridMethod::JMinus90;
    SelectOutputs(project.output, "corridor");
    return project;
}

// Four 2D lines across the 2 km square: three heading north 500 m apart, whose
// lengths are not whole shot point intervals, and one with a dog-leg; a
// platform's exclusion zone cuts the middle line.
constexpr double LineSpacing2D = 500.0;
constexpr double LineLength2D = 2010.0;
constexpr double PlatformSide = 200.0;

Domain::KorvatelProject Make2DProject(const std::filesystem::path& folder)
{
    using namespace Domain;
    KorvatelProject project = NewProject(folder, "lines2d", SurveyType::TwoD, "Example 2D survey");
    project.geometry.linefile_parms = CoordsFile("Input/lines.csv");
    project.geometry.linefile_parms.Type = ExdatType::Lines;
    project.geometry.linefile_parms.format = "npxy";
    project.geometry.excl_polyfile_parms = {CoordsFile("Input/platform.csv")};
    project.vessel.sources = {{1, 0.0, -200.0}};
    project.vessel.SetDefaultStreamers(1, 1, 480, 0.0, -300.0);
    project.shot_points.interval = 25.0;
    project.shot_points.first_num = 1001.0;
    project.shot_points.align_sps = true;
    SelectLineOutputs(project.output, "lines2d");
    return project;
}

// One circle of radius 1 km about the middle of the square, started due east.
Domain::KorvatelProject MakeCircleProject(const std::filesystem::path& folder)
{
    using namespace Domain;
    KorvatelProject project = NewProject(folder, "circle", SurveyType::Circle, "Example circle survey");
    project.geometry.spiral_E0 = West + Side / 2;
    project.geometry.spiral_N0 = South + Side / 2;
    project.geometry.spiral_max_radius = 1000.0;
    project.geometry.spiral_azimuth = 90.0;
    project.line_name.name = "Circle";
    project.vessel.sources = {{1, 0.0, -200.0}};
    project.vessel.SetDefaultStreamers(1, 1, 480, 0.0, -300.0);
    project.shot_points.interval = 25.0;
    project.shot_points.first_num = 1001.0;
    SelectLineOutputs(project.output, "circle");
    return project;
}

// The 3D example as the base survey of a 4D project: every line in both directions.
Domain::KorvatelProject MakeBase4DProject(const std::filesystem::path& folder)
{
    using namespace Domain;
    KorvatelProject project = Make3DProject(folder);
    project.path = (folder / "base4d.kvprj").string();
    project.general.is_4d_base = true;
    // A 4D base survey's records are source records: the Shotpoints page holds
    // them so, and a file saying otherwise would be edited by the page's next store.
    project.shot_points.record_type = OutputRecordType::Source;
    project.general.version_description = "Example 4D base survey";
    SelectOutputs(project.output, "base4d");
    return project;
}

bool Write2DInputs(const std::filesystem::path& folder)
{
    std::ofstream lines(folder / "Input" / "lines.csv", std::ios::binary);
    lines.setf(std::ios::fixed);
    lines.precision(2);
    for (int i = 0; i < 3; ++i) {
        const double E = West + LineSpacing2D * (i + 1) - LineSpacing2D / 2;
        lines << 2001 + i << ",," << E << "," << South << "\r\n"
              << 2001 + i << ",," << E << "," << South + LineLength2D << "\r\n";
    }
    lines << "2004,," << West + Side - 250.0 << "," << South << "\r\n"
          << "2004,," << West + Side - 250.0 << "," << South + Side / 2 << "\r\n"
          << "2004,," << West + Side - 150.0 << "," << South + Side << "\r\n";
    std::ofstream platform(folder / "Input" / "platform.csv", std::ios::binary);
    platform.setf(std::ios::fixed);
    platform.precision(2);
    const double centreE = West + LineSpacing2D * 1.5;
    const double centreN = South + Side / 2;
    for (const auto& [dE, dN] : {std::pair{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}})
        platform << centreE + dE * PlatformSide / 2 << "," << centreN + dN * PlatformSide / 2 << "\r\n";
    return static_cast<bool>(lines) && static_cast<bool>(platform);
}

bool WriteInputs(const Domain::KorvatelProject& project, const std::filesystem::path& folder)
{
    if (project.Is2D())
        return Write2DInputs(folder);
    if (project.IsCurvedSurvey())
        return true;
    if (project.Is3DSegmented()) {
        std::ofstream corridor(folder / "Input" / "survey_polygon.csv", std::ios::binary);
        corridor.setf(std::ios::fixed);
        corridor.precision(2);
        for (const auto& [E, N] : CorridorNodes())
            corridor << E << "," << N << "\r\n";
        return static_cast<bool>(corridor);
    }
    std::ofstream file(folder / "Input" / (project.IsOBN() ? "nodes.csv" : "survey_polygon.csv"), std::ios::binary);
    file.setf(std::ios::fixed);
    file.precision(2);
    if (project.IsOBN()) {
        for (int line = 0; line < NodeLines; ++line) {
            for (int node = 0; node < NodesPerLine; ++node)
                file << West + 1000.0 + line * NodeLineSpacing << "," << South + 1000.0 + node * NodeSpacing << "\r\n";
        }
    } else {
        file << West << "," << South << "\r\n"
             << West + Side << "," << South << "\r\n"
             << West + Side << "," << South + Side << "\r\n"
             << West << "," << South + Side << "\r\n";
    }
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv)
{
    using Maker = Domain::KorvatelProject (*)(const std::filesystem::path&);
    const std::vector<std::pair<std::string, Maker>> makers = {
        {"", Make3DProject},     {"obn", MakeOBNProject},       {"segmented", MakeSegmentedProject},
        {"2d", Make2DProject},   {"circle", MakeCircleProject}, {"4d", MakeBase4DProject}};
    const std::string kind = argc == 3 ? argv[2] : "";
    Maker maker = nullptr;
    for (const auto& [name, make] : makers) {
        if (name == kind)
            maker = make;
    }
    // An option (--help or any other) is never taken for the folder to create.
    const bool option = argc >= 2 && argv[1][0] == '-';
    if ((argc != 2 && argc != 3) || !maker || option) {
        std::cerr << "Usage: korvatel_make_example FOLDER [obn|segmented|2d|circle|4d]\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder / "Input");
    const Domain::KorvatelProject project = maker(folder);
    if (!WriteInputs(project, folder)) {
        std::cerr << "Cannot write the input file\n";
        return 1;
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
    Domain::ModuleData model(databasesFolder);
    model.SetProject(opened);
    App::KorvatelProjectChecker checker;
    checker.CheckProject(model);
    if (model.HasErrors() || checker.HasErrors()) {
        std::cerr << model.GetErrorText() << checker.GetErrorText() << '\n';
        return 1;
    }
    // Saved with what opening derived (the bin grid origin and width), as the main
    // window saves it: a project just opened is not an edited one.
    if (!manager.WriteProject(model.project)) {
        std::cerr << manager.GetErrorText() << '\n';
        return 1;
    }
    std::cout << "Wrote " << project.path << '\n';
    return 0;
}
