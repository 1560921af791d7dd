#pragma once
// EPSG method 9613 "NADCON": the grid pairs of the Nadcon folder shift the
// point; the reverse direction removes the shift by iteration.

#include <memory>
#include <string>
#include <vector>

#include "domain/epsg/operations/CoordinateTransformation.h"

namespace Domain::EPSG {

class NadCon;

class Nadcon_CoordinateTransformation : public CoordinateTransformation {
public:
    // folder: the Nadcon folder of the databases folder (GetNadconFolder).
    // fileReferences: the latitude and the longitude difference file names;
    // when empty they are taken from the operation's parameter values.
    Nadcon_CoordinateTransformation(const TransformationDefinition& definition, bool reverse,
                                    const std::string& folder, std::vector<std::string> fileReferences = {});
    ~Nadcon_CoordinateTransformation() override;

protected:
    void LoadParameters() override;
    bool Transform(double& lat, double& lon, double& h, double& X, double& Y, double& Z) const override;

private:
    std::string gridFolder;
    std::vector<std::string> fileReferences;
    std::unique_ptr<NadCon> grid;
};

// The grid file names stored with an operation's parameter values, in their
// order; empty when the definition has no operation.
std::vector<std::string> GetGridFileReferences(const TransformationDefinition& definition);

}  // namespace Domain::EPSG
