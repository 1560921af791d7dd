#pragma once
// EPSG method 9615 "NTv2": one grid file of the NTv2 folder shifts the point;
// the reverse direction removes the shift by iteration.

#include <memory>
#include <string>
#include <vector>

#include "domain/epsg/operations/CoordinateTransformation.h"

namespace Domain::EPSG {

class NTv2;

class NTv2_CoordinateTransformation : public CoordinateTransformation {
public:
    // folder: the NTv2 folder of the databases folder (GetNTv2Folder).
    // fileReferences: the grid file name; when empty it is taken from the
    // operation's parameter value.
    NTv2_CoordinateTransformation(const TransformationDefinition& definition, bool reverse,
                                  const std::string& folder, std::vector<std::string> fileReferences = {});
    ~NTv2_CoordinateTransformation() override;

protected:
    void LoadParameters() override;
    bool Transform(double& lat, double& lon, double& h, double& X, double& Y, double& Z) const override;

private:
    std::string gridFolder;
    std::vector<std::string> fileReferences;
    std::unique_ptr<NTv2> grid;
    // The file found was made for the opposite direction (IsGridListedReversed).
    bool gridReversed = false;
};

}  // namespace Domain::EPSG
