// Geodetic parameter files (.geo) through the CRS manager's import: the names it
// offers, then the UKOOA-to-EPSG mapping of the file's datum and projection into a
// copy of the example 3D project's working store (the "gpf" file). Every CRS the
// import made then converts a point to WGS 84 and back through the point converter.
#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/operations/CoordConverter.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int WGS84 = 4326;

struct Stores {
    std::string databasesFolder;
    fs::path pristine;
    fs::path working;
    std::set<std::int32_t> pristineCRSs;
};

const Stores& Example()
{
    static const Stores stores = [] {
        Stores made;
        made.databasesFolder = (Fuzz::Folder() / "Databases").string();
        fs::create_directories(made.databasesFolder);
        made.pristine = fs::path(KORVATEL_SOURCE_DIR) / "examples" / "survey3d" / "survey3d.gpf";
        made.working = Fuzz::Folder() / "survey.gpf";
        fs::copy_file(made.pristine, made.working, fs::copy_options::overwrite_existing);
        const Domain::CoordConverter converter(made.working.string(), made.databasesFolder);
        if (converter.HasStoreError()) {
            std::fprintf(stderr, "cannot open the example store %s\n", made.pristine.c_str());
            std::abort();
        }
        std::vector<Domain::EPSG::EntitySummary> list;
        converter.GetCRSList(list);
        for (const Domain::EPSG::EntitySummary& crs : list)
            made.pristineCRSs.insert(crs.code);
        return made;
    }();
    return stores;
}

void ConvertThrough(Domain::CoordConverter& converter, std::int32_t code)
{
    converter.SetSourceCRS(code);
    converter.SetTargetCRS(WGS84);
    const Domain::CoordStr point = converter.IsSourceProjected()
                                       ? Domain::CoordStr{"", "", "500000.0", "5700000.0"}
                                       : Domain::CoordStr{"51.5", "3.0", "", ""};
    std::string errorText;
    if (converter.ParseSourceCoords({point}, errorText) && converter.ConvertSourceToTarget(errorText))
        (void)converter.ConvertTargetToSource(errorText);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > Fuzz::MaxFileSize)
        return 0;
    const Stores& stores = Example();
    const std::string path = Fuzz::WriteInput("survey.geo", data, size);
    Domain::EPSG::CRSManager manager;
    std::string geographic;
    std::string projected;
    std::string transformation;
    std::string ellipsoid;
    if (!manager.ReadGeoFileNames(path, geographic, projected, transformation, ellipsoid))
        return 0;

    fs::copy_file(stores.pristine, stores.working, fs::copy_options::overwrite_existing);
    {
        auto store = Domain::EPSG::EPSG_DB::OpenWorking(stores.working.string(), stores.databasesFolder, false);
        if (store->HasError())
            std::abort();
        // Once with the names the file gives, once with those a user might type instead.
        if (!manager.ImportGeoFile(*store, path, geographic, projected, transformation, ellipsoid))
            return 0;
        (void)manager.ImportGeoFile(*store, path, "", projected + " B", "", ellipsoid);
    }
    Domain::CoordConverter converter(stores.working.string(), stores.databasesFolder);
    if (converter.HasStoreError())
        return 0;
    std::vector<Domain::EPSG::EntitySummary> list;
    converter.GetCRSList(list);
    for (const Domain::EPSG::EntitySummary& crs : list)
        if (!stores.pristineCRSs.contains(crs.code))
            ConvertThrough(converter, crs.code);
    return 0;
}
