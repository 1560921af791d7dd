#pragma once
// Small value records that travel between the geodetic core, the overlay and
// shapefile code, the project model, the P6 import, the plot and the dialogs.
// All are plain values: copying copies every member, nothing is shared.
// Texts are UTF-8.

#include "app/AppTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Domain {

// Code and name of one geodetic entity as shown in lists and summaries; not the
// entity-list row of the geodetic core (Domain::EPSG::EntitySummary).
struct EntitySummary {
    std::int32_t code = 0;  // 0: no code (given by name only, or not set)
    std::string name;
};

// One parameter of a projection or transformation with its value.
struct ParmSummary {
    EntitySummary parameter;
    std::string value;         // in the parameter's own unit
    std::int32_t uomCode = 0;  // 9102 degree, 9201 unity, 9001 metre when known; else 0
    std::string unitName;      // the unit's own name ("grad", "metre"); empty when not known
    // An angle of a text unit (degree minute second hemisphere, held as decimal
    // degrees) in that unit's own form ("10 30 0.00000 N"); empty otherwise.
    std::string angleText;

    // What a reader is shown: the value, or its angle text, followed by a blank and
    // the unit's name when both are known ("10.26300000 sexagesimal DMS").
    std::string DisplayText() const;
};

struct SpheroidSummary {
    EntitySummary ellipsoid;
    double semiMajorAxis = 0.0;      // in the ellipsoid's own unit
    double inverseFlattening = 0.0;  // 0 for a sphere
    std::string unitName;            // that unit's name ("Clarke's foot"); empty when not known

    // The semi-major axis to three decimals followed by its unit's name
    // ("20926348.000 Clarke's foot"); the number alone when the unit is not known.
    std::string SemiMajorAxisText() const;
};

struct PmSummary {
    EntitySummary primeMeridian;
    double longitude = 0.0;  // from Greenwich, degrees
};

// Same members as DatumShiftParms, as a TOWGS84 clause takes them: translations in
// metres, Position Vector rotations in radians, scale difference in ppm.
struct ToWGS84Parms {
    double xTranslation = 0.0;
    double yTranslation = 0.0;
    double zTranslation = 0.0;
    double xRotation = 0.0;
    double yRotation = 0.0;
    double zRotation = 0.0;
    double scaleDifference = 0.0;
    // No seven parameters say the shift (a grid-based transformation): a
    // reader takes its own transformation for the datum.
    bool omitted = false;
};

// The geodetic description of one CRS. A non-projected CRS keeps every default.
struct ProjectionSummary {
    bool hasGeographic = false;  // geographic CRS, datum, ellipsoid and meridian complete
    bool hasProjection = false;  // method, parameters and linear unit present
    EntitySummary crs;
    EntitySummary geographicCRS;
    EntitySummary datum;
    SpheroidSummary ellipsoid;
    PmSummary primeMeridian;
    ToWGS84Parms toWGS84;
    EntitySummary projection;
    EntitySummary method;
    std::vector<ParmSummary> parameters;  // in the method's order
    double linearUnitFactor = 1.0;        // metres per linear unit
    // The name of the linear unit ("US survey foot"); empty when not known.
    std::string linearUnitName;
};

// For a concatenated operation the method has code 0 and the name "<concatenated>"
// and there are no parameters.
struct TransformationSummary {
    EntitySummary transformation;
    EntitySummary method;
    std::vector<ParmSummary> parameters;
};

constexpr const char* ConcatenatedMethodName = "<concatenated>";

// EPSG parameters 8605 to 8611. A transformation's Helmert parameters come in base
// units: metres, radians and the scale difference as a pure ratio (multiply by 1e6
// for parts per million). The project's to-WGS 84 values, written into projection
// texts, keep translations and scale as the operation stores them and only turn the
// rotations into radians.
struct DatumShiftParms {
    double xTranslation = 0.0;
    double yTranslation = 0.0;
    double zTranslation = 0.0;
    double xRotation = 0.0;
    double yRotation = 0.0;
    double zRotation = 0.0;
    double scaleDifference = 0.0;
};

// Degree-4 polynomial coefficients as stored, no unit conversion. The index
// follows the EPSG coefficient order:
//   a: A0 8623, Au1v0 8716, Au0v1 8717, Au2v0 8718, Au1v1 8719, Au0v2 8720,
//      Au3v0 8721, Au2v1 8722, Au1v2 8723, Au0v3 8632, Au4v0 8633, Au3v1 8634,
//      Au2v2 8635, Au1v3 8636, Au0v4 8637
//   b: B0 8639, Bu1v0 8724, Bu0v1 8725, Bu2v0 8726, Bu1v1 8643, Bu0v2 8644,
//      Bu3v0 8645, Bu2v1 8646, Bu1v2 8647, Bu0v3 8648, Bu4v0 8649, Bu3v1 8650,
//      Bu2v2 8651, Bu1v3 8652, Bu0v4 8653
struct PolynomialParms {
    static constexpr int CoefficientCount = 15;
    std::array<double, CoefficientCount> a{};
    std::array<double, CoefficientCount> b{};
};

// EPSG parameters 8733 to 8742 of the bin grid methods 9666 and 1049, in the
// units the filler gives; nothing is converted.
struct BinGridParms {
    double originI = 1.0;
    double originJ = 1.0;
    double originE = 0.0;
    double originN = 0.0;
    double scaleFactor = 1.0;
    double binWidthI = 10.0;
    double binWidthJ = 10.0;
    double bearingJ = 0.0;
    double incrementI = 1.0;
    double incrementJ = 1.0;

    // Exact equality, no tolerance: a NaN member makes two records unequal, and
    // 0 equals -0. Differs against a default record tells whether a file gave
    // bin grid parameters at all.
    bool Equals(const BinGridParms& other) const;
    bool Differs(const BinGridParms& other) const { return !Equals(other); }
};

constexpr std::int32_t BinGridMethodJPlus90 = 9666;   // "I = J + 90°"
constexpr std::int32_t BinGridMethodJMinus90 = 1049;  // "I = J - 90°"

// A bin grid as offered for import.
struct BinGridDefinition {
    BinGridDefinition() { SetDefaultMethod(); }

    void SetDefaultMethod() { methodCode = BinGridMethodJPlus90; }
    // "I = J + 90°", "I = J - 90°", or empty for any other method.
    std::string GetMethodText() const;

    BinGridParms parms;
    std::int32_t methodCode = BinGridMethodJPlus90;
    double maxI = 100.0;
    double maxJ = 100.0;
};

// A named view of the plot: one row of the preplot database's plot_bookmark table.
struct PlotBookmark {
    std::int32_t id = 0;  // 0: not stored yet
    std::string name;
    extent_struct extent;
    bool trueScale = true;
    std::int32_t orientation = 0;  // the plot window's orientation mode, unchanged
};

// Legacy output file types of the UKOOA builders: 0 P1/90, 1 and 2 the two SPS
// revisions, 4 P6/98. True for the SPS ones.
bool IsSPSFileType(int fileType);

}  // namespace Domain
