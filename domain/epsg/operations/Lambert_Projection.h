/*
 * Maps the ellipsoid conformally onto a cone, defined either by one parallel with a scale factor
 * or by two standard parallels. The variant set in the constructor decides which parameter group
 * LoadParameters fills. ComputeConstants reduces either group to the same cone constants and
 * origin, which both conversions read without asking for the variant, so loading and then
 * computing must precede them.
 */
#pragma once
// EPSG 9801 "Lambert Conic Conformal (1SP)" and 9802 "Lambert Conic
// Conformal (2SP)".

#include "domain/epsg/operations/ConformalLatitude.h"
#include "domain/epsg/operations/Projection.h"

namespace Domain::EPSG {

class Lambert_Projection : public Projection {
public:
    explicit Lambert_Projection(const ProjectionDefinition& definition);

    std::string GetName() const override;
    double GetLatitudeOfOrigin() const override { return phiOrigin_; }
    double GetLongitudeOfOrigin() const override { return lambdaOrigin_; }

    double GetConeConstant() const { return n_; }
    double GetF() const { return F_; }
    double GetR0() const { return r0_; }

protected:
    void LoadParameters() override;
    void ComputeConstants() override;
    bool DoGeogToGrid(double lat, double lon, double& E, double& N, bool wantFactors, double& convergence,
                      double& scale) const override;
    bool DoGridToGeog(double E, double N, double& lat, double& lon) const override;
    bool ConvergenceAndScale(double E, double N, double& convergence, double& scale) const override;
    bool LineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const override;

private:
    // 1SP parameters
    double phi0_ = 0.0;
    double lambda0_ = 0.0;
    // ComputeConstants sets this to 1 for the two-parallel variant, which has no such parameter.
    double k0_ = 0.0;
    double FE_ = 0.0;
    double FN_ = 0.0;
    // 2SP parameters
    double phi1_ = 0.0;
    double phi2_ = 0.0;
    double phiF_ = 0.0;
    double lambdaF_ = 0.0;
    double EF_ = 0.0;
    double NF_ = 0.0;
    // constants
    double n_ = 0.0;
    double F_ = 0.0;  // k0 folded in
    double r0_ = 0.0;
    // An origin at 30° south gives n = −0.5 and negative F and r0; this sign lets the inverse
    // recover the matching negative radius from a distance.
    double s_ = 1.0;  // sign of n
    ConformalLatitudeSeries series_;
    // Origin of whichever variant is active, copied from its parameter group.
    double E0_ = 0.0;
    double N0_ = 0.0;
    double phiOrigin_ = 0.0;
    double lambdaOrigin_ = 0.0;
};

}  // namespace Domain::EPSG
