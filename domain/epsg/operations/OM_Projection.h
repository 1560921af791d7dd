#pragma once
// EPSG 9812 and 9815 "Hotine Oblique Mercator" variants A and B.

#include "domain/epsg/operations/ConformalLatitude.h"
#include "domain/epsg/operations/Projection.h"

namespace Domain::EPSG {

class OM_Projection : public Projection {
public:
    explicit OM_Projection(const ProjectionDefinition& definition);

    std::string GetName() const override;
    double GetLatitudeOfOrigin() const override { return phiC_; }
    double GetLongitudeOfOrigin() const override { return lambdaC_; }

    double GetB() const { return B_; }
    double GetA() const { return A_; }
    double GetH() const { return H_; }
    double GetGamma0() const { return gamma0_; }
    double GetLambda0() const { return lambda0_; }
    double GetUc() const { return uc_; }

protected:
    void LoadParameters() override;
    void ComputeConstants() override;
    bool DoGeogToGrid(double lat, double lon, double& E, double& N, bool wantFactors, double& convergence,
                      double& scale) const override;
    bool DoGridToGeog(double E, double N, double& lat, double& lon) const override;
    bool ConvergenceAndScale(double E, double N, double& convergence, double& scale) const override;
    bool LineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const override;

private:
    // The point scale factor and grid convergence of the general (non-polar) case.
    double PointScale(double phi, double T, double U) const;
    double Convergence(double Q, double S, double V, double U, double cosBDeltaLambda) const;
    // Limits of v, the scale factor and the convergence at a pole.
    double PoleV(double phi) const;
    double PoleScale(double phi) const;
    double PoleConvergence(double phi, double deltaLambda) const;

    double phiC_ = 0.0;
    double lambdaC_ = 0.0;
    double kC_ = 0.0;
    double alphaC_ = 0.0;
    double gammaC_ = 0.0;
    double Ec_ = 0.0;
    double Nc_ = 0.0;
    double FE_ = 0.0;
    double FN_ = 0.0;

    double B_ = 0.0;
    double A_ = 0.0;
    double H_ = 0.0;
    double gamma0_ = 0.0;
    double lambda0_ = 0.0;
    double uc_ = 0.0;
    double gammaR_ = 0.0;
    double E0_ = 0.0;  // FE (variant A) or Ec (variant B)
    double N0_ = 0.0;
    ConformalLatitudeSeries series_;
};

}  // namespace Domain::EPSG
