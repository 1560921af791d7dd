/*
 * Shifts a latitude and longitude with one NTv2 grid file taken from a given folder. The
 * constructor settles the file name, LoadParameters opens the file and notes whether it is listed
 * as reversed, and Transform applies the shift. The grid is kept only after a successful opening;
 * without one Transform returns false.
 */
#include "domain/epsg/operations/NTv2Transformation.h"

#include "domain/epsg/operations/NTv2GridFile.h"
#include "domain/epsg/operations/NadconNTv2GridPath.h"
#include "domain/epsg/operations/NadconTransformation.h"

namespace Domain::EPSG {

NTv2_CoordinateTransformation::NTv2_CoordinateTransformation(const TransformationDefinition& definition,
                                                             bool reverse, const std::string& folder,
                                                             std::vector<std::string> references)
    : CoordinateTransformation(definition, reverse), gridFolder(folder), fileReferences(std::move(references))
{
    SetRequiredParameterCount(1);
    if (fileReferences.empty())
        fileReferences = GetGridFileReferences(definition);
}

// Defined here because unique_ptr needs the complete NTv2 type to delete it, and the header only
// declares it.
NTv2_CoordinateTransformation::~NTv2_CoordinateTransformation() = default;

void NTv2_CoordinateTransformation::LoadParameters()
{
    if (gridFolder.empty()) {
        SetError("No NTv2 directory given");
        return;
    }
    const std::string reference = fileReferences.empty() ? std::string() : fileReferences[0];
    const std::string path = GridFilePath(gridFolder, reference);
    if (!GridFileExists(path)) {
        SetError("NTv2 gridfile not found:\n\n" + path);
        return;
    }
    bool success = false;
    auto opened = std::make_unique<NTv2>(path, success);
    if (!success) {
        SetError("Error initialising NTv2: " + opened->GetErrorText());
        return;
    }
    grid = std::move(opened);
    gridReversed = IsGridListedReversed(gridFolder, reference);
}

bool NTv2_CoordinateTransformation::Transform(double& lat, double& lon, double&, double&, double&, double&) const
{
    // The two flags cancel out: a reverse operation on a file listed as reversed passes false.
    return grid && grid->Shift(lat, lon, IsReverse() != gridReversed);
}

}  // namespace Domain::EPSG
