// External data files and the coordinate files read through them. The input's first
// line is the format string, its first byte choosing data type, delimiting and colon
// delimiting; the rest is the data file. The same file is then read as a 2D line file,
// an OBN node file, a polygon file and an OBN source polygon file ("E,N" lines).
#include "app/AppTypes.h"
#include "domain/project/data/CoordsFiles.h"
#include "domain/project/data/CoordsFilesModel.h"
#include "domain/project/model/ExdatParms.h"
#include "domain/project/model/ExternalData.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/PreplotRecords.h"
#include "domain/project/data/ExternalDataReader.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>

namespace {

// Keeps in plain members what CoordsFiles asks of its model. The non-const getters return
// references, so whatever the readers store lands in this object.
class FuzzModel : public Domain::CoordsFilesModel {
public:
    const Domain::KorvatelProject& GetProjectParms() const override { return project; }
    Domain::PreplotPolygon& GetSurveyPolygon() override { return surveyPolygon; }
    std::vector<Domain::PreplotLine>& GetSailLines() override { return sailLines; }
    NodeVec& GetObnNodes() override { return obnNodes; }
    void SetLineFileHasFSP(bool hasFSP) override { lineFileHasFSP = hasFSP; }
    bool GetLineFileHasFSP() const override { return lineFileHasFSP; }
    // A linear scaling takes the place of a map projection: latitude 0.5 and longitude 0 give
    // easting 500000 and northing 3189068.5. Values that are not finite are reported as a failed
    // conversion.
    bool GeographicToGrid(double latitude, double longitude, double& easting, double& northing) const override
    {
        easting = 500000.0 + longitude * 6378137.0;
        northing = latitude * 6378137.0;
        return std::isfinite(easting) && std::isfinite(northing);
    }
    bool CheckGeodetics(std::string&) override { return true; }

    Domain::KorvatelProject project;
    Domain::PreplotPolygon surveyPolygon;
    std::vector<Domain::PreplotLine> sailLines;
    NodeVec obnNodes;
    bool lineFileHasFSP = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = Fuzz::AsText(data, size);
    const std::size_t end = text.find('\n');
    const std::string_view first = text.substr(0, end);
    // Without a line break the whole input is the format line and the data file is empty. The test
    // is needed because npos + 1 wraps to 0, which would make the body the whole input.
    const std::string_view body = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // The cast keeps bytes above 127 from turning negative. For example 'E' (69) gives type 1,
    // delimited by a comma, no colon delimiting and start record 1.
    const unsigned choice = first.empty() ? 0u : static_cast<unsigned char>(first[0]);
    const std::string path = Fuzz::WriteInput("data.txt", reinterpret_cast<const std::uint8_t*>(body.data()), body.size());

    Domain::ExdatParms parms;
    // The first byte is already used up by the choices; substr(1) would throw on an empty line.
    parms.format = std::string(first.empty() ? first : first.substr(1));
    parms.Type = static_cast<int>(choice % 4);
    parms.delimited = (choice & 4u) != 0;
    parms.delimiter = (choice & 8u) != 0 ? "^t" : ",";
    parms.ColonAsDelimiter = (choice & 16u) != 0;
    parms.start_record = 1 + static_cast<int>((choice >> 5) & 1u);
    parms.data_file_path = path;

    std::vector<Domain::ExdatData> records;
    Domain::ExternalDataReader reader(parms);
    reader.SetReferenceYear(2001);
    reader.Read(records);
    extent_struct extent;
    extent.Emin = 400000.0;
    extent.Emax = 600000.0;
    extent.Nmin = 0.0;
    extent.Nmax = 7000000.0;
    // A second reader takes the same file through the overload with an extent, without a reference
    // year and without state from the first read.
    Domain::ExternalDataReader limited(parms);
    limited.Read(records, extent);

    FuzzModel model;
    model.project.geometry.linefile_parms = parms;
    // The type is fixed for each use, so the type chosen by the input only affects the two direct
    // reads above.
    model.project.geometry.linefile_parms.Type = Domain::ExdatType::Lines;
    model.project.obn.nodefile_parms = parms;
    model.project.obn.nodefile_parms.Type = Domain::ExdatType::Coords;
    model.project.obn.poly_file = path;
    Domain::CoordsFiles files(model);
    files.ReadLineFile();
    files.ReadNodeFile();
    Domain::PreplotPolygon polygon;
    // Reads the same file with the node file's settings, so again as Coords.
    files.ReadPolygonFile(model.project.obn.nodefile_parms, polygon);
    files.ReadSourcePolygonFile();
    return 0;
}
