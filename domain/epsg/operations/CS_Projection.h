/*
 * Declares a Cassini projection whose overrides share one forward formula, Project, and one
 * meridian-distance series, MeridionalArc. The origin and offsets come from the parameters, while
 * M0_ and arc_ are derived from them and the ellipsoid, so loading has to precede computing.
 */
#pragma once
// EPSG 9806 "Cassini-Soldner".

#include "domain/epsg/operations/Projection.h"

namespace Domain::EPSG {

class CS_Projection : public Projection {
public:
    explicit CS_Projection(const ProjectionDefinition& definition);

    std::string GetName() const override { return "Cassini Soldner"; }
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
    double MeridionalArc(double phi) const;
    // Yields just the grid position, so that DoGeogToGrid can also evaluate it at shifted
    // latitudes for its derivatives.
    void Project(double lat, double lon, double& E, double& N) const;

    double phi0_ = 0.0;
    double lambda0_ = 0.0;
    double FE_ = 0.0;
    double FN_ = 0.0;
    // Meridian distance of phi0_ in the unit of the semi-major axis; it depends on arc_, which
    // must be set first.
    double M0_ = 0.0;
    double arc_[4] = {};  // coefficients of φ, sin 2φ, sin 4φ, sin 6φ in M(φ)/a
};

}  // namespace Domain::EPSG
