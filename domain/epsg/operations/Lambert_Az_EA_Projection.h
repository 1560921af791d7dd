#pragma once
// EPSG 9820 "Lambert Azimuthal Equal Area", oblique, equatorial and polar aspects.

#include "domain/epsg/operations/AuthalicLatitude.h"
#include "domain/epsg/operations/Projection.h"

namespace Domain::EPSG {

class Lambert_Az_EA_Projection : public Projection {
public:
    explicit Lambert_Az_EA_Projection(const ProjectionDefinition& definition);

    std::string GetName() const override { return "Lambert Azimuthal Equal Area"; }
    double GetLatitudeOfOrigin() const override { return phi0_; }
    double GetLongitudeOfOrigin() const override { return lambda0_; }

    double GetQP() const { return qP_; }
    double GetQO() const { return qO_; }
    double GetRq() const { return Rq_; }
    double GetBetaO() const { return betaO_; }
    double GetD() const { return D_; }
    // An origin at a pole (within rounding of ±90°) takes the polar-aspect formulas.
    bool IsPolarAspect() const { return aspect_ != Aspect::Oblique; }

protected:
    void LoadParameters() override;
    void ComputeConstants() override;
    bool DoGeogToGrid(double lat, double lon, double& E, double& N, bool wantFactors, double& convergence,
                      double& scale) const override;
    bool DoGridToGeog(double E, double N, double& lat, double& lon) const override;
    bool ConvergenceAndScale(double E, double N, double& convergence, double& scale) const override;
    bool LineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const override;

private:
    enum class Aspect { Oblique, NorthPole, SouthPole };

    double Beta(double phi) const;
    // Polar aspect: the distance ρ from the origin of the point whose angular
    // distance from the origin's pole is χ, and the inverse of that.
    double PolarRho(double chi) const;
    bool PolarColatitude(double rho, double& chi) const;
    bool PolarGeogToGrid(double lat, double lon, double& E, double& N, bool wantFactors, double& convergence,
                         double& scale) const;
    bool PolarGridToGeog(double E, double N, double& lat, double& lon) const;

    double phi0_ = 0.0;
    double lambda0_ = 0.0;
    double FE_ = 0.0;
    double FN_ = 0.0;
    Aspect aspect_ = Aspect::Oblique;

    double qO_ = 0.0;
    double qP_ = 0.0;
    double betaO_ = 0.0;
    double Rq_ = 0.0;
    double D_ = 0.0;
    AuthalicLatitudeSeries series_;
};

}  // namespace Domain::EPSG
