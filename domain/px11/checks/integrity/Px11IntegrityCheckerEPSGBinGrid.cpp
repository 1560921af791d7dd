// The bin grid of a P6/11 file against its bin grid transformation: the I and J axis
// orientations of the H6,3,0,0 attributes, and the J axis bearing derived from the
// example points at the corners of the grid.

#include "domain/px11/checks/integrity/Px11IntegrityChecker.h"

#include "app/AngleUtils.h"
#include "app/MathUtils.h"
#include "app/SeriesStats.h"
#include "app/StringUtils.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/px11/checks/PxFilesDefinitions.h"
#include "domain/px11/header/Px11Header.h"
#include "app/DomainRecords.h"

#include <cmath>

namespace Domain {

namespace {

// A number of a message with the given decimals; one beyond them, or no
// number, compactly ("1e+308", not 309 digits).
std::string CompactFixed(double value, int places)
{
    // The finite test comes first, so NaN and the infinities go to FloatToStr. The limit is
    // exclusive: 1e15 itself is already written compactly.
    return std::isfinite(value) && std::fabs(value) < 1e15 ? Utils::FormatFloat(value, places)
                                                            : Utils::FloatToStr(value);
}

// CRSTypeCode an explicit CRS definition must carry before its orientation attributes are looked
// at.
constexpr std::int32_t EngineeringCRSType = 6;
constexpr std::int32_t IAxisOrientation = 3;
constexpr std::int32_t JAxisOrientation = 6;
// In degrees. Both bearings are rounded to three decimals before they are compared with it.
constexpr double OrientationTolerance = 0.001;
// In degrees and exclusive: a difference of exactly 1.0 is already reported.
constexpr double AzimuthTolerance = 1.0;
constexpr double CornerTolerance = 1.0;
// Four corners and the middle point make five. The message in CheckBinGridAzimuthOfCRS spells the
// number out as text, so the two have to change together.
constexpr int MinimumAzimuthExamples = 5;

// Bearings in degrees agree across north (0.4 and 359.8 are 0.6 apart).
double BearingDifference(double a, double b) { return Utils::WrappedAngleDistance(a, b, 360.0); }

// Yields 0 for a CRS number without a mapped EPSG code; the caller takes 0 as "no CRS in the
// store" and does not query with it.
std::int32_t CodeOf(const std::map<std::int32_t, std::int32_t>& crsNumbers, std::int32_t crsNumber)
{
    const auto found = crsNumbers.find(crsNumber);
    return found == crsNumbers.end() ? 0 : found->second;
}

// The first operation, deprecated ones included, that touches the CRS.
const EPSG::CoordOp* FirstOperationOfCRS(EPSG::EPSG_DB& store, std::int32_t code)
{
    std::vector<EPSG::EntitySummary> summaries;
    // Only the first summary is used, so the order in which the DAO lists operations decides which
    // transformation a bin grid is checked against.
    store.GetCoordOpDAO()->GetSummariesForCRS(code, summaries, true);
    if (summaries.empty())
        return nullptr;
    return store.GetCoordOpDAO()->Get(summaries.front().code);
}

}  // namespace

void Px11IntegrityChecker::CheckBinGridAxisOrientation(const CRSNumberMap& crsNumbers)
{
    if (!m_WorkingStore || !m_Header)
        return;
    for (const auto& crs : m_Header->HCRecords.HC_CoordinateReferenceSystemDetails_ExplicitDefinition) {
        if (crs.CRSTypeCode != EngineeringCRSType)
            continue;
        for (const Px11::P6_BinGridAttributes& attribute : m_Header->P6Records.P6_BinGridAttributes) {
            if (attribute.CRSNumber != crs.CRSNumber || (attribute.UniqueAttributeNumber != IAxisOrientation &&
                                                         attribute.UniqueAttributeNumber != JAxisOrientation))
                continue;
            const std::int32_t code = CodeOf(crsNumbers, crs.CRSNumber);
            // A null operation is not skipped here: it leaves expected false, so the attribute is
            // reported below.
            const EPSG::CoordOp* operation = code == 0 ? nullptr : FirstOperationOfCRS(*m_WorkingStore, code);
            bool expected = false;
            double expectedI = 0.0;
            double expectedJ = 0.0;
            // The CRS has to be one end of the operation itself; an operation that merely came
            // back from the summary query is not enough to derive bearings from.
            if (operation && (operation->source_crs_code == code || operation->target_crs_code == code)) {
                const double bearing = operation->GetBinGridParameters().bearingJ;
                if (operation->coord_op_method_code == BinGridMethodJPlus90) {
                    expected = true;
                    expectedJ = bearing;
                    expectedI = Utils::NormalizeDegrees(bearing + 90.0);
                } else if (operation->coord_op_method_code == BinGridMethodJMinus90) {
                    expected = true;
                    expectedJ = bearing;
                    expectedI = Utils::NormalizeDegrees(bearing - 90.0);
                }
            }
            // One message covers several cases: no code for the CRS, no operation, an operation
            // with other end points, or a method that is neither of the two bin grid methods.
            if (!expected) {
                AddRecordMessage("Unable to find bin grid transformation for CRSREF " + std::to_string(crs.CRSNumber),
                                 attribute);
                continue;
            }
            const bool isI = attribute.UniqueAttributeNumber == IAxisOrientation;
            // Rounding can turn 359.9996 into 360.0. That still agrees with a file value of 0,
            // because BearingDifference measures across north.
            const double wanted = Utils::RoundTo(isI ? expectedI : expectedJ, 3);
            const double value = Utils::RoundTo(attribute.AttributeValue.GetValue(), 3);
            if (BearingDifference(value, wanted) > OrientationTolerance) {
                // The expected value is shown rounded, but the found one as the file wrote it, so
                // the user can search for that text.
                AddRecordMessage(std::string(isI ? "I" : "J") +
                                     " axis orientation does not match bin grid transformation parameters, expected " +
                                     Utils::FloatToStr(wanted) + " but found " + attribute.AttributeValue.GetText(),
                                 attribute);
            }
        }
    }
}

// For an engineering CRS of the header, follows its first operation to the CRS at the other end
// and from there to that CRS's base. The three CRS numbers then select the example points that
// CheckBinGridAzimuthOfCRS works on. A CRS without such an operation is passed over silently here.
void Px11IntegrityChecker::CheckBinGridAzimuth(EPSG::EPSG_DB* store, const CRSNumberMap& crsNumbers)
{
    if (!store)
        return;
    const std::vector<CRS_Summary> summaries = GetMappedCRSSummaries();
    // The way back from EPSG code to the header's CRS number. Where two CRS numbers share one
    // code, the later summary wins.
    std::map<std::int32_t, std::int32_t> crsNumberOfCode;
    for (const CRS_Summary& summary : summaries)
        crsNumberOfCode[summary.epsgCode] = summary.crsNumber;
    // A code that the header does not map gives 0, which is then handed on as the CRS number to
    // look for in the examples.
    const auto numberOf = [&](std::int32_t code) {
        const auto found = crsNumberOfCode.find(code);
        return found == crsNumberOfCode.end() ? 0 : found->second;
    };

    // Collected once and shared by the CRSs of the loop. Collecting also adds its own messages
    // about example records it cannot use.
    const ExampleMap examples = CollectPointConversionExamples(store, crsNumbers);
    for (const CRS_Summary& summary : summaries) {
        if (!summary.engineering)
            continue;
        const std::int32_t code = summary.epsgCode;
        const EPSG::CoordOp* operation = FirstOperationOfCRS(*store, code);
        if (!operation)
            continue;
        // The grid may be the source or the target of its operation, so the other end is taken
        // from whichever side the grid is not on.
        std::int32_t otherCode = 0;
        if (operation->source_crs_code == code)
            otherCode = operation->target_crs_code;
        else if (operation->target_crs_code == code)
            otherCode = operation->source_crs_code;
        else
            continue;
        const EPSG::CoordRefSys* other = store->GetCoordRefSysDAO()->Get(otherCode);
        if (!other)
            continue;
        // A CRS without a base gives code 0, and with it the number numberOf returns for 0.
        const EPSG::CoordRefSys* base = other->GetBaseCRS();
        const std::int32_t baseCode = base ? base->GetCode() : 0;
        CheckBinGridAzimuthOfCRS(summary.crsNumber, numberOf(otherCode), numberOf(baseCode), operation, examples);
    }
}

// Needs examples that state a point in the grid, the projected and the geographic CRS together.
// Their grid coordinates must outline a rectangle with a middle point; the bearing of its J side,
// measured in projected coordinates, is then compared with the operation's bearing.
void Px11IntegrityChecker::CheckBinGridAzimuthOfCRS(std::int32_t binGridCRSNumber, std::int32_t projectedCRSNumber,
                                                    std::int32_t geographicCRSNumber,
                                                    const EPSG::CoordOp* binGridOperation, const ExampleMap& examples)
{
    // The pointers refer into the examples map, which stays unchanged while they are used.
    std::vector<const PointConversionExample*> selected;
    for (const auto& [pointNumber, example] : examples) {
        if (example.HasCRS(binGridCRSNumber) && example.HasCRS(projectedCRSNumber) &&
            example.HasCRS(geographicCRSNumber))
            selected.push_back(&example);
    }
    if (selected.size() < MinimumAzimuthExamples) {
        AddCRSMessage(binGridCRSNumber,
                      "A bin grid CRS should have at least 5 example point conversions in bin/grid/geog CRS, but " +
                          Utils::FormatCount(static_cast<int>(selected.size()), "was", "were") + " found");
        return;
    }

    Utils::SeriesStats seriesI;
    Utils::SeriesStats seriesJ;
    for (const PointConversionExample* example : selected) {
        const auto [i, j] = example->GetCoordinates(binGridCRSNumber);
        seriesI.Add(i);
        seriesJ.Add(j);
    }
    const double minI = seriesI.GetMin(), maxI = seriesI.GetMax();
    const double minJ = seriesJ.GetMin(), maxJ = seriesJ.GetMax();
    const double midI = (minI + maxI) / 2.0, midJ = (minJ + maxJ) / 2.0;
    const auto near = [](double a, double b) { return Utils::NearlyEqual(a, b, CornerTolerance); };

    const PointConversionExample* cornerA = nullptr;
    const PointConversionExample* cornerB = nullptr;
    bool cornerC = false, cornerD = false, middle = false;
    // The chain gives a point one role at most, the first that fits, so a single point cannot
    // serve as two corners. Points that fit no role are ignored, and of several points at the same
    // corner the last is kept.
    for (const PointConversionExample* example : selected) {
        const auto [i, j] = example->GetCoordinates(binGridCRSNumber);
        if (near(i, minI) && near(j, minJ))
            cornerA = example;
        else if (near(i, minI) && near(j, maxJ))
            cornerB = example;
        else if (near(i, maxI) && near(j, minJ))
            cornerC = true;
        else if (near(i, maxI) && near(j, maxJ))
            cornerD = true;
        else if (near(i, midI) && near(j, midJ))
            middle = true;
    }
    // The bearing needs only corners A and B, but the full layout is demanded before it is
    // derived.
    if (!cornerA || !cornerB || !cornerC || !cornerD || !middle) {
        AddCRSMessage(binGridCRSNumber, "Bin grid example points do not form a rectangular perimeter and middle point");
        return;
    }

    const double given = binGridOperation->GetBinGridParameters().bearingJ;
    // The given bearing is a bin grid parameter, so it is compared only for the two methods known
    // to carry it.
    if (binGridOperation->coord_op_method_code != BinGridMethodJPlus90 &&
        binGridOperation->coord_op_method_code != BinGridMethodJMinus90) {
        AddCRSMessage(binGridCRSNumber, "Unknown bin grid operation method, cannot check bin grid azimuth");
        return;
    }
    const auto [e1, n1] = cornerA->GetCoordinates(projectedCRSNumber);
    const auto [e2, n2] = cornerB->GetCoordinates(projectedCRSNumber);
    const double derived = Utils::BearingDegrees(e1, n1, e2, n2);
    // A given 359.7 and a derived 0.4 are 0.7 apart and pass.
    if (BearingDifference(derived, given) >= AzimuthTolerance) {
        AddCRSMessage(binGridCRSNumber, "Bin grid azimuth given as " + CompactFixed(Utils::RoundTo(given, 1), 1) +
                                            " but azimuth derived from example points is " +
                                            CompactFixed(Utils::RoundTo(derived, 1), 1));
    }
}

// Attaches the message to the header record that identifies the CRS; if there is no header or no
// such record, the message is still given, as a general one.
void Px11IntegrityChecker::AddCRSMessage(std::int32_t crsNumber, const std::string& text)
{
    Px11::HC_CoordinateReferenceSystemImplicitIdentification identification;
    if (m_Header && m_Header->FindCRSIdentification(crsNumber, identification))
        AddRecordMessage(text, identification);
    else
        AddGeneralMessage(text);
}

}  // namespace Domain
