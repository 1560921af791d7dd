// P6/11 (and UKOOA P6/98) files through the P6 import, whose bin grid definition and
// extent are then taken into a copy of the example 3D project, as the main window's
// P6 import does when the user accepts both: the definition into the project and the
// bin grid transformation of its working store (the "gpf" file), the project then
// reloaded, and a bin grid node converted to map coordinates and back.
#include "domain/project/data/ModuleData.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "domain/project/model/ProjectEnums.h"
#include "domain/px11/records/import/P6Importer.h"
#include "app/DomainRecords.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ReferenceStore.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The example project copied once into the process's folder; the store it came with
// is kept aside so that every input starts from it.
struct ExampleProject {
    Domain::KorvatelProject project;
    fs::path store;
    fs::path pristineStore;
};

const ExampleProject& Example()
{
    static const ExampleProject example = [] {
        const fs::path source = fs::path(KORVATEL_SOURCE_DIR) / "examples" / "survey3d";
        const fs::path folder = Fuzz::Folder() / "survey3d";
        fs::create_directories(folder);
        fs::copy(source, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        ExampleProject made;
        if (!Domain::KorvatelProjectManager().ReadProject((folder / "survey3d.kvprj").string(), made.project)) {
            std::fprintf(stderr, "cannot read the example project in %s\n", folder.c_str());
            std::abort();
        }
        made.project.path = (folder / "survey3d.kvprj").string();
        std::string& polygon = made.project.geometry.polyfile_parms.data_file_path;
        if (!polygon.empty() && fs::path(polygon).is_relative())
            polygon = (folder / polygon).lexically_normal().string();
        made.store = made.project.GetGeodeticFilePath();
        made.pristineStore = folder / "pristine.gpf";
        fs::copy_file(made.store, made.pristineStore, fs::copy_options::overwrite_existing);
        return made;
    }();
    return example;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > Fuzz::MaxFileSize)
        return 0;
    const ExampleProject& example = Example();
    const std::string path = Fuzz::WriteInput("bin_grid.p611", data, size);
    Domain::P6Importer importer(path);
    if (!importer.Import())
        return 0;
    (void)importer.GetSurveyPerimeters();
    if (!importer.HasBinGridParameters() && !importer.HasBinGridExtent())
        return 0;

    fs::copy_file(example.pristineStore, example.store, fs::copy_options::overwrite_existing);
    Domain::ModuleData model(Fuzz::ReferenceDatabasesFolder());
    model.SetProject(example.project);
    if (importer.HasBinGridParameters()) {
        const Domain::BinGridParms parms = importer.GetBinGridParameters();
        model.project.bin_grid.definition_source = Domain::BinGridDefinitionSource::Manual;
        model.project.bin_grid.bin_wid_calc_mode = Domain::BinWidCalcMode::Manual;
        model.project.bin_grid.method = importer.GetBinGridMethod() == Domain::BinGridMethodJMinus90
                                            ? Domain::BinGridMethod::JMinus90
                                            : Domain::BinGridMethod::JPlus90;
        model.project.geometry.line_direction = parms.bearingJ;
        model.SetBinGridDefinition(parms);
        model.UpdateBinGridTransformation(parms);
    }
    if (importer.HasBinGridExtent()) {
        const Domain::P6BinExtent extent = importer.GetBinGridExtent();
        model.project.bin_grid.extent_mode = Domain::BinGridExtentMode::Manual;
        model.project.bin_grid.i_max = extent.IMax;
        model.project.bin_grid.j_max = extent.JMax;
    }
    model.SetProject(Domain::KorvatelProject(model.project));
    double easting = 0.0;
    double northing = 0.0;
    double I = 0.0;
    double J = 0.0;
    if (model.BinGridToProjected(10.0, 10.0, easting, northing))
        (void)model.ProjectedToBinGrid(easting, northing, I, J);
    return 0;
}
