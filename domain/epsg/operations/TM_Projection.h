#pragma once
// EPSG 9807 "Transverse Mercator" and 9808 "Transverse Mercator (South
// Orientated)": Krüger's series in the third flattening to n⁴.

#include "domain/epsg/operations/ConformalLatitude.h"
#include "domain/epsg/operations/Projection.h"

namespace Domain::EPSG {

class TM_Projection : public Projection {
public:
    explicit TM_Projection(const ProjectionDefinition& definition);

    std::string GetName() const override { return "Transverse Mercator"; }
    double GetLatitudeOfOrigin() const override { return phi0_; }
    double GetLongitudeOfOrigin() const override { return lambda0_; }

    double GetB() const { return B_; }
    double GetM0() const { return M0_; }

protected:
    void LoadParameters() override;
    void ComputeConstants() override;
    bool DoGeogToGrid(double lat, double lon, double& E, double& N, bool wantFactors, double& convergence,
                      double& scale) const override;
    bool DoGridToGeog(double E, double N, double& lat, double& lon) const override;
    bool ConvergenceAndScale(double E, double N, double& convergence, double& scale) const override;
    bool LineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const override;

    // +1 for grid axes east and north, −1 for the south-orientated west and south.
    double orientation_ = 1.0;

private:
    double RedfearnConvergence(double sinPhi, double cosPhi, double omega) const;

    double phi0_ = 0.0;     // φ0
    double lambda0_ = 0.0;  // λ0
    double k0_ = 0.0;
    double FE_ = 0.0;
    double FN_ = 0.0;
    double h_[4] = {};         // h1..h4
    double hInverse_[4] = {};  // h1′..h4′
    double B_ = 0.0;
    double inverseBk0_ = 0.0;  // 1/(B·k0), taking grid metres to ξ′ and η′
    double M0_ = 0.0;
    ConformalLatitudeSeries series_;
};

class TM_SO_Projection : public TM_Projection {
public:
    explicit TM_SO_Projection(const ProjectionDefinition& definition);

    std::string GetName() const override { return "Transverse Mercator South Oriented"; }
};

}  // namespace Domain::EPSG
