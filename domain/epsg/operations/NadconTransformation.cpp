/*
 * Connects NADCON grids to the coordinate transformation interface. The constructor collects the
 * file references and opens the grids, LoadParameters checks that the named files exist, and
 * Transform passes the point to the grid object with a direction taken from IsReverse.
 */
#include "domain/epsg/operations/NadconTransformation.h"

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/operations/NadconGrid.h"
#include "domain/epsg/operations/NadconNTv2GridPath.h"

namespace Domain::EPSG {

std::vector<std::string> GetGridFileReferences(const TransformationDefinition& definition)
{
    std::vector<std::string> references;
    if (!definition.operation)
        return references;
    // Order matters: LoadParameters reads entry 0 as the latitude file and entry 1 as the
    // longitude file.
    for (const CoordOpParmVal* value : definition.operation->GetParameterValues()) {
        if (value)
            references.push_back(value->param_value_file_ref);
    }
    return references;
}

Nadcon_CoordinateTransformation::Nadcon_CoordinateTransformation(const TransformationDefinition& definition,
                                                                 bool reverse, const std::string& folder,
                                                                 std::vector<std::string> references)
    : CoordinateTransformation(definition, reverse), gridFolder(folder), fileReferences(std::move(references))
{
    SetRequiredParameterCount(2);
    if (fileReferences.empty())
        fileReferences = GetGridFileReferences(definition);
    bool success = false;
    // The object is kept even when no area opened; its Shift then finds no area and returns false.
    grid = std::make_unique<NadCon>(gridFolder, success);
    if (!success)
        SetError("Error initialising NADCON");
}

// Defined here because the header only forward-declares NadCon, and unique_ptr needs the complete
// type to delete it.
Nadcon_CoordinateTransformation::~Nadcon_CoordinateTransformation() = default;

void Nadcon_CoordinateTransformation::LoadParameters()
{
    if (gridFolder.empty()) {
        SetError("No Nadcon directory given");
        return;
    }
    // The files are only tested for existence: the shift uses every area the
    // grid object found in the folder.
    const std::string latitudePath = GridFilePath(gridFolder, fileReferences.size() > 0 ? fileReferences[0] : "");
    const std::string longitudePath = GridFilePath(gridFolder, fileReferences.size() > 1 ? fileReferences[1] : "");
    if (!GridFileExists(latitudePath))
        SetError("File not found:\n\n" + latitudePath);
    else if (!GridFileExists(longitudePath))
        SetError("File not found:\n\n" + longitudePath);
}

bool Nadcon_CoordinateTransformation::Transform(double& lat, double& lon, double&, double&, double&, double&) const
{
    // Only latitude and longitude change; the other four arguments are left untouched.
    return grid && grid->Shift(lat, lon, IsReverse() ? -1 : 1);
}

}  // namespace Domain::EPSG
