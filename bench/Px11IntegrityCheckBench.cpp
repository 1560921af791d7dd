// Reading and checking a P1/11 file with a full header (ED50 / UTM zone 31N, its base
// ED50 and WGS 84 with the transformation between them, units, a time reference
// system in Julian day and time, the vessel, sources and streamer the data lines
// name, the geographic extent and an example conversion, P1/S1 and R1 record type
// and quality definitions) and P1, S1 and R1 records whose CRS A and CRS B positions
// agree, a file on which the checks find nothing: Px11Reader with the switches of
// the P6 import (every check on but 5, 22 and 23) and the reference store of the
// set-up, once with the position checks (switch 21) off and once on, against wc -l
// over the same file; once more with the records made on the reader's workers (or on
// KORVATEL_PX11_BENCH_WORKERS threads), against the file cut into as many slices
// decoded on their own threads. The file is 1 GB; KORVATEL_PX11_BENCH_MB sets
// another size. The
// same file decoded line by line without the reader gives the share of the reading
// that is decoding. A second benchmark runs the header checks over an M1 perimeter
// of growing size to show they stay linear.

#include <benchmark/benchmark.h>

#include "app/AppTypes.h"
#include "app/StreamWriter.h"
#include "bench/Px11BenchFile.h"
#include "bench/Px11DecodeFile.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/operations/CoordConverter.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/px11/checks/PxRecordsVariantData.h"
#include "domain/px11/checks/integrity/Px11IntegrityChecker.h"
#include "domain/px11/export/ExportPx11.h"
#include "domain/px11/export/FileBuilder.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/records/import/Px11Reader.h"
#include "domain/px11/records/import/Px11RecordPipeline.h"
#include "domain/px11/types/Px11DataTypes.h"
#include "domain/px11/types/Variant.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace Domain;

constexpr std::int32_t ProjectedCode = 23031;  // ED50 / UTM zone 31N
constexpr std::int32_t HelmertCode = 1311;     // ED50 to WGS 84 (18)
constexpr int PositionTableSize = 1000;
constexpr int Receivers = 24;
constexpr int PositionChecksSwitch = 21;

// Collects the lines an exporter writes, each ended with CR LF.
class TextCollector final : public App::StreamWriter {
public:
    TextCollector() : App::StreamWriter("bench.p111", App::TextEncoding::Utf8) {}
    void WriteLine(const std::string& text) override { lines += text + "\r\n"; }
    void WritePart(const std::string& text) override { lines += text; }
    bool Close() override { return true; }

    std::string lines;
};

struct Position {
    double easting;
    double northing;
    double latitude;
    double longitude;
};

// The header lines, and a table of ED50 / UTM zone 31N grid positions with their ED50
// latitudes and longitudes; empty when the set-up built no reference store.
struct BenchHeader {
    std::string text;
    std::vector<Position> positions;
};

BenchHeader MakeHeader()
{
    BenchHeader result;
    const std::string folder = App::DefaultDatabasesFolder();
    auto reference = EPSG::EPSG_DB::OpenReferenceStore(folder);
    if (!reference || reference->HasError())
        return result;

    Px11Header header;
    FileBuilder builder(&header);
    builder.AddProjectName("BENCH", "Integrity check benchmark", 45292.0, 45322.0);
    builder.AddSurveyDescription("Marine", "3D", "North Sea", {528}, {"NL"});
    builder.AddClient("Client");
    builder.AddGeophysicalContractor("Contractor");
    builder.AddPositioningContractor("Contractor");
    builder.AddPositionProcessingContractor("Contractor");
    builder.AddStandardUnits();
    builder.AddExampleUnitConversions();
    builder.AddCRS(reference->GetCoordRefSysDAO()->Get(ProjectedCode), reference->GetCoordRefSysDAO()->Get(4326));
    builder.AddTransformation(reference->GetCoordOpDAO()->Get(HelmertCode));
    builder.AddSurveyConfiguration(0, 0, 0, builder.GetMetreUnitNumber());
    // The objects the data lines name: sources G1 and G2, streamer STR1, all towed by vessel V1.
    constexpr std::int32_t VesselReference = 5;
    const auto addObject = [&](std::int32_t number, const std::string& shortName, std::int32_t typeCode,
                               const std::string& type, std::vector<std::int32_t> towedBy) {
        auto& object = header.HCRecords.HC_ObjectSummaryInformation.emplace_back();
        FileBuilder::ResetObjectSummary(object);
        object.ObjectFullName = type + " " + shortName;
        object.ObjectReferenceNumber = number;
        object.ObjectShortName = shortName;
        object.ObjectTypeReferenceCode = typeCode;
        object.ObjectType = type;
        object.DescriptionOfLocalReferencePoint = towedBy.empty() ? "NRP" : "Towpoint in Sea";
        object.TowedByObjectRefNumbers = std::move(towedBy);
    };
    addObject(VesselReference, "V1", 1, "Vessel", {});
    addObject(1, "G1", 4, "Air Gun Array", {VesselReference});
    addObject(2, "G2", 4, "Air Gun Array", {VesselReference});
    addObject(3, "STR1", 2, "Streamer", {VesselReference});
    header.CountObjectReferences();
    // The area of the data lines' positions, and one example conversion of its corner.
    auto& extent = header.HCRecords.HC_GeographicExtent.emplace_back();
    extent.BoundingBoxWesternmostLongitude = 1.9;
    extent.BoundingBoxEasternmostLongitude = 2.2;
    extent.BoundingBoxSouthernmostLatitude = 52.3;
    extent.BoundingBoxNorthernmostLatitude = 52.4;
    builder.AddExamplePointConversions(reference->GetCoordRefSysDAO()->Get(ProjectedCode), nullptr, 1, "corner",
                                       builder.GetProjectCRSNumber(), builder.GetBaseGeographicCRSNumber(), 0,
                                       431000.0, 5800000.0);

    // The times of the data lines are Julian day and time: the header defines the
    // standard table's second in that format for its time reference system, so that
    // the reader types every time as it would in a surveyed file.
    constexpr int JulianSecondRow = 6;
    builder.AddStandardUnit(JulianSecondRow);
    std::int32_t julianUnit = 0;
    for (const auto& unit : header.HCRecords.HC_UnitsofMeasureDefinition)
        if (unit.FormatReference == Px11::JulianDateTimeType && julianUnit == 0)
            julianUnit = unit.UnitNumber;
    auto& trs = header.HCRecords.HC_TimeReferenceSystem.emplace_back();
    trs.TRSNumber = 1;
    trs.TimeReferenceCode = 1;
    trs.TimeReferenceOffsetFromUTC = 0.0;
    trs.ReferenceDescription = "UTC";
    trs.RelativeFlag = 0;
    trs.UnitCode = julianUnit;

    header.P1Records.P1_FileContentsDescription.emplace_back().ContentsDescription = "Positions";
    header.P1Records.P1_FileProcessingDetails.emplace_back().Details = "Generated";
    auto& positionType = header.P1Records.P1_P1S1PositionRecordTypeDefinitions.emplace_back();
    positionType.RecordTypeNumber = 1;
    positionType.CRSANumber = builder.GetProjectCRSNumber();
    positionType.CRSBNumber = builder.GetBaseGeographicCRSNumber();
    positionType.TRSNumber = 1;
    positionType.PointNumberFormatCode = Px11::IntegerType;
    positionType.NumberOfRecordExtensionFieldsRecordedPerRecord = 0;
    auto& receiverType = header.P1Records.P1_R1ReceiverRecordTypeDefinition.emplace_back();
    receiverType.RecordTypeNumber = 4;
    receiverType.MaximumReceiversPerFileRecordLine = Receivers;
    receiverType.CRSANumber = builder.GetProjectCRSNumber();
    receiverType.CRSBNumber = builder.GetBaseGeographicCRSNumber();
    receiverType.TRSNumber = 1;
    receiverType.PointNumberFormatCode = Px11::IntegerType;
    receiverType.ReceiverGroupNumberFormatCode = Px11::IntegerType;
    receiverType.NumberOfRecordExtensionFieldsRecordedPerRecord = 0;
    // The units of the error ellipses of both record types.
    const auto defineQuality = [&](auto& quality, std::int32_t recordType) {
        quality.RecordTypeNumber = recordType;
        quality.ConfidenceLevel = 95.0;
        quality.ErrorEllipseLinearUnitCode = builder.GetMetreUnitNumber();
        quality.ErrorEllipseAngleUnitCode = builder.GetDegreeUnitNumber();
        quality.NumberOfAdditionalQualityMeasuresRecordedPerRecord = 0;
    };
    defineQuality(header.P1Records.P1_P1S1PositionRecordQualityDefinition.emplace_back(), positionType.RecordTypeNumber);
    defineQuality(header.P1Records.P1_R1ReceiverRecordQualityDefinition.emplace_back(), receiverType.RecordTypeNumber);
    builder.UpdateSummaryRecords(true);

    ExportPx11 exporter("bench.p111", [] { return 45322.5; });
    TextCollector collector;
    exporter.WriteFileIdentification(collector, ExportPx11::P1FileKind);
    exporter.WriteCommonHeader(header.HCRecords, collector);
    exporter.WriteP1Header(header.P1Records, collector);
    result.text = collector.lines;

    CoordConverter converter(EPSG::GetReferenceDBPath(folder), folder);
    converter.SetSourceCRS(ProjectedCode);
    converter.SetTargetCRS(4230);
    std::vector<CoordStr> rows;
    for (int k = 0; k < PositionTableSize; ++k) {
        result.positions.push_back({431000.0 + (k % 100) * 12.5, 5800000.0 + (k / 100) * 25.0, 0.0, 0.0});
        rows.push_back({"", "", std::to_string(result.positions.back().easting),
                        std::to_string(result.positions.back().northing)});
    }
    std::string error;
    if (!converter.ParseSourceCoords(rows, error) || !converter.ConvertSourceToTarget(error)) {
        result.text.clear();
        return result;
    }
    const auto& converted = converter.GetTargetPoints();
    for (int k = 0; k < PositionTableSize; ++k) {
        result.positions[k].latitude = converted[k].latitude * App::RadToDeg;
        result.positions[k].longitude = converted[k].longitude * App::RadToDeg;
    }
    return result;
}

const BenchHeader& Header()
{
    static const BenchHeader header = MakeHeader();
    return header;
}

std::string DataLine(long long i)
{
    const std::vector<Position>& positions = Header().positions;
    const Position& p = positions[static_cast<std::size_t>(i % PositionTableSize)];
    const int point = static_cast<int>(i % 100000);
    const long long line = i / 100000;
    char text[1024];
    switch (i % 3) {
    case 0:
        std::snprintf(text, sizeof text,
                      "S1,1,L%04lld,,%d,,1,2024:031:12:00:%02d,1&2,G1&G2,1,,%.2f,%.2f,,%.9f,%.9f,,,,,1.5,,,,,\r\n",
                      line, point, point % 60, p.easting, p.northing, p.latitude, p.longitude);
        return text;
    case 1:
        std::snprintf(text, sizeof text,
                      "P1,1,L%04lld,,%d,,1,2024:031:12:00:%02d,5,V1,1,,%.2f,%.2f,,%.9f,%.9f,,,,,1.5,,,,,\r\n",
                      line, point, point % 60, p.easting, p.northing, p.latitude, p.longitude);
        return text;
    default: {
        std::snprintf(text, sizeof text,
                      "R1,1,L%04lld,,%d,,1,2024:031:12:00:00,3,STR1,4,1,%.2f,%.2f,,%.9f,%.9f,,,,,1.5,,,,,", line,
                      point, p.easting, p.northing, p.latitude, p.longitude);
        std::string record = text;
        for (int r = 2; r <= Receivers; ++r) {
            std::snprintf(text, sizeof text, ",%d,%.2f,%.2f,,1.5,,,,,", r, p.easting + 12.5 * r, p.northing);
            record += text;
        }
        return record + "\r\n";
    }
    }
}

const std::string& FullHeaderFile()
{
    static const std::string path =
        Header().text.empty() ? std::string()
                              : Px11Bench::CachedFile("p111-clean-header", ".p111", Header().text, DataLine);
    return path;
}

// The switches of the P6 import: every check but 5, 22 and 23.
Px11CheckOptions ImportOptions(bool positionChecks)
{
    Px11CheckOptions options;
    options.Switches.fill(true);
    options.Switches[5] = false;
    options.Switches[22] = false;
    options.Switches[23] = false;
    options.Switches[PositionChecksSwitch] = positionChecks;
    return options;
}

void Read(benchmark::State& state, const Px11CheckOptions& options, const std::string& folder)
{
    const double residentBefore = Px11Bench::PeakResidentMegabytes();
    const std::string& file = FullHeaderFile();
    std::int64_t valid = 0;
    std::int64_t messages = 0;
    std::int64_t recordsWithMessages = 0;
    for (auto _ : state) {
        Px11Reader reader(file, options, folder, nullptr, nullptr, nullptr);
        reader.Start();
        while (!reader.IsFinished())
            reader.Step();
        reader.Finish();
        valid = reader.GetStats().ValidRecords;
        messages = reader.GetStats().IntegrityMessages;
        recordsWithMessages = reader.GetStats().RecordsWithMessages;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(file)));
    state.counters["valid"] = static_cast<double>(valid);
    state.counters["messages"] = static_cast<double>(messages);
    state.counters["records_with_messages"] = static_cast<double>(recordsWithMessages);
    state.counters["workers"] = Px11RecordPipeline::WorkerCount(options.Workers);
    state.counters["peak_rss_growth_mb"] = Px11Bench::PeakResidentMegabytes() - residentBefore;
}

// False, and the benchmark skipped, when the set-up built no reference store.
bool HasBenchFile(benchmark::State& state)
{
    if (!FullHeaderFile().empty())
        return true;
    state.SkipWithError("no reference store in the databases folder");
    return false;
}

void ReadAndCheck(benchmark::State& state, bool positionChecks, int workers = 1)
{
    Px11CheckOptions options = ImportOptions(positionChecks);
    options.Workers = workers;
    if (HasBenchFile(state))
        Read(state, options, App::DefaultDatabasesFolder());
}

// One worker: each record made in its own Step, on the reader's thread.
void BM_ReadAndCheck(benchmark::State& state) { ReadAndCheck(state, false); }

// The records made on the reader's workers, taken by the reader in line order.
void BM_ReadAndCheckOnWorkers(benchmark::State& state) { ReadAndCheck(state, false, Px11Bench::BenchWorkers()); }

// The reader alone on one core: every switch off, no databases folder.
void BM_ReadWithoutChecks(benchmark::State& state)
{
    Px11CheckOptions options;
    options.Workers = 1;
    if (HasBenchFile(state))
        Read(state, options, "");
}

void BM_ReadAndCheckPositions(benchmark::State& state) { ReadAndCheck(state, true); }

// Every line made into its record by the factory and dropped: what the reader rows
// spend beyond this is the reader's own work (registration, header and checks).
void BM_DecodeWithoutReader(benchmark::State& state)
{
    if (HasBenchFile(state))
        Px11Bench::DecodeEveryLine(state, FullHeaderFile());
}

// The same on the reader's workers, the records taken in line order.
void BM_DecodeOnWorkersWithoutReader(benchmark::State& state)
{
    if (HasBenchFile(state))
        Px11Bench::DecodeEveryLineOnWorkers(state, FullHeaderFile());
}

// Beside the row above: each worker's share of the file decoded on its own, the
// threads sharing nothing.
void BM_DecodeSlicesOnThreads(benchmark::State& state)
{
    if (HasBenchFile(state))
        Px11Bench::DecodeSlicesOnThreads(state, FullHeaderFile());
}

// The lines split and their entities built empty, no field read: the least the
// decoding within any reading of this file can cost.
void BM_BuildEntitiesOnly(benchmark::State& state)
{
    if (HasBenchFile(state))
        Px11Bench::BuildEntitiesOnly(state, FullHeaderFile(),
                                     [](std::string_view line, const Domain::Px11::SharedText& text, int number) {
                                         return Px11Bench::MakeP1BodyEntities(line, text, number, Receivers);
                                     });
}

void BM_WcLines(benchmark::State& state)
{
    if (!HasBenchFile(state))
        return;
    const std::string& file = FullHeaderFile();
    Px11Bench::CountLinesWithWc(state, file);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(file)));
}

// The header checks of a P1/11 header whose only content is one closed M1 perimeter
// of n points (switch 17 on, no databases folder).
void BM_PerimeterHeaderCheck(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    Px11Header header;
    Px11Header rejected;
    PxRecordsVariantData variantData;
    auto& points = header.P1Records.P1_SurveyPerimeterPositions;
    points.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto& point = points.emplace_back("M1", i + 10);
        point.PerimeterNumber = 1;
        point.PointNumber = i == n - 1 ? 1 : i + 1;
        point.SegmentComputationMethodToNextPoint = i == n - 1 ? App::UnsetIntegerValue : 1;
        const double e = i == n - 1 ? 431000.0 : 431000.0 + i;
        point.CRSACoordinate1 = Px11::Variant::FromValue(e, Px11::FloatType);
        point.CRSACoordinate2 = Px11::Variant::FromValue(5800000.0, Px11::FloatType);
        point.CRSBCoordinate1 = Px11::Variant::FromValue(52.0, Px11::FloatType);
        point.CRSBCoordinate2 = Px11::Variant::FromValue(3.0, Px11::FloatType);
    }
    Px11CheckOptions options;
    options.Switches[17] = true;
    std::size_t messages = 0;
    for (auto _ : state) {
        Px11IntegrityChecker checker(1, options, &header, &rejected, &variantData, "");
        checker.CheckHeader();
        messages = checker.GetMessages().size();
    }
    state.counters["messages"] = static_cast<double>(messages);
    state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(BM_WcLines)->Apply(Px11Bench::PassesAmongOthers);
BENCHMARK(BM_ReadWithoutChecks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ReadAndCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ReadAndCheckOnWorkers)->Apply(Px11Bench::PassesAmongOthers);
BENCHMARK(BM_ReadAndCheckPositions)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DecodeWithoutReader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DecodeOnWorkersWithoutReader)->Apply(Px11Bench::PassesAmongOthers);
BENCHMARK(BM_DecodeSlicesOnThreads)->Apply(Px11Bench::PassesAmongOthers);
BENCHMARK(BM_BuildEntitiesOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PerimeterHeaderCheck)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
