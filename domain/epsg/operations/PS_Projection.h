/*
 * Keeps the parameters of three variants side by side with the constants derived from them, for a
 * projection centred on either pole. LoadParameters fills the members of the chosen variant and
 * leaves the others at 0. ComputeConstants then fills the shared members, which the const
 * conversions only read.
 */
#pragma once
// EPSG 9810, 9829 and 9830 "Polar Stereographic" variants A, B and C.

#include "domain/epsg/operations/ConformalLatitude.h"
#include "domain/epsg/operations/Projection.h"

namespace Domain::EPSG {

class PS_Projection : public Projection {
public:
    explicit PS_Projection(const ProjectionDefinition& definition);

    std::string GetName() const override { return "Polar Stereographic Variant " + GetVariantLabel(GetVariant()); }
    double GetLatitudeOfOrigin() const override;
    double GetLongitudeOfOrigin() const override { return lambdaOrigin_; }

    double GetK() const { return K_; }
    double GetTF() const { return tF_; }
    double GetMF() const { return mF_; }
    bool IsSouth() const { return south_; }

protected:
    void LoadParameters() override;
    void ComputeConstants() override;
    bool DoGeogToGrid(double lat, double lon, double& E, double& N, bool wantFactors, double& convergence,
                      double& scale) const override;
    bool DoGridToGeog(double E, double N, double& lat, double& lon) const override;
    bool ConvergenceAndScale(double E, double N, double& convergence, double& scale) const override;
    bool LineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const override;

private:
    double T(double phi) const;

    double phi0_ = 0.0;
    double lambda0_ = 0.0;  // 8802, variant A
    double k0_ = 0.0;
    double FE_ = 0.0;
    double FN_ = 0.0;
    double phiF_ = 0.0;
    double lambdaOfOrigin_ = 0.0;  // 8833, variants B and C
    double EF_ = 0.0;
    double NF_ = 0.0;
    double q_ = 0.0;
    // tF_, mF_ and rhoF_ describe the standard parallel and stay 0 in variant A.
    double tF_ = 0.0;
    double mF_ = 0.0;
    double rhoF_ = 0.0;
    // Equals k0_ in variant A; in B and C it is derived so that the scale is 1 on the standard
    // parallel.
    double K_ = 0.0;
    // E0_ and N0_ locate the pole in variants A and B, but the false origin in C.
    double E0_ = 0.0;
    double N0_ = 0.0;
    double lambdaOrigin_ = 0.0;
    bool south_ = false;
    ConformalLatitudeSeries series_;
};

}  // namespace Domain::EPSG
