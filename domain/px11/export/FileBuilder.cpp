/*
 * Appends general records to the lists held in the caller's header, cleans the texts they carry,
 * and works out the next free CRS and transformation numbers. The Add methods fill a local entity,
 * pass caller text through BlankControlCharacters and push the entity, so repeated calls append
 * further records. Summary counts are read from the sizes of those lists, which is why
 * UpdateSummaryRecords belongs after the records it counts. CRS numbers come from the builder's
 * own map, transformation numbers from the records already in the header.
 */
#include "domain/px11/export/FileBuilder.h"

#include "app/AppTypes.h"
#include "app/DateTime.h"
#include "domain/px11/header/Px11Header.h"

#include <algorithm>

namespace Domain {
namespace {

constexpr std::int32_t LastHeaderEPSGCode = 32999;

// The search resumes at the erased position because the rest of the text has moved up to it. The
// pattern must not be empty, or the loop would never end. The flag is only ever set, never
// cleared, so one variable can collect the outcome of several calls.
void RemoveAll(std::string& text, std::string_view pattern, bool& found)
{
    for (std::size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at)) {
        text.erase(at, pattern.size());
        found = true;
    }
}

std::string TrimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    // Empty or all-blank text leaves here, before npos could enter the length arithmetic below.
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(' ');
    // Both positions are inclusive, hence the plus 1: " 10.076 " has first 1 and last 6, giving 6
    // characters.
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

// Only stores the pointer. The methods that add records dereference it without a test, so it must
// not be null.
FileBuilder::FileBuilder(Px11Header* header) : header(header)
{
}

// --- Texts and codes -------------------------------------------------------------

std::string FileBuilder::BlankControlCharacters(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and
        // pass the test for less than 0x20, blanking all non-ASCII text.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) {
            result += ' ';
        } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // U+0080 to U+009F in UTF-8: the C1 control characters.
            result += ' ';
            // Skips the second byte of the pair, so 41 C2 85 42 becomes "A B" with a single blank.
            // Copying it would leave a stray continuation byte and invalid UTF-8.
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

std::string FileBuilder::GetEPSGVersion() { return "10.076"; }

// The result is dereferenced untested, which relies on these constants being a date that can be
// encoded.
double FileBuilder::GetEPSGVersionDate() { return *App::TryEncodeDate(2022, 8, 31); }

std::string FileBuilder::FormatSourceName(std::string_view source)
{
    std::string text(source);
    bool authorityFound = false;
    RemoveAll(text, "EPSG", authorityFound);
    // Must run before "OGP" is removed, otherwise "IOGP" would leave a lone "I" behind.
    RemoveAll(text, "IOGP", authorityFound);
    RemoveAll(text, "OGP", authorityFound);
    // Parentheses go only when an authority name was removed: "IOGP (10.076)" becomes " 10.076"
    // and is then trimmed, while "Local (v2)" keeps its parentheses.
    if (authorityFound)
        text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '(' || c == ')'; }), text.end());
    return TrimBlanks(text);
}

std::int32_t FileBuilder::ValidEPSGCode(std::int32_t code)
{
    // User codes (33000 and above) and codes no dataset uses (0 and below) are never
    // written as EPSG codes.
    if (code < 1 || code > LastHeaderEPSGCode)
        return App::UnsetIntegerValue;
    return code;
}

// --- General records ---------------------------------------------------------------

void FileBuilder::AddComment(std::string_view text)
{
    // A line break in a comment would start a record line of its own in the file;
    // each line of the text becomes a comment record instead.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        // CR LF counts as one break. In "A\r\nB" the index moves on to the LF, so the next line
        // starts at 3 with "B"; without this an empty line would appear between the two.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // A final break adds no empty line, so "A\n" gives one record, while empty text still gives
    // one empty record. Empty lines inside the text are kept.
    if (start < text.size() || lines.empty())
        lines.push_back(text.substr(start));

    for (const std::string_view line : lines) {
        Px11::HC_AdditionalInformation comment;
        comment.Comment = BlankControlCharacters(line);
        // Blanking came first, so trailing tabs are trimmed as well. For an all-blank line
        // find_last_not_of returns npos, and npos + 1 wraps to 0, which erases the whole comment.
        comment.Comment.erase(comment.Comment.find_last_not_of(' ') + 1);
        header->HCRecords.HC_AdditionalInformation.push_back(comment);
    }
}

void FileBuilder::AddComments(const std::vector<std::string>& texts)
{
    for (const std::string& text : texts)
        AddComment(text);
}

void FileBuilder::AddCommentIfNotBlank(std::string_view text)
{
    // Only zero-length text is skipped; text made of blanks still adds a record with an empty
    // comment.
    if (!text.empty())
        AddComment(text);
}

void FileBuilder::AddProjectName(std::string_view projectIdentifier, std::string_view projectName, double startDate,
                                 double endDate)
{
    Px11::HC_ProjectName entity;
    entity.ProjectIdentifier = BlankControlCharacters(projectIdentifier);
    entity.ProjectName = BlankControlCharacters(projectName);
    entity.StartDateOfProject = startDate;
    entity.EndDateOfProject = endDate;
    header->HCRecords.HC_ProjectName.push_back(entity);
}

void FileBuilder::AddSurveyDescription(std::string_view surveyGeneralType, std::string_view surveyLayoutDescription,
                                       std::string_view surveyLocation,
                                       const std::vector<std::int32_t>& numericCountryCodes,
                                       const std::vector<std::string>& textCountryCodes)
{
    Px11::HC_SurveyDescription entity;
    entity.SurveyGeneralType = BlankControlCharacters(surveyGeneralType);
    entity.SurveyLayoutDescription = BlankControlCharacters(surveyLayoutDescription);
    entity.SurveyLocation = BlankControlCharacters(surveyLocation);
    entity.NumericCountryCodes = numericCountryCodes;
    for (const std::string& code : textCountryCodes)
        entity.TextCountryCodes.push_back(BlankControlCharacters(code));
    header->HCRecords.HC_SurveyDescription.push_back(entity);
}

void FileBuilder::AddClient(std::string_view companyName)
{
    Px11::HC_Client entity;
    entity.ClientCompanyName = BlankControlCharacters(companyName);
    header->HCRecords.HC_Client.push_back(entity);
}

void FileBuilder::AddGeophysicalContractor(std::string_view companyName)
{
    Px11::HC_GeophysicalContractor entity;
    entity.GeophysicalContractorCompanyName = BlankControlCharacters(companyName);
    header->HCRecords.HC_GeophysicalContractor.push_back(entity);
}

void FileBuilder::AddPositioningContractor(std::string_view companyName)
{
    Px11::HC_PositioningContractor entity;
    entity.PositioningContractorCompanyName = BlankControlCharacters(companyName);
    header->HCRecords.HC_PositioningContractor.push_back(entity);
}

void FileBuilder::AddPositionProcessingContractor(std::string_view companyName)
{
    Px11::HC_PositionProcessingContractor entity;
    entity.PositionProcessingContractorCompanyName = BlankControlCharacters(companyName);
    header->HCRecords.HC_PositionProcessingContractor.push_back(entity);
}

void FileBuilder::AddReferenceSystemsSummary(std::int32_t unitCount, std::int32_t timeReferenceSystemCount,
                                             std::int32_t crsCount, std::int32_t transformationCount)
{
    Px11::HC_ReferenceSystemsSummaryInformation entity;
    entity.NumberOfUnitsOfMeasureDefined = unitCount;
    entity.NumberOfTimeReferenceSystemsDefined = timeReferenceSystemCount;
    entity.NumberOfCoordinateReferenceSystemsDefined = crsCount;
    entity.NumberOfCoordinateTransformationsDefined = transformationCount;
    header->HCRecords.HC_ReferenceSystemsSummaryInformation.push_back(entity);
}

void FileBuilder::AddSurveyConfiguration(std::int32_t productionSystemCount, std::int32_t receiverTypeCount,
                                         std::int32_t positioningObjectCount, std::int32_t offsetUnitNumber)
{
    Px11::HC_GeneralSurveyConfigurationInformation entity;
    entity.NumberOfProductionSystemsDefined = productionSystemCount;
    entity.NumberOfReceiverTypesDefined = receiverTypeCount;
    entity.NumberOfPositioningObjectsDefined = positioningObjectCount;
    // Should be the number of the metre unit, since the name stored next is fixed;
    // UpdateSummaryRecords passes metreUnitNumber.
    entity.OffsetModeUnitCode = offsetUnitNumber;
    entity.OffsetModeUnitName = "metre";
    header->HCRecords.HC_GeneralSurveyConfigurationInformation.push_back(entity);
}

void FileBuilder::ResetObjectSummary(Px11::HC_ObjectSummaryInformation& summary)
{
    summary.ObjectFullName.clear();
    summary.ObjectShortName.clear();
    summary.ObjectType.clear();
    summary.ObjectModelDetails.clear();
    summary.DescriptionOfLocalReferencePoint.clear();
    summary.ObjectReferenceNumber = 0;
    summary.ObjectTypeReferenceCode = 0;
    summary.NumberOfObjectsTowedByThisObject = 0;
    summary.NumberOfExternalPositionSensors = 0;
    summary.NumberOfNodes = 0;
    summary.SystemsOnThisObject.clear();
    summary.TowedByObjectRefNumbers.clear();
    // Offsets get the blank value instead of 0, because 0 is itself a possible offset.
    summary.AcrossOffset = Px11::BlankFloatValue;
    summary.AlongOffset = Px11::BlankFloatValue;
    summary.AboveOffset = Px11::BlankFloatValue;
}

void FileBuilder::UpdateSummaryRecords(bool withSurveyConfiguration)
{
    Px11HeaderRecordsHC& records = header->HCRecords;
    // Both lists are cleared before anything is added, so repeated calls don't pile up summary
    // records.
    records.HC_ReferenceSystemsSummaryInformation.clear();
    records.HC_GeneralSurveyConfigurationInformation.clear();
    // Counts come from the header lists, not from the builder's number maps, so records pushed
    // into the header directly are counted too.
    AddReferenceSystemsSummary(static_cast<std::int32_t>(records.HC_UnitsofMeasureDefinition.size()),
                               static_cast<std::int32_t>(records.HC_TimeReferenceSystem.size()),
                               static_cast<std::int32_t>(records.HC_CoordinateReferenceSystemImplicitIdentification.size()),
                               static_cast<std::int32_t>(records.HC_CoordinateTransformationImplicitIdentification.size()));
    if (withSurveyConfiguration) {
        AddSurveyConfiguration(static_cast<std::int32_t>(records.HC_ProductionSystemInformation.size()),
                               static_cast<std::int32_t>(records.HC_ReceiverTypeDefinition.size()),
                               static_cast<std::int32_t>(records.HC_ObjectSummaryInformation.size()),
                               metreUnitNumber);
    }
}

// --- Numbering ---------------------------------------------------------------------

std::int32_t FileBuilder::NextCRSNumber() const
{
    std::int32_t largest = 0;
    // The map is ordered by CRS code, not by number, so every entry is checked. Numbers 1 and 3
    // give 4; the gap at 2 is not reused. Nothing is reserved: the result stays the same until an
    // entry is added to the map.
    for (const auto& [code, number] : crsNumbers)
        largest = std::max(largest, number);
    return largest + 1;
}

std::int32_t FileBuilder::NextTransformationNumber() const
{
    const auto& transformations = header->HCRecords.HC_CoordinateTransformationImplicitIdentification;
    std::int32_t number = 1;
    // Tries 1, 2, 3 and so on until no record matches, so gaps are filled: 1, 2 and 4 in use give
    // 3. The lambda is created anew for each test and so captures the current number.
    while (std::any_of(transformations.begin(), transformations.end(), [number](const auto& transformation) {
        return transformation.CoordinateTransformationNumber == number;
    }))
        ++number;
    return number;
}

std::int32_t FileBuilder::GetCRSNumber(std::int32_t crsCode) const
{
    const auto found = crsNumbers.find(crsCode);
    // 0 cannot be mistaken for a number from NextCRSNumber, which starts at 1.
    return found == crsNumbers.end() ? 0 : found->second;
}

}  // namespace Domain
