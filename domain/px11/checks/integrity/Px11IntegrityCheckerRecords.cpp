// The method tables and the position and relation checks of single data records:
// a record's point, given in up to three CRSs, is converted from one of them into the
// others through the header's operations. The CRSs and operations of a record kind
// and key are looked up once; one operation serves each ordered pair of CRSs.

#include "domain/px11/checks/integrity/Px11IntegrityChecker.h"

#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/px11/epsg/Px11ToEPSGMapper.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/px11/checks/PxFilesDefinitions.h"
#include "domain/px11/checks/PxRecordsVariantData.h"
#include "domain/px11/checks/integrity/Px11X1Check.h"
#include "domain/px11/generated/PxRecordsP1.h"
#include "domain/px11/generated/PxRecordsP6.h"
#include "domain/px11/header/Px11EntitiesP1.h"
#include "domain/px11/header/Px11EntitiesP6.h"

#include <iterator>
#include <utility>

namespace Domain {

namespace {

// The EPSG methods with the number of parameters each takes, in ascending code order.
constexpr std::pair<std::int32_t, std::int32_t> MethodParameterCounts[] = {
    {1024, 4}, {1025, 1}, {1026, 4}, {1027, 4}, {1028, 4}, {1029, 4}, {1030, 1}, {1031, 3}, {1032, 7},
    {1033, 7}, {1034, 10}, {1035, 3}, {1036, 1}, {1037, 7}, {1038, 7}, {1039, 10}, {1040, 2}, {1041, 7},
    {1042, 19}, {1043, 19}, {1044, 5}, {1045, 1}, {1046, 6}, {1047, 1}, {1048, 1}, {1049, 10}, {1050, 1},
    {1051, 7}, {1052, 5}, {1053, 15}, {1054, 15}, {1055, 15}, {1056, 15}, {1057, 15}, {1058, 15},
    {1059, 1}, {1060, 1}, {1061, 10}, {1062, 10}, {1063, 10}, {9601, 1}, {9603, 3}, {9604, 5}, {9605, 5},
    {9606, 7}, {9607, 7}, {9613, 2}, {9614, 1}, {9615, 1}, {9616, 1}, {9617, 9}, {9618, 3}, {9619, 2},
    {9620, 4}, {9621, 4}, {9622, 6}, {9623, 7}, {9624, 6}, {9625, 16}, {9626, 24}, {9627, 34}, {9628, 14},
    {9629, 22}, {9630, 32}, {9631, 10}, {9632, 12}, {9633, 1}, {9634, 1}, {9635, 1}, {9636, 10},
    {9645, 18}, {9646, 26}, {9647, 36}, {9648, 62}, {9649, 15}, {9650, 23}, {9651, 33}, {9652, 12},
    {9653, 14}, {9654, 48}, {9655, 1}, {9656, 2}, {9657, 5}, {9658, 1}, {9660, 3}, {9661, 1}, {9662, 1},
    {9663, 1}, {9664, 1}, {9665, 1}, {9666, 10}, {9801, 5}, {9802, 6}, {9803, 6}, {9804, 5}, {9805, 4},
    {9806, 4}, {9807, 5}, {9808, 5}, {9809, 5}, {9810, 5}, {9811, 4}, {9812, 7}, {9813, 6}, {9814, 4},
    {9815, 7}, {9816, 4}, {9817, 5}, {9818, 4}, {9819, 7}, {9820, 4}, {9821, 4}, {9822, 6}, {9823, 4},
    {9824, 6}, {9826, 5}, {9827, 4}, {9828, 4}, {9829, 4}, {9830, 4}, {9831, 4}, {9832, 4}, {9833, 4},
    {9834, 4}, {9835, 4}, {9836, 3}, {9837, 3}, {9838, 4}, {9839, 2}, {9840, 4}, {9841, 5}, {9842, 4}};

// The methods whose parameters are grid files (HC,1,8,3 records).
constexpr std::int32_t GridFileMethods[] = {1025, 1030, 1036, 1040, 1045, 1047, 1048, 1050,
                                            1059, 1060, 9613, 9614, 9615, 9633, 9634, 9635,
                                            9655, 9658, 9661, 9662, 9663, 9664, 9665};

// Cache numbers of the record kinds.
enum ConversionCache : std::int32_t { P1Cache = 1, R1Cache, S1Cache, M1Cache, B6Cache, M6Cache };

// Index into m_Options.Switches. When it is off, no positions are collected and X10 and X11
// records are not checked, so m_X1Check is not used.
constexpr std::size_t CheckRelationRecordsSwitch = 20;
// Index into m_Options.Switches. When it is off, ChooseConversionDirections takes CRS A as the
// source without comparing the CRSs.
constexpr std::size_t ConvertPositionsFromGeographicCRSSwitch = 22;

// With the type below it decides whether a B6 record is treated as a bin grid: CRS A must have
// this type and CRS B the engineering type.
constexpr std::int32_t ProjectedCRSType = 1;
constexpr std::int32_t EngineeringCRSType = 6;

// The prefixes open the messages of a record and also go into the texts stored with the conversion
// details. They are the same for a record kind, as its cache is.
const std::string P1Prefix = "P1 position coordinates: ";
// Says "First receiver" because CheckR1Record converts only the first entity of a record.
const std::string R1Prefix = "First receiver coordinates: ";
const std::string S1Prefix = "S1 position coordinates: ";
const std::string M1Prefix = "M1 position coordinates: ";
const std::string B6Prefix = "B6 position coordinates: ";
const std::string M6Prefix = "M6 position coordinates: ";
const std::string CoordinatesMissing =
    "Unable to check point conversion: one or more coordinates are missing or badly formatted";

// The CRS C coordinates of the kinds that give only CRS A and B.
const Px11::Variant NoCoordinate;

// Also the text kept in the conversion details, so it is made once for a key and then reported for
// its records.
std::string CRSNotDefined(const std::string& prefix, const char* crs)
{
    return prefix + "Unable to check point conversion: CRS " + crs + " not defined";
}

}  // namespace

// Joins the two halves of a check: the details are fetched by cache and key, then the coordinates
// are compared with them. The CRS numbers matter only the first time a key is seen, since later
// records with the same key get the cached details. A key must therefore stand for the same CRSs
// throughout.
template <class Position>
void Px11IntegrityChecker::CheckRecordPosition(std::int32_t cacheNumber, std::int32_t key, const std::string& prefix,
                                               const Position& position, std::int32_t crsA, std::int32_t crsB,
                                               std::int32_t crsC, bool binGrid)
{
    const PointConversionDetails& details =
        GetPointConversionDetails(cacheNumber, key, prefix, crsA, crsB, crsC, binGrid);
    // Position types without CRS C fields take the other branch. The choice is made at compile
    // time, so the missing fields are not compiled for them.
    if constexpr (requires { position.CRSCCoordinate1; }) {
        CheckPositionCoordinates(prefix, position, details, position.CRSACoordinate1, position.CRSACoordinate2,
                                 position.CRSACoordinate3, position.CRSBCoordinate1, position.CRSBCoordinate2,
                                 position.CRSBCoordinate3, position.CRSCCoordinate1, position.CRSCCoordinate2,
                                 position.CRSCCoordinate3, binGrid);
    } else {
        // The empty coordinates only fill the parameters: callers of this branch pass 0 as the
        // number of CRS C.
        CheckPositionCoordinates(prefix, position, details, position.CRSACoordinate1, position.CRSACoordinate2,
                                 position.CRSACoordinate3, position.CRSBCoordinate1, position.CRSBCoordinate2,
                                 position.CRSBCoordinate3, NoCoordinate, NoCoordinate, NoCoordinate, binGrid);
    }
}

// The ascending order of the table makes the end hint right, so each insertion is cheap. A code
// out of order would still find its place, only more slowly, and a repeated code would keep its
// first count.
void Px11IntegrityChecker::InitMethodTables()
{
    for (const auto& [code, count] : MethodParameterCounts)
        m_MethodParameterCounts.emplace_hint(m_MethodParameterCounts.end(), code, count);
    m_GridFileMethods.assign(std::begin(GridFileMethods), std::end(GridFileMethods));
}

// Replaces any earlier object together with the positions it collected. It must run before records
// are checked with the relation switch on, because m_X1Check is then used without a null test.
void Px11IntegrityChecker::CreateX1Check() { m_X1Check.reset(new Px11X1Check); }

// Defined here because delete needs the complete type, whose header this file includes.
void Px11IntegrityChecker::X1CheckDeleter::operator()(Px11X1Check* check) const { delete check; }

// --- Record entries -----------------------------------------------------------------

void Px11IntegrityChecker::CheckP1Record(const PxRecord_P1& record)
{
    // front() of an empty list is undefined, so an empty record is left before the key is read.
    if (record.Entities.empty())
        return;
    // The record type number is the key: records with the same number share their CRSs, and so the
    // cached details.
    const std::int32_t key = record.Entities.front().RecordTypeNumber;
    CheckRecordPosition(P1Cache, key, P1Prefix, record.Entities.front(), m_VariantData->GetPositionRecordCRS(key, 1),
                        m_VariantData->GetPositionRecordCRS(key, 2), m_VariantData->GetPositionRecordCRS(key, 3), false);
}

void Px11IntegrityChecker::CheckR1Record(const PxRecord_R1& record)
{
    if (record.Entities.empty())
        return;
    const std::int32_t key = record.Entities.front().RecordTypeNumber;
    // The CRSs come from the receiver definitions and not, as for P1 and S1, from those of the
    // position records.
    CheckRecordPosition(R1Cache, key, R1Prefix, record.Entities.front(), m_VariantData->GetReceiverRecordCRS(key, 1),
                        m_VariantData->GetReceiverRecordCRS(key, 2), m_VariantData->GetReceiverRecordCRS(key, 3), false);
    // Comes after the position check but doesn't depend on its result, so a record with a
    // conversion message is collected as well.
    CollectRelationPositions(record);
}

void Px11IntegrityChecker::CheckS1Record(const PxRecord_S1& record)
{
    if (record.Entities.empty())
        return;
    const std::int32_t key = record.Entities.front().RecordTypeNumber;
    // Reads its CRSs as P1 does but has a cache of its own, since the details hold texts that
    // begin with the prefix of the kind.
    CheckRecordPosition(S1Cache, key, S1Prefix, record.Entities.front(), m_VariantData->GetPositionRecordCRS(key, 1),
                        m_VariantData->GetPositionRecordCRS(key, 2), m_VariantData->GetPositionRecordCRS(key, 3), false);
    CollectRelationPositions(record);
}

// Hands over only the first entity of the record. The empty test is repeated so that the method
// can also be called without CheckR1Record.
void Px11IntegrityChecker::CollectRelationPositions(const PxRecord_R1& record)
{
    if (m_Options.Switches[CheckRelationRecordsSwitch] && !record.Entities.empty())
        m_X1Check->AddReceiverRecord(record.Entities.front());
}

void Px11IntegrityChecker::CollectRelationPositions(const PxRecord_S1& record)
{
    if (m_Options.Switches[CheckRelationRecordsSwitch] && !record.Entities.empty())
        m_X1Check->AddSourceRecord(record.Entities.front());
}

// For positions that are already available as such: there is no entity list to test, so only the
// switch decides.
void Px11IntegrityChecker::CollectReceiverPosition(const Px11RelationPosition& position)
{
    if (m_Options.Switches[CheckRelationRecordsSwitch])
        m_X1Check->AddReceiverPosition(position);
}

void Px11IntegrityChecker::CollectSourcePosition(const Px11RelationPosition& position)
{
    if (m_Options.Switches[CheckRelationRecordsSwitch])
        m_X1Check->AddSourcePosition(position);
}

// Called by CheckM1Records for positions held in the header, so it takes a single position and
// needs no empty test. The perimeter number is the key, since CRSs are given by perimeter, and 0
// stands for the CRS C that perimeters don't have.
void Px11IntegrityChecker::CheckM1Record(const Px11::P1_SurveyPerimeterPositions& position)
{
    const std::int32_t key = position.PerimeterNumber;
    CheckRecordPosition(M1Cache, key, M1Prefix, position, m_VariantData->GetSurveyPerimeterCRS(key, 1),
                        m_VariantData->GetSurveyPerimeterCRS(key, 2), 0, false);
}

void Px11IntegrityChecker::CheckB6Record(const PxRecord_B6& record)
{
    if (record.Entities.empty())
        return;
    const Px11::P6_BinNodePositionRecord& node = record.Entities.front();
    const std::int32_t crsA = m_VariantData->GetPositionRecordCRS(node.RecordTypeNumber, 1);
    const std::int32_t crsB = m_VariantData->GetPositionRecordCRS(node.RecordTypeNumber, 2);
    // Both types must fit. Any other pair of CRSs is handled as an ordinary conversion, with its
    // source chosen by ChooseConversionDirections.
    const bool binGrid = m_VariantData->GetCRSType(crsA) == ProjectedCRSType &&
                         m_VariantData->GetCRSType(crsB) == EngineeringCRSType;
    CheckRecordPosition(B6Cache, node.RecordTypeNumber, B6Prefix, node, crsA, crsB, 0, binGrid);
    // Covers fields 4 and 5. It runs in addition to the conversion check, so a blank coordinate
    // can be reported by both.
    CheckMandatoryCoordinates(node, 4, "CRS A", node.CRSACoordinate1, node.CRSACoordinate2);
}

void Px11IntegrityChecker::CheckM6Record(const PxRecord_M6& record)
{
    if (record.Entities.empty())
        return;
    // As in CheckM1Record the perimeter number is the key, but the cache is a separate one, so
    // equal numbers don't meet.
    const std::int32_t key = record.Entities.front().PerimeterNumber;
    CheckRecordPosition(M6Cache, key, M6Prefix, record.Entities.front(), m_VariantData->GetSurveyPerimeterCRS(key, 1),
                        m_VariantData->GetSurveyPerimeterCRS(key, 2), 0, false);
}

void Px11IntegrityChecker::CheckX10Record(const PxRecord_X10& record)
{
    if (record.Entities.empty() || !m_Options.Switches[CheckRelationRecordsSwitch])
        return;
    std::vector<std::string> messages;
    // Asks the same m_X1Check object that the receiver methods above feed. The messages are used
    // only when the relation fails.
    if (!m_X1Check->CheckReceiverRelation(record.Entities.front(), messages)) {
        for (const std::string& message : messages)
            AddRecordMessage(message, record.Entities.front());
    }
}

void Px11IntegrityChecker::CheckX11Record(const PxRecord_X11& record)
{
    if (record.Entities.empty() || !m_Options.Switches[CheckRelationRecordsSwitch])
        return;
    std::vector<std::string> messages;
    // The counterpart for sources, fed by the S1 records and by CollectSourcePosition.
    if (!m_X1Check->CheckSourceRelation(record.Entities.front(), messages)) {
        for (const std::string& message : messages)
            AddRecordMessage(message, record.Entities.front());
    }
}

// --- Conversion details ---------------------------------------------------------------

const Px11IntegrityChecker::PointConversionDetails& Px11IntegrityChecker::GetPointConversionDetails(
    std::int32_t cacheNumber, std::int32_t key, const std::string& prefix, std::int32_t crsA, std::int32_t crsB,
    std::int32_t crsC, bool binGrid)
{
    // Must stand in the order of ConversionCache, because the index is the cache number less one:
    // M1Cache is 4 and takes caches[3], m_M1Conversions.
    std::map<std::int32_t, PointConversionDetails>* caches[] = {&m_P1Conversions, &m_R1Conversions,
                                                                &m_S1Conversions, &m_M1Conversions,
                                                                &m_B6Conversions, &m_M6Conversions};
    // Static because a reference to it is returned, which a local object would not outlive.
    static const PointConversionDetails NoDetails;
    if (cacheNumber < P1Cache || cacheNumber > M6Cache)
        return NoDetails;
    std::map<std::int32_t, PointConversionDetails>& cache = *caches[cacheNumber - 1];
    auto found = cache.find(key);
    // The details are built once for a key. Failures are kept too, with their texts, so a bad
    // definition isn't looked up again for every record.
    if (found == cache.end()) {
        PointConversionDetails details;
        BuildPointConversionDetails(prefix, crsA, crsB, crsC, binGrid, details);
        found = cache.emplace(key, std::move(details)).first;
    }
    // Entries of a std::map stay where they are when others are added, so the returned reference
    // remains valid.
    return found->second;
}

// Resolves the CRSs of a key and prepares an operation from the source CRS to each of the others.
// Whatever is found missing becomes a text at the CRS concerned, which the comparison later
// reports for the single records.
void Px11IntegrityChecker::BuildPointConversionDetails(const std::string& prefix, std::int32_t crsA,
                                                       std::int32_t crsB, std::int32_t crsC, bool binGrid,
                                                       PointConversionDetails& details)
{
    // The mapping has to come first, because the store and the mapper are read below.
    if (!m_EPSGMappingDone)
        MapToEPSG();
    // Without a store the details stay empty. CheckPositionCoordinates makes the same test and
    // then reports nothing.
    if (!m_WorkingStore)
        return;

    const CRSNumberMap crsNumbers = m_Mapper->GetCRSNumberMap();
    // Goes from the header's CRS number to an EPSG code and from there to the CRS. An unknown
    // number or a code of 0 gives null, which the code below treats as not defined.
    const auto fetch = [&](std::int32_t crsNumber) -> const EPSG::CoordRefSys* {
        const auto found = crsNumbers.find(crsNumber);
        const std::int32_t code = found == crsNumbers.end() ? 0 : found->second;
        return code == 0 ? nullptr : m_WorkingStore->GetCoordRefSysDAO()->Get(code);
    };
    details.CRSA = fetch(crsA);
    details.CRSB = fetch(crsB);
    details.CRSC = fetch(crsC);

    // Loaded once for all operations of this key, as the chain for each pair of CRSs is sought
    // among the same candidates.
    std::vector<EPSG::CoordOp*> candidates;
    m_WorkingStore->GetCoordOpDAO()->LoadAll(candidates);

    // A bin grid is converted in one direction, from B to A. CRS C and the choice of a source play
    // no part, hence the early return.
    if (binGrid) {
        if (!details.CRSB)
            details.TextB = CRSNotDefined(prefix, "B");
        else if (details.CRSA)
            details.BToA = GetConcatenatedOperation(candidates, details.CRSB, details.CRSA, prefix, details.TextA);
        else
            details.TextA = CRSNotDefined(prefix, "A");
        return;
    }

    // CheckPositionCoordinates makes the same choice from the same details. The two must agree, or
    // the comparison would read operations that were not built here.
    const ConversionDirections directions = ChooseConversionDirections(details);
    if (directions.fromA) {
        if (details.CRSB)
            details.AToB = GetConcatenatedOperation(candidates, details.CRSA, details.CRSB, prefix, details.TextB);
        else
            details.TextB = CRSNotDefined(prefix, "B");
        // CRS C is optional: if it is missing, no text is stored, whereas a missing B is reported.
        if (details.CRSC)
            details.AToC = GetConcatenatedOperation(candidates, details.CRSA, details.CRSC, prefix, details.TextC);
    } else if (directions.fromB) {
        // A missing A is stored as TextA, which makes CheckPositionCoordinates report it and skip
        // the rest of the record.
        if (details.CRSA)
            details.BToA = GetConcatenatedOperation(candidates, details.CRSB, details.CRSA, prefix, details.TextA);
        else
            details.TextA = CRSNotDefined(prefix, "A");
        if (details.CRSC)
            details.BToC = GetConcatenatedOperation(candidates, details.CRSB, details.CRSC, prefix, details.TextC);
    } else {
        // With C as the source, both A and B are targets, and either one missing leaves a text.
        if (details.CRSA)
            details.CToA = GetConcatenatedOperation(candidates, details.CRSC, details.CRSA, prefix, details.TextA);
        else
            details.TextA = CRSNotDefined(prefix, "A");
        if (details.CRSB)
            details.CToB = GetConcatenatedOperation(candidates, details.CRSC, details.CRSB, prefix, details.TextB);
        else
            details.TextB = CRSNotDefined(prefix, "B");
    }
}

Px11IntegrityChecker::ConversionDirections Px11IntegrityChecker::ChooseConversionDirections(
    const PointConversionDetails& details) const
{
    ConversionDirections directions;
    // A is the source if the switch is off, or if it is preferred to both others. With the switch
    // on and A losing to either of them, B is compared with C alone, and C remains when B isn't
    // preferred.
    if (!m_Options.Switches[ConvertPositionsFromGeographicCRSSwitch] ||
        (IsPreferredConversionSource(details.CRSA, details.CRSB) &&
         IsPreferredConversionSource(details.CRSA, details.CRSC)))
        directions.fromA = true;
    else if (IsPreferredConversionSource(details.CRSB, details.CRSC))
        directions.fromB = true;
    else
        directions.fromC = true;
    return directions;
}

// Returns the operation for an ordered pair of CRSs, creating it on first use. The text is written
// only on failure and is otherwise left as it was. The returned pointer may be null or may point
// to an operation with an error.
EPSG::CustomConcatenatedOperation* Px11IntegrityChecker::GetConcatenatedOperation(
    const std::vector<EPSG::CoordOp*>& candidates, const EPSG::CoordRefSys* from, const EPSG::CoordRefSys* to,
    const std::string& prefix, std::string& text)
{
    EPSG::CustomConcatenatedOperation* operation = nullptr;
    if (from && to) {
        const std::int32_t fromCode = from->GetCode();
        const std::int32_t toCode = to->GetCode();
        // A plain search through the operations made so far, done only while details are built and
        // not for each record.
        for (const auto& cached : m_Operations) {
            const EPSG::CoordRefSys* source = cached->GetSourceCRS();
            const EPSG::CoordRefSys* target = cached->GetTargetCRS();
            // The codes are compared, not the addresses, and the order counts: an operation from A
            // to B doesn't serve B to A.
            if (source && target && source->GetCode() == fromCode && target->GetCode() == toCode) {
                operation = cached.get();
                break;
            }
        }
        if (!operation) {
            // m_Operations owns the operation, and the details keep only a plain pointer. Growth
            // of the list moves the owners but not the objects, so the pointers hold as long as no
            // entry is removed. An operation that fails to build is kept as well and gives its
            // error again for the next key.
            m_Operations.push_back(std::make_unique<EPSG::CustomConcatenatedOperation>(
                candidates, from, to, m_WorkingStore->GetDatabasesFolder(), false));
            operation = m_Operations.back().get();
        }
    }
    // A null operation here means that one of the CRSs was missing, which is why the name lambda
    // has to cope with null.
    if (!operation || operation->HasError()) {
        const auto name = [](const EPSG::CoordRefSys* crs) { return crs ? crs->GetName() : std::string("<none>"); };
        text = prefix + "error in conversion: " +
               (operation ? operation->GetErrorText() : std::string("unable to create custom concatenated op")) +
               "\n    from: \"" + name(from) + "\"\n    to:   \"" + name(to) + "\"";
    }
    return operation;
}

// --- Coordinate comparison ----------------------------------------------------------

void Px11IntegrityChecker::CheckPositionCoordinates(const std::string& prefix, const Px11::Px11Entity& entity,
                                                    const PointConversionDetails& details, const Px11::Variant& a1,
                                                    const Px11::Variant& a2, const Px11::Variant& a3,
                                                    const Px11::Variant& b1, const Px11::Variant& b2,
                                                    const Px11::Variant& b3, const Px11::Variant& c1,
                                                    const Px11::Variant& c2, const Px11::Variant& c3, bool binGrid)
{
    // Repeated here because details that come from the cache don't pass through the mapping step
    // of BuildPointConversionDetails.
    if (!m_EPSGMappingDone)
        MapToEPSG();
    if (!m_WorkingStore)
        return;
    // TextA is set when A is a target that can't be reached. The record then gets this one
    // message, and C isn't compared either.
    if (!details.TextA.empty()) {
        AddRecordMessage(details.TextA, entity);
        return;
    }
    // The first two coordinates of A are required whichever CRS is the source. The third is not
    // tested, so a missing one doesn't stop the check.
    if (a1.GetValue() == Px11::Variant::Null || a2.GetValue() == Px11::Variant::Null) {
        AddRecordMessage(prefix + CoordinatesMissing, entity);
        return;
    }
    // Gathered into arrays so that any of the three points can be passed as source or target.
    // Those of B and C may still hold the null value here.
    const double a[3] = {a1.GetValue(), a2.GetValue(), a3.GetValue()};
    const double b[3] = {b1.GetValue(), b2.GetValue(), b3.GetValue()};
    const double c[3] = {c1.GetValue(), c2.GetValue(), c3.GetValue()};

    // Matches the single operation that was built for a bin grid, with the point of B as the
    // source and that of A as the expected result.
    if (binGrid) {
        CheckConversionDirection(prefix, entity, details.CRSB, details.CRSA, "B", "A", details.BToA, details.TextA,
                                 b, a);
        return;
    }
    const ConversionDirections directions = ChooseConversionDirections(details);
    if (directions.fromA) {
        CheckConversionDirection(prefix, entity, details.CRSA, details.CRSB, "A", "B", details.AToB, details.TextB,
                                 a, b);
        // Skipped without a message when the record kind or the header gives no CRS C.
        if (details.CRSC)
            CheckConversionDirection(prefix, entity, details.CRSA, details.CRSC, "A", "C", details.AToC,
                                     details.TextC, a, c);
    } else if (directions.fromB) {
        CheckConversionDirection(prefix, entity, details.CRSB, details.CRSA, "B", "A", details.BToA, details.TextA,
                                 b, a);
        if (details.CRSC)
            CheckConversionDirection(prefix, entity, details.CRSB, details.CRSC, "B", "C", details.BToC,
                                     details.TextC, b, c);
    } else {
        // Both targets are compared independently, so a record can get one message for A and
        // another for B.
        CheckConversionDirection(prefix, entity, details.CRSC, details.CRSA, "C", "A", details.CToA, details.TextA,
                                 c, a);
        CheckConversionDirection(prefix, entity, details.CRSC, details.CRSB, "C", "B", details.CToB, details.TextB,
                                 c, b);
    }
}

// Compares one given point with the conversion of another. It leaves at the first obstacle: a
// stored text, a missing operation, a chain in error or missing source coordinates. A record thus
// gets at most one message for a direction.
void Px11IntegrityChecker::CheckConversionDirection(const std::string& prefix, const Px11::Px11Entity& entity,
                                                    const EPSG::CoordRefSys* from, const EPSG::CoordRefSys* to,
                                                    const char* fromLabel, const char* toLabel,
                                                    EPSG::CustomConcatenatedOperation* operation,
                                                    const std::string& storedText, const double fromCoordinates[3],
                                                    const double toCoordinates[3])
{
    // The head is made only for a message: most records have none.
    const auto report = [&](const std::string& text) {
        AddRecordMessage(prefix + " Checking CRS " + fromLabel + " to CRS " + toLabel + ": " + text, entity);
    };
    // Comes before the null test, because a failed build may have left no operation at all, and
    // the text is then the only trace of it.
    if (!storedText.empty()) {
        report(storedText);
        return;
    }
    if (!operation || !from || !to)
        return;
    // Only a chain that failed to build keeps an error: a failed conversion is
    // cleared below, so that it stays the message of its own record.
    if (operation->HasError()) {
        report(operation->GetErrorText());
        return;
    }
    // Only the source is tested, as without it there is nothing to convert. The third coordinate
    // may be missing.
    if (fromCoordinates[0] == Px11::Variant::Null || fromCoordinates[1] == Px11::Variant::Null) {
        report(CoordinatesMissing);
        return;
    }

    // Record coordinates are compared as example points are: normalised by the axis
    // order and units of their CRS.
    const auto swaps = [this](const EPSG::CoordRefSys* crs) {
        // The answer is kept by the address of the CRS, so SwapsAxes runs once for a CRS and not
        // for every record. The addresses must stay valid as long as m_AxisSwaps is used.
        const auto found = m_AxisSwaps.find(crs);
        return found != m_AxisSwaps.end() ? found->second : m_AxisSwaps.emplace(crs, SwapsAxes(crs)).first->second;
    };
    // One example, its conversion list kept, serves every record.
    static thread_local PointConversionExample example;
    // The example still holds the values of the previous record, so the fields that the comparison
    // reads must be assigned anew on each call.
    example.crs = from;
    example.coordinate1 = fromCoordinates[0];
    example.coordinate2 = fromCoordinates[1];
    example.coordinate3 = fromCoordinates[2];
    // Changes the first two coordinates in place, so it has to follow their assignment. The third
    // is left as given.
    NormalizeCoordinates(from, swaps(from), example.coordinate1, example.coordinate2);
    // One conversion is enough, since a call handles one target. The reference below is taken
    // after the resize, which could move the elements.
    example.conversions.resize(1);
    PointConversionExample::Conversion& conversion = example.conversions.front();
    conversion.crs = to;
    conversion.coordinate1 = toCoordinates[0];
    conversion.coordinate2 = toCoordinates[1];
    conversion.coordinate3 = toCoordinates[2];
    // The target point is normalised by its own CRS, whose axis order may differ from that of the
    // source.
    NormalizeCoordinates(to, swaps(to), conversion.coordinate1, conversion.coordinate2);

    std::string text;
    // Index 0 is the single conversion set above. A false result covers both a point that doesn't
    // match and a conversion that failed, and the text tells what happened.
    if (!CompareExampleConversion(*operation, example, 0, text)) {
        report(text);
        // The operation is shared by all records with this pair of CRSs. If its error were kept,
        // the next record would stop at the HasError test above and repeat this message without
        // being converted.
        if (operation->HasError())
            operation->ClearError();
    }
}

}  // namespace Domain
