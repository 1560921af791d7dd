/*
 * Runs the header checks of one file in a fixed order and gathers their findings as a list of
 * record errors. The constructor stores borrowed pointers and sets up the relation check and
 * method tables, so CheckHeader can be called straight afterwards. Checks append through the three
 * Add functions, which leaves the list in the order of the calls. The getters at the end read the
 * EPSG stores and the mapper, and give empty results while those do not exist.
 */
#include "domain/px11/checks/integrity/Px11IntegrityChecker.h"

#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/px11/epsg/Px11ToEPSGMapper.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/px11/header/Px11Entity.h"
#include "domain/px11/types/Px11RecordTypes.h"

#include <utility>

namespace Domain {

// Step numbers of the switch table that CheckHeader reads.
namespace {
// These values index Px11CheckOptions::Switches directly, so changing one puts its check under
// another setting. The gaps, such as 5 and 9, are numbers that CheckHeader does not read.
constexpr int CheckMandatoryRecordsSwitch = 1;
constexpr int CheckSummaryCountsSwitch = 2;
constexpr int CheckUnitCodesSwitch = 3;
constexpr int CheckUnitConversionExamplesSwitch = 4;
constexpr int CheckTimeReferenceRecordsSwitch = 6;
constexpr int CheckTimeConversionExamplesSwitch = 7;
constexpr int CheckCRSDefinitionsSwitch = 8;
constexpr int CheckTransformationRecordsSwitch = 10;
constexpr int CheckEPSGSwitch = 11;
constexpr int CheckObjectsTowedSwitch = 16;
constexpr int CheckP1SurveyPerimeterSwitch = 17;
constexpr int CheckP6SurveyPerimeterSwitch = 19;
}  // namespace

Px11IntegrityChecker::Px11IntegrityChecker(std::int32_t fileFormat, Px11CheckOptions options, Px11Header* header,
                                           Px11Header* rejectedHeader, PxRecordsVariantData* variantData,
                                           std::string databasesFolder)
    : m_FileFormat(fileFormat),
      m_Options(options),
      m_Header(header),
      m_RejectedHeader(rejectedHeader),
      m_VariantData(variantData),
      m_DatabasesFolder(std::move(databasesFolder))
{
    CreateX1Check();
    InitMethodTables();
}

// Defined here because the header only forward-declares the store, mapper and operation types, and
// unique_ptr needs them complete to delete them.
Px11IntegrityChecker::~Px11IntegrityChecker()
{
    // The mapper borrows both stores: it goes first.
    m_Mapper.reset();
    m_WorkingStore.reset();
    m_ReferenceStore.reset();
    m_X1Check.reset();
    m_Operations.clear();
}

void Px11IntegrityChecker::CheckHeader()
{
    // Without both headers no check runs and no message is left.
    if (!m_Header || !m_RejectedHeader)
        return;
    const auto& on = m_Options.Switches;
    // This step and the next two run whatever the switches say.
    CollectReferenceMaps();
    CheckGeographicExtent();
    CheckUnitDefinitions();
    if (on[CheckMandatoryRecordsSwitch])
        CheckMandatoryRecords();
    // The calls do not follow the switch numbers: 6 runs before 2. Moving a call changes the order
    // of the messages.
    if (on[CheckTimeReferenceRecordsSwitch])
        CheckTimeReferenceRecords();
    if (on[CheckSummaryCountsSwitch])
        CheckSummaryCounts();
    if (on[CheckCRSDefinitionsSwitch])
        CheckCRSDefinitions();
    if (on[CheckTransformationRecordsSwitch])
        CheckTransformationRecords();
    if (on[CheckObjectsTowedSwitch])
        CheckObjectsTowed();
    if (on[CheckUnitConversionExamplesSwitch])
        CheckUnitConversionExamples();
    if (on[CheckTimeConversionExamplesSwitch])
        CheckTimeConversionExamples();
    if (on[CheckUnitCodesSwitch])
        CheckUnitCodes();
    if (on[CheckEPSGSwitch])
        CheckEPSG();
    // One switch governs both checks. The file format is not consulted here.
    if (on[CheckP1SurveyPerimeterSwitch]) {
        CheckP1SurveyPerimeter();
        CheckM1Records();
    }
    if (on[CheckP6SurveyPerimeterSwitch])
        CheckP6SurveyPerimeter();
}

void Px11IntegrityChecker::AddGeneralMessage(const std::string& text)
{
    // Default-constructed, so the message is tied to no header record.
    PxRecordErrors message;
    message.errors.emplace_back(text);
    m_Messages.push_back(std::move(message));
}

void Px11IntegrityChecker::AddRecordMessage(const std::string& text, const Px11::Px11Entity& entity)
{
    PxRecordErrors message(entity);
    message.errors.emplace_back(text);
    m_Messages.push_back(std::move(message));
}

// Keeps all texts of one record in a single entry, where the other two Add functions make one
// entry per text.
void Px11IntegrityChecker::AddRecordErrors(const PxRecordErrors& errors) { m_Messages.push_back(errors); }

std::string Px11IntegrityChecker::RecordLabel(std::int32_t recordType)
{
    return "\"" + Px11::GetRecordCode(recordType) + " - " + Px11::GetRecordDescription(recordType) + "\"";
}

std::string Px11IntegrityChecker::FieldLabel(std::int32_t fieldNumber, const std::string& fieldName, bool capital)
{
    return (capital ? "Field " : "field ") + std::to_string(fieldNumber) + " \"" + fieldName + "\" ";
}

std::string Px11IntegrityChecker::GetReferenceVersion() const
{
    // Also empty before the mapping has run, so an empty label does not tell whether it was tried.
    return m_ReferenceStore ? m_ReferenceStore->GetVersionLabel() : std::string();
}

std::string Px11IntegrityChecker::GetCheckedVersions() const
{
    return m_Mapper ? m_Mapper->GetCheckedVersionsText() : std::string();
}

std::vector<CRS_Summary> Px11IntegrityChecker::GetMappedCRSSummaries() const
{
    std::vector<CRS_Summary> summaries;
    if (!m_Mapper || !m_WorkingStore)
        return summaries;
    for (const auto& [crsNumber, code] : m_Mapper->GetCRSNumberMap()) {
        CRS_Summary summary;
        summary.crsNumber = crsNumber;
        summary.epsgCode = code;
        // A code the working store lacks still yields a summary with the defaults: CRS 3 mapped to
        // 32631 would give 3, 32631, empty name and kind, 2 decimals, not engineering.
        if (const EPSG::CoordRefSys* crs = m_WorkingStore->GetCoordRefSysDAO()->Get(code)) {
            summary.name = crs->GetName();
            summary.kindName = crs->GetKindText();
            summary.decimals = crs->GetDisplayDecimals();
            summary.engineering = crs->IsEngineering();
        }
        summaries.push_back(std::move(summary));
    }
    return summaries;
}

}  // namespace Domain
