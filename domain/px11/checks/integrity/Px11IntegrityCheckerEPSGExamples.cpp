// Example point conversions of the header (HC,1,9,0): each example point is converted
// from one of its CRSs into the others through the header's operations and compared
// with the coordinates the file states. The comparison also serves the position
// checks of the data records.

#include "domain/px11/checks/integrity/Px11IntegrityChecker.h"

#include "app/AngleUtils.h"

#include "app/StringUtils.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/px11/checks/PxFilesDefinitions.h"
#include "domain/px11/header/Px11Header.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace Domain {

namespace {

// A number of a message with the given decimals; one beyond them, or no
// number, compactly ("1e+308", not 309 digits).
std::string CompactFixed(double value, int places)
{
    // The size is judged without the sign, so -2e15 is written compactly too.
    return std::isfinite(value) && std::fabs(value) < 1e15 ? Utils::FormatFloat(value, places)
                                                            : Utils::FloatToStr(value);
}

// Position in m_Options.Switches. When set, CheckPointConversionExamples picks the source of an
// example by the kind of its CRS instead of by record order.
constexpr std::size_t ConvertExamplesFromGeographicCRSSwitch = 14;

// Used where an axis has no unit: its values are then taken as degrees.
constexpr double RadiansPerDegree = 0.017453292519943295;
constexpr double DegreesPerRadian = 57.29577951308232;
// Applies to the third coordinate alone, in its own unit and without the rounding allowance that
// the first two get.
constexpr double HeightTolerance = 0.1;
// An ordinary double marks a missing value and is recognised by ==. It must therefore pass through
// unit conversions untouched, or it would be taken for a coordinate.
constexpr double Null = Px11::Variant::Null;

// A compound CRS is judged by its horizontal part, other CRSs by themselves. The result can be
// null, so callers test it.
const EPSG::CoordRefSys* Horizontal(const EPSG::CoordRefSys* crs)
{
    return crs && crs->IsCompound() ? crs->GetHorizontalCRS() : crs;
}

bool IsProjectedKind(const EPSG::CoordRefSys* crs)
{
    const EPSG::CoordRefSys* horizontal = Horizontal(crs);
    return horizontal && horizontal->IsProjected();
}

bool IsGeographic3DKind(const EPSG::CoordRefSys* crs)
{
    const EPSG::CoordRefSys* horizontal = Horizontal(crs);
    return horizontal && horizontal->IsGeographic3D();
}

bool IsGeographicKind(const EPSG::CoordRefSys* crs)
{
    const EPSG::CoordRefSys* horizontal = Horizontal(crs);
    return horizontal && horizontal->IsGeographic();
}

// Returns null as soon as the CRS, its coordinate system, the axis or the unit is absent;
// ToRadians and FromRadians then fall back to degrees. The order counts from 1.
const EPSG::UOM* AxisUnit(const EPSG::CoordRefSys* crs, int order)
{
    const EPSG::CoordSys* coordSys = crs ? crs->GetCoordSys() : nullptr;
    const EPSG::CoordAxis* axis = coordSys ? coordSys->GetAxis(order) : nullptr;
    return axis ? axis->GetUOM() : nullptr;
}

// A missing value comes back unchanged. Without a unit, 90 becomes 1.5708.
double ToRadians(double value, const EPSG::UOM* unit)
{
    if (value == Null)
        return value;
    return unit ? unit->ToBase(value) : value * RadiansPerDegree;
}

// The inverse of ToRadians, with the same treatment of missing values and of a missing unit.
double FromRadians(double value, const EPSG::UOM* unit)
{
    if (value == Null)
        return value;
    return unit ? unit->FromBase(value) : value * DegreesPerRadian;
}

// The difference of two angles in the unit, across the wrap of a whole turn
// (0.4 and 359.8 degrees are 0.6 apart).
double AngleDifference(double a, double b, const EPSG::UOM* unit)
{
    const double difference = std::fabs(a - b);
    // The size of a whole turn in the axis unit, so 360 for degrees and 400 for grads.
    const double turn = std::fabs(FromRadians(2.0 * std::numbers::pi, unit));
    // A difference of up to half a turn is already the shorter way round. The negated comparison
    // also catches NaN, which goes back to the caller and fails its tolerance test there.
    if (!(difference > turn / 2.0) || !std::isfinite(difference) || !std::isfinite(turn) || turn <= 0.0)
        return difference;
    return Utils::WrappedAngleDistance(a, b, turn);
}

// Order of preference as a source of conversions: geographic, geocentric, projected, then the
// rest, engineering included. The CRS must not be null, which IsPreferredConversionSource makes
// sure of.
int KindRank(const EPSG::CoordRefSys* crs)
{
    if (crs->IsGeographic())
        return 3;
    if (crs->IsGeocentric())
        return 2;
    if (crs->IsProjected())
        return 1;
    return 0;
}

}  // namespace

// Tells whether the file's coordinate order is the reverse of the one used here, which is easting,
// northing or latitude, longitude. A projected CRS with north as first axis swaps, and so does a
// geographic one that starts with longitude. Without a first axis nothing is swapped.
bool Px11IntegrityChecker::SwapsAxes(const EPSG::CoordRefSys* crs)
{
    const EPSG::CoordSys* coordSys = crs ? crs->GetCoordSys() : nullptr;
    const EPSG::CoordAxis* firstAxis = coordSys ? coordSys->GetAxis(1) : nullptr;
    if (!firstAxis)
        return false;
    return crs->IsProjected() ? firstAxis->IsNorthAxis() : crs->IsGeographic() && firstAxis->IsLongitudeAxis();
}

void Px11IntegrityChecker::NormalizeCoordinates(const EPSG::CoordRefSys* crs, double& x, double& y)
{
    NormalizeCoordinates(crs, SwapsAxes(crs), x, y);
}

// Brings a pair into the order and units the conversions expect: geographic values in radians,
// others in their own units. The caller decides about the swap; without a CRS the values stay as
// they are.
void Px11IntegrityChecker::NormalizeCoordinates(const EPSG::CoordRefSys* crs, bool swap, double& x, double& y)
{
    if (!crs)
        return;
    if (swap)
        std::swap(x, y);
    if (IsGeographicKind(crs)) {
        x = ToRadians(x, AxisUnit(crs, 1));
        y = ToRadians(y, AxisUnit(crs, 2));
    }
}

// Groups the header's records by point number. The first usable record of a point becomes the
// source of its conversions and the later ones become the targets, so record order matters.
// Unusable records are reported and left out.
Px11IntegrityChecker::ExampleMap Px11IntegrityChecker::CollectPointConversionExamples(
    EPSG::EPSG_DB* store, const CRSNumberMap& crsNumbers)
{
    ExampleMap examples;
    if (!store || !m_Header)
        return examples;
    const auto& records = m_Header->HCRecords.HC_ExamplePointConversion;
    // Gives every point number an entry up front, so a point whose records are all rejected still
    // exists, with no conversions to check.
    for (const Px11::HC_ExamplePointConversion& record : records)
        examples.try_emplace(record.PointNumber);

    for (std::size_t index = 0; index < records.size(); ++index) {
        const Px11::HC_ExamplePointConversion& record = records[index];
        const auto found = crsNumbers.find(record.CRSNumber);
        const std::int32_t code = found == crsNumbers.end() ? 0 : found->second;
        const EPSG::CoordRefSys* crs = code == 0 ? nullptr : store->GetCoordRefSysDAO()->Get(code);
        const EPSG::CoordSys* coordSys = crs ? crs->GetCoordSys() : nullptr;
        // Two axes are the minimum, since their order and units decide how the coordinates are
        // read.
        if (!coordSys || !coordSys->GetAxis(1) || !coordSys->GetAxis(2)) {
            AddRecordMessage("Unable to check example point conversion: CRS incomplete", record);
            continue;
        }
        if (!record.Coordinate1.IsPresent() || !record.Coordinate2.IsPresent() ||
            record.Coordinate1.GetValue() == Null || record.Coordinate2.GetValue() == Null) {
            AddRecordMessage(
                "Unable to check example point conversion: one or more coordinates are missing or badly formatted",
                record);
            continue;
        }
        double x = record.Coordinate1.GetValue();
        double y = record.Coordinate2.GetValue();
        // The third coordinate is not tested, as two-dimensional examples have none;
        // CompareExampleConversion looks at it only for conversions that involve height.
        const double z = record.Coordinate3.GetValue();
        NormalizeCoordinates(crs, x, y);

        PointConversionExample& example = examples[record.PointNumber];
        // The position in the header's record list is kept so that later messages can be attached
        // to the record the coordinates came from.
        const auto entityIndex = static_cast<std::int32_t>(index);
        // A point number of -1 marks an entry that has not received its source yet.
        if (example.pointNumber == -1) {
            example.pointNumber = record.PointNumber;
            example.recordIndex = entityIndex;
            example.crsNumber = record.CRSNumber;
            example.crs = crs;
            example.coordinate1 = x;
            example.coordinate2 = y;
            example.coordinate3 = z;
        } else {
            example.conversions.push_back({record.CRSNumber, crs, entityIndex, x, y, z});
        }
    }
    return examples;
}

// Collects the examples, optionally exchanges their source, and then checks them one by one
// against the operations of the store.
void Px11IntegrityChecker::CheckPointConversionExamples(EPSG::EPSG_DB* store, const CRSNumberMap& crsNumbers)
{
    if (!store)
        return;
    ExampleMap examples = CollectPointConversionExamples(store, crsNumbers);
    if (m_Options.Switches[ConvertExamplesFromGeographicCRSSwitch]) {
        // The whole conversion changes places, its CRS number and record too, so that
        // every message names the record of the coordinates it is about.
        for (auto& [pointNumber, example] : examples) {
            for (PointConversionExample::Conversion& conversion : example.conversions) {
                // After the loop the example holds the highest ranking CRS, and on a tie the
                // earlier one stays. With a projected source and conversions to an engineering and
                // a geographic CRS, the first is left alone and the second changes places with the
                // source.
                if (IsPreferredConversionSource(example.crs, conversion.crs))
                    continue;
                std::swap(example.crsNumber, conversion.crsNumber);
                std::swap(example.crs, conversion.crs);
                std::swap(example.recordIndex, conversion.recordIndex);
                std::swap(example.coordinate1, conversion.coordinate1);
                std::swap(example.coordinate2, conversion.coordinate2);
                std::swap(example.coordinate3, conversion.coordinate3);
            }
        }
    }
    std::vector<EPSG::CoordOp*> operations;
    // Loaded once for the whole run; the same list is handed to the chain of each conversion.
    store->GetCoordOpDAO()->LoadAll(operations);
    for (const auto& [pointNumber, example] : examples)
        CheckPointConversionExample(example, operations);
}

// Ranks both by their horizontal part. If either is missing the answer is true, so the caller
// leaves the source where it is.
bool Px11IntegrityChecker::IsPreferredConversionSource(const EPSG::CoordRefSys* a, const EPSG::CoordRefSys* b) const
{
    a = Horizontal(a);
    b = Horizontal(b);
    if (!a || !b)
        return true;
    return KindRank(a) >= KindRank(b);
}

// Builds one chain of operations per conversion and lets CompareExampleConversion judge it. A
// chain that cannot be built is reported at the conversion's record, a failed comparison at the
// source's record. m_Header is used without a test, because without a header
// CollectPointConversionExamples returns no examples to check.
void Px11IntegrityChecker::CheckPointConversionExample(const PointConversionExample& example,
                                                       const std::vector<EPSG::CoordOp*>& operations)
{
    const auto& records = m_Header->HCRecords.HC_ExamplePointConversion;
    const auto report = [&](const std::string& text, std::int32_t recordIndex) {
        // An index outside the record list must not lose the message, which then becomes a general
        // one.
        if (recordIndex >= 0 && static_cast<std::size_t>(recordIndex) < records.size())
            AddRecordMessage(text, records[static_cast<std::size_t>(recordIndex)]);
        else
            AddGeneralMessage(text);
    };
    const std::string head = "Example point conversion number " + std::to_string(example.pointNumber) + ", ";
    for (std::size_t index = 0; index < example.conversions.size(); ++index) {
        const PointConversionExample::Conversion& conversion = example.conversions[index];
        EPSG::CustomConcatenatedOperation chain(operations, example.crs, conversion.crs, m_DatabasesFolder, false);
        if (chain.HasError()) {
            std::string error = chain.GetErrorText();
            // The first blank line of the error text is joined with a comma, so that the message
            // stays one block above its "from" and "to" lines.
            const std::size_t gap = error.find("\n\n");
            if (gap != std::string::npos)
                error.replace(gap, 2, ", ");
            const auto name = [](const EPSG::CoordRefSys* crs) {
                return crs ? crs->GetNameWithCode(" ") : std::string();
            };
            report(head + "error in conversion:\n    " + error + "\n    from: \"" + name(example.crs) +
                       "\"\n    to:   \"" + name(conversion.crs) + "\"",
                   conversion.recordIndex);
            continue;
        }
        std::string text;
        if (!CompareExampleConversion(chain, example, index, text))
            report(head + text, example.recordIndex);
    }
}

// Converts the source coordinates and compares the result with the file's, first within the
// target's resolution, then with an allowance for the rounding of the source. On a failed
// conversion or a mismatch the text receives the reason; the early returns leave it as it was.
bool Px11IntegrityChecker::CompareExampleConversion(EPSG::CustomConcatenatedOperation& chain,
                                                    const PointConversionExample& example,
                                                    std::size_t conversionIndex, std::string& text)
{
    if (chain.HasError() || conversionIndex >= example.conversions.size())
        return false;
    const EPSG::CoordRefSys* source = example.crs;
    const PointConversionExample::Conversion& target = example.conversions[conversionIndex];
    const EPSG::CoordRefSys* targetCRS = target.crs;
    if (!source || !targetCRS)
        return false;

    const bool sourceGeocentric = source->IsGeocentric();
    const bool targetGeocentric = targetCRS->IsGeocentric();
    // Heights take part when both ends are geographic 3D and the source states one, or when either
    // end is geocentric.
    const bool with3D = (IsGeographic3DKind(source) && IsGeographic3DKind(targetCRS) && example.coordinate3 != Null) ||
                        sourceGeocentric || targetGeocentric;
    const EPSG::UOM* xUnit = AxisUnit(targetCRS, 1);
    const EPSG::UOM* yUnit = AxisUnit(targetCRS, 2);
    // Defined by exclusion: what is neither projected, geocentric nor engineering is compared as
    // angles.
    const bool geographicTarget = !IsProjectedKind(targetCRS) && !targetGeocentric && !targetCRS->IsEngineering();

    // The source coordinates converted into the target's, as they are compared:
    // a geographic target's in its axis units.
    const auto convert = [&](double s1, double s2, double s3, double& t1, double& t2, double& t3) {
        // The chain works in place on these variables. Only those of the source's kind are filled,
        // and the call below is expected to fill those of the target's kind.
        double latitude = 0.0, longitude = 0.0, height = Null;
        double easting = 0.0, northing = 0.0;
        double X = 0.0, Y = 0.0, Z = 0.0;
        if (IsProjectedKind(source)) {
            easting = s1;
            northing = s2;
        } else if (sourceGeocentric) {
            X = s1;
            Y = s2;
            Z = s3;
        } else if (source->IsEngineering()) {
            // Bin grid coordinates travel in the latitude and longitude variables, without any
            // angle conversion. The engineering target below is read from the same two.
            latitude = s1;
            longitude = s2;
        } else {
            latitude = s1;
            longitude = s2;
            height = s3;
        }
        // The chain is used up to three times, so an error of an earlier call has to be removed
        // first.
        chain.ClearError();
        bool converted = false;
        // The geocentric step is tested first because with3D is also true for geocentric ends,
        // which would otherwise end up in Convert3D.
        if (sourceGeocentric || targetGeocentric)
            converted = chain.ApplyGeocentricStep(latitude, longitude, height, X, Y, Z);
        else if (with3D)
            converted = chain.Convert3D(latitude, longitude, height, easting, northing);
        else
            converted = chain.Convert(latitude, longitude, easting, northing);
        t3 = Null;
        if (IsProjectedKind(targetCRS)) {
            t1 = easting;
            t2 = northing;
        } else if (targetGeocentric) {
            t1 = X;
            t2 = Y;
            t3 = Z;
        } else if (targetCRS->IsEngineering()) {
            t1 = latitude;
            t2 = longitude;
        } else {
            // Back to axis units, because the display resolution used as tolerance is compared
            // with values in these units.
            t1 = FromRadians(latitude, xUnit);
            t2 = FromRadians(longitude, yUnit);
            if (with3D)
                t3 = height;
        }
        return converted;
    };
    double cx = 0.0, cy = 0.0, cz = Null;
    if (!convert(example.coordinate1, example.coordinate2, example.coordinate3, cx, cy, cz)) {
        text = chain.GetErrorText();
        return false;
    }

    const double tolerance = targetCRS->GetDisplayResolution();
    const std::int32_t decimals = targetCRS->GetDisplayDecimals();
    double fx = target.coordinate1, fy = target.coordinate2;
    // Follows the same rule as t3 in convert, so a target without height has Null on both sides.
    const double fz = (targetGeocentric || (geographicTarget && with3D)) ? target.coordinate3 : Null;
    if (geographicTarget) {
        // Normalizing turned the file's angles into radians; they are compared and printed in axis
        // units.
        fx = FromRadians(fx, xUnit);
        fy = FromRadians(fy, yUnit);
    }
    // Longitudes agree across the 0/360 and -180/180 wraps.
    const auto differenceOfY = [&](double a, double b) {
        return geographicTarget ? AngleDifference(a, b, yUnit) : std::fabs(a - b);
    };
    // Two missing heights agree. This happens with a geocentric source and a projected target,
    // where with3D is true but no height results.
    const double differenceZ = (cz == Null && fz == Null) ? 0.0 : std::fabs(cz - fz);
    // A NaN in the result makes its comparison false, so it counts as a mismatch.
    const auto agrees = [&](double slackX, double slackY) {
        return std::fabs(cx - fx) <= tolerance + slackX && differenceOfY(cy, fy) <= tolerance + slackY &&
               (!with3D || differenceZ <= HeightTolerance);
    };
    if (agrees(0.0, 0.0))
        return true;
    // The source coordinates were rounded to their CRS's resolution: where the
    // target is finer (metres into bins of a few metres), that rounding moves the
    // result by more than the target's own resolution. Half the source
    // resolution on each coordinate, carried through the conversion, is allowed.
    const double half = source->GetDisplayResolution() / 2.0;
    // Geographic source coordinates are held in radians, so half the resolution needs the same
    // conversion before it can be added to them.
    const bool angular = !IsProjectedKind(source) && !sourceGeocentric && !source->IsEngineering();
    const double h1 = angular ? ToRadians(half, AxisUnit(source, 1)) : half;
    const double h2 = angular ? ToRadians(half, AxisUnit(source, 2)) : half;
    double x1 = 0.0, y1 = 0.0, z1 = Null, x2 = 0.0, y2 = 0.0, z2 = Null;
    // The source is shifted once along each axis, and the moves of the result are added up. If the
    // two shifts move x by 0.04 and 0.03, x may differ by 0.07 more than the tolerance. A source
    // without a positive resolution gets no allowance.
    if (half > 0.0 && std::isfinite(half) &&
        convert(example.coordinate1 + h1, example.coordinate2, example.coordinate3, x1, y1, z1) &&
        convert(example.coordinate1, example.coordinate2 + h2, example.coordinate3, x2, y2, z2) &&
        agrees(std::fabs(x1 - cx) + std::fabs(x2 - cx), differenceOfY(y1, cy) + differenceOfY(y2, cy)))
        return true;
    // A shifted conversion may have left an error on the chain, but what is reported is the
    // mismatch of the unshifted one.
    chain.ClearError();

    text = "conversion results differ:\n    value in file:    " + FormatExampleCoordinates(fx, fy, fz, decimals) +
           "\n    value calculated: " + FormatExampleCoordinates(cx, cy, cz, decimals);
    return false;
}

// Leaves out what is missing: the first two appear together or not at all, the third with one
// decimal whatever the precision. With two decimals, 1.5 and 2.5 without a height give "1.50 ,
// 2.50".
std::string Px11IntegrityChecker::FormatExampleCoordinates(double x, double y, double z, std::int32_t decimals)
{
    // A negative count of decimals is treated as none.
    const int places = decimals > 0 ? decimals : 0;
    std::string text;
    if (x != Null && y != Null)
        text = CompactFixed(x, places) + " , " + CompactFixed(y, places);
    if (z != Null) {
        if (!text.empty())
            text += " , ";
        text += CompactFixed(z, 1);
    }
    return text;
}

}  // namespace Domain
