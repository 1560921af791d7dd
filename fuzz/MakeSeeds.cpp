// Writes the small valid seed files of every fuzz target into <folder>/<target>/.
// The NTv2 seeds are crops of the grids Debian's proj-data ships, made with the
// program's own cropping and writers; the P1/11 and P6/11 seeds are the files the
// preplot run of the example projects writes; the other seeds are made here.
//   korvatel_fuzz_seeds <folder>

#include "app/AppTypes.h"
#include "app/Zip.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/operations/NTv2GridFile.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "app/DomainRecords.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "domain/project/model/ProjectSection.h"
#include "graphics/shapefiles/ShapeFileWriter.h"
#include "graphics/shapefiles/ShapeRecords.h"
#include "gui/main/BatchRunController.h"
#include "gui/main/CommandLine.h"
#include "gui/main/PreplotOutputInstall.h"
#include "tools/ReferenceStoreBuilder.h"

#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Domain::EPSG::NTv2Extent;
using Domain::EPSG::NTv2GridFile;

namespace {

void Write(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A crop of 2 x half degrees around the given point, binary and text.
void CropGrid(const fs::path& out, const std::string& grid, double lon, double lat, double half = 0.3)
{
    const std::string source = "/usr/share/proj/" + grid;
    if (!fs::exists(source)) {
        std::fprintf(stderr, "not found, no seed: %s\n", source.c_str());
        return;
    }
    const NTv2Extent extent{lon - half, lat - half, lon + half, lat + half};
    int code = 0;
    auto crop = NTv2GridFile::Open(source, true, true, &extent, code);
    if (!crop) {
        std::fprintf(stderr, "%s: %s\n", grid.c_str(), NTv2GridFile::GetErrorText(code).c_str());
        return;
    }
    fs::create_directories(out / "ntv2_gsb");
    fs::create_directories(out / "ntv2_gsa");
    const std::string stem = fs::path(grid).stem().string();
    NTv2GridFile::WriteBinary(*crop, (out / "ntv2_gsb" / (stem + ".gsb")).string(), 0);
    NTv2GridFile::WriteText(*crop, (out / "ntv2_gsa" / (stem + ".gsa")).string());
}

void PutWord(std::string& bytes, std::size_t offset, std::uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<char>(word >> (8 * i));
}

// A 4 x 3 NADCON grid file: records of (columns + 1) x 4 bytes, record 0 the header.
std::string NadconGrid(float base)
{
    const int columns = 24, rows = 4;
    const std::size_t record = (columns + 1) * 4;
    std::string bytes(record * (rows + 1), '\0');
    bytes.replace(0, 16, "NADCON SEED GRID");
    bytes.replace(56, 8, "NADGRD  ");
    PutWord(bytes, 64, columns);
    PutWord(bytes, 68, rows);
    PutWord(bytes, 72, 1);
    PutWord(bytes, 76, std::bit_cast<std::uint32_t>(-100.0f));
    PutWord(bytes, 80, std::bit_cast<std::uint32_t>(0.25f));
    PutWord(bytes, 84, std::bit_cast<std::uint32_t>(30.0f));
    PutWord(bytes, 88, std::bit_cast<std::uint32_t>(0.25f));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            PutWord(bytes, record * (r + 1) + 4 + 4 * c, std::bit_cast<std::uint32_t>(base + 0.1f * r + 0.2f * c));
    return bytes;
}

// A geodetic parameter file: one value per line, lines counted from 0, CR LF ends.
std::string GeoFile(const std::map<int, std::string>& values)
{
    std::string bytes;
    const int count = values.rbegin()->first + 1;
    for (int line = 0; line < count; ++line) {
        const auto found = values.find(line);
        bytes += (found != values.end() ? found->second : std::string()) + "\r\n";
    }
    return bytes;
}

// One polygon with a hole and its table, its files joined as the shapefile target
// splits them ("|SHX|", "|DBF|"); the .prj is the caller's. Made in folder, which
// is removed.
std::string PolygonShapefile(const fs::path& folder)
{
    fs::create_directories(folder);
    const std::string stem = (folder / "overlay").string();
    App::Shapefiles::ShapeFileWriter writer(stem + ".shp", 3, 0);
    App::Shapefiles::shPolygon_struct polygon;
    polygon.parts = {0, 5};
    for (const auto& p : {std::pair{0.0, 0.0}, {0.0, 10.0}, {10.0, 10.0}, {10.0, 0.0}, {0.0, 0.0},
                          {2.0, 2.0}, {4.0, 2.0}, {4.0, 4.0}, {2.0, 4.0}, {2.0, 2.0}})
        polygon.points.push_back({p.first, p.second, 0.0, 0.0});
    writer.WritePolygon(1, polygon);
    writer.CreateAttributeTable(App::Shapefiles::ShapeFileWriter::PolygonLayout, false, true);
    App::Shapefiles::DBRecordPolygon row;
    row.NumNodes = 10;
    row.Units = "metre";
    row.Perimeter = 48.0;
    row.Area = 96.0;
    writer.WritePolygonRecord(0, row);
    writer.Close();
    const std::string parts =
        ReadAll(stem + ".shp") + "|SHX|" + ReadAll(stem + ".shx") + "|DBF|" + ReadAll(stem + ".dbf");
    fs::remove_all(folder);
    return parts;
}

// A shoreline file as the set-up writes it: land rings in degrees, clockwise, one
// inside the North Sea window, one across its west edge, a continent reaching far
// beyond it to the east and Antarctica closed along the South Pole; its files joined
// as the coastline target splits them. Made in folder, which is removed.
std::string ShorelineShapefile(const fs::path& folder)
{
    fs::create_directories(folder);
    const std::string stem = (folder / "GSHHS_i_L1").string();
    App::Shapefiles::ShapeFileWriter writer(stem + ".shp", 3, 0);
    const std::vector<std::vector<std::pair<double, double>>> rings = {
        {{2, 52}, {2, 54}, {4, 54}, {4, 52}, {2, 52}},
        {{-4, 50}, {-4, 56}, {0, 56}, {0, 50}, {-4, 50}},
        {{5, 50}, {5, 65}, {150, 65}, {150, 10}, {60, 10}, {60, 50}, {5, 50}},
        {{180, -78}, {180, -90}, {-180, -90}, {-180, -78}, {-60, -70}, {60, -66}, {180, -78}}};
    int id = 0;
    for (const auto& ring : rings) {
        App::Shapefiles::shPolygon_struct polygon;
        polygon.parts = {0};
        for (const auto& [lon, lat] : ring)
            polygon.points.push_back({lon, lat, 0.0, 0.0});
        writer.WritePolygon(id++, polygon);
    }
    writer.Close();
    const std::string parts =
        ReadAll(stem + ".shp") + "|SHX|" + ReadAll(stem + ".shx") + "|DBF|" + ReadAll(stem + ".dbf");
    fs::remove_all(folder);
    return parts;
}

// The .prj of projected CRSs of the reference store as the shapefile writer writes
// them, with the projection and parameter names GIS readers use (one CRS of each
// method the writer names), and the same files with the lower-cased EPSG names
// older files carry; each beside the polygon.
void WriteProjectedShapefileSeeds(const fs::path& out, const std::string& databases, const std::string& storePath)
{
    namespace E = Domain::EPSG;
    auto reference = E::EPSG_DB::OpenReference(storePath, databases);
    if (!reference || reference->HasError()) {
        std::fprintf(stderr, "no reference store, no projected .prj seeds\n");
        return;
    }
    const std::string polygon = PolygonShapefile(out / "shapefile_parts");
    // UTM, Lambert-93, Belgian Lambert 72, British National Grid, Antarctic polar
    // stereographic, ETRS89 LAEA Europe, Amersfoort RD New, Swiss LV95, World Mercator,
    // US Albers; their methods 9807, 9802, 9803, 9807, 9829, 9820, 9809, 9815, 9804, 9822.
    for (const int code : {32631, 2154, 31370, 27700, 3031, 3035, 28992, 2056, 3395, 5070}) {
        const E::CoordRefSys* crs = reference->GetCoordRefSysDAO()->Get(code);
        if (!crs) {
            std::fprintf(stderr, "EPSG %d not in the reference store, no seed\n", code);
            continue;
        }
        const Domain::ProjectionSummary summary = App::Shapefiles::ShapeFileWriter::PrjSummary(*crs, {});
        const std::string prj = App::Shapefiles::ShapeFileWriter::PrjText(summary, false);
        Write(out / "shapefile" / ("epsg" + std::to_string(code)), polygon + "|PRJ|" + prj);
        // PROJECTION["transverse_mercator"], PARAMETER["latitude_of_natural_origin",0], ...
        std::string older = prj;
        for (const std::string key : {"PROJECTION[\"", "PARAMETER[\""}) {
            for (std::size_t at = older.find(key); at != std::string::npos; at = older.find(key, at + 1)) {
                const std::size_t start = at + key.size();
                const std::size_t end = older.find('"', start);
                for (std::size_t k = start; k < end; ++k)
                    older[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(older[k])));
            }
        }
        const std::string gisName = "\"" + App::Shapefiles::ShapeFileWriter::GisProjectionName(summary) + "\"";
        std::string epsgName = summary.method.name;
        for (char& c : epsgName)
            c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string lowerGisName = gisName;
        for (char& c : lowerGisName)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (const std::size_t at = older.find(lowerGisName); at != std::string::npos)
            older.replace(at, lowerGisName.size(), "\"" + epsgName + "\"");
        Write(out / "shapefile" / ("epsg" + std::to_string(code) + "_epsg_names"), polygon + "|PRJ|" + older);
    }
}

// The output files of the example project's preplot run ("korvatel --run"), made
// in a copy of the project under the scratch folder with the reference store built
// there; the files are named by their extension (upper case, as written).
std::vector<fs::path> ExampleOutputs(const fs::path& scratch, const std::string& example)
{
    const fs::path folder = scratch / example;
    fs::create_directories(folder);
    fs::copy(fs::path(KORVATEL_SOURCE_DIR) / "examples" / example, folder,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    namespace E = Domain::EPSG;
    const std::string databases = (scratch / "Databases").string();
    E::InstallResult installed;
    std::string error;
    if (!E::InstallReferenceData(databases, E::ReferenceStoreBuilder(), E::DefaultProjGridFolder, installed, error)) {
        std::fprintf(stderr, "no reference store, no %s seeds: %s\n", example.c_str(), error.c_str());
        return {};
    }
    std::ostringstream log;
    Gui::BatchRunController run(log, log, false);
    run.databasesFolder = databases;
    Gui::CommandLineOptions options;
    options.run = true;
    options.projectPath = (folder / (example + ".kvprj")).string();
    if (run.Run(options) != Gui::ExitCode::Success) {
        std::fprintf(stderr, "the %s run failed, no seeds from it:\n%s", example.c_str(), log.str().c_str());
        return {};
    }
    std::vector<fs::path> outputs;
    for (const auto& entry : fs::recursive_directory_iterator(folder / "Output"))
        if (entry.is_regular_file())
            outputs.push_back(entry.path());
    return outputs;
}

// The P1/11 file's common header records under a P2/11 identification, then P2/11
// header and data records.
std::string P211Body(const std::string& p111)
{
    std::string body = "OGP,OGP P2,2,1.1,1,2024:01:31,12:00:00,survey.p211,Vorn Limited\r\n";
    std::istringstream lines(p111);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("HC,", 0) == 0)
            body += line + "\n";
    for (const char* line : {
             "H2,0,0,0,Line Prefix,ABC",
             "H2,0,0,1,Acquisition Line Details,,L1,,",
             "H2,0,1,0,Preplot Record Type Definition,1,1&2&3,,1,Sail line,1,2,1,4,1,2,5",
             "H2,0,2,1,12,3,1001,1.0,2.0,,3.0,4.0,,,1002,1.1,2.1,,3.1,4.1,,,1003,1.2,2.2,,3.2,4.2,,",
             "H2,0,3,0,Magnetic Variation Description,Applied in real time",
             "H2,0,3,2,Magnetic Variation Data,1,1.0,2.0,,0.5,0.01,2,1.1,2.1",
             "H2,0,5,0,Tidal Correction Definition,1,Port A,GB,3,4,1.0,2.0,,1,1,1,1,,,0",
             "H2,0,5,1,Tidal Correction Harmonic Data,1,M2,10.0,1.2,28.98,XDO,",
             "H2,1,2,0,1,1",
             "H2,1,3,0,1,0",
             "H2,2,0,0,1,Module,8,1.0,1,1,1.0,100.0,50.0,100.0,51.0",
             "H2,3,1,0,1,1,SN1,0.0,1.0,2.0,150,1,,0.0,1.0,2.0,150",
             "E2,1,0,0,12,34,1001,2001,12:00:00,1;2",
             "T2,1,1,0,1,2,3,12:00:00,9.5,0.1,7,0.2,8,0.3,9",
             "T2,5,4,0,1,10.5,12:00:00,,2,11.5,12:00:01,,3,12.5,12:00:02,",
             "T2,3,3,1,1,2,3,1001,1001,1,12:00:00,1,A,B,C,0.1,0.2,0.3,0.4,,2,A",
             "E2,1,0,0,12,34,1002,2002,12:00:10,1;2",
         })
        body += std::string(line) + "\r\n";
    return body;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvatel_fuzz_seeds <folder>\n");
        return 2;
    }
    const fs::path out = argv[1];
    fs::create_directories(out);

    CropGrid(out, "BETA2007.gsb", 9.0, 51.0);
    CropGrid(out, "ntf_r93.gsb", 2.3, 48.8);
    CropGrid(out, "nzgd2kgrid0005.gsb", 174.8, -41.3);
    CropGrid(out, "CHENYX06.gsb", 7.4, 46.9, 0.05);

    Write(out / "nadcon" / "pair", NadconGrid(0.5f) + "|LOS|" + NadconGrid(-1.5f));

    // Line by line from 0: datum shifts, rotations, scale, ellipsoid, datum name and
    // number, then a transverse Mercator projection (type 9).
    Write(out / "geo_file" / "ed50.geo",
          "\r\n-87.0\r\n-98.0\r\n-121.0\r\n1\r\n1\r\n1\r\n1.5\r\n6378388.0\r\n297.0\r\n0\r\nED50\r\n21\r\n"
          "\r\n9\r\n\r\n1\r\n\r\n\r\n\r\n 10  00  00.0000N\r\n0.9996\r\n\r\n\r\n\r\n7\r\n");

    Write(out / "ini_settings" / "settings.ini",
          "\xEF\xBB\xBF[General]\nName=\"A \\\"quoted\\\" text\"\nCount=12\nRatio=0.25\nFlag=1\nColour=0x000000FF\n"
          "When=2023-02-05 14:03:09\nList_Count=2\nList_0=a\nList_1=b\n[Other]\nKey = value \n");

    {
        // A real project file of two versions, written by the program itself.
        Domain::KorvatelProject project;
        project.path = (out / "project_file" / "survey.kvprj").string();
        fs::create_directories(out / "project_file");
        Domain::KorvatelProjectManager manager;
        manager.WriteProject(project);
        manager.CreateNewVersion(project);
        Domain::ProjectTemplate projectTemplate;
        projectTemplate.name = "seed";
        for (const Domain::ProjectSection section : Domain::GetAllProjectSections())
            projectTemplate.sections[section] = static_cast<int>(section) % 2 == 0;
        manager.WriteTemplate((out / "project_file" / "survey.kvtmpl").string(), project, projectTemplate);
    }

    Write(out / "external_data_format" / "dms", "DD MM SSSS H ddd mm ssss h");
    Write(out / "external_data_format" / "fixed", "LLLLLLLL PPPPPP EEEEEEEEE NNNNNNNNNN");
    Write(out / "external_data_format" / "time", "YYYY JJJ hh:mm:ss.s");

    {
        const fs::path files = out / "zip_files";
        Write(files / "a.txt", "line one\r\nline two\n");
        Write(files / "sub" / "b.txt", std::string(200, 'x'));
        fs::create_directories(out / "zip");
        App::ZLibWriter writer;
        writer.Pack((out / "zip" / "archive.zip").string(), {"a.txt", "sub/b.txt"}, 0, files.string());
        fs::create_directories(out / "stream_source");
        fs::copy_file(out / "zip" / "archive.zip", out / "stream_source" / "archive.zip",
                      fs::copy_options::overwrite_existing);
        fs::remove_all(files);
    }
    Write(out / "stream_source" / "nav.txt", "S1001 1001 500000.0 6000000.0\r\nS1001 1002 500025.0 6000000.0\n" +
                                                 std::string(80, 'H') + std::string(40, 'R'));

    Write(out / "px11_value" / "date", "2023:01:02:03:04:05.5");
    Write(out / "px11_value" / "angle", "E 012 30 36.0000");
    Write(out / "px11_value" / "ref", "*7 ; 1 & 2 ;Water depth ; 3*");
    Write(out / "px11_value" / "number", "-12.5125");

    // Four bytes of record type and definition, then the line.
    Write(out / "px11_record_line" / "project_name", std::string("\x02\x09\x00\x00", 4) +
                                                          "HC,0,1,0,Project Name,NF3D,North Field,2024:01:31,2024:02:29");
    Write(out / "px11_record_line" / "receiver", std::string("\x42\x1B\x0C\x06", 4) +
                                                      "R1,L1,,1001,1,,1,2024:01:31,12:00:00.5,0,,1,431000.0,6500000.0,"
                                                      "100.0,52.1,3.1,,,,1&2&&3,A\\u002CB&C,1.5&2,7;1&2;Depth;3,x;y,R1,,,,,");
    Write(out / "px11_record_line" / "version_one", std::string("\x1B\x0D\x00\x00", 4) +
                                                         "HC,2,1,2,Aux,1,5,A,Hydrophone,9001,metre");
    Write(out / "p698_reader" / "bin_grid.p698",
          "H0100SURVEY NAME                North Field 3D\r\n"
          "H0400ELLIPSOID                  Intl 1924     6378388.0      297.0\r\n"
          "H0500PROJECTION                    1UTM North\r\n"
          "H0510ZONE                       31\r\n"
          "H0540ORIGIN                      52 30 0.000N   3 15 0.000W\r\n"
          "H1201BEARING                           50.0\r\n"
          "H2100A comment\r\n"
          "H2901                                 1.0         1.0    431000.0   6500000.0\r\n"
          "H3001 Perimeter one\r\n");

    Write(out / "angle_text" / "dms", "52 30 0.00000 N");
    Write(out / "angle_text" / "hemisphere_first", "E 151 12 33.48000");
    Write(out / "angle_text" / "fixed", "033\xB0 51' 24.480\"S");
    Write(out / "angle_text" / "list", "1,2.5,-3e2,4");

    // External data: the first byte of the first line chooses the data type and
    // delimiting, the rest of that line is the format.
    Write(out / "external_data" / "lines_delimited", std::string(1, static_cast<char>(2 | 4)) +
                                                          "npxy\nL1,1001,500000.0,6000000.0\nL1,1011,500250.0,6000000.0\n"
                                                          "L2,1001,500000.0,6000100.0\n");
    Write(out / "external_data" / "dms_fixed", std::string(1, static_cast<char>(1)) +
                                                   "DD MM SSSS H ddd mm ssss h\n50 10 12.3 N 003 23 45.6 E\n");
    Write(out / "external_data" / "source_polygon", std::string(1, static_cast<char>(1 | 4)) +
                                                        "xy\n500000.125, 6000000\n500100,6000000\n500100,6000100\n");
    // A survey input's record longer than its format, a control byte past the fields it reads.
    Write(out / "external_data" / "lines_beyond_format", std::string(1, static_cast<char>(2 | 4)) +
                                                             "npxy\nL1,1001,500000.0,6000000.0,\t\x01,1E11\n"
                                                             "L1,1011,500250.0,6000000.0\n");

    Write(out / "dxf" / "lines.dxf",
          "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nLINE\r\n8\r\nA\r\n10\r\n0.0\r\n20\r\n0.0\r\n11\r\n100.0\r\n21\r\n"
          "50.0\r\n0\r\nPOLYLINE\r\n8\r\nB\r\n66\r\n1\r\n70\r\n1\r\n0\r\nVERTEX\r\n10\r\n1.0\r\n20\r\n2.0\r\n0\r\n"
          "VERTEX\r\n10\r\n3.0\r\n20\r\n4.0\r\n42\r\n0.5\r\n0\r\nSEQEND\r\n0\r\nTEXT\r\n8\r\nC\r\n10\r\n5.0\r\n20\r\n"
          "6.0\r\n40\r\n2.5\r\n1\r\nLabel\r\n50\r\n30.0\r\n0\r\nCIRCLE\r\n10\r\n1.0\r\n20\r\n1.0\r\n40\r\n3.0\r\n0\r\n"
          "ENDSEC\r\n0\r\nEOF\r\n");

    Write(out / "rtf" / "styled.rtf",
          "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1 Consolas;}}{\\colortbl;\\red255\\green0\\blue0;}"
          "\\f0\\fs20 Plain \\b bold\\b0  \\i italic\\i0  \\cf1 red\\cf0  caf\\'e9 \\u937? \\par\n"
          "{\\*\\generator skipped}\\f1 fixed\\par}");

    Write(out / "shapefile" / "polygon",
          PolygonShapefile(out / "shapefile_parts") + "|PRJ|" +
              "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
              "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");

    Write(out / "coastlines" / "north_sea",
          ShorelineShapefile(out / "coastline_parts") + "|PRJ|" +
              "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
              "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");

    Write(out / "csv_overlay" / "polygon", "500000.0,6000000.0\r\n500100, 6000000\n,6000100\nx,y,z\n1;2\n");
    Write(out / "lindrel_project" / "two_versions.lpj",
          "[VERSION]\r\nVersion=2\r\nMaxVersion=2\r\n[General]\r\nSurveyType=2\r\nNumStreamers=2\r\n"
          "BinGridOriginLocation=BinCentre\r\nLineDirectionNode_Count=2\r\nLineDirectionNode_0=3\r\n"
          "LineDirectionNode_1=7\r\nP1Header_2=05/02/2023\r\nP1Header_9=12\r\nOutputLayer_3=1\r\nRecord=Z\r\n"
          "[SourceInfo]\r\nSourceInfoCount=1\r\nSourceInfoID_0=1\r\nSourceInfoOffset_0=-25.0\r\n"
          "[PolyFileParms]\r\nDatafile=<<C:\\Data\\survey.txt>>\r\nDelimited=1\r\nDelimiter=<<,>>\r\n"
          "[2_General]\r\nFileType=1\r\nSPSHeader_1=2023-02-05\r\n[2_ExclusionPolyFiles]\r\n"
          "ExclusionPolyFileCount=1\r\n[2_ExclusionPolyFiles_0]\r\nFormat=<<EN>>\r\n"
          "[2_Graphics]\r\nGraphicsFilesCount=2\r\nGraphicsFileName_1=coast.dxf\r\n"
          "[2_Coastline]\r\nCoastlineResolution=MediumRes\r\n");
    {
        // Whole exchange files: the examples' P1/11 and P6/11 files (the OBN one with
        // receiver records), a P2/11 body, and for the P6 import also the P6/98 files.
        const fs::path scratch = out / "example_runs";
        Gui::InstallPreplotOutput();
        for (const std::string example : {"survey3d", "obn"}) {
            for (const fs::path& output : ExampleOutputs(scratch, example)) {
                const std::string extension = output.extension().string();
                const std::string name = example + extension;
                if (extension == ".P111" || extension == ".P611")
                    Write(out / "px11_file" / name, ReadAll(output));
                if (extension == ".P611" || extension == ".P698")
                    Write(out / "p6_import" / name, ReadAll(output));
                if (extension == ".P111" && example == "survey3d")
                    Write(out / "px11_file" / "p2_body.P211", P211Body(ReadAll(output)));
            }
        }
        WriteProjectedShapefileSeeds(out, (scratch / "Databases").string(),
                                     (scratch / "Databases" / "EPSG" / "epsg_v10.db").string());
        fs::remove_all(scratch);
    }

    // Geodetic parameter files for the import: the ED50 file above; ED50 on UTM zone 31
    // north (file projection type 0); NAD27 on a Lambert conic with two standard
    // parallels (type 5) in US survey feet; WGS 84 on a polar stereographic (type 9).
    Write(out / "geo_import" / "ed50.geo", ReadAll(out / "geo_file" / "ed50.geo"));
    Write(out / "geo_import" / "ed50_utm31.geo",
          GeoFile({{1, "-87"}, {2, "-98"}, {3, "-121"}, {4, "1"}, {5, "0"}, {6, "0"}, {7, "1.5"}, {8, "6378388"},
                   {9, "297"}, {10, "0"}, {11, "ED50"}, {12, "21"}, {14, "0"}, {15, "1"}, {16, "30"},
                   {19, "ED50 UTM 31"}, {20, "  3  00  00.0000E"}, {21, "  0  00  00.0000N"}, {22, "500000"},
                   {23, "0"}, {24, "0.9996"}}));
    Write(out / "geo_import" / "nad27_lambert_feet.geo",
          GeoFile({{1, "-8"}, {2, "160"}, {3, "176"}, {8, "6378206.4"}, {9, "294.978698214"}, {10, "0"},
                   {11, "NAD27"}, {12, "8"}, {14, "5"}, {15, "0.3048006096"}, {19, "Texas South Central"},
                   {20, " 28  23  00.0000N"}, {21, " 30  17  00.0000N"}, {22, " 99  00  00.0000W"},
                   {23, "2000000"}, {24, "0"}, {25, " 27  50  00.0000N"}, {26, "1"}}));
    Write(out / "geo_import" / "wgs84_polar.geo",
          GeoFile({{8, "6378137"}, {9, "298.257223563"}, {10, "0"}, {11, "WGS 84"}, {12, "27"}, {14, "9"},
                   {15, "1"}, {19, "Polar stereographic north"}, {20, " 90  00  00.0000N"}, {21, "0.994"},
                   {22, "  0  00  00.0000E"}, {23, "2000000"}, {24, "2000000"}, {25, "1"}}));
    Write(out / "point_converter" / "points", "51.5\t1.5\t500000\t6000000\n\t\t\t\n52 30 0.0 N\t003 00 0.0 E\t\t\n");

    // The first byte chooses: even, the whole geodetic file; odd, a script run over the example's.
    const std::string exampleStore = ReadAll(KORVATEL_SOURCE_DIR "/examples/survey3d/survey3d.gpf");
    const std::string script(1, '\x01');
    Write(out / "geodetic_store" / "example", std::string(1, '\0') + exampleStore);
    Write(out / "geodetic_store" / "cut", std::string(1, '\0') + exampleStore.substr(0, 3000));
    Write(out / "geodetic_store" / "unit_gone", script + "delete from epsg_unitofmeasure where uom_code = 9001;");
    Write(out / "geodetic_store" / "table_gone", script + "drop table epsg_coordoperationparamvalue;");
    Write(out / "geodetic_store" / "values_changed",
          script + "update epsg_coordoperationparamvalue set uom_code = 1, parameter_value = null;"
                   "update epsg_coordinatereferencesystem set coord_sys_code = coord_sys_code + 1;");
    Write(out / "geodetic_store" / "schema_changed",
          script + "pragma writable_schema = 1; update sqlite_master set rootpage = rootpage + 1 "
                   "where name = 'epsg_unitofmeasure';");

    // A whole run: the first byte picks the example (survey3d, base4d, corridor,
    // lines2d, obn, circle), then four bytes per number set (the number's index,
    // the kind of value and its parameter). Each example as it is, then with a
    // few extremes.
    const char* const runExamples[] = {"survey3d", "base4d", "corridor", "lines2d", "obn", "circle"};
    for (char example = 0; example < 6; ++example) {
        const std::string name = runExamples[static_cast<int>(example)];
        Write(out / "preplot_run" / name, std::string(1, example));
        Write(out / "preplot_run" / (name + "_extremes"),
              std::string(1, example) + std::string("\x00\x10\x00\x05\x00\x30\x01\x02\x00\x50\x02\x83", 12));
    }
    return 0;
}
