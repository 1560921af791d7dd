#pragma once
// The overlay reader for a file, chosen by its last extension in any case: "shp" a
// shapefile reader, "dxf" a DXF reader, "csv" a CSV polygon reader, anything else none.
// The factory opens nothing; the caller loads the reader with Load and owns it.

#include <memory>
#include <string>

struct extent_struct;

namespace App {

class GraphicsFileReader;
class GraphicsFileReaderCoastlines;

namespace Coastlines {
struct parms_struct;
}

// limits (copied) reach a shapefile reader only: a valid rectangle drops the polygon
// records whose bounding box misses it. Null for a file of another type.
std::unique_ptr<GraphicsFileReader> CreateGraphicsFileReaderWithOptions(const std::string& fileName,
                                                                        const extent_struct& limits);
// Without limits: every shape is loaded.
std::unique_ptr<GraphicsFileReader> CreateGraphicsFileReader(const std::string& fileName);
// Never null.
std::unique_ptr<GraphicsFileReaderCoastlines> CreateCoastlinesReader(const Coastlines::parms_struct& parms);

}  // namespace App
