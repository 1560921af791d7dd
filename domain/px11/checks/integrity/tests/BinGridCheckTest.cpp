// The bin grid of a P6/11 header against its bin grid transformation: the I and J
// axis orientations of the bin grid attributes, and the J axis bearing of the example
// points at the corners of the grid. The bin grid CRS and its transformation are made
// on an in-memory store as a project makes them, and written by the file builder.

#include "domain/px11/checks/integrity/tests/PositionCheckFixture.h"

#include "app/MathUtils.h"
#include "app/StringUtils.h"
#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/static/EPSG_DB_Populator.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/px11/generated/PxRecordsP6.h"
#include "domain/px11/header/Px11EntitiesP6.h"

namespace {

using namespace PositionCheck;

// Each test gets its own EPSG store and header, and the texts of the checker's messages are
// compared with what the chosen method and bearing should give. SetUp fills the store and creates
// the bin grid CRS. MakeHeader comes next, since it creates the transformation and starts the
// header afresh, and the Add helpers then extend that header before Check runs the header checks.
// The two record tests do not use Check: they compute coordinates through BinGridToMap and hand
// single records to the checker. The CRS numbers and the operation pointer link these steps, and
// each MakeHeader call overwrites them.
constexpr std::int32_t BinGridDatum = 42000;
constexpr std::int32_t BinGridCoordinateSystem = 1051;
constexpr double BinWidth = 25.0;
constexpr double OriginE = 431000.0;
constexpr double OriginN = 5760000.0;

class BinGridCheckTest : public Fixture {
protected:
    void SetUp() override
    {
        // A skip in the base set-up only leaves the base function, so it is tested here before the
        // store is touched.
        Fixture::SetUp();
        if (IsSkipped())
            return;
        options.Switches[11] = true;
        store = EPSG::EPSG_DB::CreateInMemory(folder);
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can
        // use the store and binGridCRS without checking them again.
        ASSERT_FALSE(store->HasError()) << store->GetErrorText();
        EPSG::EPSG_DB_Populator(*store).Run();
        auto* datum = new EPSG::Datum();
        datum->datum_code = BinGridDatum;
        datum->datum_name = "Seismic bin grid datum";
        datum->datum_type = 2;
        ASSERT_TRUE(store->GetDatumDAO()->Create(datum));
        EPSG::CRSOptions crsOptions;
        crsOptions.kind = 1;
        crsOptions.name = "bin grid CRS";
        // Each EntitySource pairs a code with the store to look it up in: the coordinate system
        // comes from the reference store, the datum from the test's own store, where it was
        // created just above.
        crsOptions.coordinateSystem = EPSG::EntitySource(BinGridCoordinateSystem, reference.get());
        crsOptions.engineeringDatum = EPSG::EntitySource(BinGridDatum, store.get());
        ASSERT_TRUE(manager.CreateCRS(*store, crsOptions)) << manager.GetLastError();
        binGridCRS = crsOptions.createdCRS;
    }

    // The header's projected and bin grid CRSs typed, and the operation from
    // the bin grid to the projected CRS.
    EPSG::CustomConcatenatedOperation& BinGridToMap()
    {
        // Only the record tests come through here. MakeHeader must have run first, as it sets both
        // CRS numbers and the operation.
        variantData.SetCRSType(projected, 1);
        variantData.SetCRSType(binGrid, 6);
        binGridToMap = std::make_unique<EPSG::CustomConcatenatedOperation>(
            std::vector<EPSG::CoordOp*>{operation}, binGridCRS, store->GetCoordRefSysDAO()->Get(ProjectedCode), folder,
            false);
        return *binGridToMap;
    }

    // The bin grid transformation of the given method and J axis bearing, and the
    // header: ED50 / UTM zone 31N, its base, the bin grid and the transformation.
    void MakeHeader(std::int32_t method, double bearing)
    {
        EPSG::TransformationOptions transformation;
        transformation.name = "bin grid transformation";
        transformation.sourceCRS = EPSG::EntitySource(ProjectedCode, reference.get());
        transformation.targetCRS = EPSG::EntitySource(binGridCRS->GetCode(), store.get());
        transformation.method = EPSG::EntitySource(method, reference.get());
        // Each row is a parameter code with its value and unit code. The same ten rows serve both
        // methods the tests use, 9666 and 1049, and only the bearing differs from call to call.
        const std::pair<std::int32_t, std::pair<double, std::int32_t>> values[] = {
            {8733, {1.0, 1024}},     {8734, {1.0, 1024}},     {8735, {OriginE, 9001}}, {8736, {OriginN, 9001}},
            {8737, {1.0, 9201}},     {8738, {BinWidth, 9001}}, {8739, {BinWidth, 9001}}, {8740, {bearing, 9102}},
            {8741, {1.0, 1024}},     {8742, {1.0, 1024}}};
        // Parameter values are passed as text, and the round-trip form keeps a bearing such as
        // 90.0002 from losing its last digits.
        for (const auto& [code, value] : values)
            transformation.parameters[code] = EPSG::ParmOptions(Utils::FloatToStrRoundTrip(value.first), value.second);
        ASSERT_TRUE(manager.CreateTransformation(*store, transformation)) << manager.GetLastError();
        // Another call creates another operation in the same store and redirects this pointer. A
        // test that still needs the earlier operation has to keep its own copy of the pointer, as
        // the corner example test does.
        operation = transformation.createdOperation;

        // All earlier records are dropped here, so orientations and example points must be added
        // after this call. AddCRS goes before the number queries because the builder assigns the
        // projected and base numbers while adding, and the bin grid takes the next number after
        // them.
        header = Px11Header();
        FileBuilder builder(&header);
        builder.AddStandardUnits();
        builder.AddCRS(store->GetCoordRefSysDAO()->Get(ProjectedCode), nullptr);
        projected = builder.GetProjectCRSNumber();
        geographic = builder.GetBaseGeographicCRSNumber();
        binGrid = builder.NextCRSNumber();
        builder.AddEngineeringCRS(binGrid, binGridCRS);
        builder.AddTransformation(operation);
    }

    void AddOrientation(std::int32_t attribute, const std::string& value)
    {
        FileBuilder builder(&header);
        builder.AddBinGridAttribute(attribute == 3 ? "I axis orientation" : "J axis orientation", attribute, binGrid,
                                    Px11::Variant::FromText(value, Px11::FloatType), 0, "");
    }

    // Example points at the corners and the middle of a grid of 100 by 50 bins, in
    // the bin grid, the projected and the geographic CRS.
    void AddCornerExamples(EPSG::CoordOp* computedBy)
    {
        // The operation may differ from the one in the header. That is how a test gets example
        // points that disagree with the bearing given in the file.
        std::vector<EPSG::CoordOp*> candidates{computedBy};
        EPSG::CustomConcatenatedOperation chain(candidates, binGridCRS, store->GetCoordRefSysDAO()->Get(ProjectedCode),
                                                folder, false);
        // A failed ASSERT ends only this helper, not the calling test, which then goes on with
        // fewer examples than it expects.
        ASSERT_FALSE(chain.HasError()) << chain.GetErrorText();
        FileBuilder builder(&header);
        std::int32_t number = 0;
        for (const auto& [i, j] : {std::pair{1.0, 1.0}, std::pair{1.0, 50.0}, std::pair{100.0, 1.0},
                                   std::pair{100.0, 50.0}, std::pair{50.5, 25.5}}) {
            // Convert works on copies, so the bin grid record below is written from the untouched
            // i and j.
            double I = i, J = j, easting = 0.0, northing = 0.0;
            ASSERT_TRUE(chain.Convert(I, J, easting, northing)) << chain.GetErrorText();
            // The number is raised once per point and used again in the next call, which ties the
            // bin grid, projected and geographic records of one point together.
            builder.AddExamplePointConversion2D(++number, "P", binGrid, false, i, j);
            builder.AddExamplePointConversions(store->GetCoordRefSysDAO()->Get(ProjectedCode), nullptr, number, "P",
                                               projected, geographic, 0, easting, northing);
        }
    }

    std::vector<std::string> Check()
    {
        // A new checker is made on each call, so messages do not carry over between the cases of a
        // loop. Only the first error of each message is kept.
        auto checker = MakeChecker();
        checker->CheckHeader();
        std::vector<std::string> texts;
        for (const PxRecordErrors& message : checker->GetMessages())
            texts.push_back(message.errors.front().text);
        return texts;
    }

    // Keeps the texts containing the part, in message order, so a test can compare exact lists
    // without being disturbed by messages on other subjects.
    static std::vector<std::string> Matching(const std::vector<std::string>& texts, const std::string& part)
    {
        std::vector<std::string> found;
        for (const std::string& text : texts)
            if (text.find(part) != std::string::npos)
                found.push_back(text);
        return found;
    }

    EPSG::CRSManager manager;
    // Declared before binGridToMap, so it is destroyed after it: members go in reverse order, and
    // the chain refers to entities of this store.
    std::unique_ptr<EPSG::EPSG_DB> store;
    // This pointer and the next are plain references that the class does not delete. The first is
    // set in SetUp, the second stays null until MakeHeader.
    EPSG::CoordRefSys* binGridCRS = nullptr;
    EPSG::CoordOp* operation = nullptr;
    std::unique_ptr<EPSG::CustomConcatenatedOperation> binGridToMap;
    std::int32_t binGrid = 0;
};

TEST_F(BinGridCheckTest, ComparesAxisOrientationsWithTheBearing)
{
    MakeHeader(9666, 30.0);
    AddOrientation(3, "120");
    AddOrientation(3, "120.002");
    AddOrientation(6, "30.0004");
    AddOrientation(6, "31");
    const std::vector<std::string> found = Matching(Check(), "axis orientation");
    const std::vector<std::string> expected = {
        "I axis orientation does not match bin grid transformation parameters, expected 120 but found 120.002",
        "J axis orientation does not match bin grid transformation parameters, expected 30 but found 31"};
    EXPECT_EQ(found, expected);
}

TEST_F(BinGridCheckTest, ComparesOrientationsAcrossNorth)
{
    // Method 1049, bearing 90.0002: I is expected at 0.0002, and 359.9998 is as near.
    MakeHeader(1049, 90.0002);
    // A plain subtraction would make 359.9998 and 0.0002 differ by 359.9996, but across north they
    // are 0.0004 apart. The value 300 is added so that one message must appear, which shows that
    // the comparison took place.
    AddOrientation(3, "359.9998");
    AddOrientation(3, "300");
    const std::vector<std::string> found = Matching(Check(), "axis orientation");
    // The expected 0.0002 is printed as 0.
    EXPECT_EQ(found, std::vector<std::string>{"I axis orientation does not match bin grid transformation parameters, "
                                              "expected 0 but found 300"});
}

TEST_F(BinGridCheckTest, DerivesTheBearingFromCornerExamples)
{
    options.Switches[15] = true;
    struct Case {
        double given;
        double examplesBearing;
        std::vector<std::string> messages;
    } cases[] = {
        {30.0, 30.0, {}},
        // 0.4 and 359.8 are 0.6 apart across north.
        {0.4, 359.8, {}},
        {30.0, 32.0, {"Bin grid azimuth given as 30.0 but azimuth derived from example points is 32.0"}}};
    for (const Case& c : cases) {
        // The first call only serves to create an operation with the bearing of the examples. The
        // second rebuilds the header with the bearing given in the file, and the examples are then
        // computed with the first operation. In the last case 30 against 32 is 2 degrees apart and
        // reported.
        MakeHeader(9666, c.examplesBearing);
        EPSG::CoordOp* computedBy = operation;
        MakeHeader(9666, c.given);
        AddCornerExamples(computedBy);
        const std::vector<std::string> texts = Check();
        EXPECT_EQ(Matching(texts, "azimuth"), c.messages) << c.given << ": " << ::testing::PrintToString(texts);
        EXPECT_TRUE(Matching(texts, "Bin grid example points").empty()) << ::testing::PrintToString(texts);
        EXPECT_TRUE(Matching(texts, "at least 5").empty()) << ::testing::PrintToString(texts);
    }
}

TEST_F(BinGridCheckTest, AsksForFiveExamplePoints)
{
    options.Switches[15] = true;
    MakeHeader(9666, 30.0);
    AddCornerExamples(operation);
    auto& examples = header.HCRecords.HC_ExamplePointConversion;
    // Each point has three records, one per CRS, so removing the last three of fifteen takes away
    // exactly the middle point and leaves four.
    examples.erase(examples.end() - 3, examples.end());
    const std::vector<std::string> found = Matching(Check(), "at least 5");
    EXPECT_EQ(found, std::vector<std::string>{"A bin grid CRS should have at least 5 example point conversions in "
                                              "bin/grid/geog CRS, but 4 were found"});
}

TEST_F(BinGridCheckTest, ChecksABinNodeFromItsBinGrid)
{
    MakeHeader(9666, 30.0);
    // Record type 1 gets the projected CRS as its CRS A and the bin grid as its CRS B. The
    // positions below carry the same type number, with map coordinates in A and bins in B.
    variantData.SetPositionRecordCRS(1, 1, projected);
    variantData.SetPositionRecordCRS(1, 2, binGrid);
    EPSG::CustomConcatenatedOperation& chain = BinGridToMap();
    double I = 10.0, J = 20.0, easting = 0.0, northing = 0.0;
    ASSERT_TRUE(chain.Convert(I, J, easting, northing)) << chain.GetErrorText();

    auto checker = MakeChecker();
    // Both nodes go through one checker. The exact one must stay silent and the one moved by 0.02
    // must be reported, so a single message in total proves both.
    for (const double moved : {0.0, 0.02}) {
        PxRecord_B6 node("B6", moved == 0.0 ? 1 : 2);
        Px11::P6_BinNodePositionRecord position;
        position.RecordTypeNumber = 1;
        position.CRSACoordinate1 = Px11::Variant::FromValue(easting + moved, Px11::FloatType);
        position.CRSACoordinate2 = Px11::Variant::FromValue(northing, Px11::FloatType);
        position.CRSBCoordinate1 = Px11::Variant::FromValue(10.0, Px11::FloatType);
        position.CRSBCoordinate2 = Px11::Variant::FromValue(20.0, Px11::FloatType);
        node.Entities.push_back(position);
        checker->CheckB6Record(node);
    }
    ASSERT_EQ(checker->GetMessages().size(), 1u) << Describe(checker->GetMessages());
    EXPECT_EQ(checker->GetMessages().front().errors.front().text,
              "B6 position coordinates:  Checking CRS B to CRS A: conversion results differ:\n"
              "    value in file:    " +
                  Utils::FormatFloat(easting + 0.02, 2) + " , " + Utils::FormatFloat(northing, 2) +
                  "\n    value calculated: " + Utils::FormatFloat(easting, 2) + " , " +
                  Utils::FormatFloat(northing, 2));
}

TEST_F(BinGridCheckTest, PerimeterNodesToTheCentimetreConvertIntoTheirBinsOnARotatedGrid)
{
    // From the map grid coordinates, written to the centimetre, into the bins,
    // written to 0.0001: on a grid turned to 105 degrees the rounding of the map
    // coordinates alone moves a node by up to 0.0003 bin of 25 m.
    options.Switches[22] = true;
    MakeHeader(1049, 105.0);
    // The order is the reverse of the bin node test: CRS A is the bin grid and CRS B the projected
    // CRS, so checking B to A turns map coordinates into bins.
    variantData.SetSurveyPerimeterCRS(1, 1, binGrid);
    variantData.SetSurveyPerimeterCRS(1, 2, projected);
    EPSG::CustomConcatenatedOperation& toMap = BinGridToMap();
    auto checker = MakeChecker();
    const auto checkNode = [&](int number, double I, double J, double moved) {
        double easting = 0.0, northing = 0.0;
        ASSERT_TRUE(toMap.Convert(I, J, easting, northing)) << toMap.GetErrorText();
        PxRecord_M6 node("M6", number);
        Px11::P6_SurveyPerimeterPositions position;
        position.PerimeterNumber = 1;
        position.CRSACoordinate1 = Px11::Variant::FromValue(I, Px11::FloatType);
        position.CRSACoordinate2 = Px11::Variant::FromValue(J, Px11::FloatType);
        // The shift is added after rounding, so it stays whole. Rounding alone is off by at most
        // 0.005 m per axis, about 0.0071 m along the diagonal, and 0.0071 / 25 is just under
        // 0.0003 bin.
        position.CRSBCoordinate1 = Px11::Variant::FromValue(Utils::RoundTo(easting, 2) + moved, Px11::FloatType);
        position.CRSBCoordinate2 = Px11::Variant::FromValue(Utils::RoundTo(northing, 2), Px11::FloatType);
        node.Entities.push_back(position);
        checker->CheckM6Record(node);
    };
    // The nodes run from I 8, J 62 to I 141, J 1221, which gives twenty different rounding errors
    // in the map coordinates.
    for (int k = 1; k <= 20; ++k)
        checkNode(k, 1.0 + 7 * k, 1.0 + 61 * k, 0.0);
    EXPECT_TRUE(checker->GetMessages().empty()) << Describe(checker->GetMessages());
    // Moved by 5 cm, two thousandths of a bin, a node is reported.
    checkNode(21, 8.0, 62.0, 0.05);
    ASSERT_EQ(checker->GetMessages().size(), 1u) << Describe(checker->GetMessages());
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves out the coordinates that follow.
    EXPECT_EQ(checker->GetMessages().front().errors.front().text.rfind(
                  "M6 position coordinates:  Checking CRS B to CRS A: conversion results differ:", 0),
              0u)
        << checker->GetMessages().front().errors.front().text;
}

}  // namespace
