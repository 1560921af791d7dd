#include "domain/px11/records/import/P6Importer.h"

#include "app/FileUtils.h"
#include "app/MathUtils.h"
#include "app/SeriesStats.h"
#include "app/StreamSource.h"
#include "app/StringUtils.h"
#include "domain/epsg/entities/MethodCodes.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/header/PxRecordError.h"
#include "domain/px11/records/ByteOrderMark.h"
#include "domain/px11/records/P698Reader.h"
#include "domain/px11/records/PxRecord.h"
#include "domain/px11/records/import/Px11Reader.h"
#include "domain/px11/records/import/Px11VariantNumber.h"

#include <cctype>
#include <cmath>
#include <algorithm>
#include <exception>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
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

// The bin node increments the project check accepts: no survey numbers its
// bins by less than a thousandth or more than 1000 (1e-300 once became the
// project's bin grid and shot point numbers near 1e299).
constexpr double MinBinIncrement = 0.001;
constexpr double MaxBinIncrement = 1000.0;
constexpr std::int32_t IncrementICode = FirstParameterCode + 8;

// "Bin node increment on J-axis 1e-300 is outside 0.001 to 1000: ..." or empty.
std::string BinIncrementRefusal(std::int32_t code, double value)
{
    if (std::isfinite(value) && value >= MinBinIncrement && value <= MaxBinIncrement)
        return {};
    return std::string("Bin node increment on ") + (code == IncrementICode ? "I" : "J") + "-axis " +
           Utils::FloatToStr(value) + " is outside " + Utils::FloatToStr(MinBinIncrement) + " to " +
           Utils::FloatToStr(MaxBinIncrement) + ": the bin grid is not imported";
}

// The parameter's EPSG name ("Bin width on I-axis").
std::string BinGridParameterName(std::int32_t code)
{
    const std::string name = EPSG::GetParameterName(code);
    return name.empty() ? "Bin grid parameter " + std::to_string(code) : name;
}

// No bin grid origin or node lies farther than this from the grid's origin (a
// thousand times the Earth's circumference in metres or feet).
constexpr double MaxCoordinate = 1e10;
constexpr std::int32_t ScaleFactorCode = FirstParameterCode + 4;
constexpr std::int32_t OriginEastingCode = FirstParameterCode + 2;
// A bin grid is the map grid scaled by a factor near 1: 10 is no bin grid's.
constexpr double MaxScaleFactor = 10.0;

// No survey has bins wider than the project's Bin Grid page takes.
constexpr double MaxBinWidth = 10000.0;
constexpr std::int32_t BinWidthICode = FirstParameterCode + 5;
constexpr std::int32_t BinWidthJCode = FirstParameterCode + 6;

// "Bin width on I-axis 0 is not above 0: ..." for a bin width of 0 or less (or
// above MaxBinWidth),
// "Bearing of J-axis 400 is outside 0 to 360: ..." for a bearing in degrees
// beyond a turn, or empty.
std::string BinGridValueRefusal(std::int32_t code, double value)
{
    const std::string notImported = ": the bin grid is not imported";
    const std::string width = std::string("Bin width on ") + (code == BinWidthICode ? "I" : "J") + "-axis ";
    // 1e-320 is no measure of anything: a number below the doubles' normal range.
    if (value != 0.0 && std::isfinite(value) && !std::isnormal(value))
        return BinGridParameterName(code) + " " + Utils::FloatToStr(value) + " is too small to be a number of a bin grid" +
               notImported;
    if (code == ScaleFactorCode && !(value > 0.0 && value <= MaxScaleFactor))
        return BinGridParameterName(code) + " " + Utils::FloatToStr(value) + " is outside 0 to " +
               Utils::FloatToStr(MaxScaleFactor) + notImported;
    if ((code == BinWidthICode || code == BinWidthJCode) && !(value > 0.0))
        return width + Utils::FloatToStr(value) + " is not above 0" + notImported;
    if ((code == BinWidthICode || code == BinWidthJCode) && value > MaxBinWidth)
        return width + Utils::FloatToStr(value) + " is above " + Utils::FloatToStr(MaxBinWidth) + notImported;
    if (code == BearingParameterCode && !(value >= 0.0 && value <= 360.0))
        return "Bearing of J-axis " + Utils::FloatToStr(value) + " is outside 0 to 360" + notImported;
    if (std::isfinite(value) && std::fabs(value) > MaxCoordinate)
        return BinGridParameterName(code) + " " + Utils::FloatToStr(value) + " is beyond " +
               Utils::FloatToStr(MaxCoordinate) + notImported;
    return {};
}

// An extent of bins is counted in whole numbers of a sensible size.
std::string ExtentRefusal(const P698BinExtent& extent)
{
    for (const double value : {extent.IMin, extent.IMax, extent.JMin, extent.JMax}) {
        if (value != 0.0 && !std::isnormal(value))
            return "the extent value " + Utils::FloatToStr(value) + " is too small to be a bin number";
        if (std::fabs(value) > MaxCoordinate)
            return "the extent value " + Utils::FloatToStr(value) + " is beyond " + Utils::FloatToStr(MaxCoordinate);
    }
    return {};
}

// The first 64 KiB of the file as bytes; empty when it cannot be read.
std::string FileStart(const std::string& fileName)
{
    constexpr std::size_t Length = 65536;
    std::ifstream in(fileName, std::ios::binary);
    std::string bytes(Length, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(Length));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

bool EndsLinesWithCROnly(const std::string& bytes)
{
    return bytes.find('\r') != std::string::npos && bytes.find('\n') == std::string::npos;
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
        return "its lines end in a carriage return alone (CR), so that it reads as one line; the file must end "
               "its lines in LF or CR LF";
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
    return std::ranges::any_of(messages, [](const P6ImportMessage& message) {
        return std::ranges::any_of(message.texts,
                                   [](const std::string& text) { return text.ends_with("is not imported"); });
    });
}

void P6Importer::RefuseEmptyFile(const std::string& unreadable)
{
    // The refusals already told say what was left out.
    if (!binGridRefusal.empty() || TellsWhatIsNotImported())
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
    if (!record.Valid && record.RecordType == Px11::M6)
        if (const std::optional<int> number = field(3))
            unreadPerimeters.insert(*number);
    if (!record.Valid && record.RecordType == Px11::H6200)
        if (const std::optional<int> number = field(6))
            unreadDefinitions.emplace(*number, UnreadDefinition{record.LineNumber, field(10) == 1});
    if (!record.Valid && (record.RecordType == Px11::HC184 || record.RecordType == Px11::HC182)) {
        const std::optional<int> method = field(7);
        // A method record counts only when it names a bin grid method.
        if (record.RecordType == Px11::HC184 ||
            (method && (*method == BinGridMethodJPlus90 || *method == BinGridMethodJMinus90)))
            unreadBinGridRecords.push_back(
                {record.LineNumber, Px11::GetRecordCode(record.RecordType), field(6)});
    }
    if (messages.size() >= MaxKeptMessages)
        return;
    P6ImportMessage message;
    message.lineNumber = record.LineNumber;
    message.recordCode = record.RecordType == Px11::UNKNOWN ? std::string() : Px11::GetRecordCode(record.RecordType);
    message.status = static_cast<std::int32_t>(record.Status);
    message.texts = reader->GetReportedMessages();
    messages.push_back(std::move(message));
}

void P6Importer::IntegrityMessagesReported(const std::vector<PxRecordErrors>& reported)
{
    for (const PxRecordErrors& entry : reported) {
        if (messages.size() >= MaxKeptMessages)
            return;
        P6ImportMessage message;
        message.lineNumber = entry.lineNumber;
        message.recordCode = entry.recordType == 0 ? std::string() : Px11::GetRecordCode(entry.recordType);
        for (const PxRecordError& error : entry.errors)
            message.texts.push_back(error.text);
        messages.push_back(std::move(message));
    }
}

void P6Importer::FindBinGridTransformation(const Px11Header& header)
{
    for (const auto& method : header.HCRecords.HC_CoordinateTransformationMethodDetails) {
        if (method.CoordinateOperationMethodCode == BinGridMethodJPlus90 ||
            method.CoordinateOperationMethodCode == BinGridMethodJMinus90) {
            BinGridTransformationNumber = method.CoordinateTransformationNumber;
            BinGridMethod = method.CoordinateOperationMethodCode;
            return;
        }
    }
}

// Only a parameter with a number counts as found; each is converted into the
// project's units from the unit its record names.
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
    std::int32_t found = 0;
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
        if (blank)
            continue;
        const std::string record = "Record " + std::to_string(parameter.LineNumber) + " (" +
                                   Px11::GetRecordCode(parameter.RecordType) + "): ";
        if (!std::isfinite(value)) {
            RefuseBinGrid("Bin grid parameter " + std::to_string(code) + " holds no finite number: the bin grid is "
                          "not imported",
                          parameter.LineNumber, Px11::GetRecordCode(parameter.RecordType));
            return;
        }
        const BinGridParameterValue converted = BinGridParameterInProjectUnits(header, parameter, value, gridUnit);
        if (!converted.refusal.empty()) {
            RefuseBinGrid(record + BinGridParameterName(code) + ": " + converted.refusal +
                              ": the bin grid is not imported",
                          parameter.LineNumber, Px11::GetRecordCode(parameter.RecordType));
            return;
        }
        if (converted.converted) {
            value = converted.value;
            const std::string text = BinGridParameterName(code) + ": " + converted.conversion;
            conversions.push_back(text);
            if (messages.size() < MaxKeptMessages)
                messages.push_back({parameter.LineNumber, Px11::GetRecordCode(parameter.RecordType), 0,
                                    {"Converted into the project's units: " + text}});
        }
        if (!RefuseBinGrid(BinGridValueRefusal(code, value), parameter.LineNumber,
                           Px11::GetRecordCode(parameter.RecordType)))
            return;
        BinGridMember(BinGrid, code) = value;
        if (code >= IncrementICode && !RefuseBinGrid(BinIncrementRefusal(code, value), parameter.LineNumber,
                                                     Px11::GetRecordCode(parameter.RecordType)))
            return;
        if (++found == ParameterCount)
            break;
    }
    parametersFound = found == ParameterCount;
}

bool P6Importer::RefuseBinGrid(const std::string& refusal, std::int32_t lineNumber, const std::string& recordCode)
{
    if (refusal.empty())
        return true;
    parametersFound = false;
    binGridRefusal = refusal;
    Report(refusal, lineNumber, recordCode);
    return false;
}

void P6Importer::Report(const std::string& text, std::int32_t lineNumber, const std::string& recordCode)
{
    AddWarning(text);
    P6ImportMessage message;
    message.lineNumber = lineNumber;
    message.recordCode = recordCode;
    message.texts.push_back(text);
    messages.push_back(std::move(message));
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
                       unread.lineNumber, "H6,2,0,0");
        return;
    }
    if (extent->PerimeterNumber <= 0)
        return;
    if (unreadPerimeters.contains(extent->PerimeterNumber)) {
        Report("Perimeter " + std::to_string(extent->PerimeterNumber) +
                   " has a position record that could not be read: " + notImported,
               extent->LineNumber, Px11::GetRecordCode(extent->RecordType));
        return;
    }
    Utils::SeriesStats i;
    Utils::SeriesStats j;
    for (const auto& position : header.P6Records.P6_SurveyPerimeterPositions) {
        if (position.PerimeterNumber != extent->PerimeterNumber)
            continue;
        if (TellUnreadCoordinate(position, crsAEngineering, notImported))
            return;
        const double first = VariantNumber(crsAEngineering ? position.CRSACoordinate1 : position.CRSBCoordinate1);
        const double second = VariantNumber(crsAEngineering ? position.CRSACoordinate2 : position.CRSBCoordinate2);
        if (!std::isnan(first))
            i.Add(first);
        if (!std::isnan(second))
            j.Add(second);
    }
    if (i.GetCount() == 0 || j.GetCount() == 0)
        return;
    extentFound = true;
    BinExtent.IMin = Utils::RoundTo(i.GetMin(), 3);
    BinExtent.IMax = Utils::RoundTo(i.GetMax(), 3);
    BinExtent.JMin = Utils::RoundTo(j.GetMin(), 3);
    BinExtent.JMax = Utils::RoundTo(j.GetMax(), 3);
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
        const std::string text = Utils::Trim(coordinate.value.GetText());
        if (text.empty() || !std::isnan(VariantNumber(coordinate.value)))
            continue;
        Report("Record " + std::to_string(position.LineNumber) + " (M6): field " + std::to_string(coordinate.field) +
                   " \"" + coordinate.name + "\" holds \"" + text + "\", not a number: " + what,
               position.LineNumber, Px11::GetRecordCode(position.RecordType));
        return true;
    }
    return false;
}

void P6Importer::ReadSurveyPerimeters(const Px11Header& header)
{
    for (const auto& [number, unread] : unreadDefinitions)
        Report("Record " + std::to_string(unread.lineNumber) + " (H6,2,0,0): the definition of perimeter " +
                   std::to_string(number) + " could not be read: the perimeter is not imported",
               unread.lineNumber, "H6,2,0,0");
    for (const auto& definition : header.P6Records.P6_M6SurveyPerimeterDefinition) {
        SurveyPerimeter perimeter;
        perimeter.type = definition.PerimeterType;
        perimeter.name = definition.Name;
        const bool crsAProjected = header.IsProjectedCRS(definition.CRSANumber);
        if (!crsAProjected && !header.IsProjectedCRS(definition.CRSBNumber))
            continue;
        if (unreadPerimeters.contains(definition.PerimeterNumber)) {
            Report("Perimeter " + std::to_string(definition.PerimeterNumber) +
                       " has a position record that could not be read: the perimeter is not imported",
                   definition.LineNumber, Px11::GetRecordCode(definition.RecordType));
            continue;
        }
        // In the order the header declares the projected CRS's axes.
        const bool northingFirst = header.IsNorthingFirst(crsAProjected ? definition.CRSANumber : definition.CRSBNumber);
        // A node number given twice leaves the perimeter out: which node goes
        // where is not known. The first node again, at its place, closes the ring.
        std::set<std::int32_t> numbers;
        bool leftOut = false;
        for (const auto& position : header.P6Records.P6_SurveyPerimeterPositions) {
            if (position.PerimeterNumber != definition.PerimeterNumber)
                continue;
            const double first = VariantNumber(crsAProjected ? position.CRSACoordinate1 : position.CRSBCoordinate1);
            const double second = VariantNumber(crsAProjected ? position.CRSACoordinate2 : position.CRSBCoordinate2);
            const double e = northingFirst ? second : first;
            const double n = northingFirst ? first : second;
            const bool closing = !perimeter.nodes.empty() && position.PointNumber == perimeter.nodes.front().number &&
                                 Utils::RoundTo(e, 2) == perimeter.nodes.front().e &&
                                 Utils::RoundTo(n, 2) == perimeter.nodes.front().n;
            if (TellUnreadCoordinate(position, crsAProjected, "the perimeter is not imported")) {
                leftOut = true;
                break;
            }
            if (!numbers.insert(position.PointNumber).second && !closing) {
                Report("Record " + std::to_string(position.LineNumber) + ": node " +
                           std::to_string(position.PointNumber) + " of perimeter " +
                           std::to_string(definition.PerimeterNumber) + " is given twice: the perimeter is not imported",
                       position.LineNumber, Px11::GetRecordCode(position.RecordType));
                leftOut = true;
                break;
            }
            if (std::isnan(e) || std::isnan(n))
                continue;
            perimeter.nodes.push_back({position.PointNumber, Utils::RoundTo(e, 2), Utils::RoundTo(n, 2)});
        }
        if (!leftOut)
            AddPerimeter(std::move(perimeter));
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
                Report(text + ": the perimeter is not imported", fault.lineNumber, fault.code);
        } else if (fault.code == "H2300") {
            if (!extentFault)
                Report(text + ": the bin grid extent is not imported", fault.lineNumber, fault.code);
            extentFault = true;
        } else if (!headerFault) {
            headerFault = true;
            RefuseBinGrid(text + ": the bin grid is not imported", fault.lineNumber, fault.code);
        }
    }
    if (header.HasBinGridParameters() && !headerFault) {
        BinGrid = header.BinGrid;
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
        const std::string refusal = ExtentRefusal(extent);
        if (refusal.empty()) {
            extentFound = true;
            BinExtent = extent;
        } else {
            const std::int32_t line = p698.GetRecordLine("H2300");
            Report("Record " + std::to_string(line) + " (H2300): " + refusal + ": the bin grid extent is not imported",
                   line, "H2300");
        }
    }
    const std::pair<const P698PointMap*, std::int32_t> maps[] = {
        {&p698.GetTotalCoveragePoints(), TotalCoverage},
        {&p698.GetFullFoldPoints(), FullFold},
        {&p698.GetNullFullFoldPoints(), NullFullFold},
        {&p698.GetNullCoveragePoints(), NullCoverage},
    };
    const char* const codes[] = {"H29", "H32", "H35", "H38"};
    for (std::size_t k = 0; k < std::size(maps); ++k)
        for (const auto& [number, list] : *maps[k].first) {
            const std::string digits = number >= 0 && number < 10 ? "0" + std::to_string(number) : std::to_string(number);
            if (!faultyPerimeters.contains(codes[k] + digits))
                AddP698Perimeter(number, maps[k].second, list);
        }
    return true;
}

void P6Importer::AddP698Perimeter(std::int32_t number, std::int32_t type, const std::vector<BinCoord>& points)
{
    SurveyPerimeter perimeter;
    perimeter.name = SurveyPerimeter::GetTypeName(type) + " " + std::to_string(number);
    perimeter.type = type;
    std::int32_t count = 0;
    for (const BinCoord& point : points) {
        ++count;
        if (point.HasEN)
            perimeter.nodes.push_back({count, point.E, point.N});
    }
    AddPerimeter(std::move(perimeter));
}

// A closing node equal to the first goes first; only a ring of three or more nodes is kept.
void P6Importer::AddPerimeter(SurveyPerimeter perimeter)
{
    auto& nodes = perimeter.nodes;
    if (nodes.size() > 1 && nodes.back().e == nodes.front().e && nodes.back().n == nodes.front().n)
        nodes.pop_back();
    if (nodes.size() < 3)
        return;
    perimeter.nodeCount = static_cast<std::int32_t>(nodes.size());
    SurveyPerimeters.push_back(std::move(perimeter));
}

}  // namespace Domain
