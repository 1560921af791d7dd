#include "domain/px11/records/import/P6Importer.h"

#include "app/FileUtils.h"
#include "app/MathUtils.h"
#include "app/SeriesStats.h"
#include "app/StreamSource.h"
#include "app/StringUtils.h"
#include "domain/epsg/entities/MethodCodes.h"
#include "domain/px11/header/AxisDirections.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/header/PxRecordError.h"
#include "domain/px11/records/ByteOrderMark.h"
#include "domain/px11/records/LineEnds.h"
#include "domain/px11/records/P698Reader.h"
#include "domain/px11/records/PxRecord.h"
#include "domain/px11/records/import/Px11Reader.h"
#include "domain/px11/records/import/Px11VariantNumber.h"
#include "domain/px11/generated/PxRecordFactory.h"
#include "domain/project/model/ProjectFileKeys.h"
#include "domain/project/model/ProjectParms.h"

#include <cctype>
#include <cmath>
#include <algorithm>
#include <exception>
#include <iterator>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

namespace Domain {

namespace {

constexpr std::int32_t ParameterCount = 10;
constexpr std::int32_t FirstParameterCode = 8733;
constexpr std::int32_t BearingParameterCode = 8740;
constexpr std::int32_t TotalCoverage = 2;
constexpr std::int32_t FullFold = 3;
constexpr std::int32_t NullFullFold = 4;
constexpr std::int32_t NullCoverage = 5;

Px11CheckOptions ImportCheckOptions()
{
    Px11CheckOptions options;
    options.GroundResolution = 0.01;
    options.Switches.fill(true);
    options.Switches[5] = false;
    options.Switches[22] = false;
    options.Switches[23] = false;
    return options;
}

double& BinGridMember(BinGridParms& grid, std::int32_t code)
{
    double* members[ParameterCount] = {&grid.originI,    &grid.originJ,   &grid.originE,    &grid.originN,
                                       &grid.scaleFactor, &grid.binWidthI, &grid.binWidthJ, &grid.bearingJ,
                                       &grid.incrementI, &grid.incrementJ};
    return *members[code - FirstParameterCode];
}

// The bounds of the project's key that takes a bin grid value, as the project check
// holds the key to them.
const ProjectKeys::Limits& KeyLimits(std::string_view name)
{
    for (const ProjectKeys::Key<::BinGridParms>& key : ProjectKeys::BinGrid())
        if (name == key.key)
            return key.limits;
    static const ProjectKeys::Limits none{};
    return none;
}

constexpr std::int32_t OriginEastingCode = FirstParameterCode + 2;
constexpr std::int32_t ScaleFactorCode = FirstParameterCode + 4;
constexpr std::int32_t BinWidthICode = FirstParameterCode + 5;
constexpr std::int32_t BinWidthJCode = FirstParameterCode + 6;
constexpr std::int32_t IncrementICode = FirstParameterCode + 8;

// The key of the parameter's value in the project; empty for the scale factor and
// the bearing, which have rules of their own.
std::string_view KeyOfParameter(std::int32_t code)
{
    switch (code - FirstParameterCode) {
    case 0: return "i_0";
    case 1: return "j_0";
    case 2: return "origin_E";
    case 3: return "origin_N";
    case 5:
    case 6: return "bin_wid";  // the bin length has the same bounds
    case 8: return "i_inc";
    case 9: return "j_inc";
    default: return {};
    }
}

// "Bin node increment on J-axis 1e-300 is outside 0.001 to 1000: ..." or empty.
std::string BinIncrementRefusal(std::int32_t code, double value)
{
    const ProjectKeys::Limits& limits = KeyLimits(KeyOfParameter(code));
    if (std::isfinite(value) && value >= limits.low && value <= limits.high)
        return {};
    return std::string("Bin node increment on ") + (code == IncrementICode ? "I" : "J") + "-axis " +
           Utils::FloatToStrExact(value) + " is outside " + Utils::FloatToStr(limits.low) + " to " +
           Utils::FloatToStr(limits.high) + ": the bin grid is not imported";
}

// The parameter's EPSG name ("Bin width on I-axis").
std::string BinGridParameterName(std::int32_t code)
{
    const std::string name = EPSG::GetParameterName(code);
    return name.empty() ? "Bin grid parameter " + std::to_string(code) : name;
}

// A bin grid is the map grid scaled by a factor near 1: 10 is no bin grid's.
constexpr double MaxScaleFactor = 10.0;

// "Bin width on I-axis 0 is not above 0: ..." for a bin width of 0 or less,
// "... 0.2 is below 0.5: ..." or "... is above 10000: ..." for one the Bin Grid page
// refuses, "Bearing of J-axis 400 is outside 0 to 360: ..." for a bearing in degrees
// beyond a turn, "Bin grid origin Easting 1e+09 is beyond 100000000: ..." for an
// origin no project takes, or empty.
std::string BinGridValueRefusal(std::int32_t code, double value)
{
    const std::string notImported = ": the bin grid is not imported";
    const std::string name = BinGridParameterName(code) + " " + Utils::FloatToStrExact(value);
    // 1e-320 is no measure of anything: a number below the doubles' normal range.
    if (value != 0.0 && std::isfinite(value) && !std::isnormal(value))
        return name + " is too small to be a number of a bin grid" + notImported;
    if (code == ScaleFactorCode && !(value > 0.0 && value <= MaxScaleFactor))
        return name + " is outside 0 to " + Utils::FloatToStr(MaxScaleFactor) + notImported;
    if (code == BearingParameterCode && !(value >= 0.0 && value <= 360.0))
        return "Bearing of J-axis " + Utils::FloatToStrExact(value) + " is outside 0 to 360" + notImported;
    const std::string_view key = KeyOfParameter(code);
    if (key.empty() || code >= IncrementICode)
        return {};
    const ProjectKeys::Limits& limits = KeyLimits(key);
    if (code == BinWidthICode || code == BinWidthJCode) {
        const std::string width = std::string("Bin width on ") + (code == BinWidthICode ? "I" : "J") + "-axis " +
                                  Utils::FloatToStrExact(value);
        if (!(value > 0.0))
            return width + " is not above 0" + notImported;
        if (value < limits.low)
            return width + " is below " + Utils::FloatToStr(limits.low) + notImported;
        if (value > limits.high)
            return width + " is above " + Utils::FloatToStr(limits.high) + notImported;
        return {};
    }
    if (std::isfinite(value) && std::fabs(value) > limits.high)
        return name + " is beyond " + Utils::FloatToStr(limits.high) + notImported;
    return {};
}

// An extent of bins is counted in whole numbers of a sensible size, and its maxima
// are those the project's i_max and j_max take.
std::string ExtentRefusal(const P698BinExtent& extent)
{
    const ProjectKeys::Limits& maxima = KeyLimits("i_max");
    for (const double value : {extent.IMin, extent.IMax, extent.JMin, extent.JMax}) {
        if (value != 0.0 && !std::isnormal(value))
            return "the extent value " + Utils::FloatToStrExact(value) + " is too small to be a bin number";
        if (std::fabs(value) > maxima.high)
            return "the extent value " + Utils::FloatToStrExact(value) + " is beyond " + Utils::FloatToStr(maxima.high);
    }
    for (const auto& [name, value] : {std::pair{"Max I", extent.IMax}, std::pair{"Max J", extent.JMax}})
        if (!(value >= maxima.low))
            return std::string("the extent's ") + name + " " + Utils::FloatToStrExact(value) + " is below " +
                   Utils::FloatToStr(maxima.low);
    return {};
}

// The first line that begins with a lower-case letter, when most lines do.
std::string LowerCaseCode(const std::string& bytes)
{
    std::size_t lines = 0;
    std::size_t lower = 0;
    std::string first;
    for (const std::string& line : Utils::Split(bytes, '\n', false)) {
        const std::string text = Utils::Trim(line);
        if (text.empty())
            continue;
        ++lines;
        if (!std::islower(static_cast<unsigned char>(text.front())))
            continue;
        ++lower;
        // A header record's code: "hc,1,0,0" of a P6/11 file, "h0100" of a P6/98 one.
        if (first.empty() && text.front() == 'h')
            first = text.substr(0, text.starts_with("hc,") ? 8 : std::min<std::size_t>(5, text.find(',')));
    }
    return lines > 0 && lower * 2 > lines ? first : std::string();
}

// Why the file, read from its first bytes, cannot give what it holds: its lines
// end in CR alone, or its record codes are written in lower case; empty when neither.
std::string UnreadableReason(const std::string& bytes)
{
    if (EndsLinesWithCROnly(bytes))
        return CROnlyLineEndsReason;
    if (const std::string code = LowerCaseCode(bytes); !code.empty())
        return "its record codes are written in lower case (\"" + code + "\"), and the format's codes are capitals";
    return {};
}

bool IsP698PerimeterCode(const std::string& code)
{
    return code.starts_with("H29") || code.starts_with("H32") || code.starts_with("H35") || code.starts_with("H38");
}

bool BeginsWith(const std::string& text, const char* start)
{
    return text.rfind(start, 0) == 0;
}

// What became of a record, as the form's Status column says it.
constexpr const char* NotImportedStatus = "Not imported";
constexpr const char* ConvertedStatus = "Converted";
constexpr const char* CheckFailedStatus = "Check failed";
constexpr const char* NoteStatus = "Note";

const char* RecordStatusText(const PxRecord& record)
{
    switch (record.Status) {
    case PxStatus::UnrecognisedRecord: return "Unrecognised";
    case PxStatus::TooFewFields: return "Too few fields";
    case PxStatus::TooManyFields: return "Too many fields";
    case PxStatus::InvalidField: return "Invalid field";
    default: return record.HasErrors ? CheckFailedStatus : NoteStatus;
    }
}

// The record type of the line: for a line the reader could not recognise, the type
// its record code has in capitals ("m6" an M6), so that what it would have given
// is left out as for a record that could not be read.
Px11::RecordType TypeOfLine(const PxRecord& record)
{
    if (record.RecordType != Px11::UNKNOWN)
        return record.RecordType;
    return PxRecordFactory::FindRecordType(Utils::UpperCase(record.LineText));
}

}  // namespace

P6Importer::P6Importer(std::string fileName) : fileName(std::move(fileName)) {}

P6Importer::~P6Importer() = default;

bool P6Importer::Import()
{
    // The header checks read the EPSG stores: a damaged store fails the import
    // with its message.
    try {
        Start();
        while (!IsFinished())
            Step();
        Finish();
    } catch (const std::exception& e) {
        reader.reset();
        succeeded = false;
        AddError(e.what());
        SetFinished();
    }
    return succeeded;
}

void P6Importer::Start()
{
    std::string firstLine;
    // A FIFO or a device could hold the reader for ever: refused before it is opened.
    if (const std::string fault = Utils::NonRegularFileFault("Cannot open file", fileName); !fault.empty()) {
        AddError(fault);
        SetFinished();
        return;
    }
    {
        auto stream = fileName.empty() ? nullptr : App::CreateStreamSource(fileName);
        if (!stream || !stream->IsOpen()) {
            SetFinished();
            return;
        }
        stream->ReadLine(firstLine);
    }
    RemoveByteOrderMark(firstLine);
    for (char& c : firstLine)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    if (BeginsWith(firstLine, "OGP")) {
        reader = std::make_unique<Px11Reader>(fileName, ImportCheckOptions(), std::string(),
                                              static_cast<Px11ReaderObserver*>(this), nullptr, nullptr);
        reader->Start();
        if (reader->HasErrors()) {
            // A file the reader refuses for its line ends is refused saying so.
            if (EndsLinesWithCROnly(FileStart(fileName))) {
                refusal = CROnlyLineEndsReason;
                AddError("Nothing can be imported from " + fileName + ": " + refusal);
            }
            reader.reset();
            SetFinished();
        }
    } else if (BeginsWith(firstLine, "H0100")) {
        succeeded = ImportP698();
        if (succeeded && NothingImported())
            RefuseEmptyFile(UnreadableReason(FileStart(fileName)));
        SetFinished();
    } else {
        SetFinished();
    }
}

// One line of a P6/11 file; reading ends with the header (a P6/11 file's last line).
void P6Importer::Step()
{
    if (!reader || reader->IsFinished() || !reader->IsReadingHeader()) {
        SetFinished();
        return;
    }
    reader->Step();
    progress_.numbers[0] = reader->GetStats().PercentDone;
}

void P6Importer::Finish()
{
    if (!reader)
        return;
    if (IsAborted()) {
        reader.reset();
        return;
    }
    reader->Finish();
    readingStats = reader->GetStats();
    const Px11Header& header = reader->GetHeader();
    FindBinGridTransformation(header);
    ReadBinGridParameters(header);
    ReadBinGridExtent(header);
    ReadSurveyPerimeters(header);
    const bool recordsTold = readingStats.RecordsWithMessages + readingStats.InvalidRecords > 0;
    reader.reset();
    progress_.numbers[0] = 100;
    succeeded = true;
    // Records the reader told of explain an empty import on the form; a file that
    // gave nothing without a word is refused, saying why.
    if (!NothingImported())
        return;
    const std::string unreadable = UnreadableReason(FileStart(fileName));
    if (!recordsTold || !unreadable.empty())
        RefuseEmptyFile(unreadable);
}

bool P6Importer::NothingImported() const
{
    return !parametersFound && !extentFound && SurveyPerimeters.empty();
}

bool P6Importer::TellsWhatIsNotImported() const
{
    return std::ranges::any_of(messages,
                               [](const P6ImportMessage& message) { return message.statusText == NotImportedStatus; });
}

std::vector<std::string> P6Importer::GetOutcome() const
{
    std::vector<std::string> outcome;
    for (const P6ImportMessage& message : messages)
        for (const std::string& text : message.texts)
            if (message.statusText == NotImportedStatus || message.statusText == ConvertedStatus ||
                (message.statusText == NoteStatus && notes.contains(text)))
                outcome.push_back(text);
    return outcome;
}

void P6Importer::Note(const std::string& text, std::int32_t lineNumber, const std::string& recordCode)
{
    notes.insert(text);
    AddMessage({lineNumber, recordCode, 0, NoteStatus, {text}});
}

void P6Importer::RefuseEmptyFile(const std::string& unreadable)
{
    // The refusals already told say what was left out, but for a file that cannot
    // be read as a whole.
    if (unreadable.empty() && (!binGridRefusal.empty() || TellsWhatIsNotImported()))
        return;
    succeeded = false;
    refusal = !unreadable.empty()
                  ? unreadable
                  : "it holds no bin grid definition, bin grid extent or survey perimeter that could be read";
    AddError("Nothing can be imported from " + fileName + ": " + refusal);
}

void P6Importer::ProgressChanged(const Px11ReaderProgressStats& stats)
{
    progress_.numbers[0] = stats.PercentDone;
}

void P6Importer::ReadingFinished(const Px11ReaderProgressStats&) {}

void P6Importer::RecordReported(const PxRecord& record)
{
    // What an unread record would have given is left out whole once the import
    // knows what it belongs to.
    const auto field = [&](std::size_t number) {
        return record.GetFieldTextCount() >= static_cast<std::int32_t>(number)
                   ? Utils::ParseInteger(record.FieldTexts[number - 1])
                   : std::nullopt;
    };
    // A record whose check alone could not read a field was decoded and is in the
    // header: the import tells that field where it takes the record.
    const Px11::RecordType type = record.Valid || record.UnreadableField ? Px11::UNKNOWN : TypeOfLine(record);
    if (type == Px11::M6)
        if (const std::optional<int> number = field(3))
            unreadPerimeters.insert(*number);
    if (type == Px11::H6200)
        if (const std::optional<int> number = field(6))
            unreadDefinitions.emplace(*number, UnreadDefinition{record.LineNumber, field(10) == 1});
    if (type == Px11::HC110)
        if (const std::optional<int> number = field(6))
            unreadUnits[*number].push_back(record.LineNumber);
    if (type == Px11::HC184 || type == Px11::HC182) {
        const std::optional<int> method = field(7);
        // A method record counts only when it names a bin grid method.
        if (type == Px11::HC184 || (method && (*method == BinGridMethodJPlus90 || *method == BinGridMethodJMinus90)))
            unreadBinGridRecords.push_back({record.LineNumber, Px11::GetRecordCode(type), field(6)});
    }
    P6ImportMessage message;
    message.lineNumber = record.LineNumber;
    message.recordCode = record.RecordType == Px11::UNKNOWN ? std::string() : Px11::GetRecordCode(record.RecordType);
    message.status = static_cast<std::int32_t>(record.Status);
    message.statusText = RecordStatusText(record);
    message.texts = reader->GetReportedMessages();
    AddMessage(std::move(message), true);
}

void P6Importer::IntegrityMessagesReported(const std::vector<PxRecordErrors>& reported)
{
    for (const PxRecordErrors& entry : reported) {
        P6ImportMessage message;
        message.lineNumber = entry.lineNumber;
        message.recordCode = entry.recordType == 0 ? std::string() : Px11::GetRecordCode(entry.recordType);
        message.statusText = CheckFailedStatus;
        for (const PxRecordError& error : entry.errors)
            message.texts.push_back(error.text);
        AddMessage(std::move(message), true);
    }
}

void P6Importer::AddMessage(P6ImportMessage message, bool fromReading)
{
    // The check of a record and the check of the whole header, or one check twice,
    // can tell one fault in the same words: it is listed once.
    std::vector<std::string> texts;
    for (std::string& text : message.texts) {
        const bool listed = std::ranges::find(texts, text) != texts.end() ||
                            std::ranges::any_of(messages, [&](const P6ImportMessage& other) {
                                return other.lineNumber == message.lineNumber &&
                                       std::ranges::find(other.texts, text) != other.texts.end();
                            });
        if (!listed)
            texts.push_back(std::move(text));
    }
    message.texts = std::move(texts);
    // The reading's messages are kept up to the limit; what the import leaves out or
    // converts is listed whatever came before it.
    if (message.texts.empty() || (fromReading && messages.size() >= MaxKeptMessages))
        return;
    messages.push_back(std::move(message));
}

void P6Importer::Supersede(std::int32_t lineNumber, std::int32_t number, const std::string& name)
{
    // "Field 10 "CRS B Coordinate 1" holds ..." and "Mandatory field 10 "CRS B Coordinate 1" is blank".
    const std::string label = Utils::LowerCase("field " + std::to_string(number) + " \"" + name + "\"");
    for (P6ImportMessage& message : messages)
        if (message.lineNumber == lineNumber && message.statusText != NotImportedStatus)
            std::erase_if(message.texts, [&](const std::string& text) {
                return Utils::LowerCase(text).find(label) != std::string::npos;
            });
    std::erase_if(messages, [](const P6ImportMessage& message) { return message.texts.empty(); });
}

void P6Importer::FindBinGridTransformation(const Px11Header& header)
{
    for (const auto& method : header.HCRecords.HC_CoordinateTransformationMethodDetails) {
        if (method.CoordinateOperationMethodCode == BinGridMethodJPlus90 ||
            method.CoordinateOperationMethodCode == BinGridMethodJMinus90) {
            BinGridTransformationNumber = method.CoordinateTransformationNumber;
            BinGridMethod = method.CoordinateOperationMethodCode;
            binGridMethodLine = method.LineNumber;
            return;
        }
    }
}

// Only a parameter with a number counts as found; each is converted into the
// project's units from the unit its record names. A bin grid with a parameter
// blank or not given at all is told as not imported, naming them.
void P6Importer::ReadBinGridParameters(const Px11Header& header)
{
    for (const UnreadBinGridRecord& unread : unreadBinGridRecords) {
        // A bin grid method record that could not be read leaves no bin grid to trust.
        if (unread.code == "HC,1,8,2" || !unread.transformation ||
            *unread.transformation == BinGridTransformationNumber) {
            RefuseBinGrid("Record " + std::to_string(unread.lineNumber) + " (" + unread.code + ") of the bin grid " +
                              "could not be read: the bin grid is not imported",
                          unread.lineNumber, unread.code);
            return;
        }
    }
    const FileUnits units(header, unreadUnits);
    std::set<std::int32_t> found;
    // The blank parameters with their records, in file order.
    std::vector<const Px11::HC_TransformationParameterDetails*> blanks;
    for (const auto& parameter : header.HCRecords.HC_TransformationParameterDetails) {
        if (parameter.CoordinateTransformationNumber != BinGridTransformationNumber)
            continue;
        const std::int32_t code = parameter.CoordinateOperationParameterCode;
        if (code < FirstParameterCode || code >= FirstParameterCode + ParameterCount)
            continue;
        double value = VariantNumber(parameter.ParameterValue);
        // A blank value does not count; one that holds no number (nan, a word,
        // 400 digits) leaves no bin grid: said, naming the record, never dropped unsaid.
        const bool blank = !parameter.ParameterValue.HasNumber() &&
                           Utils::Trim(parameter.ParameterValue.GetText()).empty();
        if (blank) {
            blanks.push_back(&parameter);
            continue;
        }
        const std::string recordCode = Px11::GetRecordCode(parameter.RecordType);
        const std::string record = "Record " + std::to_string(parameter.LineNumber) + " (" + recordCode + "): ";
        if (!std::isfinite(value)) {
            RefuseBinGrid("Bin grid parameter " + std::to_string(code) + " holds no finite number: the bin grid is "
                          "not imported",
                          parameter.LineNumber, recordCode);
            return;
        }
        const BinGridParameterValue converted = BinGridParameterInProjectUnits(units, parameter, value, gridUnit);
        if (!converted.refusal.empty()) {
            RefuseBinGrid(record + BinGridParameterName(code) + ": " + converted.refusal +
                              ": the bin grid is not imported",
                          parameter.LineNumber, recordCode);
            return;
        }
        if (converted.converted) {
            value = converted.value;
            const std::string text = BinGridParameterName(code) + ": " + converted.conversion;
            conversions.push_back(text);
            AddMessage(
                {parameter.LineNumber, recordCode, 0, ConvertedStatus, {"Converted into the project's units: " + text}});
        }
        if (!RefuseBinGrid(BinGridValueRefusal(code, value), parameter.LineNumber, recordCode))
            return;
        BinGridMember(BinGrid, code) = value;
        if (code >= IncrementICode &&
            !RefuseBinGrid(BinIncrementRefusal(code, value), parameter.LineNumber, recordCode))
            return;
        // A code given twice is one parameter: the later value stands, and the
        // grid still needs the other nine.
        found.insert(code);
        if (found.size() == ParameterCount)
            break;
    }
    parametersFound = found.size() == ParameterCount;
    if (parametersFound || (binGridMethodLine == 0 && found.empty() && blanks.empty()))
        return;
    for (const auto* parameter : blanks) {
        if (found.contains(parameter->CoordinateOperationParameterCode))
            continue;
        found.insert(parameter->CoordinateOperationParameterCode);
        const std::string code = Px11::GetRecordCode(parameter->RecordType);
        RefuseBinGrid("Record " + std::to_string(parameter->LineNumber) + " (" + code + "): " +
                          BinGridParameterName(parameter->CoordinateOperationParameterCode) +
                          " is blank: the bin grid is not imported",
                      parameter->LineNumber, code);
    }
    std::vector<std::string> missing;
    for (std::int32_t code = FirstParameterCode; code < FirstParameterCode + ParameterCount; ++code)
        if (!found.contains(code))
            missing.push_back(BinGridParameterName(code));
    if (missing.empty())
        return;
    std::string names;
    for (std::size_t k = 0; k < missing.size(); ++k)
        names += (k == 0 ? "" : k + 1 == missing.size() ? " and " : ", ") + missing[k];
    RefuseBinGrid("The bin grid (transformation " + std::to_string(BinGridTransformationNumber) + ") has no " +
                      names + " (no HC,1,8,4 record gives " + (missing.size() == 1 ? "it" : "them") +
                      "): the bin grid is not imported",
                  binGridMethodLine, binGridMethodLine == 0 ? std::string() : std::string("HC,1,8,2"));
}

bool P6Importer::RefuseBinGrid(const std::string& refusal, std::int32_t lineNumber, const std::string& recordCode)
{
    if (refusal.empty())
        return true;
    parametersFound = false;
    binGridRefusal = refusal;
    Report(refusal, lineNumber, recordCode, NotImportedStatus);
    return false;
}

void P6Importer::Report(const std::string& text, std::int32_t lineNumber, const std::string& recordCode,
                        const char* statusText)
{
    AddWarning(text);
    AddMessage({lineNumber, recordCode, 0, statusText, {text}});
}

void P6Importer::ReadBinGridExtent(const Px11Header& header)
{
    const Px11::P6_M6SurveyPerimeterDefinition* extent = nullptr;
    bool crsAEngineering = false;
    for (const auto& definition : header.P6Records.P6_M6SurveyPerimeterDefinition) {
        if (definition.PerimeterType != 1)
            continue;
        crsAEngineering = header.IsEngineeringCRS(definition.CRSANumber);
        if (crsAEngineering || header.IsEngineeringCRS(definition.CRSBNumber)) {
            extent = &definition;
            break;
        }
    }
    const std::string notImported = "the bin grid extent is not imported";
    if (extent == nullptr) {
        for (const auto& [number, unread] : unreadDefinitions)
            if (unread.extent)
                Report("Record " + std::to_string(unread.lineNumber) + " (H6,2,0,0): the definition of perimeter " +
                           std::to_string(number) + " could not be read: " + notImported,
                       unread.lineNumber, "H6,2,0,0", NotImportedStatus);
        return;
    }
    if (extent->PerimeterNumber <= 0)
        return;
    const std::string code = Px11::GetRecordCode(extent->RecordType);
    if (unreadPerimeters.contains(extent->PerimeterNumber)) {
        Report("Perimeter " + std::to_string(extent->PerimeterNumber) +
                   " has a position record that could not be read: " + notImported,
               extent->LineNumber, code, NotImportedStatus);
        return;
    }
    // Every node counts: a blank bin coordinate leaves the extent out, as a node
    // less could make it smaller.
    Utils::SeriesStats i;
    Utils::SeriesStats j;
    for (const auto& position : header.P6Records.P6_SurveyPerimeterPositions) {
        if (position.PerimeterNumber != extent->PerimeterNumber)
            continue;
        if (TellUnreadCoordinate(position, crsAEngineering, notImported))
            return;
        i.Add(VariantNumber(crsAEngineering ? position.CRSACoordinate1 : position.CRSBCoordinate1));
        j.Add(VariantNumber(crsAEngineering ? position.CRSACoordinate2 : position.CRSBCoordinate2));
    }
    if (i.GetCount() == 0 || j.GetCount() == 0)
        return;
    P6BinExtent found;
    found.IMin = Utils::RoundTo(i.GetMin(), 3);
    found.IMax = Utils::RoundTo(i.GetMax(), 3);
    found.JMin = Utils::RoundTo(j.GetMin(), 3);
    found.JMax = Utils::RoundTo(j.GetMax(), 3);
    if (const std::string refused = ExtentRefusal(found); !refused.empty()) {
        Report("Perimeter " + std::to_string(extent->PerimeterNumber) + ": " + refused + ": " + notImported,
               extent->LineNumber, code, NotImportedStatus);
        return;
    }
    extentFound = true;
    BinExtent = found;
}

bool P6Importer::TellUnreadCoordinate(const Px11::P6_SurveyPerimeterPositions& position, bool crsA,
                                      const std::string& what)
{
    struct Coordinate {
        const Px11::Variant& value;
        std::int32_t field;
        const char* name;
    };
    const Coordinate coordinates[] = {
        {crsA ? position.CRSACoordinate1 : position.CRSBCoordinate1, crsA ? 7 : 10,
         crsA ? "CRS A Coordinate 1" : "CRS B Coordinate 1"},
        {crsA ? position.CRSACoordinate2 : position.CRSBCoordinate2, crsA ? 8 : 11,
         crsA ? "CRS A Coordinate 2" : "CRS B Coordinate 2"},
    };
    for (const Coordinate& coordinate : coordinates) {
        // Blanks and tabs alone are no value.
        const std::string text = Utils::Trim(coordinate.value.GetText());
        if (!text.empty() && !std::isnan(VariantNumber(coordinate.value)))
            continue;
        const std::string fault = text.empty() ? "is blank" : "holds \"" + text + "\", not a number";
        // The reader's and the checks' words for the field give way to these.
        Supersede(position.LineNumber, coordinate.field, coordinate.name);
        Report("Record " + std::to_string(position.LineNumber) + " (M6): field " + std::to_string(coordinate.field) +
                   " \"" + coordinate.name + "\" " + fault + ": " + what,
               position.LineNumber, Px11::GetRecordCode(position.RecordType), NotImportedStatus);
        return true;
    }
    return false;
}

namespace {

// How the coordinates of a projected CRS of the file become a node's easting and
// northing in the project grid's unit: in the order, the directions and the units its
// axes (HC,1,6,1) declare.
struct GridAxes {
    bool northingFirst = false;
    double firstSign = 1.0;
    double secondSign = 1.0;
    UnitConversion first;
    UnitConversion second;
    // Why the coordinates cannot be taken; empty when they can.
    std::string refusal;
    // Said of coordinates taken as written because the file does not describe them.
    std::string note;

    bool Same() const { return first.same && second.same; }
    std::pair<double, double> EastingNorthing(double coordinate1, double coordinate2) const
    {
        const double a = firstSign * first.Convert(coordinate1);
        const double b = secondSign * second.Convert(coordinate2);
        return northingFirst ? std::pair{b, a} : std::pair{a, b};
    }
};

GridAxes AxesOf(const Px11Header& header, const FileUnits& units, std::int32_t crs, const ProjectGridUnit& gridUnit)
{
    GridAxes axes;
    const Px11::HC_CoordinateAxisDetails* found[2] = {nullptr, nullptr};
    for (const auto& axis : header.HCRecords.HC_CoordinateAxisDetails)
        if (axis.CRSNumber == crs && (axis.CoordinateOrder == 1 || axis.CoordinateOrder == 2))
            found[axis.CoordinateOrder - 1] = &axis;
    if (found[0] == nullptr || found[1] == nullptr) {
        axes.note = "CRS " + std::to_string(crs) + " has no axis details (HC,1,6,1): its coordinates are taken as " +
                    "easting and northing in " + gridUnit.name + ", as written";
        return axes;
    }
    const auto orientation = [](const Px11::HC_CoordinateAxisDetails& axis) {
        return Utils::LowerCase(Utils::Trim(axis.AxisOrientation));
    };
    axes.northingFirst = header.IsNorthingFirst(crs);
    std::int32_t method = 0;
    for (const auto& projection : header.HCRecords.HC_ProjectionMethodDetails)
        if (projection.CRSNumber == crs)
            method = projection.EPSGCoordinateOperationMethodCode;
    if (!Px11::MethodCountsSouthWest(method)) {
        axes.firstSign = Px11::AxisSign(orientation(*found[0]));
        axes.secondSign = Px11::AxisSign(orientation(*found[1]));
    }
    UnitConversion* conversions[2] = {&axes.first, &axes.second};
    for (int k = 0; k < 2; ++k) {
        const Px11::HC_CoordinateAxisDetails& axis = *found[k];
        *conversions[k] = units.Resolve(axis.UnitCode, axis.UnitsOfMeasureName, FileUnits::Quantity::Length, gridUnit);
        if (!conversions[k]->refusal.empty() && axes.refusal.empty())
            axes.refusal = "the " + Utils::Trim(axis.AxisName) + " axis of CRS " + std::to_string(crs) + " (record " +
                           std::to_string(axis.LineNumber) + ", HC,1,6,1): " + conversions[k]->refusal;
    }
    return axes;
}

}  // namespace

void P6Importer::ReadSurveyPerimeters(const Px11Header& header)
{
    for (const auto& [number, unread] : unreadDefinitions)
        Report("Record " + std::to_string(unread.lineNumber) + " (H6,2,0,0): the definition of perimeter " +
                   std::to_string(number) + " could not be read: the perimeter is not imported",
               unread.lineNumber, "H6,2,0,0", NotImportedStatus);
    const FileUnits units(header, unreadUnits);
    std::map<std::int32_t, GridAxes> axesOfCRS;
    for (const auto& definition : header.P6Records.P6_M6SurveyPerimeterDefinition) {
        SurveyPerimeter perimeter;
        perimeter.type = definition.PerimeterType;
        perimeter.name = definition.Name;
        const bool crsAProjected = header.IsProjectedCRS(definition.CRSANumber);
        if (!crsAProjected && !header.IsProjectedCRS(definition.CRSBNumber))
            continue;
        const std::string code = Px11::GetRecordCode(definition.RecordType);
        const std::string named = "Perimeter " + std::to_string(definition.PerimeterNumber) + " (" +
                                  Utils::Trim(definition.Name) + ")";
        if (unreadPerimeters.contains(definition.PerimeterNumber)) {
            Report("Perimeter " + std::to_string(definition.PerimeterNumber) +
                       " has a position record that could not be read: the perimeter is not imported",
                   definition.LineNumber, code, NotImportedStatus);
            continue;
        }
        const std::int32_t crs = crsAProjected ? definition.CRSANumber : definition.CRSBNumber;
        const GridAxes& axes = axesOfCRS.try_emplace(crs, AxesOf(header, units, crs, gridUnit)).first->second;
        if (!axes.refusal.empty()) {
            Report(named + ": " + axes.refusal + ": the perimeter is not imported", definition.LineNumber, code,
                   NotImportedStatus);
            continue;
        }
        // A node number given twice leaves the perimeter out: which node goes
        // where is not known. The first node again, at its place, closes the ring.
        std::set<std::int32_t> numbers;
        bool leftOut = false;
        for (const auto& position : header.P6Records.P6_SurveyPerimeterPositions) {
            if (position.PerimeterNumber != definition.PerimeterNumber)
                continue;
            if (TellUnreadCoordinate(position, crsAProjected, "the perimeter is not imported")) {
                leftOut = true;
                break;
            }
            const auto [easting, northing] =
                axes.EastingNorthing(VariantNumber(crsAProjected ? position.CRSACoordinate1 : position.CRSBCoordinate1),
                                     VariantNumber(crsAProjected ? position.CRSACoordinate2 : position.CRSBCoordinate2));
            const double e = Utils::RoundTo(easting, 2);
            const double n = Utils::RoundTo(northing, 2);
            const bool closing = !perimeter.nodes.empty() && position.PointNumber == perimeter.nodes.front().number &&
                                 e == perimeter.nodes.front().e && n == perimeter.nodes.front().n;
            if (!numbers.insert(position.PointNumber).second && !closing) {
                Report("Record " + std::to_string(position.LineNumber) + ": node " +
                           std::to_string(position.PointNumber) + " of perimeter " +
                           std::to_string(definition.PerimeterNumber) + " is given twice: the perimeter is not imported",
                       position.LineNumber, Px11::GetRecordCode(position.RecordType), NotImportedStatus);
                leftOut = true;
                break;
            }
            perimeter.nodes.push_back({position.PointNumber, e, n});
        }
        if (leftOut)
            continue;
        if (!axes.note.empty())
            Note(named + ": " + axes.note, definition.LineNumber, code);
        else if (!axes.Same())
            AddMessage({definition.LineNumber, code, 0, ConvertedStatus,
                        {"Converted into the project's units: " + named + ": its nodes from " + axes.first.unitName +
                         " to " + axes.first.target}});
        AddPerimeter(std::move(perimeter), named, definition.LineNumber, code);
    }
}

bool P6Importer::ImportP698()
{
    P698Reader p698(fileName);
    if (!p698.Read())
        return false;
    const P698Header& header = p698.GetHeader();
    // A number field that holds no number was read as 0: a header record's
    // leaves no bin grid, a perimeter point's no perimeter; each is said,
    // naming the record and columns.
    bool headerFault = false;
    bool extentFault = false;
    std::set<std::string> faultyPerimeters;  // the code and number, "H2901"
    for (const P698NumberFault& fault : p698.GetNumberFaults()) {
        const std::string text = "Record " + std::to_string(fault.lineNumber) + " (" + fault.code + "): " + fault.text;
        if (IsP698PerimeterCode(fault.code)) {
            if (faultyPerimeters.insert(fault.code.substr(0, 5)).second)
                Report(text + ": the perimeter is not imported", fault.lineNumber, fault.code, NotImportedStatus);
        } else if (fault.code == "H2300") {
            if (!extentFault)
                Report(text + ": the bin grid extent is not imported", fault.lineNumber, fault.code,
                       NotImportedStatus);
            extentFault = true;
        } else if (!headerFault) {
            headerFault = true;
            RefuseBinGrid(text + ": the bin grid is not imported", fault.lineNumber, fault.code);
        }
    }
    // Lengths in the file's linear unit (H0600), metres per unit, into the project
    // grid's. The format has no unit of its own for a file that names none: its
    // lengths are taken in the project's, which is said where the file has lengths to
    // take. A unit the record leaves in doubt (a code other than 1 without a factor
    // that can be read, a name that is not its factor) gives no length: the bin grid
    // and the perimeters are refused, naming the record.
    const P698LinearUnit unit = ResolveP698LinearUnit(p698.GetUnitRecord());
    const std::int32_t unitLine = p698.GetRecordLine("H0600");
    const std::string unitRefusal =
        unit.refusal.empty() ? std::string() : "Record " + std::to_string(unitLine) + " (H0600): " + unit.refusal;
    const bool unitGiven = unit.given && unit.refusal.empty();
    const double fileUnit = unit.metresPerUnit;
    const double toProject = unitGiven ? fileUnit / gridUnit.metresPerUnit : 1.0;
    const bool convert = std::fabs(toProject - 1.0) > SameFactorTolerance;
    // A bin grid record not given leaves its value at the default, no value of the file.
    if (header.HasBinGridParameters() && !headerFault) {
        const std::pair<const char*, const char*> records[] = {
            {"H0800", "bin grid origin I and J"},   {"H0900", "bin grid origin easting and northing"},
            {"H1000", "scale factor"},              {"H1100", "bin width on I axis"},
            {"H1150", "bin width on J axis"},       {"H1200", "grid bearing of J axis"},
            {"H1300", "bin node increment on I axis"}, {"H1350", "bin node increment on J axis"}};
        std::vector<std::string> missing;
        for (const auto& [code, what] : records)
            if (p698.GetRecordLine(code) == 0 && !(std::string_view(code) == "H1200" && p698.GetRecordLine("H1201") != 0))
                missing.push_back(std::string(code) + " (" + what + ")");
        if (!missing.empty()) {
            headerFault = true;
            RefuseBinGrid("The bin grid has no record " + Utils::Join(missing, ", ") + ": the bin grid is not imported",
                          0, "P6/98 header");
        }
    }
    if (!unitRefusal.empty() && header.HasBinGridParameters() && !headerFault) {
        headerFault = true;
        RefuseBinGrid(unitRefusal + ": the bin grid is not imported", unitLine, "H0600");
    }
    const std::pair<const P698PointMap*, std::int32_t> maps[] = {
        {&p698.GetTotalCoveragePoints(), TotalCoverage},
        {&p698.GetFullFoldPoints(), FullFold},
        {&p698.GetNullFullFoldPoints(), NullFullFold},
        {&p698.GetNullCoveragePoints(), NullCoverage},
    };
    const bool lengths = (header.HasBinGridParameters() && !headerFault) ||
                         std::ranges::any_of(maps, [](const auto& map) { return !map.first->empty(); });
    if (!unit.given && lengths)
        Note("The file names no linear unit (no H0600 record): its lengths are taken in " + gridUnit.name +
                 ", the project's unit",
             0, "P6/98 header");
    if (header.HasBinGridParameters() && !headerFault) {
        BinGrid = header.BinGrid;
        const auto inProjectUnit = [&](double& value, std::int32_t parameterCode) {
            if (!convert)
                return;
            const double converted = RoundToConvertedDigits(value * toProject);
            const std::string text = BinGridParameterName(parameterCode) + ": " + Utils::FormatGeneralNumber(value) +
                                     " in the file's linear unit (" + Utils::FormatGeneralNumber(fileUnit) +
                                     " metre) is " + Utils::FormatGeneralNumber(converted) + " " + gridUnit.name;
            conversions.push_back(text);
            AddMessage({unitLine, "H0600", 0, ConvertedStatus, {"Converted into the project's units: " + text}});
            value = converted;
        };
        inProjectUnit(BinGrid.originE, OriginEastingCode);
        inProjectUnit(BinGrid.originN, OriginEastingCode + 1);
        inProjectUnit(BinGrid.binWidthI, BinWidthICode);
        inProjectUnit(BinGrid.binWidthJ, BinWidthJCode);
        const std::string record = "P6/98 header";
        // The record that holds the value named in front of the refusal.
        const auto of = [&](const char* code, const std::string& refusal) {
            const std::int32_t line = p698.GetRecordLine(code);
            return RefuseBinGrid(refusal.empty() ? refusal
                                                 : "Record " + std::to_string(line) + " (" + code + "): " + refusal,
                                 line, code);
        };
        parametersFound = RefuseBinGrid(BinIncrementRefusal(IncrementICode, BinGrid.incrementI), 0, record) &&
                          RefuseBinGrid(BinIncrementRefusal(IncrementICode + 1, BinGrid.incrementJ), 0, record) &&
                          of("H1100", BinGridValueRefusal(BinWidthICode, BinGrid.binWidthI)) &&
                          of("H1150", BinGridValueRefusal(BinWidthJCode, BinGrid.binWidthJ)) &&
                          of("H1200", BinGridValueRefusal(BearingParameterCode, BinGrid.bearingJ)) &&
                          of("H1000", BinGridValueRefusal(ScaleFactorCode, BinGrid.scaleFactor)) &&
                          of("H0800", BinGridValueRefusal(FirstParameterCode, BinGrid.originI)) &&
                          of("H0800", BinGridValueRefusal(FirstParameterCode + 1, BinGrid.originJ)) &&
                          of("H0900", BinGridValueRefusal(OriginEastingCode, BinGrid.originE)) &&
                          of("H0900", BinGridValueRefusal(OriginEastingCode + 1, BinGrid.originN));
    }
    if (header.HasBinGridExtent() && !extentFault) {
        const P698BinExtent& extent = header.BinExtent;
        const std::string refused = ExtentRefusal(extent);
        if (refused.empty()) {
            extentFound = true;
            BinExtent = extent;
        } else {
            const std::int32_t line = p698.GetRecordLine("H2300");
            Report("Record " + std::to_string(line) + " (H2300): " + refused + ": the bin grid extent is not imported",
                   line, "H2300", NotImportedStatus);
        }
    }
    const char* const codes[] = {"H29", "H32", "H35", "H38"};
    for (std::size_t k = 0; k < std::size(maps); ++k)
        for (const auto& [number, list] : *maps[k].first) {
            const std::string digits = number >= 0 && number < 10 ? "0" + std::to_string(number) : std::to_string(number);
            if (faultyPerimeters.contains(codes[k] + digits))
                continue;
            if (!unitRefusal.empty()) {
                Report(unitRefusal + ": the perimeter " + SurveyPerimeter::GetTypeName(maps[k].second) + " " +
                           std::to_string(number) + " is not imported",
                       unitLine, "H0600", NotImportedStatus);
                continue;
            }
            std::vector<BinCoord> points = list;
            if (convert)
                for (BinCoord& point : points) {
                    point.E = Utils::RoundTo(point.E * toProject, 2);
                    point.N = Utils::RoundTo(point.N * toProject, 2);
                }
            const std::size_t before = SurveyPerimeters.size();
            AddP698Perimeter(number, maps[k].second, points, codes[k] + digits);
            if (convert && SurveyPerimeters.size() > before)
                AddMessage({unitLine, "H0600", 0, ConvertedStatus,
                            {"Converted into the project's units: " + SurveyPerimeters.back().name +
                             ": its nodes from the file's linear unit (" + Utils::FormatGeneralNumber(fileUnit) +
                             " metre) to " + gridUnit.name}});
        }
    // A perimeter whose node count or description is given without a point of its own
    // is told as one of too few nodes is.
    for (const P698PerimeterMention& mention : p698.GetPerimeterMentions()) {
        if (mention.kind < 0 || mention.kind >= static_cast<int>(std::size(maps)) ||
            maps[mention.kind].first->contains(mention.number))
            continue;
        const std::string digits = mention.code.substr(3, 2);
        Report("Perimeter " + SurveyPerimeter::GetTypeName(maps[mention.kind].second) + " " +
                   std::to_string(mention.number) + " has no nodes (record " + std::to_string(mention.lineNumber) +
                   ", " + mention.code + ", names it, and no " + codes[mention.kind] + digits +
                   " record gives a point), where a ring needs three: the perimeter is not imported",
               mention.lineNumber, mention.code, NotImportedStatus);
    }
    return true;
}

void P6Importer::AddP698Perimeter(std::int32_t number, std::int32_t type, const std::vector<BinCoord>& points,
                                  const std::string& recordCode)
{
    SurveyPerimeter perimeter;
    perimeter.name = SurveyPerimeter::GetTypeName(type) + " " + std::to_string(number);
    perimeter.type = type;
    // Every point has its map position: one without is told where it is read.
    std::int32_t count = 0;
    for (const BinCoord& point : points) {
        ++count;
        if (point.HasEN)
            perimeter.nodes.push_back({count, point.E, point.N});
    }
    const std::string label = "Perimeter " + perimeter.name;
    AddPerimeter(std::move(perimeter), label, 0, recordCode);
}

void P6Importer::AddPerimeter(SurveyPerimeter perimeter, const std::string& label, std::int32_t lineNumber,
                              const std::string& recordCode)
{
    auto& nodes = perimeter.nodes;
    if (nodes.size() > 1 && nodes.back().e == nodes.front().e && nodes.back().n == nodes.front().n)
        nodes.pop_back();
    // A perimeter of no node (a definition without positions), one or two is told.
    if (nodes.size() < 3) {
        const std::string count = nodes.empty()       ? std::string("no nodes (no position record gives one)")
                                  : nodes.size() == 1 ? std::string("1 node")
                                                      : std::to_string(nodes.size()) + " nodes";
        Report(label + " has " + count + ", where a ring needs three: the perimeter is not imported", lineNumber,
               recordCode, NotImportedStatus);
        return;
    }
    perimeter.nodeCount = static_cast<std::int32_t>(nodes.size());
    SurveyPerimeters.push_back(std::move(perimeter));
}

}  // namespace Domain
