#include "domain/px11/records/import/P6Importer.h"

#include "app/FileUtils.h"
#include "app/MathUtils.h"
#include "app/SeriesStats.h"
#include "app/StreamSource.h"
#include "app/StringUtils.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/header/PxRecordError.h"
#include "domain/px11/records/P698Reader.h"
#include "domain/px11/records/PxRecord.h"
#include "domain/px11/records/import/Px11Reader.h"
#include "domain/px11/records/import/Px11VariantNumber.h"

#include <cctype>
#include <cmath>
#include <exception>
#include <numbers>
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
    AddWarning(refusal);
    P6ImportMessage message;
    message.lineNumber = lineNumber;
    message.recordCode = recordCode;
    message.texts.push_back(refusal);
    messages.push_back(std::move(message));
    return false;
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
        // In the order the header declares the projected CRS's axes.
        const bool northingFirst = header.IsNorthingFirst(crsAProjected ? definition.CRSANumber : definition.CRSBNumber);
        for (const auto& position : header.P6Records.P6_SurveyPerimeterPositions) {
            if (position.PerimeterNumber != definition.PerimeterNumber)
                continue;
            const double first = VariantNumber(crsAProjected ? position.CRSACoordinate1 : position.CRSBCoordinate1);
            const double second = VariantNumber(crsAProjected ? position.CRSACoordinate2 : position.CRSBCoordinate2);
            const double e = northingFirst ? second : first;
            const double n = northingFirst ? first : second;
            if (std::isnan(e) || std::isnan(n))
                continue;
            perimeter.nodes.push_back({position.PointNumber, Utils::RoundTo(e, 2), Utils::RoundTo(n, 2)});
        }
        AddPerimeter(std::move(perimeter));
    }
}

bool P6Importer::ImportP698()
{
    P698Reader p698(fileName);
    if (!p698.Read())
        return false;
    const P698Header& header = p698.GetHeader();
    if (header.HasBinGridParameters()) {
        BinGrid = header.BinGrid;
        const std::string record = "P6/98 header";
        parametersFound = RefuseBinGrid(BinIncrementRefusal(IncrementICode, BinGrid.incrementI), 0, record) &&
                          RefuseBinGrid(BinIncrementRefusal(IncrementICode + 1, BinGrid.incrementJ), 0, record);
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
    for (const auto& [points, type] : maps)
        for (const auto& [number, list] : *points)
            AddP698Perimeter(number, type, list);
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
