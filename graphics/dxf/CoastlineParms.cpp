#include "graphics/dxf/CoastlineParms.h"

#include "app/FileUtils.h"

namespace App::Coastlines {

parms_struct::parms_struct() : databasesFolder(App::DefaultDatabasesFolder()) {}

std::string CoastlineFileName(int resolution)
{
    switch (resolution) {
    case 0: return "GSHHS_i_L1.shp";
    case 1: return "GSHHS_h_L1.shp";
    case 2: return "GSHHS_f_L1.shp";
    default: return {};
    }
}

std::string CoastlinePackage(int resolution)
{
    switch (resolution) {
    case 0: return "gmt-gshhg-low";
    case 1: return "gmt-gshhg-high";
    case 2: return "gmt-gshhg-full";
    default: return {};
    }
}

std::string CoastlineFilePath(const parms_struct& parms)
{
    const std::string name = CoastlineFileName(parms.resolution);
    if (name.empty())
        return {};
    return Utils::CombinePath(Utils::CombinePath(parms.databasesFolder, "Maps"), name);
}

}  // namespace App::Coastlines
