// Shapefiles with their .dbf and .prj: the input is split at "|SHX|", "|DBF|" and
// "|PRJ|" into the four files of one shapefile, which is read whole, its attribute
// table cell by cell.
#include "app/AppTypes.h"
#include "graphics/shapefiles/ShapeFileReader.h"
#include "fuzz/FuzzSupport.h"

#include <fstream>

namespace {

void WritePart(const std::string& name, std::string_view bytes)
{
    std::ofstream(Fuzz::Folder() / name, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto [shp, rest1] = Fuzz::SplitInput(Fuzz::AsText(data, size), "|SHX|");
    auto [shx, rest2] = Fuzz::SplitInput(rest1, "|DBF|");
    auto [dbf, prj] = Fuzz::SplitInput(rest2, "|PRJ|");
    WritePart("overlay.shp", shp);
    WritePart("overlay.shx", shx);
    WritePart("overlay.dbf", dbf);
    WritePart("overlay.prj", prj);
    extent_struct limits;
    limits.Emin = -1000.0;
    limits.Emax = 1000.0;
    limits.Nmin = -1000.0;
    limits.Nmax = 1000.0;
    App::Shapefiles::ShapeFileReader reader((Fuzz::Folder() / "overlay.shp").string(), limits);
    reader.Read();
    reader.HasZOrM();
    if (reader.OpenAttributeTable()) {
        std::vector<std::string> names;
        reader.GetFieldNames(names);
        for (int record = 0; record < 50; ++record) {
            for (int field = -1; field <= static_cast<int>(names.size()); ++field) {
                std::string text;
                double value = 0.0;
                reader.ReadStringAttribute(record, field, text);
                reader.ReadDoubleAttribute(record, field, value);
            }
        }
        reader.CloseAttributeTable();
    }
    return 0;
}
