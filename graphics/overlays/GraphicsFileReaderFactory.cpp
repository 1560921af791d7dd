/*
 * Maps a file name to a new reader by comparing its extension with three fixed strings. Coastlines
 * bypass that choice, as their reader is built from parameters instead of a name.
 */
#include "graphics/overlays/GraphicsFileReaderFactory.h"

#include "app/FileUtils.h"
#include "app/StringUtils.h"
#include "graphics/overlays/GraphicsFileReaderCSV.h"
#include "graphics/overlays/GraphicsFileReaderCoastlines.h"
#include "graphics/overlays/GraphicsFileReaderDXF.h"
#include "graphics/overlays/GraphicsFileReaderSHP.h"

namespace App {

std::unique_ptr<GraphicsFileReader> CreateGraphicsFileReaderWithOptions(const std::string& fileName,
                                                                        const extent_struct& limits) {
    // Upper case on both sides of the comparisons makes "map.Shp" and "map.SHP" choose the same
    // reader.
    const std::string extension = Utils::UpperCase(Utils::GetExtension(fileName));
    if (extension == "SHP") return std::make_unique<GraphicsFileReaderSHP>(fileName, limits);
    if (extension == "DXF") return std::make_unique<GraphicsFileReaderDXF>(fileName);
    if (extension == "CSV") return std::make_unique<GraphicsFileReaderCSV>(fileName);
    return nullptr;
}

std::unique_ptr<GraphicsFileReader> CreateGraphicsFileReader(const std::string& fileName) {
    // The default extent is not a valid rectangle, which the shapefile reader takes as no filter.
    return CreateGraphicsFileReaderWithOptions(fileName, extent_struct{});
}

// Returns the concrete type, so the caller can reach the parameters and the clipping without a
// cast.
std::unique_ptr<GraphicsFileReaderCoastlines> CreateCoastlinesReader(const Coastlines::parms_struct& parms) {
    return std::make_unique<GraphicsFileReaderCoastlines>(parms);
}

}  // namespace App
