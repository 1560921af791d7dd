#pragma once
// The IOGP P6/11 seismic bin grid transformations between a projected CRS and
// a bin grid (engineering) CRS: EPSG 9666 "P6 I=J+90" and 1049 "P6 I=J-90"
// (EPSG Guidance Note 7-2, 2.5.1). Easting and northing travel in the axis
// unit of the projected CRS and are converted to metres for the formulas;
// I and J are bins.

#include "domain/epsg/operations/CoordinateTransformation.h"

namespace Domain::EPSG {

class SeismicBinGridCoordinateTransformation : public CoordinateTransformation {
public:
    // E, N in metres; I, J in bins. Non-positive bin widths give (0, 0).
    virtual void MapToBin(double E, double N, double& I, double& J) const = 0;
    virtual void BinToMap(double I, double J, double& E, double& N) const = 0;

    bool IsMapToBin() const { return mapToBin; }

protected:
    SeismicBinGridCoordinateTransformation(const TransformationDefinition& definition, bool reverse);

    void LoadParameters() override;
    bool Transform(double& a, double& b, double& h, double& X, double& Y, double& Z) const override;
    bool HasUsableWidths() const { return wI > 0.0 && wJ > 0.0; }

    double I0 = 0.0, J0 = 0.0;  // bin grid origin, bins
    double E0 = 0.0, N0 = 0.0;  // bin grid origin, metres
    double k = 0.0;             // scale factor of the bin grid
    double wI = 0.0, wJ = 0.0;  // bin widths, metres
    double theta = 0.0;         // map grid bearing of the J-axis, radians clockwise
    double incI = 0.0, incJ = 0.0;
    double sinTheta = 0.0, cosTheta = 1.0;

private:
    bool mapToBin = false;
};

class SeismicBinGridJPlus90_CoordinateTransformation : public SeismicBinGridCoordinateTransformation {
public:
    SeismicBinGridJPlus90_CoordinateTransformation(const TransformationDefinition& definition, bool reverse);
    void MapToBin(double E, double N, double& I, double& J) const override;
    void BinToMap(double I, double J, double& E, double& N) const override;
};

class SeismicBinGridJMinus90_CoordinateTransformation : public SeismicBinGridCoordinateTransformation {
public:
    SeismicBinGridJMinus90_CoordinateTransformation(const TransformationDefinition& definition, bool reverse);
    void MapToBin(double E, double N, double& I, double& J) const override;
    void BinToMap(double I, double J, double& E, double& N) const override;
};

}  // namespace Domain::EPSG
