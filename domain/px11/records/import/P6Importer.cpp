#include "domain/px11/records/import/P6Importer.h"

#include "app/FileUtils.h"
#include "app/MathUtils.h"
#include "app/SeriesStats.h"
#include "app/StreamSource.h"
#include "app/StringUtils.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/header/PxRecordError.h"
#include "domain/px11/records/ByteOrderMark.h"
#include "domain/px11/records/P698Reader.h"
#include "domain/px11/records/PxRecord.h"
#include "domain/px11/records/import/Px11Reader.h"
#include "domain/px11/records/import/Px11VariantNumber.h"

#include <cctype>
#include <cmath>
#include <exception>
#include <iterator>
#include <numbers>
#include <optional>
#include <set>
#include <utility>

namespace Domain {

namespace {

constexpr std::int32_t ParameterCount = 10;
constexpr std::int32_t FirstParameterCode = 8733;
constexpr std::int32_t BearingParameterCode = 8740;
constexpr std::int32_t GradUnit = 9105;
constexpr std::int32_t RadianUnit = 9101;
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

// A bearing in a sexagesimal, grad or radian unit as decimal degrees; any other unit
// is taken as degrees.
double BearingInDegrees(double value, std::int32_t unitCode)
{
    EPSG::UOM unit;
    unit.uom_code = unitCode;
    unit.target_uom_code = RadianUnit;
    if (unitCode == GradUnit) {
        unit.factor_b = std::numbers::pi;
        unit.factor_c = 200.0;
    } else if (unitCode == RadianUnit) {
        unit.factor_b = 1.0;
        unit.factor_c = 1.0;
    } else if (!unit.IsSexagesimal()) {
        return value;
    }
    return unit.ToBase(value) * 180.0 / std::numbers::pi;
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
    if ((code == BinWidthICode || code == BinWidthJCode) && !(value > 0.0))
        return width + Utils::FloatToStr(value) + " is not above 0" + notImported;
    if ((code == BinWidthICode || code == BinWidthJCode) && value > MaxBinWidth)
        return width + Utils::FloatToStr(value) + " is above " + Utils::FloatToStr(MaxBinWidth) + notImported;
    if (code == BearingParameterCode && !(value >= 0.0 && value <= 360.0))
        return "Bearing of J-axis " + Utils::FloatToStr(value) + " is outside 0 to 360" + notImported;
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
    reader.reset();
    progress_.numbers[0] = 100;
    succeeded = true;
}

void P6Importer::ProgressChanged(const Px11ReaderProgressStats& stats)
{
    progress_.numbers[0] = stats.PercentDone;
}

void P6Importer::ReadingFinished(const Px11ReaderProgressStats&) {}

void P6Importer::RecordReported(const PxRecord& record)
{
    if (!record.Valid && record.RecordType == Px11::M6 && record.GetFieldTextCount() >= 3)
        if (const std::optional<int> number = Utils::ParseInteger(record.FieldTexts[2]))
            unreadPerimeters.insert(*number);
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

// Only a parameter with a number counts as found.
void P6Importer::ReadBinGridParameters(const Px11Header& header)
{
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
        if (!std::isfinite(value)) {
            RefuseBinGrid("Bin grid parameter " + std::to_string(code) + " holds no finite number: the bin grid is "
                          "not imported",
                          parameter.LineNumber, Px11::GetRecordCode(parameter.RecordType));
            return;
        }
        if (code == BearingParameterCode)
            value = BearingInDegrees(value, parameter.UnitCode);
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
    if (extent == nullptr || extent->PerimeterNumber <= 0)
        return;
    Utils::SeriesStats i;
    Utils::SeriesStats j;
    for (const auto& position : header.P6Records.P6_SurveyPerimeterPositions) {
        if (position.PerimeterNumber != extent->PerimeterNumber)
            continue;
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

void P6Importer::ReadSurveyPerimeters(const Px11Header& header)
{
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
        bool duplicate = false;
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
            if (!numbers.insert(position.PointNumber).second && !closing) {
                Report("Record " + std::to_string(position.LineNumber) + ": node " +
                           std::to_string(position.PointNumber) + " of perimeter " +
                           std::to_string(definition.PerimeterNumber) + " is given twice: the perimeter is not imported",
                       position.LineNumber, Px11::GetRecordCode(position.RecordType));
                duplicate = true;
                break;
            }
            if (std::isnan(e) || std::isnan(n))
                continue;
            perimeter.nodes.push_back({position.PointNumber, Utils::RoundTo(e, 2), Utils::RoundTo(n, 2)});
        }
        if (!duplicate)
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
    std::set<std::string> faultyPerimeters;  // the code and number, "H2901"
    for (const P698NumberFault& fault : p698.GetNumberFaults()) {
        const std::string text = "Record " + std::to_string(fault.lineNumber) + " (" + fault.code + "): " + fault.text;
        if (IsP698PerimeterCode(fault.code)) {
            if (faultyPerimeters.insert(fault.code.substr(0, 5)).second)
                Report(text + ": the perimeter is not imported", fault.lineNumber, fault.code);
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
                          of("H1200", BinGridValueRefusal(BearingParameterCode, BinGrid.bearingJ));
    }
    if (header.HasBinGridExtent()) {
        extentFound = true;
        BinExtent = header.BinExtent;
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
