/*
 * Converts between geographic and grid coordinates on an equal-area cone. LoadParameters reads the
 * six parameters; ComputeConstants, which needs them, derives the cone constants that both
 * conversions use.
 */
#pragma once
// EPSG 9822 "Albers Equal Area".

#include "domain/epsg/operations/AuthalicLatitude.h"
#include "domain/epsg/operations/Projection.h"

namespace Domain::EPSG {

class Albers_EA_Projection : public Projection {
public:
    explicit Albers_EA_Projection(const ProjectionDefinition& definition);

    std::string GetName() const override { return "Albers Equal Area"; }
    double GetLatitudeOfOrigin() const override { return phiF_; }
    double GetLongitudeOfOrigin() const override { return lambdaF_; }

    double GetN() const { return n_; }
    double GetC() const { return C_; }
    double GetRhoF() const { return rhoF_; }

protected:
    void LoadParameters() override;
    void ComputeConstants() override;
    bool DoGeogToGrid(double lat, double lon, double& E, double& N, bool wantFactors, double& convergence,
                      double& scale) const override;
    bool DoGridToGeog(double E, double N, double& lat, double& lon) const override;
    bool ConvergenceAndScale(double E, double N, double& convergence, double& scale) const override;
    bool LineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const override;

private:
    double phiF_ = 0.0;
    double lambdaF_ = 0.0;
    double phi1_ = 0.0;
    double phi2_ = 0.0;
    double EF_ = 0.0;
    double NF_ = 0.0;

    // Set by ComputeConstants, which reports an error when n_ comes out as 0, because the
    // conversions divide by it. For a cone opening southwards n_ is negative, and rhoF_, a root
    // divided by n_, takes its sign. n_ and C_ have no unit; rhoF_ has that of the semi-major
    // axis.
    double n_ = 0.0;
    double C_ = 0.0;
    double rhoF_ = 0.0;
    double qP_ = 0.0;
    AuthalicLatitudeSeries series_;
};

}  // namespace Domain::EPSG
