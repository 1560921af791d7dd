#include "domain/px11/records/import/Px11Reader.h"

#include "domain/px11/records/import/Px11RecordPipeline.h"
#include "domain/px11/records/import/Px11VariantNumber.h"

#include "app/GuiDispatcher.h"
#include "app/StreamSource.h"
#include "app/StringUtils.h"
#include "domain/px11/records/ByteOrderMark.h"
#include "domain/px11/records/LineEnds.h"
#include "domain/px11/checks/PxRecordsRefData.h"
#include "domain/px11/checks/PxRecordsVariantData.h"
#include "domain/px11/checks/integrity/Px11IntegrityChecker.h"
#include "domain/px11/generated/Px11FileIdentification.h"
#include "domain/px11/generated/PxRecordFactory.h"
#include "domain/px11/generated/PxRecordsHC.h"
#include "domain/px11/generated/PxRecordsP1.h"
#include "domain/px11/generated/PxRecordsP2.h"
#include "domain/px11/generated/PxRecordsP6.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/header/PxRecordError.h"
#include "domain/px11/records/Px11ReaderRecordProcessor.h"
#include "domain/px11/records/Px11VersionConverter.h"
#include "domain/px11/records/PxReaderPostProcessor.h"
#include "domain/px11/records/PxRecordPersistenceHandler.h"
#include "domain/px11/types/Variant.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Domain {

namespace {

constexpr int MandatoryFieldSwitch = 0;
constexpr int CheckB6RecordsSwitch = 18;
constexpr int CheckP6SurveyPerimeterSwitch = 19;
constexpr int CheckRelationRecordsSwitch = 20;
constexpr int CheckPositionRecordsSwitch = 21;
constexpr int CheckFirstPointOnlySwitch = 23;
constexpr int CallsBetweenReports = 1000;
// The characters of an unrecognised line quoted in its message.
constexpr std::size_t UnrecognisedStartLength = 20;
// A record code and the comma after it ("HC,1,8,4,") lie within the first characters.
constexpr std::size_t ControlSearchLength = 12;
// The control characters, from 0x01 to 0x1F and 0x7F.
constexpr std::string_view ControlBytes =
    "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A"
    "\x1B\x1C\x1D\x1E\x1F\x7F";

bool IsControlByte(char c)
{
    return c != '\0' && ControlBytes.find(c) != std::string_view::npos;
}

// The acquisition point number of the first entity, or NaN when there is none.
template <typename Entity>
double FirstPointNumber(const std::vector<Entity>& entities, Px11::Variant Entity::*field)
{
    if (entities.empty())
        return std::numeric_limits<double>::quiet_NaN();
    return VariantNumber(entities.front().*field);
}

// Of a P1, R1, S1 or E2,1,0,0 record.
double AcquisitionPointNumber(PxRecord& record)
{
    switch (record.RecordType) {
    case Px11::P1:
        return FirstPointNumber(static_cast<PxRecord_P1&>(record).Entities,
                                &Px11::P1_PositionRecord::AcquisitionPointNumber);
    case Px11::R1:
        return FirstPointNumber(static_cast<PxRecord_R1&>(record).Entities,
                                &Px11::P1_ReceiverPositionRecord::AcquisitionPointNumber);
    case Px11::S1:
        return FirstPointNumber(static_cast<PxRecord_S1&>(record).Entities,
                                &Px11::P1_FiredEnergySourcePositionRecord::AcquisitionPointNumber);
    default:
        return FirstPointNumber(static_cast<PxRecord_E2100&>(record).Entities,
                                &Px11::P2_GeneralEventData::AcqPointNumber);
    }
}

// The position, event and relation records, which the reader validates as it
// dispatches them, without the blank mandatory field messages.
bool IsDispatchedDataRecord(Px11::RecordType type)
{
    switch (type) {
    case Px11::P1:
    case Px11::R1:
    case Px11::S1:
    case Px11::E2100:
    case Px11::X10:
    case Px11::X11: return true;
    default: return false;
    }
}

// The data records whose validation (with its secondary check for X1 records) only
// reads the registries: any thread may validate them against a copy. The T2
// observation definition (T2,5,4,2) defines observation identifiers.
bool IsValidatedOnWorkers(Px11::RecordType type)
{
    return IsDispatchedDataRecord(type) || (type >= Px11::T2052 && type <= Px11::T2662 && type != Px11::T2542);
}

// The others are validated with them as switch 0 says.
bool ChecksMandatoryFields(Px11::RecordType type, bool mandatorySwitch)
{
    return mandatorySwitch && !IsDispatchedDataRecord(type);
}

void RunDataRecordValidation(PxRecord& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes,
                             bool mandatorySwitch)
{
    record.Validate(references, dataTypes, ChecksMandatoryFields(record.RecordType, mandatorySwitch));
    if (record.RecordType == Px11::X10 || record.RecordType == Px11::X11)
        record.RunSecondaryCheck(references, dataTypes);
}

// What the reader reads of a validated P1, R1, S1 or E2,1,0,0 record: its point
// number, and the copy of an R1 or S1 position for the relation check when that is on.
void SummarizeDataRecord(PxRecord& record, bool relationCheck, Px11RecordSummary& summary)
{
    summary.hasRelation = false;
    switch (record.RecordType) {
    case Px11::P1:
    case Px11::E2100: summary.pointNumber = AcquisitionPointNumber(record); break;
    case Px11::R1: {
        summary.pointNumber = AcquisitionPointNumber(record);
        const auto& entities = static_cast<const PxRecord_R1&>(record).Entities;
        summary.hasRelation = relationCheck && !entities.empty() && summary.relation.Take(entities.front());
        break;
    }
    case Px11::S1: {
        summary.pointNumber = AcquisitionPointNumber(record);
        const auto& entities = static_cast<const PxRecord_S1&>(record).Entities;
        summary.hasRelation = relationCheck && !entities.empty() && summary.relation.Take(entities.front());
        break;
    }
    default: break;
    }
}

// The validation of the data records on the pipeline's workers, each against its own
// copy of the registries as the header left them; each validated record summarized.
class WorkerValidation final : public Px11RecordWork {
public:
    // With summaryOnly the reader reads nothing of a position or event record beyond
    // its summary and messages: the typed values of such a record without messages are
    // freed on the worker, while they are still in its cache.
    WorkerValidation(const PxRecordsRefData& references, const PxRecordsVariantData& dataTypes,
                     bool mandatorySwitch, bool relationCheck, bool summaryOnly)
        : references(references.CopyDefinitions()),
          dataTypes(dataTypes.CopyDefinitions()),
          mandatorySwitch(mandatorySwitch),
          relationCheck(relationCheck),
          summaryOnly(summaryOnly)
    {
    }

    std::unique_ptr<Px11RecordWork> Copy() const override
    {
        return std::make_unique<WorkerValidation>(*references, *dataTypes, mandatorySwitch, relationCheck,
                                                  summaryOnly);
    }

    bool Work(PxRecord& record, Px11RecordSummary& summary) override
    {
        if (!record.Valid || !IsValidatedOnWorkers(record.RecordType))
            return false;
        RunDataRecordValidation(record, *references, *dataTypes, mandatorySwitch);
        SummarizeDataRecord(record, relationCheck, summary);
        if (summaryOnly && !record.HasErrors && !record.HasFieldMessage)
            FreeSummarizedEntities(record, !relationCheck || summary.hasRelation);
        return true;
    }

private:
    template <typename Record>
    static void FreeEntities(PxRecord& record)
    {
        decltype(Record::Entities)().swap(static_cast<Record&>(record).Entities);
    }

    // The list kept by this thread for its next record of the class.
    template <typename Record>
    static void ReleaseEntities(PxRecord& record)
    {
        static_cast<Record&>(record).ReleaseEntities();
    }

    // The entities of a P1, R1, S1 or E2,1,0,0 record; those of an R1 or S1 record only
    // when the relation check needs no more of them than the summary holds.
    static void FreeSummarizedEntities(PxRecord& record, bool relationSummarized)
    {
        switch (record.RecordType) {
        case Px11::P1: ReleaseEntities<PxRecord_P1>(record); break;
        case Px11::E2100: FreeEntities<PxRecord_E2100>(record); break;
        case Px11::R1:
            if (relationSummarized)
                ReleaseEntities<PxRecord_R1>(record);
            break;
        case Px11::S1:
            if (relationSummarized)
                ReleaseEntities<PxRecord_S1>(record);
            break;
        default: break;
        }
    }

    std::unique_ptr<PxRecordsRefData> references;
    std::unique_ptr<PxRecordsVariantData> dataTypes;
    bool mandatorySwitch;
    bool relationCheck;
    bool summaryOnly;
};

// The messages the registry holds, put before those of the record's validation, as
// the validation would have taken them.
void TakeHeldMessages(PxRegistryMessages& registry, std::vector<std::string>& messages, bool& hasErrors)
{
    if (!registry.HasErrors())
        return;
    hasErrors = true;
    std::vector<std::string> held;
    registry.MoveErrorsTo(held);
    messages.insert(messages.begin(), std::make_move_iterator(held.begin()), std::make_move_iterator(held.end()));
}

void AppendPast(std::vector<std::string>& target, const std::vector<std::string>& source, std::size_t from)
{
    for (std::size_t i = from; i < source.size(); ++i)
        target.push_back(source[i]);
}

}  // namespace

Px11Reader::Px11Reader(std::string fileName, Px11CheckOptions options, std::string databasesFolder,
                       Px11ReaderObserver* observer, std::unique_ptr<Px11ReaderRecordProcessor> processor,
                       std::unique_ptr<PxReaderPostProcessor> postProcessor)
    : postProcessor(std::move(postProcessor)),
      fileName(std::move(fileName)),
      options(options),
      databasesFolder(std::move(databasesFolder)),
      mainHeader(std::make_unique<Px11Header>()),
      secondHeader(std::make_unique<Px11Header>()),
      observer(observer),
      recordProcessor(std::move(processor)),
      factory(std::make_unique<PxRecordFactory>())
{
}

Px11Reader::~Px11Reader() = default;

void Px11Reader::SetPersistenceHandler(std::unique_ptr<PxRecordPersistenceHandler> handler)
{
    persistenceHandler = std::move(handler);
}

void Px11Reader::Start()
{
    if (!fileName.empty())
        stream = App::CreateStreamSource(fileName);
    if (!stream || !stream->IsOpen()) {
        stream.reset();
        AddError("Unable to open file: " + fileName);
        SetFinished();
        lastReportedPercentage = 0;
        return;
    }
    // A file of one line made of every record is none the reader can read.
    if (EndsLinesWithCROnly(FileStart(fileName))) {
        stream.reset();
        AddError("Cannot read file " + fileName + ": " + CROnlyLineEndsReason);
        SetFinished();
        lastReportedPercentage = 0;
        return;
    }
    fileSize = stream->GetSize();
    charactersConsumed = 0;
    stop = false;
    if (persistenceHandler)
        persistenceHandler->BeginFile();
    DetectFormatAndVersion();

    referenceData = std::make_unique<PxRecordsRefData>(stats.FormatCode);
    variantData = std::make_unique<PxRecordsVariantData>();
    // Record messages are shown only through the observer: without one the checks
    // count their messages but make no texts.
    referenceData->KeepMessageTexts(observer != nullptr);
    variantData->KeepMessageTexts(observer != nullptr);
    checker = std::make_unique<Px11IntegrityChecker>(stats.FormatCode, options, mainHeader.get(),
                                                     secondHeader.get(), variantData.get(), databasesFolder);
    if (!stats.IsCurrentVersion) {
        auto converter = std::make_unique<Px11VersionConverter>(stats.FormatCode);
        std::vector<std::string> additional;
        converter->GetAdditionalLines(additional);
        factory->SetVersionConverter(std::move(converter));
        for (std::string& line : additional)
            ProcessLine(line);
    }
    const int workers = Px11RecordPipeline::WorkerCount(options.Workers);
    if (workers > 1 && !stream->Eof())
        pipeline = std::make_unique<Px11RecordPipeline>(stream, *factory, workers, stats.LineNumber + 1);
    ReportProgress();
    lastReportedPercentage = 0;
}

// Only the identification record is decoded: every other line is classified and
// passed over.
void Px11Reader::DetectFormatAndVersion()
{
    Px11FileFormat format;
    std::int32_t lineNumber = 0;
    while (!stream->Eof()) {
        stream->ReadLine(lineBuffer);
        ++lineNumber;
        if (lineNumber == 1)
            RemoveByteOrderMark(lineBuffer);
        if (PxRecordFactory::FindRecordType(lineBuffer) != Px11::OGP)
            continue;
        auto record = PxRecordFactory::CreateRecord(lineBuffer, lineNumber, true);
        if (record->Valid)
            format = GetFileFormat(static_cast<const PxRecord_OGP*>(record.get()));
        break;
    }
    stream->SetPosition(0);
    stats.FormatCode = format.format;
    stats.IsCurrentVersion = !format.version10;
}

void Px11Reader::Step()
{
    if (pipeline) {
        if (Px11RecordPipeline::Item* item = pipeline->Next()) {
            ++stats.LineNumber;
            if (item->worked && !workersValidate)
                pipeline->Remake(*item);
            ProcessRecord(item->record, item->length, item->worked, item->worked ? &item->summary : nullptr);
        } else {
            stop = true;
        }
    } else if (!stream || stream->Eof()) {
        stop = true;
    } else {
        stream->ReadLine(lineBuffer);
        ++stats.LineNumber;
        ProcessLine(lineBuffer);
    }
    ReportProgress();
    if (stop) {
        stats.PercentDone = 100;
        SetFinished();
        ReportProgress();
    }
}

void Px11Reader::ProcessLine(std::string& line)
{
    auto record = factory->MakeConverted(line, stats.LineNumber, true);
    ProcessRecord(record, static_cast<std::int64_t>(line.size()));
}

void Px11Reader::ProcessRecord(std::unique_ptr<PxRecord>& record, std::int64_t length, bool validatedOnWorker,
                               const Px11RecordSummary* summary)
{
    bool accepted = true;
    bool checkedAtOnce = false;
    bool validated = false;

    if (!record->Valid) {
        HandleInvalidRecord(*record);
    } else {
        ++stats.ValidRecords;
        if (!record->IsHeaderRecord()) {
            readingHeader = false;
            if (!headerProcessed) {
                ProcessHeader();
                HandValidationToWorkers();
            }
        }
        if (recordProcessor)
            accepted = recordProcessor->Process(*record);
        if (accepted) {
            if (workersValidate && !IsValidatedOnWorkers(record->RecordType)) {
                // It may change the registries the workers' copies came from.
                workersValidate = false;
                pipeline->SetRecordWork(nullptr);
            }
            DispatchRecord(*record, validatedOnWorker, summary, validated, checkedAtOnce);
            if (!validated && IsValidatedOnWorkers(record->RecordType))
                ValidateDataRecord(*record, validatedOnWorker);
            else if (!validated)
                record->Validate(*referenceData, *variantData, options.Switches[MandatoryFieldSwitch]);
            if (record->IsCRSDefinitionRecord()) {
                const std::int32_t number = record->GetReferenceNumber();
                record->SetReference(number, crsNames[number]);
            }
            if (!record->IsDeferred()) {
                if (persistenceHandler)
                    record->Accept(*persistenceHandler);
                record->CopyToHeader(*mainHeader);
            }
            // A deferred record is judged when its secondary check has run.
            if (!record->IsDeferred() || checkedAtOnce)
                CountUnreadableRecord(*record);
            NoteRecordMessages(*record);
        }
    }
    AdvanceProgress(length + 2);

    if (accepted && record->IsDeferred() && !checkedAtOnce) {
        record->ClearErrorFlag();
        Deferred held{std::move(record)};
        held.references = held.record->ReferenceErrors.size();
        held.dataTypes = held.record->DataTypeErrors.size();
        held.recordErrors = held.record->RecordErrors.size();
        deferredRecords.push_back(std::move(held));
    }
}

void Px11Reader::DispatchRecord(PxRecord& record, bool validatedOnWorker, const Px11RecordSummary* summary,
                                bool& validated, bool& checkedAtOnce)
{
    switch (record.RecordType) {
    case Px11::P1:
    case Px11::R1:
    case Px11::S1:
    case Px11::E2100:
        ValidateDataRecord(record, validatedOnWorker);
        validated = true;
        SetCurrentPoint(summary ? summary->pointNumber : AcquisitionPointNumber(record));
        if (record.RecordType != Px11::E2100)
            CheckPositionRecord(record, summary);
        break;
    case Px11::HC130: {
        const auto& entities = static_cast<const PxRecord_HC130&>(record).Entities;
        if (!entities.empty())
            crsNames[entities.front().CRSNumber] = entities.front().CRSName;
        break;
    }
    case Px11::X10:
    case Px11::X11:
    case Px11::B6:
    case Px11::M6:
        if (record.RecordType == Px11::X10 || record.RecordType == Px11::X11) {
            ValidateDataRecord(record, validatedOnWorker);
        } else {
            record.Validate(*referenceData, *variantData, false);
            record.RunSecondaryCheck(*referenceData, *variantData);
        }
        validated = true;
        checkedAtOnce = true;
        if (checker) {
            const auto& on = options.Switches;
            if (record.RecordType == Px11::X10 && on[CheckRelationRecordsSwitch])
                checker->CheckX10Record(static_cast<const PxRecord_X10&>(record));
            else if (record.RecordType == Px11::X11 && on[CheckRelationRecordsSwitch])
                checker->CheckX11Record(static_cast<const PxRecord_X11&>(record));
            else if (record.RecordType == Px11::B6 && on[CheckB6RecordsSwitch])
                checker->CheckB6Record(static_cast<const PxRecord_B6&>(record));
            else if (record.RecordType == Px11::M6 && on[CheckP6SurveyPerimeterSwitch])
                checker->CheckM6Record(static_cast<const PxRecord_M6&>(record));
            ReportCheckerMessages();
        }
        if (record.RecordType == Px11::B6 || record.RecordType == Px11::M6)
            ++stats.P6PositionRecords;
        break;
    default:
        break;
    }
}

void Px11Reader::ValidateDataRecord(PxRecord& record, bool validatedOnWorker)
{
    if (!validatedOnWorker) {
        RunDataRecordValidation(record, *referenceData, *variantData, options.Switches[MandatoryFieldSwitch]);
        return;
    }
    TakeHeldMessages(*variantData, record.DataTypeErrors, record.HasErrors);
    TakeHeldMessages(*referenceData, record.ReferenceErrors, record.HasErrors);
    if (referenceData->TakeUnreadableField())
        record.UnreadableField = true;
}

// The workers' copies of the registries are made now, complete with the header; a
// record processor that needs the records before their validation keeps it here.
void Px11Reader::HandValidationToWorkers()
{
    if (!pipeline || !referenceData || !variantData || (recordProcessor && !recordProcessor->ReadsDecodingOnly()))
        return;
    // The position checks read the records' positions, a persistence handler and a
    // record processor whatever they like of them.
    const bool summaryOnly = !options.Switches[CheckPositionRecordsSwitch] && !persistenceHandler && !recordProcessor;
    pipeline->SetRecordWork(std::make_shared<WorkerValidation>(*referenceData, *variantData,
                                                               options.Switches[MandatoryFieldSwitch],
                                                               options.Switches[CheckRelationRecordsSwitch],
                                                               summaryOnly));
    workersValidate = true;
}

// A point number that is no finite 32-bit value is no point.
void Px11Reader::SetCurrentPoint(double pointNumber)
{
    if (!std::isfinite(pointNumber))
        return;
    const double truncated = std::trunc(pointNumber);
    if (truncated < std::numeric_limits<std::int32_t>::min() || truncated > std::numeric_limits<std::int32_t>::max())
        return;
    const auto number = static_cast<std::int32_t>(truncated);
    if (number != stats.CurrentPoint) {
        stats.CurrentPoint = number;
        ++stats.PointCount;
    }
}

// The position check of a P1, R1 or S1 record, limited to the first acquisition point
// by switch 23. The relation check needs every R1 and S1 position read before its X1
// records, checked or not.
void Px11Reader::CheckPositionRecord(PxRecord& record, const Px11RecordSummary* summary)
{
    if (!checker)
        return;
    const auto& on = options.Switches;
    const bool check = on[CheckPositionRecordsSwitch] && (stats.PointCount == 1 || !on[CheckFirstPointOnlySwitch]);
    switch (record.RecordType) {
    case Px11::P1:
        if (check)
            checker->CheckP1Record(static_cast<const PxRecord_P1&>(record));
        break;
    case Px11::R1:
        if (check)
            checker->CheckR1Record(static_cast<const PxRecord_R1&>(record));
        else if (summary && summary->hasRelation)
            checker->CollectReceiverPosition(summary->relation);
        else
            checker->CollectRelationPositions(static_cast<const PxRecord_R1&>(record));
        break;
    default:
        if (check)
            checker->CheckS1Record(static_cast<const PxRecord_S1&>(record));
        else if (summary && summary->hasRelation)
            checker->CollectSourcePosition(summary->relation);
        else
            checker->CollectRelationPositions(static_cast<const PxRecord_S1&>(record));
        break;
    }
    ReportCheckerMessages();
}

void Px11Reader::ReportCheckerMessages()
{
    if (!checker->HasMessages())
        return;
    integrityMessages = checker->GetMessages();
    stats.IntegrityMessages += static_cast<std::int32_t>(integrityMessages.size());
    if (observer)
        App::Synchronize([&] { observer->IntegrityMessagesReported(integrityMessages); });
    checker->ClearMessages();
    integrityMessages.clear();
}

void Px11Reader::HandleInvalidRecord(PxRecord& record)
{
    if (record.RecordType == Px11::UNKNOWN) {
        ++stats.UnrecognisedRecords;
        // Told with the start of the line, which a lower-case code or a stray line shows.
        const std::string_view text = record.LineText;
        const std::size_t comma = text.find(',');
        const std::string start =
            Utils::Utf8Substr(Utils::Trim(std::string(text.substr(0, comma))), 0, UnrecognisedStartLength);
        std::string message = start.empty() ? std::string("Unrecognised record: the line begins with no record code")
                                             : "Unrecognised record: the line begins with \"" + start +
                                                   "\", which is no record code of the format";
        // A tab or another control character among the code's characters is named as
        // such, with the code the line has without it.
        const std::size_t head = std::min(text.size(), ControlSearchLength);
        if (const std::size_t control = text.substr(0, head).find_first_of(ControlBytes);
            control != std::string_view::npos) {
            std::string without;
            for (std::size_t k = 0; k < text.size(); ++k)
                if (k >= head || !IsControlByte(text[k]))
                    without += text[k];
            const Px11::RecordType hidden = PxRecordFactory::FindRecordType(without);
            message = "Unrecognised record: its record code holds " + CharacterAt(text, control) + " at column " +
                      std::to_string(control + 1);
            if (hidden != Px11::UNKNOWN)
                message += " (without it, \"" + Px11::GetRecordCode(hidden) + "\")";
        }
        // A code written in lower case is named as the format writes it.
        const std::string upper = Utils::UpperCase(std::string(text));
        if (upper != text && PxRecordFactory::FindRecordType(upper) != Px11::UNKNOWN)
            message += " (record codes are capitals: \"" + Px11::GetRecordCode(PxRecordFactory::FindRecordType(upper)) +
                       "\")";
        record.RecordErrors.push_back(std::move(message));
    } else {
        ++stats.InvalidRecords;
        record.CopyToHeader(*secondHeader);
        // The record is told with the fields it has and those it needs.
        const std::int32_t found = record.GetFieldTextCount();
        if (record.Status == PxStatus::TooFewFields && found < record.FieldCount)
            record.RecordErrors.push_back("Too few fields: " + std::to_string(found) + " of " +
                                          std::to_string(record.FieldCount) + " fields");
        else if (record.Status == PxStatus::TooFewFields)
            record.RecordErrors.push_back("Too few fields: " + std::to_string(found) + " fields end inside a group of "
                                          "repeated fields (" + std::to_string(record.FieldCount) + " fields and whole "
                                          "groups needed)");
        else if (record.Status == PxStatus::TooManyFields)
            record.RecordErrors.push_back("Too many fields: " + std::to_string(found) + " of " +
                                          std::to_string(record.FieldCount) + " fields");
        else if (record.Status == PxStatus::InvalidField)
            for (std::string& fault : record.DescribeFieldFaults())
                record.RecordErrors.push_back(std::move(fault));
        // A header record refused for a field alone still defines what it numbers (a
        // perimeter, a CRS): the records that use the number are not told it is missing.
        if (record.Status == PxStatus::InvalidField && record.IsHeaderRecord() && referenceData && variantData)
            record.Validate(*referenceData, *variantData, false);
    }
    NotifyRecord(record);
}

void Px11Reader::CountUnreadableRecord(PxRecord& record)
{
    if (!record.Valid || !record.UnreadableField)
        return;
    record.Valid = false;
    record.Status = PxStatus::InvalidField;
    --stats.ValidRecords;
    ++stats.InvalidRecords;
}

void Px11Reader::NoteRecordMessages(PxRecord& record)
{
    if (record.HasErrors || record.HasFieldMessage) {
        ++stats.RecordsWithMessages;
        NotifyRecord(record);
    }
}

// Only deferred records that evaluated valid reach the main header; the invalid ones
// went to the second header when they were read.
void Px11Reader::ProcessHeader()
{
    headerProcessed = true;
    for (Deferred& held : deferredRecords) {
        PxRecord& record = *held.record;
        if (referenceData && variantData)
            record.RunSecondaryCheck(*referenceData, *variantData);
        // One whose check could not read a field is told invalid, and its fields that
        // could be read still define what they number.
        const bool evaluatedValid = record.Valid;
        CountUnreadableRecord(record);
        if (record.HasErrors || record.HasFieldMessage) {
            ++stats.RecordsWithMessages;
            NotifyRecord(record, &held);
        }
        if (!evaluatedValid)
            continue;
        if (persistenceHandler)
            record.Accept(*persistenceHandler);
        record.CopyToHeader(*mainHeader);
    }
    if (checker) {
        checker->CheckHeader();
        ReportCheckerMessages();
        stats.ReferenceStoreVersion = checker->GetReferenceVersion();
        stats.CheckedVersions = checker->GetCheckedVersions();
        stats.CRSSummaries = checker->GetMappedCRSSummaries();
    }
    ReportProgress();
}

void Px11Reader::Finish()
{
    // Whether the file was read to its end or reading was given up, the workers stop;
    // the stream they left anywhere is read no further.
    if (pipeline) {
        pipeline.reset();
        stream.reset();
    }
    if (!headerProcessed)
        ProcessHeader();
    if (persistenceHandler)
        persistenceHandler->EndFile();
    ReportProgress();
    NotifyFinished();
}

bool Px11Reader::CanCancel()
{
    return observer == nullptr || observer->CanCancel();
}

std::vector<std::string> Px11Reader::GetReportedMessages() const
{
    std::vector<std::string> messages;
    if (reportedRecord == nullptr)
        return messages;
    const PxRecord& record = *reportedRecord;
    AppendPast(messages, record.RecordErrors, reportedDeferred ? reportedDeferred->recordErrors : 0);
    AppendPast(messages, record.ReferenceErrors, reportedDeferred ? reportedDeferred->references : 0);
    AppendPast(messages, record.DataTypeErrors, reportedDeferred ? reportedDeferred->dataTypes : 0);
    if (record.HasFieldMessage && !reportedDeferred)
        messages.push_back(record.FieldMessage);
    return messages;
}

void Px11Reader::NotifyRecord(PxRecord& record, const Deferred* deferred)
{
    reportedRecord = &record;
    reportedDeferred = deferred;
    if (observer)
        App::Synchronize([&] { observer->RecordReported(record); });
    reportedRecord = nullptr;
    reportedDeferred = nullptr;
}

void Px11Reader::NotifyFinished()
{
    if (observer)
        App::Synchronize([&] { observer->ReadingFinished(stats); });
}

void Px11Reader::ReportProgress()
{
    if (stats.PercentDone != lastReportedPercentage || unreportedCalls > CallsBetweenReports || IsFinished()) {
        lastReportedPercentage = stats.PercentDone;
        if (observer)
            App::Synchronize([&] { observer->ProgressChanged(stats); });
        unreportedCalls = 0;
    } else {
        ++unreportedCalls;
    }
}

void Px11Reader::AdvanceProgress(std::int64_t count)
{
    charactersConsumed += count;
    if (fileSize > 0)
        stats.PercentDone = static_cast<std::int32_t>(charactersConsumed * 100 / fileSize);
}

}  // namespace Domain
