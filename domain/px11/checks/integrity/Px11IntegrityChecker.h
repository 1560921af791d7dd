#pragma once
// Checks one P1/11, P2/11 or P6/11 file beyond the syntax of its single records:
// the header as a whole once it is complete (CheckHeader), and selected data
// records as they are read. The reader owns one checker per file; every finding
// becomes a message in the checker's list, nothing is thrown. EPSG entities come
// from mapping the header onto an in-memory store, at most once per file.
//
// Source files: Px11IntegrityChecker.cpp (frame, messages, result texts) and
// Px11IntegrityCheckerHeader*.cpp (header checks); Px11IntegrityCheckerEPSG*.cpp
// (EPSG mapping and the EPSG checks) and Px11IntegrityCheckerRecords.cpp (method
// tables and data record checks).

#include "domain/px11/checks/Px11CheckOptions.h"
#include "domain/px11/checks/integrity/CRSSummary.h"
#include "domain/px11/types/SurveyPerimeter.h"
#include "domain/px11/header/PxRecordError.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct coord_struct;

namespace Domain::EPSG {
class EPSG_DB;
class CoordOp;
class CoordRefSys;
class CustomConcatenatedOperation;
}  // namespace Domain::EPSG

namespace Domain::Px11 {
class Px11Entity;
class Variant;
class HC_UnitsofMeasureDefinition;
class P1_SurveyPerimeterPositions;
class P6_SurveyPerimeterPositions;
}  // namespace Domain::Px11

namespace Domain {

class Px11Header;
class Px11ToEPSGMapper;
class Px11X1Check;
struct Px11RelationPosition;
class PxRecordsVariantData;
class PxRecord_P1;
class PxRecord_R1;
class PxRecord_S1;
class PxRecord_X10;
class PxRecord_X11;
class PxRecord_B6;
class PxRecord_M6;
struct PointConversionExample;

class Px11IntegrityChecker {
public:
    // The conversions between the CRSs of one kind of position record and key.
    struct PointConversionDetails {
        // Owned by the checker's operation list.
        EPSG::CustomConcatenatedOperation* AToB = nullptr;
        EPSG::CustomConcatenatedOperation* AToC = nullptr;
        EPSG::CustomConcatenatedOperation* BToC = nullptr;
        EPSG::CustomConcatenatedOperation* BToA = nullptr;
        EPSG::CustomConcatenatedOperation* CToA = nullptr;
        EPSG::CustomConcatenatedOperation* CToB = nullptr;
        // Problems of reaching CRS A, B and C; empty when none.
        std::string TextA;
        std::string TextB;
        std::string TextC;
        // Of the working store.
        const EPSG::CoordRefSys* CRSA = nullptr;
        const EPSG::CoordRefSys* CRSB = nullptr;
        const EPSG::CoordRefSys* CRSC = nullptr;
    };

    // Exactly one flag is set.
    struct ConversionDirections {
        bool fromA = false;
        bool fromB = false;
        bool fromC = false;
    };

    // fileFormat: 1 P1/11, 2 P2/11, 6 P6/11. The headers and the variant data are the
    // reader's and must outlive the checker; an empty databases folder means that no
    // EPSG store is ever opened.
    Px11IntegrityChecker(std::int32_t fileFormat, Px11CheckOptions options, Px11Header* header,
                         Px11Header* rejectedHeader, PxRecordsVariantData* variantData,
                         std::string databasesFolder);
    ~Px11IntegrityChecker();
    Px11IntegrityChecker(const Px11IntegrityChecker&) = delete;
    Px11IntegrityChecker& operator=(const Px11IntegrityChecker&) = delete;

    // The header checks in their fixed order, each behind its switch; once the
    // header is complete.
    void CheckHeader();

    bool HasMessages() const { return !m_Messages.empty(); }
    const std::vector<PxRecordErrors>& GetMessages() const { return m_Messages; }
    void ClearMessages() { m_Messages.clear(); }

    // The reference store's version label; "" without one.
    std::string GetReferenceVersion() const;
    // The mapper's checked-versions text; "" without mapping.
    std::string GetCheckedVersions() const;
    // One per mapped header CRS, in ascending CRS number; empty without mapping.
    std::vector<CRS_Summary> GetMappedCRSSummaries() const;

    // Data record checks; the reader calls them behind its switches.
    void CheckP1Record(const PxRecord_P1& record);
    void CheckR1Record(const PxRecord_R1& record);
    void CheckS1Record(const PxRecord_S1& record);
    void CheckX10Record(const PxRecord_X10& record);
    void CheckX11Record(const PxRecord_X11& record);
    void CheckB6Record(const PxRecord_B6& record);
    void CheckM6Record(const PxRecord_M6& record);
    void CheckM1Record(const Px11::P1_SurveyPerimeterPositions& position);
    // Files the record's position for the relation check when switch 20 is on. The R1
    // and S1 checks do it themselves; the reader calls these for the R1 and S1 records
    // whose position check does not run (switch 21 off, or switch 23 past the first
    // acquisition point), so that every X1 record finds the positions read before it.
    void CollectRelationPositions(const PxRecord_R1& record);
    void CollectRelationPositions(const PxRecord_S1& record);
    // The same from the copy of an R1 or S1 position that the reader's workers made.
    void CollectReceiverPosition(const Px11RelationPosition& position);
    void CollectSourcePosition(const Px11RelationPosition& position);
    // The operation chains the position checks built: one per ordered pair of CRSs.
    std::size_t GetOperationCount() const { return m_Operations.size(); }

    // `"HC,0,1,0 - Project Name"`.
    static std::string RecordLabel(std::int32_t recordType);
    // `Field 6 "Number of Units of Measure defined" ` (capital) or `field …`; ends in a blank.
    static std::string FieldLabel(std::int32_t fieldNumber, const std::string& fieldName, bool capital = true);

private:
    using ExampleMap = std::map<std::int32_t, PointConversionExample>;
    using CRSNumberMap = std::map<std::int32_t, std::int32_t>;

    // Messages.
    void AddGeneralMessage(const std::string& text);
    void AddRecordMessage(const std::string& text, const Px11::Px11Entity& entity);
    void AddRecordErrors(const PxRecordErrors& errors);

    // EPSG mapping: once per checker; afterwards both stores and the mapper exist or none does.
    void MapToEPSG();

    // Header checks.
    void CollectReferenceMaps();
    void CheckGeographicExtent();
    void CheckUnitDefinitions();
    void CheckMandatoryRecords();
    void CheckTimeReferenceRecords();
    void CheckSummaryCounts();
    void CheckSummaryCount(std::int32_t fieldNumber, const std::string& fieldName, std::int32_t declared,
                           std::int32_t found, const Px11::Px11Entity& declaring, std::int32_t countedType);
    void CheckCRSDefinitions();
    // Record sets of the CRS of the HC,1,3,0 record at crsIndex; expected is an upper
    // bound when bound is true.
    void CheckRecordSet(std::int32_t recordType, std::size_t crsIndex, std::int32_t expected, bool bound);
    void CheckCRSRecordSets(std::size_t crsIndex, const std::vector<std::int32_t>& expectedCounts);
    std::int32_t CheckProjectionParameterCount(std::size_t crsIndex);
    std::int32_t GetCSDimension(std::int32_t crsNumber) const;
    void CheckCompoundCRSNumbers();
    void CheckTransformationDefinitions();
    void CheckTransformationRecordSet(std::int32_t recordType, std::size_t transformationIndex, std::int32_t expected);
    std::int32_t CheckTransformationParameterCount(std::size_t transformationIndex);
    bool UsesParameterFiles(std::size_t transformationIndex) const;
    void CheckTransformationRecords();
    void CheckObjectsTowed();
    void CheckUnitConversionExamples();
    void CheckTimeConversionExamples();
    void CheckUnitCodes();
    void CheckPOSCUnitCode(const Px11::HC_UnitsofMeasureDefinition& unit);
    void CheckEnergisticsUnitCode(const Px11::HC_UnitsofMeasureDefinition& unit);
    void CheckP1SurveyPerimeter();
    void CheckP6SurveyPerimeter();
    template <class Position>
    void CheckSurveyPerimeterPositions(const std::vector<Position>& positions);
    void CheckMandatoryCoordinates(const Px11::Px11Entity& entity, std::int32_t fieldNumber, const std::string& prefix,
                                   const Px11::Variant& coordinate1, const Px11::Variant& coordinate2);
    void CheckM1Records();

    // EPSG checks.
    void CheckEPSG();
    void CheckWGS84Transformations(EPSG::EPSG_DB* store, std::int32_t firstProjectedCRSCode);
    void CheckDeprecatedEPSGEntities();
    void CheckNonEPSGSources();
    void CheckPointConversionExamples(EPSG::EPSG_DB* store, const CRSNumberMap& crsNumbers);
    ExampleMap CollectPointConversionExamples(EPSG::EPSG_DB* store, const CRSNumberMap& crsNumbers);
    void CheckPointConversionExample(const PointConversionExample& example,
                                     const std::vector<EPSG::CoordOp*>& operations);
    bool CompareExampleConversion(EPSG::CustomConcatenatedOperation& chain, const PointConversionExample& example,
                                  std::size_t conversionIndex, std::string& text);
    bool IsPreferredConversionSource(const EPSG::CoordRefSys* a, const EPSG::CoordRefSys* b) const;
    static std::string FormatExampleCoordinates(double x, double y, double z, std::int32_t decimals);
    // Example and record coordinates as the comparison takes them: (easting, northing) for
    // a projected CRS, (latitude, longitude) in radians for a geographic one; a null stays null.
    static void NormalizeCoordinates(const EPSG::CoordRefSys* crs, double& x, double& y);
    // The same with the axis order known: swap when the CRS is north-first projected or
    // longitude-first geographic (SwapsAxes).
    static void NormalizeCoordinates(const EPSG::CoordRefSys* crs, bool swap, double& x, double& y);
    static bool SwapsAxes(const EPSG::CoordRefSys* crs);
    void CheckBinGridAxisOrientation(const CRSNumberMap& crsNumbers);
    void CheckBinGridAzimuth(EPSG::EPSG_DB* store, const CRSNumberMap& crsNumbers);
    void CheckBinGridAzimuthOfCRS(std::int32_t binGridCRSNumber, std::int32_t projectedCRSNumber,
                                  std::int32_t geographicCRSNumber, const EPSG::CoordOp* binGridOperation,
                                  const ExampleMap& examples);
    void AddCRSMessage(std::int32_t crsNumber, const std::string& text);

    // Data record position checks.
    void InitMethodTables();
    // Creates m_X1Check; defined with the relation check.
    void CreateX1Check();
    // Built on first use; the reference stays valid as long as the checker.
    const PointConversionDetails& GetPointConversionDetails(std::int32_t cacheNumber, std::int32_t key,
                                                            const std::string& prefix, std::int32_t crsA,
                                                            std::int32_t crsB, std::int32_t crsC, bool binGrid);
    void BuildPointConversionDetails(const std::string& prefix, std::int32_t crsA, std::int32_t crsB,
                                     std::int32_t crsC, bool binGrid, PointConversionDetails& details);
    ConversionDirections ChooseConversionDirections(const PointConversionDetails& details) const;
    EPSG::CustomConcatenatedOperation* GetConcatenatedOperation(const std::vector<EPSG::CoordOp*>& candidates,
                                                                const EPSG::CoordRefSys* from,
                                                                const EPSG::CoordRefSys* to,
                                                                const std::string& prefix, std::string& text);
    void CheckPositionCoordinates(const std::string& prefix, const Px11::Px11Entity& entity,
                                  const PointConversionDetails& details, const Px11::Variant& a1,
                                  const Px11::Variant& a2, const Px11::Variant& a3, const Px11::Variant& b1,
                                  const Px11::Variant& b2, const Px11::Variant& b3, const Px11::Variant& c1,
                                  const Px11::Variant& c2, const Px11::Variant& c3, bool binGrid);
    // The first entity of a position record or an M1 position: its details, then its
    // coordinates (the kinds without CRS C give none).
    template <class Position>
    void CheckRecordPosition(std::int32_t cacheNumber, std::int32_t key, const std::string& prefix,
                             const Position& position, std::int32_t crsA, std::int32_t crsB, std::int32_t crsC,
                             bool binGrid);
    void CheckConversionDirection(const std::string& prefix, const Px11::Px11Entity& entity,
                                  const EPSG::CoordRefSys* from, const EPSG::CoordRefSys* to,
                                  const char* fromLabel, const char* toLabel,
                                  EPSG::CustomConcatenatedOperation* operation, const std::string& storedText,
                                  const double fromCoordinates[3], const double toCoordinates[3]);

    struct X1CheckDeleter {
        void operator()(Px11X1Check* check) const;
    };

    std::int32_t m_FileFormat;
    Px11CheckOptions m_Options;
    Px11Header* m_Header;          // not owned
    Px11Header* m_RejectedHeader;  // not owned
    PxRecordsVariantData* m_VariantData;  // not owned
    std::string m_DatabasesFolder;
    std::vector<PxRecordErrors> m_Messages;
    std::map<std::int32_t, std::int32_t> m_MethodParameterCounts;
    std::vector<std::int32_t> m_GridFileMethods;
    bool m_EPSGMappingDone = false;
    std::unique_ptr<EPSG::EPSG_DB> m_WorkingStore;
    std::unique_ptr<EPSG::EPSG_DB> m_ReferenceStore;
    std::unique_ptr<Px11ToEPSGMapper> m_Mapper;
    std::map<std::int32_t, PointConversionDetails> m_P1Conversions;
    std::map<std::int32_t, PointConversionDetails> m_R1Conversions;
    std::map<std::int32_t, PointConversionDetails> m_S1Conversions;
    std::map<std::int32_t, PointConversionDetails> m_M1Conversions;
    std::map<std::int32_t, PointConversionDetails> m_B6Conversions;
    std::map<std::int32_t, PointConversionDetails> m_M6Conversions;
    std::vector<std::unique_ptr<EPSG::CustomConcatenatedOperation>> m_Operations;
    // SwapsAxes of the CRSs the position checks met: the axis names are read once.
    std::map<const EPSG::CoordRefSys*, bool> m_AxisSwaps;
    std::unique_ptr<Px11X1Check, X1CheckDeleter> m_X1Check;
};

}  // namespace Domain
