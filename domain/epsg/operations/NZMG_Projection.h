/*
 * Declares the New Zealand Map Grid projection on top of the Projection base class. Its maths
 * rests on a six-term complex polynomial and that polynomial's derivative. The two non-const
 * overrides can store parameters and constants in the members, while the conversion, convergence
 * and line scale overrides are const and so can only read them.
 */
#pragma once
// EPSG 9811 "New Zealand Map Grid": the complex-polynomial projection of
// New Zealand Department of Lands technical circular 1973/32.

#include <array>

#include "app/MathUtils.h"
#include "domain/epsg/operations/Projection.h"

namespace Domain::EPSG {

class NZMG_Projection : public Projection {
public:
    explicit NZMG_Projection(const ProjectionDefinition& definition);

    std::string GetName() const override { return "New Zealand Map Grid"; }
    // Reads 0 until phi0_ has been assigned, as does the longitude getter with lambda0_.
    double GetLatitudeOfOrigin() const override { return phi0_; }
    double GetLongitudeOfOrigin() const override { return lambda0_; }

protected:
    void LoadParameters() override;
    void ComputeConstants() override;
    bool DoGeogToGrid(double lat, double lon, double& E, double& N, bool wantFactors, double& convergence,
                      double& scale) const override;
    bool DoGridToGeog(double E, double N, double& lat, double& lon) const override;
    bool ConvergenceAndScale(double E, double N, double& convergence, double& scale) const override;
    bool LineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const override;

private:
    // B1·ζ + B2·ζ² + … + B6·ζ⁶ and its derivative B1 + 2·B2·ζ + … + 6·B6·ζ⁵.
    Utils::Complex Polynomial(const Utils::Complex& zeta) const;
    Utils::Complex Derivative(const Utils::Complex& zeta) const;

    double phi0_ = 0.0;
    double lambda0_ = 0.0;
    double FE_ = 0.0;
    double FN_ = 0.0;
    double a_ = 0.0;
    std::array<double, 10> A_{};
    // Six entries, as many as the polynomial above has terms.
    std::array<Utils::Complex, 6> B_{};
    std::array<Utils::Complex, 6> C_{};
    std::array<double, 9> D_{};
    std::array<double, 8> S_{};
};

}  // namespace Domain::EPSG
