/*
 * Declares a cylindrical conformal projection whose two variants differ in where the equatorial
 * scale comes from: a given factor or a standard parallel. The base drives it through the
 * protected overrides, and the parameters and derived constants they share are kept as fields,
 * which the conversions only read.
 */
#pragma once
// EPSG 9804 "Mercator (variant A)" and 9805 "Mercator (variant B)".

#include "domain/epsg/operations/ConformalLatitude.h"
#include "domain/epsg/operations/Projection.h"

namespace Domain::EPSG {

class Mercator_Projection : public Projection {
public:
    explicit Mercator_Projection(const ProjectionDefinition& definition);

    std::string GetName() const override { return "Mercator Variant " + GetVariantLabel(GetVariant()); }
    // Variant B has no origin latitude among its parameters, so the equator is reported.
    double GetLatitudeOfOrigin() const override { return GetVariant() == VariantA ? phi0_ : 0.0; }
    double GetLongitudeOfOrigin() const override { return lambda0_; }

    double GetK() const { return K_; }

protected:
    void LoadParameters() override;
    void ComputeConstants() override;
    bool DoGeogToGrid(double lat, double lon, double& E, double& N, bool wantFactors, double& convergence,
                      double& scale) const override;
    bool DoGridToGeog(double E, double N, double& lat, double& lon) const override;
    bool ConvergenceAndScale(double E, double N, double& convergence, double& scale) const override;
    bool LineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const override;

private:
    double PointScale(double phi) const;

    double phi0_ = 0.0;
    double lambda0_ = 0.0;
    double k0_ = 0.0;
    double FE_ = 0.0;
    double FN_ = 0.0;
    // Enters K_ through its absolute value, so 40° north and 40° south give the same projection.
    double phi1_ = 0.0;
    // Scale along the equator; both conversions multiply it by a, and the inverse divides by that
    // product, so it must not be 0.
    double K_ = 0.0;
    ConformalLatitudeSeries series_;
};

}  // namespace Domain::EPSG
