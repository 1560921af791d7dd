// The point converter's text parsing and conversion, WGS 84 / UTM zone 31N against
// WGS 84, over a small working store into which the two CRSs were imported from the
// reference EPSG store (built by the set-up); the converter reads every operation
// of its store, which makes the whole reference store too slow to fuzz.
// Input lines are points; tab-separated fields latitude, longitude, easting, northing.
#include "app/AppTypes.h"
#include "domain/epsg/crs/Importer.h"
#include "domain/epsg/entities/Vocabulary.h"
#include "domain/epsg/operations/CoordConverter.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "fuzz/FuzzSupport.h"

#include <memory>
#include <vector>

namespace {

Domain::CoordConverter* Converter()
{
    static const std::unique_ptr<Domain::CoordConverter> converter = [] {
        namespace E = Domain::EPSG;
        const std::string folder = App::DefaultDatabasesFolder();
        const std::string working = (Fuzz::Folder() / "working.gpf").string();
        {
            auto reference = E::EPSG_DB::OpenReference(folder + "/EPSG/epsg_v10.db", folder);
            auto target = E::EPSG_DB::OpenWorking(working, folder, false);
            if (!reference->HasError() && !target->HasError()) {
                E::Importer importer(reference.get(), target.get());
                importer.Import(32631, E::EntityType::CoordRefSys);
                importer.Import(4326, E::EntityType::CoordRefSys);
            }
        }
        auto made = std::make_unique<Domain::CoordConverter>(working, folder);
        made->SetSourceCRS(32631);
        made->SetTargetCRS(4326);
        return made;
    }();
    return converter.get();
}

std::vector<Domain::CoordStr> Rows(std::string_view text)
{
    std::vector<Domain::CoordStr> rows;
    while (!text.empty() && rows.size() < 1000) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        std::string fields[4];
        for (std::string& field : fields) {
            const std::size_t tab = line.find('\t');
            field = std::string(line.substr(0, tab));
            line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
        }
        rows.push_back(Domain::CoordStr{fields[0], fields[1], fields[2], fields[3]});
    }
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Domain::CoordConverter* converter = Converter();
    if (converter->HasStoreError())
        return 0;
    const auto rows = Rows(Fuzz::AsText(data, size));
    std::string errorText;
    if (converter->ParseSourceCoords(rows, errorText))
        converter->ConvertSourceToTarget(errorText);
    if (converter->ParseTargetCoords(rows, errorText))
        converter->ConvertTargetToSource(errorText);
    return 0;
}
