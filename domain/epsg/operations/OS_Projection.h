#pragma once
// EPSG 9809 "Oblique Stereographic": the ellipsoid mapped conformally onto a
// sphere touching it at the origin, that sphere projected stereographically.

#include "domain/epsg/operations/Projection.h"

namespace Domain::EPSG {

class OS_Projection : public Projection {
public:
    explicit OS_Projection(const ProjectionDefinition& definition);

    std::string GetName() const override { return "Oblique Stereographic"; }
    double GetLatitudeOfOrigin() const override { return phi0_; }
    double GetLongitudeOfOrigin() const override { return lambda0_; }

    double GetR() const { return R_; }
    double GetN() const { return n_; }
    double GetC() const { return c_; }
    double GetChi0() const { return chi0_; }

protected:
    void LoadParameters() override;
    void ComputeConstants() override;
    bool DoGeogToGrid(double lat, double lon, double& E, double& N, bool wantFactors, double& convergence,
                      double& scale) const override;
    bool DoGridToGeog(double E, double N, double& lat, double& lon) const override;
    bool ConvergenceAndScale(double E, double N, double& convergence, double& scale) const override;
    bool LineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const override;

private:
    // Conformal latitude χ on the sphere for geodetic latitude φ.
    double Chi(double phi) const;
    // Scale of the conformal mapping from the ellipsoid onto the sphere.
    double SphereScale(double phi, double chi) const;

    double phi0_ = 0.0;
    double lambda0_ = 0.0;
    double k0_ = 0.0;
    double FE_ = 0.0;
    double FN_ = 0.0;

    double R_ = 0.0;
    double n_ = 0.0;
    double c_ = 0.0;
    double chi0_ = 0.0;
    double Lambda0_ = 0.0;
    double g_ = 0.0;
    double h_ = 0.0;
};

}  // namespace Domain::EPSG
