// Position checks of single data records: the point converted from one of its CRSs
// into the others through the header's operations, on the reference store.

#include "domain/px11/checks/integrity/tests/PositionCheckFixture.h"

#include "app/StringUtils.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/px11/generated/PxRecordsP6.h"
#include "domain/px11/header/Px11EntitiesP6.h"

namespace {

using namespace PositionCheck;

// The record type number that the fixtures define in SetUp. A record made with it is checked
// between the CRS pair given there, so tests that need another pair define a number of their own.
constexpr std::int32_t Key = 1;
// Common start of the conversion messages for P1 records. The two spaces after the colon are part
// of the text and have to stay, as the tests compare it exactly.
const std::string Head = "P1 position coordinates:  Checking CRS ";

class RecordPositionCheckTest : public Fixture {
protected:
    // The base may have skipped, and its skip does not leave this method, so the rest must not run
    // without the reference store. Switch 21 is on for each test of this fixture, and some add
    // switch 22 or 18 to it.
    void SetUp() override
    {
        Fixture::SetUp();
        if (IsSkipped())
            return;
        options.Switches[21] = true;
        DefinePositionRecordType(Key, projected, geographic);
        point = Compute(431000.0, 5760000.0);
    }

    // Formats a position as the checker's message prints it: eight decimals for degrees here, two
    // for metres in Grid, with a blank on both sides of the comma. A change to the message format
    // has to be followed in both.
    static std::string Geographic(const Point& p)
    {
        return Utils::FormatFloat(p.latitude, 8) + " , " + Utils::FormatFloat(p.longitude, 8);
    }
    static std::string Grid(const Point& p)
    {
        return Utils::FormatFloat(p.easting, 2) + " , " + Utils::FormatFloat(p.northing, 2);
    }

    // The undisturbed position. Compute fills its grid and its geographic side, so the same point
    // can serve as CRS A and as CRS B of a record that must pass.
    Point point;
};

TEST_F(RecordPositionCheckTest, PassesPointsTheConverterComputed)
{
    auto checker = MakeChecker();
    // The points lie far apart, with northings from 4420000 to 6543210, so agreement is not
    // limited to one small area.
    const std::vector<Point> points = ConvertWithConverter(
        {{431000.0, 5760000.0}, {612345.67, 6543210.98}, {288000.5, 4420000.25}});
    ASSERT_EQ(points.size(), 3u);
    for (const Point& computed : points)
        checker->CheckP1Record(*MakeP1(Key, computed, computed));
    EXPECT_FALSE(checker->HasMessages()) << Describe(checker->GetMessages());
    // Three records, but one operation: it is built for the first record and used again for the
    // others.
    EXPECT_EQ(checker->GetOperationCount(), 1u);
}

TEST_F(RecordPositionCheckTest, ReportsAPointMovedTwoCentimetres)
{
    auto checker = MakeChecker();
    Point moved = point;
    moved.easting += 0.02;
    checker->CheckP1Record(*MakeP1(Key, moved, point));

    // The check starts from CRS A, so the expected calculated value comes from the moved easting,
    // 431000.02. The value in the file is the CRS B side, which still belongs to 431000.0.
    const Point calculated = Compute(moved.easting, moved.northing);
    ASSERT_EQ(checker->GetMessages().size(), 1u) << Describe(checker->GetMessages());
    const PxRecordErrors& message = checker->GetMessages().front();
    EXPECT_EQ(message.lineNumber, lineNumber);
    EXPECT_EQ(message.errors.front().text, Head + "A to CRS B: conversion results differ:\n" +
                                               "    value in file:    " + Geographic(point) + "\n" +
                                               "    value calculated: " + Geographic(calculated));
}

TEST_F(RecordPositionCheckTest, ChecksFromTheGeographicCRSWithSwitch22)
{
    // Switch 21 stays on from SetUp, yet only the direction from B to A is reported. The roles
    // turn round: the file value is now the moved grid position with easting 431000.02, and the
    // calculated one is the original with 431000.0.
    options.Switches[22] = true;
    auto checker = MakeChecker();
    Point moved = point;
    moved.easting += 0.02;
    checker->CheckP1Record(*MakeP1(Key, moved, point));

    ASSERT_EQ(checker->GetMessages().size(), 1u) << Describe(checker->GetMessages());
    EXPECT_EQ(checker->GetMessages().front().errors.front().text,
              Head + "B to CRS A: conversion results differ:\n" + "    value in file:    " + Grid(moved) + "\n" +
                  "    value calculated: " + Grid(point));
}

TEST_F(RecordPositionCheckTest, ReportsAnUndefinedCRSAOnEveryRecord)
{
    DefinePositionRecordType(2, 9, geographic);
    auto checker = MakeChecker();
    checker->CheckP1Record(*MakeP1(2, point, point));
    checker->CheckP1Record(*MakeP1(2, point, point));

    const std::string expected = Head + "A to CRS B: P1 position coordinates: error in conversion: " +
                                 "unable to create custom concatenated op\n    from: \"<none>\"\n    to:   \"ED50\"";
    // Two records give two messages: the failure to create the operation is not reported once and
    // then kept quiet.
    ASSERT_EQ(checker->GetMessages().size(), 2u) << Describe(checker->GetMessages());
    for (const PxRecordErrors& message : checker->GetMessages())
        EXPECT_EQ(message.errors.front().text, expected);
}

TEST_F(RecordPositionCheckTest, ReportsAMissingCoordinateAlone)
{
    options.Switches[22] = true;
    auto checker = MakeChecker();
    auto record = MakeP1(Key, point, point);
    // A default Variant holds no value. The gap is noticed before any conversion, so one message
    // appears and none about differing results, although switches 21 and 22 are both on.
    record->Entities.front().CRSACoordinate1 = Px11::Variant();
    checker->CheckP1Record(*record);
    ASSERT_EQ(checker->GetMessages().size(), 1u) << Describe(checker->GetMessages());
    EXPECT_EQ(checker->GetMessages().front().errors.front().text,
              "P1 position coordinates: Unable to check point conversion: one or more coordinates are missing or "
              "badly formatted");
}

TEST_F(RecordPositionCheckTest, ChecksCRSCAfterCRSB)
{
    // The fourth argument gives record type 3 a CRS C, so each record is converted from A twice,
    // to B and to C.
    DefinePositionRecordType(3, projected, geographic, wgs84);
    auto checker = MakeChecker();
    auto record = MakeP1(3, point, point);
    // Far from the WGS 84 position: only A to C differs.
    record->Entities.front().CRSCCoordinate1 = Px11::Variant::FromValue(point.latitude + 1.0, Px11::FloatType);
    // One degree of latitude is about 111 km, far more than the difference between the datums, so
    // using the longitude of the other datum unchanged does not matter.
    record->Entities.front().CRSCCoordinate2 = Px11::Variant::FromValue(point.longitude, Px11::FloatType);
    checker->CheckP1Record(*record);
    ASSERT_EQ(checker->GetMessages().size(), 1u) << Describe(checker->GetMessages());
    EXPECT_EQ(checker->GetMessages().front().errors.front().text.rfind(Head + "A to CRS C: conversion results differ:", 0),
              0u);
    // One operation for A to B and one for A to C. The first passes without a message, the second
    // gives the only one.
    EXPECT_EQ(checker->GetOperationCount(), 2u);
}

TEST_F(RecordPositionCheckTest, RecordKindsOfOneCRSPairShareOneOperation)
{
    // Type 4 has the same CRS pair as type 1, and receiver type 5 gets it through the variant
    // data, where 1 and 2 select CRS A and CRS B. Operations are shared by CRS pair, so neither
    // the type number nor the record kind may lead to a second one.
    DefinePositionRecordType(4, projected, geographic);
    variantData.SetReceiverRecordCRS(5, 1, projected);
    variantData.SetReceiverRecordCRS(5, 2, geographic);
    auto checker = MakeChecker();
    checker->CheckP1Record(*MakeP1(Key, point, point));
    checker->CheckP1Record(*MakeP1(4, point, point));
    PxRecord_S1 source("S1", 1);
    Px11::P1_FiredEnergySourcePositionRecord sourcePosition;
    sourcePosition.RecordTypeNumber = 4;
    SetCoordinates(sourcePosition, point, point);
    source.Entities.push_back(sourcePosition);
    checker->CheckS1Record(source);
    PxRecord_R1 receiver("R1", 2);
    Px11::P1_ReceiverPositionRecord receiverPosition;
    receiverPosition.RecordTypeNumber = 5;
    SetCoordinates(receiverPosition, point, point);
    receiver.Entities.push_back(receiverPosition);
    checker->CheckR1Record(receiver);

    EXPECT_FALSE(checker->HasMessages()) << Describe(checker->GetMessages());
    // Four records of three kinds and three type numbers have been checked by now. A count above
    // one would mean that something other than the CRS pair decides which operation is used.
    EXPECT_EQ(checker->GetOperationCount(), 1u);
}

TEST_F(RecordPositionCheckTest, ReportsAFailedConversionOnItsOwnRecordOnly)
{
    options.Switches[22] = true;
    auto checker = MakeChecker();
    Point impossible = point;
    // No latitude exceeds 90 degrees, so the conversion itself fails instead of giving a differing
    // result. Switch 22 is needed for this, because it makes the geographic side the start.
    impossible.latitude = 95.0;
    checker->CheckP1Record(*MakeP1(Key, point, impossible));
    // Taken between the two records, so that a message from the second cannot pass for one from
    // the first.
    const std::size_t afterFailure = checker->GetMessages().size();
    checker->CheckP1Record(*MakeP1(Key, point, point));

    ASSERT_EQ(afterFailure, 1u) << Describe(checker->GetMessages());
    // The good record goes through the same CRS pair after the failure and adds nothing: a failed
    // point must not spoil the operation for the records that follow.
    EXPECT_EQ(checker->GetMessages().size(), 1u) << Describe(checker->GetMessages());
    EXPECT_EQ(checker->GetMessages().front().lineNumber, 1);
    EXPECT_EQ(checker->GetMessages().front().errors.front().text.rfind(Head + "B to CRS A: ", 0), 0u);
}

TEST_F(RecordPositionCheckTest, ChecksABinNodeFromTheBinGridOnly)
{
    // The registry's CRS types make CRS A projected and CRS B a bin grid.
    variantData.SetCRSType(projected, 1);
    variantData.SetCRSType(geographic, 6);
    // Switch 18 is set for the bin node check. Switch 21 is still on, but no message for the
    // direction from A to B is expected.
    options.Switches[18] = true;
    auto checker = MakeChecker();
    Point moved = point;
    moved.easting += 0.02;
    PxRecord_B6 node("B6", 7);
    Px11::P6_BinNodePositionRecord position;
    position.RecordTypeNumber = Key;
    SetCoordinates(position, moved, point);
    node.Entities.push_back(position);
    checker->CheckB6Record(node);

    // The second record reuses the position with its first CRS A coordinate blanked. It gives two
    // messages, first that the conversion cannot be checked and then that the mandatory field is
    // blank, which with the one from the moved node makes three.
    PxRecord_B6 blank("B6", 8);
    position.CRSACoordinate1 = Px11::Variant::FromText("", Px11::FloatType);
    blank.Entities.push_back(position);
    checker->CheckB6Record(blank);

    const std::vector<PxRecordErrors>& messages = checker->GetMessages();
    ASSERT_EQ(messages.size(), 3u) << Describe(messages);
    EXPECT_EQ(messages[0].errors.front().text.rfind("B6 position coordinates:  Checking CRS B to CRS A: conversion "
                                                    "results differ:",
                                                    0),
              0u);
    EXPECT_EQ(messages[1].errors.front().text,
              "B6 position coordinates: Unable to check point conversion: one or more coordinates are missing or "
              "badly formatted");
    EXPECT_EQ(messages[2].errors.front().text, "Mandatory field 4 \"CRS A Coordinate 1\"  is blank");
}

TEST_F(RecordPositionCheckTest, IgnoresARecordWithoutEntity)
{
    auto checker = MakeChecker();
    // The record has no entity to take a type number or coordinates from, so the checker must
    // return before it looks for an operation. The count of zero shows that none was built.
    checker->CheckP1Record(PxRecord_P1("P1", 1));
    EXPECT_FALSE(checker->HasMessages());
    EXPECT_EQ(checker->GetOperationCount(), 0u);
}

TEST_F(RecordPositionCheckTest, ChecksNothingWithoutDatabasesFolder)
{
    // Has to come before MakeChecker, so that the checker is made without the folder. The 5 m
    // shift below is far beyond the 0.02 m reported elsewhere, so silence means that no check took
    // place.
    folder.clear();
    auto checker = MakeChecker();
    Point moved = point;
    moved.easting += 5.0;
    checker->CheckP1Record(*MakeP1(Key, moved, point));
    EXPECT_FALSE(checker->HasMessages()) << Describe(checker->GetMessages());
}

}  // namespace

// Record coordinates in the axis order of their CRS: a north-first projected CRS.
class AxisOrderTest : public Fixture {};

TEST_F(AxisOrderTest, ReadsNorthFirstCoordinatesInAxisOrder)
{
    // Starts from an empty header, so the CRSs of the base fixture are gone and the builder's own
    // numbers have to be used for record type 6.
    header = Px11Header();
    FileBuilder builder(&header);
    builder.AddStandardUnits();
    builder.AddCRS(reference->GetCoordRefSysDAO()->Get(3043), nullptr);  // ETRS89 / UTM zone 31N (N-E)
    DefinePositionRecordType(6, builder.GetProjectCRSNumber(), builder.GetBaseGeographicCRSNumber());

    CoordConverter converter(EPSG::GetReferenceDBPath(folder), folder);
    converter.SetSourceCRS(4258);
    converter.SetTargetCRS(3043);
    std::string error;
    ASSERT_TRUE(converter.ParseSourceCoords({CoordStr{"52.1", "3.2", "", ""}}, error)) << error;
    ASSERT_TRUE(converter.ConvertSourceToTarget(error)) << error;
    const Coord& grid = converter.GetTargetPoints().front();
    // The larger value is the northing, whichever member the converter puts it in: at 52.1 degrees
    // north it is about 5.77 million metres, while the easting near the central meridian of 3
    // degrees is about 514000.
    const double northing = std::max(grid.easting, grid.northing);
    const double easting = std::min(grid.easting, grid.northing);

    // The same record has to pass with switch 22 off and on, so the axis order is honoured where
    // the projected CRS is the source and where it is the target.
    for (const bool fromGeographic : {false, true}) {
        options.Switches[22] = fromGeographic;
        auto checker = MakeChecker();
        // The first member of Point becomes the first CRS A coordinate, so the northing is put
        // there on purpose. The second point supplies only latitude and longitude, and its zeros
        // are not meant as a position.
        auto record = MakeP1(6, Point{northing, easting}, Point{0.0, 0.0, 52.1, 3.2});
        checker->CheckP1Record(*record);
        EXPECT_FALSE(checker->HasMessages()) << Describe(checker->GetMessages());
    }
}

// A grid transformation: DHDN to ETRS89 through BETA2007.gsb of the NTv2 folder.
class GridTransformationTest : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        if (IsSkipped())
            return;
        operation = reference->GetCoordOpDAO()->Get(15948);  // DHDN to ETRS89 (8)
        // Without the operation neither Shift nor the header could be set up, so the test is
        // skipped rather than failed.
        if (!operation)
            GTEST_SKIP() << "no NTv2 transformation in the reference store";
        // The header is built anew with DHDN as CRS 1, ETRS89 as CRS 2 and the grid transformation
        // between them. Key then refers to this pair.
        header = Px11Header();
        FileBuilder builder(&header);
        builder.AddStandardUnits();
        builder.AddCRSDefinition(1, reference->GetCoordRefSysDAO()->Get(4314));
        builder.AddCRSDefinition(2, reference->GetCoordRefSysDAO()->Get(4258));
        builder.AddTransformation(operation);
        DefinePositionRecordType(Key, 1, 2);
        options.Switches[21] = true;
    }

    // The ETRS89 position of a DHDN one, through the grid alone; false outside it.
    bool Shift(Point& point)
    {
        const std::vector<const EPSG::CoordOp*> candidates{operation};
        EPSG::CustomConcatenatedOperation chain(candidates, reference->GetCoordRefSysDAO()->Get(4314),
                                                reference->GetCoordRefSysDAO()->Get(4258), folder, false);
        // The chain works in radians: a latitude of 50.5 degrees goes in as about 0.8814.
        // ConvertGeographic changes both variables in place.
        double latitude = point.easting * std::numbers::pi / 180.0;
        double longitude = point.northing * std::numbers::pi / 180.0;
        if (chain.HasError() || !chain.ConvertGeographic(latitude, longitude))
            return false;
        // The result goes into the other two members, so one Point then carries the DHDN and the
        // ETRS89 side and can be given to MakeP1 for both. On failure the point stays as it was.
        point.latitude = latitude * 180.0 / std::numbers::pi;
        point.longitude = longitude * 180.0 / std::numbers::pi;
        return true;
    }

    // Taken from the reference store and not deleted here. It is null until SetUp has found the
    // operation.
    const EPSG::CoordOp* operation = nullptr;
};

TEST_F(GridTransformationTest, ReportsAPointOutsideTheGridOnItsOwnRecord)
{
    // CRS A coordinates of a DHDN point are latitude and longitude: kept in the
    // fixture's easting and northing.
    Point inside{50.5, 9.5};
    ASSERT_TRUE(Shift(inside));
    Point outside{40.0, 9.5};
    // Confirms first that the grid really ends before 40 degrees north. Otherwise the missing
    // message below could be blamed on the checker.
    ASSERT_FALSE(Shift(outside));
    auto checker = MakeChecker();
    checker->CheckP1Record(*MakeP1(Key, outside, inside));
    checker->CheckP1Record(*MakeP1(Key, inside, inside));
    checker->CheckP1Record(*MakeP1(Key, inside, inside));

    ASSERT_EQ(checker->GetMessages().size(), 1u) << Describe(checker->GetMessages());
    EXPECT_EQ(checker->GetMessages().front().lineNumber, 1);
    EXPECT_EQ(checker->GetMessages().front().errors.front().text.rfind(Head + "A to CRS B: ", 0), 0u);
}

TEST_F(GridTransformationTest, OpensGridFilesOnlyInsideTheGridFolder)
{
    // A name that leads out of the folder is taken by its base name inside it.
    const std::string outside = "../../../../tmp/korvatel-elsewhere/missing_grid.gsb";
    // SetUp has already put the parameter file into the header, so only its name is replaced here.
    for (auto& file : header.HCRecords.HC_TransformationParameterFileDetails)
        file.ParameterFileNameValue = outside;
    Point inside{50.5, 9.5};
    // Shift uses the operation from the store and not the header, so it still succeeds. This shows
    // that the grid itself is available and that the message below comes from the changed file
    // name.
    ASSERT_TRUE(Shift(inside));
    auto checker = MakeChecker();
    checker->CheckP1Record(*MakeP1(Key, inside, inside));

    ASSERT_FALSE(checker->GetMessages().empty());
    const std::string text = checker->GetMessages().back().errors.front().text;
    // The message must name a path in the NTv2 folder, and the check after it makes sure that no
    // directory from the header's name is left in it.
    EXPECT_NE(text.find(EPSG::GetNTv2Folder(folder)), std::string::npos) << text;
    EXPECT_EQ(text.find("korvatel-elsewhere"), std::string::npos) << text;
}
