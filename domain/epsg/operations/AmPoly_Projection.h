/*
 * Declares a polyconic map projection as a set of overrides on Projection, covering parameter
 * loading, derived constants, the two conversions between geographic and grid coordinates, and the
 * scale figures. The conversions are const, so what they need from the definition has to be in the
 * fields before the first one runs. Two private helpers give the distance along the meridian and
 * its slope.
 */
#pragma once
// EPSG 9818 "American Polyconic", after US Geological Survey Professional
// Paper 1395 ("Map Projections - A Working Manual").

#include "domain/epsg/operations/Projection.h"

namespace Domain::EPSG {

class AmPoly_Projection : public Projection {
public:
    explicit AmPoly_Projection(const ProjectionDefinition& definition);

    std::string GetName() const override { return "American Polyconic"; }
    double GetLatitudeOfOrigin() const override { return phi0_; }
    double GetLongitudeOfOrigin() const override { return lambda0_; }

    double GetM0() const { return M0_; }

protected:
    void LoadParameters() override;
    void ComputeConstants() override;
    bool DoGeogToGrid(double lat, double lon, double& E, double& N, bool wantFactors, double& convergence,
                      double& scale) const override;
    bool DoGridToGeog(double E, double N, double& lat, double& lon) const override;
    bool ConvergenceAndScale(double E, double N, double& convergence, double& scale) const override;
    bool LineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const override;

private:
    // Meridional distance M(φ) in metres and its derivative divided by a.
    double M(double phi) const;
    double MPrime(double phi) const;

    // The zero defaults are what the getters above return for as long as nothing has stored real
    // values here.
    double phi0_ = 0.0;
    double lambda0_ = 0.0;
    double FE_ = 0.0;
    double FN_ = 0.0;
    double a_ = 0.0;
    double e2_ = 0.0;
    double m0_ = 0.0;
    double m2_ = 0.0;
    double m4_ = 0.0;
    double m6_ = 0.0;
    double M0_ = 0.0;
};

}  // namespace Domain::EPSG
