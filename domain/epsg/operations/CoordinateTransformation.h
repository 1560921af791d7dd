#pragma once
// Base of the coordinate transformation classes and their factory. A
// transformation moves one point at a time, given as six in-out doubles:
// latitude and longitude in radians, ellipsoidal height in metres and
// geocentric X, Y, Z in metres. The bin grid methods use the first two as
// easting and northing (axis unit of the projected CRS) or as I and J.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "domain/epsg/operations/EllipsoidShape.h"

namespace Domain::EPSG {

class CoordOp;
class CoordRefSys;
class Datum;
class UOM;

// One printable parameter of an operation, as stored: neither converted nor
// sign-reversed.
struct ParmDetail {
    std::string name;
    int code = 0;
    double value = 0.0;
    const UOM* unit = nullptr;  // null when the value has none
};

// CRS kind indexes, as the entity model numbers them.
enum TransformationCRSKind {
    KindCompound = 0,
    KindEngineering = 1,
    KindGeocentric = 2,
    KindGeographic2D = 3,
    KindGeographic3D = 4,
    KindProjected = 6,
};

// One end of an operation: what the methods need of its CRS.
struct TransformationEnd {
    int kind = KindGeographic2D;
    bool hasEllipsoid = false;
    EllipsoidShape ellipsoid;
    double primeMeridian = 0.0;  // Greenwich longitude, radians
    // Length of one unit of the CRS's first axis in metres; only the bin grid
    // methods use it, and only when hasAxisUnit is set.
    bool hasAxisUnit = false;
    double metresPerAxisUnit = 1.0;
    // The records the end was read from, when it came from the entity model.
    const CoordRefSys* crs = nullptr;
    const Datum* datum = nullptr;
};

struct TransformationParameter {
    int code = 0;
    double value = 0.0;  // base unit: metres, radians, unity, seconds
    bool signReversible = false;
};

// What a transformation is built from, in the operation's stored direction.
struct TransformationDefinition {
    int methodCode = 0;
    std::string methodName;
    std::string operationName;
    int operationType = 1;  // 0 conversion, 1 transformation, 2 concatenated
    TransformationEnd source;
    TransformationEnd target;
    std::vector<TransformationParameter> parameters;  // in the operation's order
    const CoordOp* operation = nullptr;
};

class CoordinateTransformation {
public:
    // The factory of the entity model: the class of the operation's method for
    // one direction, its parameters read. Null with errorText set when the
    // operation cannot make a transformation. The caller owns the result.
    static std::unique_ptr<CoordinateTransformation> Create(const CoordOp* operation, bool reverse,
                                                            std::string& errorText,
                                                            const std::string& databasesFolder);
    // The same from plain numbers, for callers and tests without a store.
    static std::unique_ptr<CoordinateTransformation> Create(const TransformationDefinition& definition,
                                                            bool reverse, std::string& errorText);
    // Reads an operation of the entity model into a definition: its ends (with
    // the messages of a missing CRS, datum or ellipsoid, named from the
    // direction of application) and its parameter values in base units.
    static bool ReadDefinition(const CoordOp* operation, bool reverse, TransformationDefinition& definition,
                               std::string& errorText);
    // The 28 transformation method codes of the system and 9602; NADCON (9613)
    // and NTv2 (9615) count, though their classes are not built here yet.
    static bool IsSupportedMethod(int methodCode);
    // EPSG unit 1029 "year" in seconds, the base unit of the reference epoch.
    static constexpr double SecondsPerYear = 31556925.445;

    virtual ~CoordinateTransformation() = default;
    CoordinateTransformation(const CoordinateTransformation&) = delete;
    CoordinateTransformation& operator=(const CoordinateTransformation&) = delete;

    // Transforms one point in place; false when the method failed or a result
    // is not finite (GetFailureText then says why). The six values then hold
    // whatever the method left and are not to be used.
    bool Apply(double& lat, double& lon, double& h, double& X, double& Y, double& Z) const;
    // Apply with a height of 0 and a zero geocentric triple, both discarded.
    bool TransformInPlace(double& lat, double& lon) const;
    // False when transformation is null (outputs unwritten) or the point fails.
    static bool TransformPoint(const CoordinateTransformation* transformation, double lat, double lon,
                               double& latOut, double& lonOut);
    const std::string& GetFailureText() const { return failureText_; }

    // One entry per parameter value of the operation, in its order; empty for
    // a transformation built from plain numbers.
    void GetParameterDetails(std::vector<ParmDetail>& details) const;

    // Epoch of the coordinates for the time-dependent methods, in the base unit
    // of the parameter reference epoch (seconds for EPSG's "year").
    void SetCoordinateEpoch(double epoch);
    void SetCoordinateEpochYear(double decimalYear) { SetCoordinateEpoch(decimalYear * SecondsPerYear); }
    bool HasCoordinateEpoch() const { return hasCoordinateEpoch_; }
    double GetCoordinateEpoch() const { return coordinateEpoch_; }

    const CoordOp* GetOperation() const { return definition_.operation; }
    bool IsReverse() const { return reverse_; }
    int GetMethodCode() const { return definition_.methodCode; }
    const std::string& GetName() const { return definition_.operationName; }
    // In the direction of application.
    const CoordRefSys* GetSourceCRS() const { return Source().crs; }
    const CoordRefSys* GetTargetCRS() const { return Target().crs; }
    const Datum* GetSourceDatum() const { return Source().datum; }
    const Datum* GetTargetDatum() const { return Target().datum; }
    // Value in base units as the direction uses it (sign-reversed where due);
    // 0 for a code the operation does not hold.
    double GetParameterValue(int code) const;
    bool HasParameter(int code) const { return parameters_.count(code) != 0; }

    void SetError(const std::string& text);
    bool HasError() const { return hasError_; }
    const std::string& GetErrorText() const { return errorText_; }

protected:
    CoordinateTransformation(const TransformationDefinition& definition, bool reverse);
    // Reads the operation through ReadDefinition; its failure becomes the error.
    CoordinateTransformation(const CoordOp* operation, bool reverse);

    virtual void LoadParameters() = 0;
    // Transforms one point; a failure throws (Fail, RequireFinite) or returns
    // false. Changes no member.
    virtual bool Transform(double& lat, double& lon, double& h, double& X, double& Y, double& Z) const = 0;

    void SetRequiredParameterCount(int count) { requiredParameterCount_ = count; }
    void SetSignReversal(bool on) { signReversal_ = on; }
    const TransformationDefinition& Definition() const { return definition_; }
    const TransformationEnd& Source() const { return reverse_ ? definition_.target : definition_.source; }
    const TransformationEnd& Target() const { return reverse_ ? definition_.source : definition_.target; }
    // Ends the current Transform with a failure that Apply reports.
    [[noreturn]] static void Fail(const std::string& text);
    // Fails with "<what>: result is not finite" unless all values are finite.
    static void RequireFinite(const char* what, double a, double b, double c = 0.0);

private:
    void ReadParameters();

    TransformationDefinition definition_;
    bool reverse_ = false;
    bool signReversal_ = true;
    bool hasCoordinateEpoch_ = false;
    double coordinateEpoch_ = 0.0;
    int requiredParameterCount_ = 0;
    std::map<int, double> parameters_;
    bool hasError_ = false;
    std::string errorText_;
    // Why the last Apply failed; a transformation serves one thread at a time.
    mutable std::string failureText_;
};

// The code of an operation's source (target) CRS: the stored code, or when
// none is stored the code of the linked CRS record; 0 when neither is known.
int SourceCRSCode(const CoordOp& operation);
int TargetCRSCode(const CoordOp& operation);

}  // namespace Domain::EPSG
