#pragma once
// Base of the map projection classes and their factory. Inside the virtual
// operations every angle is in radians and every length in metres; only the
// wrappers that say so work in the axis unit of the projected CRS.

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "domain/epsg/operations/EllipsoidShape.h"

namespace Domain::EPSG {

class CoordRefSys;

// What a projection is built from: the numbers of a projected CRS's
// conversion, already converted to base units (radians, metres, unity).
struct ProjectionDefinition {
    int methodCode = 0;
    std::string methodName;
    std::string conversionName;
    std::string crsName;
    EllipsoidShape ellipsoid;
    // EPSG parameter code and value, in the conversion's order.
    std::vector<std::pair<int, double>> parameters;
    // Length of one unit of the CRS's first axis in metres (1 for metres).
    double metresPerAxisUnit = 1.0;
    // The CRS the definition was read from, when it came from the entity model.
    const CoordRefSys* crs = nullptr;
};

enum ProjectionVariant { VariantNone = 0, VariantA = 1, VariantB = 2, VariantC = 3, VariantSP1 = 4, VariantSP2 = 5 };

class Projection {
public:
    // Null with errorText set when the method is not supported or the
    // parameters cannot make a usable projection. The caller owns the result.
    static std::unique_ptr<Projection> Create(const ProjectionDefinition& definition, std::string& errorText);
    // The same for a projected CRS of the entity model: its conversion, method,
    // parameter values (converted to base units), ellipsoid and axis unit.
    static std::unique_ptr<Projection> Create(const CoordRefSys* crs, std::string& errorText);
    // The definition Create reads from a projected CRS; false with errorText
    // when a reference it needs is missing.
    static bool ReadDefinition(const CoordRefSys* crs, ProjectionDefinition& definition, std::string& errorText);
    // The EPSG method name of a supported method code; empty for any other code.
    static std::string GetMethodName(int methodCode);
    static bool IsSupportedMethod(int methodCode);
    static std::string GetVariantLabel(int variant);

    virtual ~Projection() = default;
    Projection(const Projection&) = delete;
    Projection& operator=(const Projection&) = delete;

    virtual std::string GetName() const = 0;
    virtual double GetLatitudeOfOrigin() const = 0;
    virtual double GetLongitudeOfOrigin() const = 0;

    // Wrappers: false when the point lies outside the method's domain or a
    // result is not finite; the outputs are then not to be used.
    bool GeogToGridMetres(double lat, double lon, double& E, double& N) const;
    bool GeogToGridMetresEx(double lat, double lon, double& E, double& N, double& convergence,
                            double& scale) const;
    bool GeogToGrid(double lat, double lon, double& E, double& N) const;
    bool GeogToGridEx(double lat, double lon, double& E, double& N, double& convergence, double& scale) const;
    bool GridToGeogMetres(double E, double N, double& lat, double& lon) const;
    bool GridToGeog(double E, double N, double& lat, double& lon) const;
    // Convergence (radians) and point scale factor at a grid point in metres.
    bool GetConvergenceAndScale(double E, double N, double& convergence, double& scale) const;
    // Scale factor of the grid line between two grid points in metres.
    bool GetLineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const;

    // On the meridian lon, the latitude whose northing (axis unit) is targetN;
    // lat holds the start value on entry.
    bool SolveLatitudeForNorthing(double lon, double targetN, double& lat, double& E) const;
    // On the parallel lat, the longitude whose easting (metres) is targetE;
    // lon holds the start value on entry.
    bool SolveLongitudeForEasting(double lat, double targetE, double& lon, double& N) const;

    bool HasParameter(int code) const { return parameters_.count(code) != 0; }
    double GetParameterValue(int code) const;
    int GetVariant() const { return variant_; }
    int GetMethodCode() const { return definition_.methodCode; }
    const CoordRefSys* GetCRS() const { return definition_.crs; }
    const EllipsoidShape& GetEllipsoid() const { return definition_.ellipsoid; }
    double GetMetresPerAxisUnit() const { return definition_.metresPerAxisUnit; }

    void SetError(const std::string& text);
    bool HasError() const { return hasError_; }
    const std::string& GetErrorText() const { return errorText_; }

protected:
    explicit Projection(const ProjectionDefinition& definition);

    void SetVariant(int variant) { variant_ = variant; }
    void SetRequiredParameterCount(int count) { requiredParameterCount_ = count; }
    const ProjectionDefinition& Definition() const { return definition_; }
    // Reports a constant that came out infinite or NaN; true when all are finite.
    bool CheckConstants(std::initializer_list<double> values);

    virtual void LoadParameters() = 0;
    virtual void ComputeConstants() = 0;
    // Return false when the point is outside the method's domain or an
    // iteration fails; the wrappers also reject results that are not finite.
    virtual bool DoGeogToGrid(double lat, double lon, double& E, double& N, bool wantFactors,
                              double& convergence, double& scale) const = 0;
    virtual bool DoGridToGeog(double E, double N, double& lat, double& lon) const = 0;
    virtual bool ConvergenceAndScale(double E, double N, double& convergence, double& scale) const = 0;
    virtual bool LineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const = 0;

    // Point scale factors of ConvergenceAndScale at both ends and the
    // midpoint, combined by Simpson's rule over 1/k.
    bool SimpsonLineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const;
    // Grid distance over the ellipsoidal (geodesic) distance between the points.
    bool GeodesicLineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const;

private:
    void Initialise();
    void ReadParameters();

    ProjectionDefinition definition_;
    int requiredParameterCount_ = 0;
    std::map<int, double> parameters_;
    int variant_ = VariantNone;
    bool hasError_ = false;
    std::string errorText_;
};

// One reduction of a longitude or longitude difference towards [−π, π]:
// above π subtract 2π, below −π add 2π, once.
inline double ReduceLongitudeOnce(double lambda)
{
    constexpr double Pi = 3.141592653589793;
    if (lambda > Pi)
        return lambda - 2.0 * Pi;
    if (lambda < -Pi)
        return lambda + 2.0 * Pi;
    return lambda;
}

}  // namespace Domain::EPSG
