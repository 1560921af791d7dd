/*
 * Turns an EPSG operation into an object that transforms points. The operation is first copied
 * into a plain definition with parameters in base units and both ends resolved, then the method
 * code selects the class, and the parameters are checked and loaded before the object is handed
 * out. Errors while building are kept in the object, and the factory turns them into a null result
 * with a text. Errors on a single point are thrown or returned by the class's Transform and become
 * false in Apply, leaving the object usable for the next point.
 */
#include "domain/epsg/operations/CoordinateTransformation.h"

#include <cmath>
#include <exception>
#include <stdexcept>

#include "app/AppTypes.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/MethodCodes.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/operations/CartesianCoordinateTransformation.h"
#include "domain/epsg/operations/Concatenated_CoordinateTransformation.h"
#include "domain/epsg/operations/GeographicCoordinateTransformations.h"
#include "domain/epsg/operations/Molodensky_Badekas_CoordinateTransformation.h"
#include "domain/epsg/operations/NTv2Transformation.h"
#include "domain/epsg/operations/NadconTransformation.h"
#include "domain/epsg/operations/Poly4_CoordinateTransformation.h"
#include "domain/epsg/operations/SeismicBinGridCoordinateTransformation.h"

namespace Domain::EPSG {

namespace {

constexpr int GeogGeocenMethod = 9602;
constexpr int NadconMethod = 9613;
constexpr int NTv2Method = 9615;
constexpr int ParameterReferenceEpoch = 1047;
constexpr int TimeUnitType = 3;  // UOM type index of "time"


// A failure raised inside Transform; Apply turns it into false.
class TransformationFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Null for a code without a class here. The two grid methods are left out on purpose: they need a
// folder, which the definition does not carry, so the factory taking an operation builds them
// itself. A code added here must also be added to IsSupportedMethod.
std::unique_ptr<CoordinateTransformation> MakeClass(const TransformationDefinition& definition, bool reverse)
{
    switch (definition.methodCode) {
    case 1031:
    case 1035:
    case 9603:
        return std::make_unique<Geocentric_CoordinateTransformation>(definition, reverse);
    case 1034:
    case 1039:
    case 9636:
    case 1061:
    case 1062:
    case 1063:
        return std::make_unique<Molodensky_Badekas_CoordinateTransformation>(definition, reverse);
    // This group and the next share one formula and differ in the sense of the rotations: the same
    // rotation has opposite signs in the two conventions, so swapping the last argument would turn
    // the frame the wrong way.
    case 1037:
    case 9606:
        return std::make_unique<Parm7_CoordinateTransformation>(definition, reverse, PositionVector);
    case 1038:
    case 9607:
        return std::make_unique<Parm7_CoordinateTransformation>(definition, reverse, CoordinateFrame);
    case 1053:
    case 1054:
    case 1055:
        // Split by rotation convention in the same way as the two groups above.
        return std::make_unique<TD_Geocen_CoordinateTransformation>(definition, reverse, PositionVector);
    case 1056:
    case 1057:
    case 1058:
        return std::make_unique<TD_Geocen_CoordinateTransformation>(definition, reverse, CoordinateFrame);
    case 1049:
        return std::make_unique<SeismicBinGridJMinus90_CoordinateTransformation>(definition, reverse);
    case 9666:
        return std::make_unique<SeismicBinGridJPlus90_CoordinateTransformation>(definition, reverse);
    case 9601:
        return std::make_unique<LR_CoordinateTransformation>(definition, reverse);
    case 9602:
        return std::make_unique<GeogGeocen_CoordinateTransformation>(definition, reverse);
    case 9618:
    case 9619:
        return std::make_unique<Geographic2DOffsets_CoordinateTransformation>(definition, reverse);
    case 9651:
        return std::make_unique<Poly4_CoordinateTransformation>(definition, reverse);
    case 9659:
        return std::make_unique<Geographic3Dto2D_CoordinateTransformation>(definition, reverse);
    default:
        return nullptr;
    }
}

// A missing unit counts as no time unit, which is how an epoch stored as a bare decimal year is
// recognised.
bool IsTimeUnit(const UOM* unit)
{
    return unit && unit->unit_of_meas_type == TimeUnitType;
}

const UOM* FirstAxisUnit(const CoordRefSys* crs)
{
    const CoordSys* coordSys = crs ? crs->GetCoordSys() : nullptr;
    const CoordAxis* axis = coordSys ? coordSys->GetAxis(1) : nullptr;
    return axis ? axis->GetUOM() : nullptr;
}

// Fills one end from its CRS; the text of the last failure goes to errorText.
bool ReadEnd(const CoordRefSys* crs, const std::string& prefix, TransformationEnd& end, std::string& errorText)
{
    // The prefix grows with each level of a compound CRS, so the message tells which component of
    // which end failed.
    if (!crs) {
        errorText = prefix + "CRS undefined";
        return false;
    }
    end.crs = crs;
    end.kind = crs->coord_ref_sys_kind;
    // Recorded only for a length unit with usable factors; an axis in feet gives 0.3048. On an
    // angular axis the flag is not set.
    if (const UOM* unit = FirstAxisUnit(crs); unit && unit->IsLength() && unit->CanConvert()) {
        end.hasAxisUnit = true;
        end.metresPerAxisUnit = unit->ToBase(1.0);
    }
    if (crs->IsCompound()) {
        TransformationEnd horizontal;
        TransformationEnd vertical;
        // Both components are read before either result is tested; if both fail, errorText holds
        // the vertical one's message.
        const bool horizontalGood = ReadEnd(crs->GetHorizontalCRS(), prefix + ", Horizontal ", horizontal, errorText);
        const bool verticalGood = ReadEnd(crs->GetVerticalCRS(), prefix + ", Vertical ", vertical, errorText);
        // A compound end computes on its horizontal component's ellipsoid.
        end.hasEllipsoid = horizontal.hasEllipsoid;
        end.ellipsoid = horizontal.ellipsoid;
        end.primeMeridian = horizontal.primeMeridian;
        end.datum = horizontal.datum;
        return horizontalGood && verticalGood;
    }
    if (crs->IsProjected()) {
        // Accepted as it stands; the datum serves the methods that need one.
        end.datum = crs->GetGeodeticDatum();
        // A missing or unusable ellipsoid is no error on a projected end; hasEllipsoid just stays
        // unset, and the end is still accepted.
        if (end.datum && end.datum->GetEllipsoid()) {
            std::string ignored;
            end.hasEllipsoid = EllipsoidShape::FromEntity(*end.datum->GetEllipsoid(), end.ellipsoid, ignored);
        }
        return true;
    }
    const Datum* datum = crs->GetDatum();
    if (!datum) {
        errorText = prefix + "Datum undefined";
        return false;
    }
    end.datum = datum;
    // Any other kind of datum, such as a vertical one, passes without an ellipsoid, since it has
    // none to offer.
    if (datum->IsGeodetic() || datum->IsEnsemble() || datum->IsDynamicGeodetic()) {
        if (!datum->GetEllipsoid()) {
            errorText = prefix + "Ellipsoid undefined";
            return false;
        }
        // The detailed reason is dropped in favour of the message below, which names the end
        // concerned.
        std::string ignored;
        if (!EllipsoidShape::FromEntity(*datum->GetEllipsoid(), end.ellipsoid, ignored)) {
            errorText = prefix + "Ellipsoid - cannot compute constants";
            return false;
        }
        end.hasEllipsoid = true;
        // A datum without a meridian, or with one lacking a unit, keeps the default value of the
        // end.
        const PrimeMeridian* meridian = datum->GetPrimeMeridian();
        if (meridian && meridian->GetUOM())
            end.primeMeridian = meridian->GetUOM()->ToBase(meridian->greenwich_longitude);
    }
    return true;
}

std::string FormatCountError(const TransformationDefinition& definition, int required, int found)
{
    return definition.operationName + "\n" + definition.methodName + "\n\nParameters required: " +
           std::to_string(required) + "\nParameters found: " + std::to_string(found);
}

}  // namespace

// Lets the factory reject a method before any data is read. The list must match the cases of
// MakeClass plus the two grid methods: a code missing here is refused even if its class exists.
bool CoordinateTransformation::IsSupportedMethod(int methodCode)
{
    if (methodCode == NadconMethod || methodCode == NTv2Method)
        return true;
    switch (methodCode) {
    case 1031: case 1035: case 9603: case 1034: case 1039: case 9636: case 1061: case 1062: case 1063:
    case 1037: case 9606: case 1038: case 9607: case 1053: case 1054: case 1055: case 1056: case 1057:
    case 1058: case 1049: case 9666: case 9601: case 9602: case 9618: case 9619: case 9651: case 9659:
        return true;
    default:
        return false;
    }
}

// Collects as much as it can instead of stopping at the first bad parameter or end, so errorText
// holds the last failure found. On false the definition may be partly filled and must not be used.
bool CoordinateTransformation::ReadDefinition(const CoordOp* operation, bool reverse,
                                              TransformationDefinition& definition, std::string& errorText)
{
    // Clears whatever the caller's object held, so no parameters or ends carry over from an
    // earlier read.
    definition = TransformationDefinition{};
    if (!operation) {
        errorText = "Operation undefined";
        return false;
    }
    definition.operation = operation;
    definition.operationName = operation->GetName();
    definition.operationType = operation->coord_op_type;
    const CoordOpMethod* method = operation->GetMethod();
    // A concatenated operation may lack a method of its own, because its steps bring theirs.
    if (!operation->IsConcatenated() && !method) {
        errorText = definition.operationName + "\n\nMethod undefined";
        return false;
    }
    if (method) {
        definition.methodCode = method->GetCode();
        definition.methodName = method->GetName();
    }

    bool good = true;
    // Null entries are skipped and so do not count towards the number of parameters that
    // ReadParameters compares.
    for (const CoordOpParmVal* value : operation->GetParameterValues()) {
        if (!value)
            continue;
        TransformationParameter parameter;
        parameter.code = value->parameter_code;
        parameter.signReversible = value->sign_reversal;
        // Stays as stored when the value has no unit, the reference epoch excepted.
        parameter.value = value->parameter_value;
        if (parameter.code == ParameterReferenceEpoch && !IsTimeUnit(value->GetUOM())) {
            // An epoch stored without a time unit is a decimal year; the rates
            // are per second once in base units, so the epoch must be seconds.
            parameter.value = value->parameter_value * CoordinateTransformation::SecondsPerYear;
        }
        else if (const UOM* unit = value->GetUOM()) {
            // A unit whose factors make every value 0 would silently zero the parameter.
            if (!unit->CanConvert()) {
                errorText = definition.operationName + ": parameter " + GetParameterName(parameter.code) +
                            " has a unit that cannot be converted (" + unit->GetName() + ")";
                // The loop goes on, but this failure is remembered to the end.
                good = false;
            }
            else {
                parameter.value = unit->ToBase(value->parameter_value);
            }
        }
        definition.parameters.push_back(parameter);
    }

    // Conversions are built without ends: no CRS is checked and no datum
    // recorded. The geographic/geocentric conversion is the exception: it
    // computes on the ellipsoid of its geographic end, and without it every
    // point would fail.
    if ((operation->coord_op_type == 0 && definition.methodCode != GeogGeocenMethod) || operation->IsConcatenated())
        return good;

    // Reversal changes only the reading order and the words Input and Output in messages. For an
    // operation from A to B read in reverse, B is the input, yet it is still stored in
    // definition.target; the source always describes A. Classes must therefore consult the reverse
    // flag and not expect the ends to be swapped.
    const CoordRefSys* first = reverse ? operation->GetTargetCRS() : operation->GetSourceCRS();
    const CoordRefSys* second = reverse ? operation->GetSourceCRS() : operation->GetTargetCRS();
    TransformationEnd& firstEnd = reverse ? definition.target : definition.source;
    TransformationEnd& secondEnd = reverse ? definition.source : definition.target;
    // ReadEnd stands left of the && so that it runs even after an earlier failure; the other way
    // round the end would be left unread.
    good = ReadEnd(first, definition.operationName + ": Input ", firstEnd, errorText) && good;
    good = ReadEnd(second, definition.operationName + ": Output ", secondEnd, errorText) && good;
    return good;
}

// The entry point for an operation of any kind. The caller owns the result, and null always comes
// with a reason in errorText. The tests run from the general to the particular, so an unsupported
// method is reported as such and not as a fault in its parameters.
std::unique_ptr<CoordinateTransformation> CoordinateTransformation::Create(const CoordOp* operation, bool reverse,
                                                                           std::string& errorText,
                                                                           const std::string& databasesFolder)
{
    if (!operation) {
        errorText = "invalid coordinate operation";
        return nullptr;
    }
    if (operation->IsConcatenated()) {
        std::unique_ptr<CoordinateTransformation> concatenated =
            std::make_unique<Concatenated_CoordinateTransformation>(operation, reverse, databasesFolder);
        // Skipped after a failed construction, because a second error would overwrite the first
        // and hide the real cause.
        if (!concatenated->HasError())
            concatenated->ReadParameters();
        if (concatenated->HasError()) {
            errorText = concatenated->GetErrorText();
            return nullptr;
        }
        return concatenated;
    }
    const CoordOpMethod* method = operation->GetMethod();
    if (!method) {
        errorText = operation->GetName() + "invalid transformation method";
        return nullptr;
    }
    // Code 0 means the method record carries no usable code, which gets its own message.
    if (method->GetCode() == 0) {
        errorText = operation->GetName() + "\n\nNo method for operation";
        return nullptr;
    }
    if (!IsSupportedMethod(method->GetCode())) {
        errorText = method->GetName() + "\n\nMethod not supported - contact Vorn";
        return nullptr;
    }
    TransformationDefinition definition;
    if (!ReadDefinition(operation, reverse, definition, errorText))
        return nullptr;
    // The grid classes need a folder besides the definition, so they are built here and then go
    // through the same check, read, check sequence as the others.
    if (method->GetCode() == NadconMethod || method->GetCode() == NTv2Method) {
        // Grid files are looked up only inside the grid folders of the databases folder.
        const std::string folder = databasesFolder.empty() ? App::DefaultDatabasesFolder() : databasesFolder;
        std::unique_ptr<CoordinateTransformation> grid;
        if (method->GetCode() == NadconMethod)
            grid = std::make_unique<Nadcon_CoordinateTransformation>(definition, reverse, GetNadconFolder(folder));
        else
            grid = std::make_unique<NTv2_CoordinateTransformation>(definition, reverse, GetNTv2Folder(folder));
        if (!grid->HasError())
            grid->ReadParameters();
        if (grid->HasError()) {
            errorText = grid->GetErrorText();
            return nullptr;
        }
        return grid;
    }
    return Create(definition, reverse, errorText);
}

// Builds from a definition alone, without needing an operation record. The grid methods are
// refused here as unsupported, since no folder is given.
std::unique_ptr<CoordinateTransformation> CoordinateTransformation::Create(const TransformationDefinition& definition,
                                                                           bool reverse, std::string& errorText)
{
    std::unique_ptr<CoordinateTransformation> transformation = MakeClass(definition, reverse);
    if (!transformation) {
        errorText = definition.methodName + "\n\nMethod not supported - contact Vorn";
        return nullptr;
    }
    if (!transformation->HasError())
        transformation->ReadParameters();
    if (transformation->HasError()) {
        errorText = transformation->GetErrorText();
        return nullptr;
    }
    return transformation;
}

// Takes the definition as already validated; only the other constructor runs ReadDefinition
// itself.
CoordinateTransformation::CoordinateTransformation(const TransformationDefinition& definition, bool reverse)
    : definition_(definition), reverse_(reverse)
{
}

// A constructor has no result to return, so a failed read is kept as the object's error. Test
// HasError before going on to ReadParameters.
CoordinateTransformation::CoordinateTransformation(const CoordOp* operation, bool reverse) : reverse_(reverse)
{
    std::string errorText;
    if (!ReadDefinition(operation, reverse, definition_, errorText))
        SetError(errorText);
}

// A separate step after construction, because it calls the virtual LoadParameters: called from the
// base constructor, that would not reach the derived class. The derived class must have set its
// required count and sign rule by then.
void CoordinateTransformation::ReadParameters()
{
    const int found = static_cast<int>(definition_.parameters.size());
    // The count must match exactly; with seven required, both six and eight are errors.
    if (found != requiredParameterCount_) {
        SetError(FormatCountError(definition_, requiredParameterCount_, found));
        return;
    }
    // NADCON parameters are file names, not numbers.
    if (requiredParameterCount_ > 0 && definition_.methodCode != NadconMethod) {
        // A NaN or infinite parameter would spoil every point, so it is refused once here.
        for (const TransformationParameter& parameter : definition_.parameters) {
            if (!std::isfinite(parameter.value)) {
                SetError(definition_.operationName + ": parameter " + GetParameterName(parameter.code) +
                         " is not a finite number");
                return;
            }
            // The sign is turned only if the run is reversed, the class works by sign reversal and
            // this parameter allows it. A shift of -87 is then loaded as 87; if one of the three
            // fails, it stays -87.
            const bool negate = reverse_ && signReversal_ && parameter.signReversible;
            // Keyed by code, so if a code occurs twice the later value stands.
            parameters_[parameter.code] = negate ? -parameter.value : parameter.value;
        }
    }
    LoadParameters();
}

// A code that was not loaded gives 0, the same as a stored 0. Read parameters through this only
// after ReadParameters has filled the map.
double CoordinateTransformation::GetParameterValue(int code) const
{
    const auto found = parameters_.find(code);
    return found == parameters_.end() ? 0.0 : found->second;
}

// Lists the values as stored, in their own units and without any sign change, so they can differ
// from those used in the computation. It reads the operation record again, which must therefore
// still exist.
void CoordinateTransformation::GetParameterDetails(std::vector<ParmDetail>& details) const
{
    details.clear();
    if (!definition_.operation)
        return;
    for (const CoordOpParmVal* value : definition_.operation->GetParameterValues()) {
        if (!value)
            continue;
        details.push_back({GetParameterName(value->parameter_code), value->parameter_code, value->parameter_value,
                           value->GetUOM()});
    }
}

// A NaN or infinite epoch serves to clear the setting, since the flag then becomes false.
void CoordinateTransformation::SetCoordinateEpoch(double epoch)
{
    coordinateEpoch_ = epoch;
    hasCoordinateEpoch_ = std::isfinite(epoch);
}

// The one way into Transform: both a false result and an exception end as false with a text in
// failureText_. Arguments are changed in place and not restored on failure. The text is written
// even though the method is const, so one object must not be applied from two threads at once.
bool CoordinateTransformation::Apply(double& lat, double& lon, double& h, double& X, double& Y, double& Z) const
{
    failureText_.clear();
    try {
        if (Transform(lat, lon, h, X, Y, Z))
            return true;
        // Keeps a more precise reason if Transform left one.
        if (failureText_.empty())
            failureText_ = GetName() + ": the point could not be transformed";
        return false;
    }
    catch (const std::exception& failure) {
        failureText_ = failure.what();
        return false;
    }
}

// For callers with only a horizontal position: the point starts at height 0, and the resulting
// height and X, Y, Z are dropped.
bool CoordinateTransformation::TransformInPlace(double& lat, double& lon) const
{
    double h = 0.0;
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
    return Apply(lat, lon, h, X, Y, Z);
}

// Works on copies, so the input position survives. With a null transformation the outputs are left
// untouched; after a failed one they must not be used.
bool CoordinateTransformation::TransformPoint(const CoordinateTransformation* transformation, double lat, double lon,
                                              double& latOut, double& lonOut)
{
    if (!transformation)
        return false;
    latOut = lat;
    lonOut = lon;
    return transformation->TransformInPlace(latOut, lonOut);
}

// A later call replaces the text of an earlier one, and nothing here clears the flag again.
void CoordinateTransformation::SetError(const std::string& text)
{
    hasError_ = true;
    errorText_ = text;
}

// Throws and never returns. Call it only from code running under Apply, where the exception is
// caught; elsewhere it would reach the caller.
void CoordinateTransformation::Fail(const std::string& text)
{
    throw TransformationFailure(text);
}

// Stops NaN or infinity, for instance from a division by zero, from leaving as a position; one bad
// value of the three is enough.
void CoordinateTransformation::RequireFinite(const char* what, double a, double b, double c)
{
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c))
        Fail(std::string(what) + ": result is not finite");
}

// The code field goes first, so a code is found even when the CRS record is not loaded. The result
// is 0 when neither is known, so two unknown ends would compare as equal.
int SourceCRSCode(const CoordOp& operation)
{
    if (operation.source_crs_code != 0)
        return operation.source_crs_code;
    return operation.GetSourceCRS() ? operation.GetSourceCRS()->GetCode() : 0;
}

// Follows the same order as SourceCRSCode: field, then record, then 0.
int TargetCRSCode(const CoordOp& operation)
{
    if (operation.target_crs_code != 0)
        return operation.target_crs_code;
    return operation.GetTargetCRS() ? operation.GetTargetCRS()->GetCode() : 0;
}

}  // namespace Domain::EPSG
