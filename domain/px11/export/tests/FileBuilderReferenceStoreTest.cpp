// The header builder on real records of the reference store: CRS definitions,
// transformations to WGS 84, units found or defined, and example points.
// Skipped when the set-up has not built the store.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/store/CoordOpMethod_EPSG_DAO.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"
#include "domain/px11/export/FileBuilder.h"
#include "domain/px11/export/Px11Axes.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/types/Px11DataTypes.h"
#include "domain/px11/types/Variant.h"

namespace {

using Domain::FileBuilder;
using Domain::Px11Header;
using Domain::EPSG::CoordOp;
using Domain::EPSG::CoordRefSys;
using Domain::EPSG::EPSG_DB;
using Domain::Px11::Variant;

// Stands for an integer field of a record that holds no number. The parameter checks below compare
// unit numbers with it, so a parameter without a unit shows up as a failure.
constexpr std::int32_t Null = App::UnsetIntegerValue;

// The framework makes a new fixture object for each test, so a test begins with an empty header
// and a builder that numbers from 1. The store is opened in SetUp and handed to the builder record
// by record: the builder itself is given nothing but the header.
class FileBuilderReferenceStoreTest : public ::testing::Test {
protected:
    // GTEST_SKIP returns from SetUp at once and the test body does not run, but TearDown still
    // does. At that point the store is null and the directory path empty, and TearDown has to cope
    // with both.
    void SetUp() override
    {
        const std::filesystem::path path =
            std::filesystem::path(App::DefaultDatabasesFolder()) / "EPSG" / "epsg_v10.db";
        if (!std::filesystem::exists(path))
            GTEST_SKIP() << "no reference store at " << path;
        // The process number in the name keeps test programs that run at the same time out of each
        // other's directory. Tests within one process use the same path in turn, which works
        // because TearDown removes it.
        databases = std::filesystem::temp_directory_path() / ("px11_builder_" + std::to_string(::getpid()));
        std::filesystem::create_directories(databases);
        store = EPSG_DB::OpenReference(path.string(), databases.string());
        // The failure message is built from the store too, so it tests the pointer again before
        // asking for the error text.
        ASSERT_TRUE(store && !store->HasError()) << (store ? store->GetErrorText() : "");
    }
    void TearDown() override
    {
        // The store was opened on the temporary directory, so it is released before the directory
        // is removed.
        store.reset();
        std::error_code ignored;
        // An empty path means SetUp skipped before making a directory. The overload with an error
        // code keeps a failed removal from throwing out of TearDown.
        if (!databases.empty())
            std::filesystem::remove_all(databases, ignored);
    }

    const CoordRefSys* CRS(int code) { return store->GetCoordRefSysDAO()->Get(code); }
    const CoordOp* Operation(int code) { return store->GetCoordOpDAO()->Get(code); }

    // The output writers' order: standard units and their examples, then the CRSs.
    void BuildCRSs(int projectCode, int furtherCode)
    {
        // The units come first because they take the fixed numbers 1 to 4: metre, radian, degree
        // and unity. The CRS records added afterwards refer to these numbers, for example 1 on a
        // grid axis and 3 on a latitude axis.
        builder.AddStandardUnits();
        builder.AddExampleUnitConversions();
        ASSERT_NE(CRS(projectCode), nullptr);
        builder.AddCRS(CRS(projectCode), CRS(furtherCode));
    }

    // The auto parameter makes this a template, so it takes the list of any record type with a
    // CRSNumber. Comparing the whole list checks count, order and repeats together: {1, 1, 2, 2}
    // means two records for CRS 1 followed by two for CRS 2.
    std::vector<std::int32_t> CRSNumbersOf(const auto& records)
    {
        std::vector<std::int32_t> numbers;
        for (const auto& record : records)
            numbers.push_back(record.CRSNumber);
        return numbers;
    }

    std::filesystem::path databases;
    std::unique_ptr<EPSG_DB> store;
    // Declared before the builder, which keeps a pointer to it: members are constructed in this
    // order and destroyed in the reverse one, so the header outlives its builder.
    Px11Header header;
    FileBuilder builder{&header};
};

// The further CRS asked for, 4326, is also the base of 32631. Three roles (projected, base,
// further) therefore need two numbers, and the further CRS shares number 2 with the base.
TEST_F(FileBuilderReferenceStoreTest, UTMOnWGS84DefinesTheProjectedAndItsBaseCRSOnly)
{
    BuildCRSs(32631, 4326);
    const auto& hc = header.HCRecords;
    EXPECT_EQ(CRSNumbersOf(hc.HC_CoordinateReferenceSystemImplicitIdentification), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(hc.HC_CoordinateReferenceSystemImplicitIdentification[0].EPSGCRSCode, 32631);
    EXPECT_EQ(hc.HC_CoordinateReferenceSystemImplicitIdentification[0].CRSName, "WGS 84 / UTM zone 31N");
    EXPECT_EQ(hc.HC_CoordinateReferenceSystemDetails_ExplicitDefinition[0].CRSType, "Projected");
    EXPECT_EQ(hc.HC_CoordinateReferenceSystemDetails_ExplicitDefinition[1].CRSType, "Geographic 2D");
    // The further CRS has no definition of its own here, so the builder answers with the number of
    // the base CRS.
    EXPECT_EQ(builder.GetFurtherGeographicCRSNumber(), 2);
    EXPECT_EQ(builder.GetCRSNumber(32631), 1);
    EXPECT_EQ(builder.GetCRSNumber(4326), 2);
    EXPECT_EQ(builder.NextCRSNumber(), 3);

    ASSERT_EQ(hc.HC_BaseGeographicCRSDetails.size(), 1u);
    EXPECT_EQ(hc.HC_BaseGeographicCRSDetails[0].BaseGeographicCRSNumber, 2);
    EXPECT_EQ(hc.HC_BaseGeographicCRSDetails[0].EPSGBaseGeographicCRSCode, 4326);
    // Datum details are written per CRS, not per datum: the projected CRS and its base share one
    // datum and still get a record each.
    EXPECT_EQ(CRSNumbersOf(hc.HC_GeodeticDatumDetails), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(hc.HC_MapProjectionDetails.at(0).EPSGCoordinateOperationCode, 16031);
    EXPECT_EQ(hc.HC_ProjectionMethodDetails.at(0).EPSGCoordinateOperationMethodCode, 9807);
    EXPECT_EQ(hc.HC_ProjectionMethodDetails.at(0).NumberOfProjectionParameters, 5);
    ASSERT_EQ(hc.HC_ProjectionParameterDetails.size(), 5u);
    // Position matters here: the longitude of natural origin is the second of the five parameters.
    // For UTM zone 31 the central meridian is 31 * 6 - 183 = 3 degrees east, the value expected
    // below.
    const auto& origin = hc.HC_ProjectionParameterDetails[1];
    EXPECT_EQ(origin.EPSGCoordinateOperationParameterCode, 8802);
    EXPECT_EQ(origin.ParameterName, "Longitude of natural origin");
    EXPECT_EQ(origin.ParameterValue.GetValue(), 3.0);
    EXPECT_EQ(origin.ParameterValue.GetAxis(), Variant::LongitudeAxis);
    // Unit codes in these records are the header's own unit numbers, not EPSG codes: 3 is the
    // degree defined by AddStandardUnits.
    EXPECT_EQ(origin.UnitCode, 3);
    EXPECT_EQ(origin.UnitsOfMeasureName, "degree");

    // Ellipsoidal axes in 9122 take the header's degree unit; the UTM axes are in metres.
    ASSERT_EQ(hc.HC_CoordinateAxisDetails.size(), 4u);
    EXPECT_EQ(hc.HC_CoordinateAxisDetails[0].UnitCode, 1);
    // The description has a fixed width of 50 characters. Calling rfind with position 0 can match
    // at the start alone, so a result of 0 means that the text begins with this prefix.
    EXPECT_EQ(hc.HC_CoordinateAxisDetails[0].Description.size(), 50u);
    EXPECT_EQ(hc.HC_CoordinateAxisDetails[0].Description.rfind("Coordinate System Axis 1", 0), 0u);
    EXPECT_EQ(hc.HC_CoordinateAxisDetails[2].UnitCode, 3);
    EXPECT_EQ(hc.HC_CoordinateAxisDetails[2].UnitsOfMeasureName, "degree");
    EXPECT_EQ(hc.HC_CoordinateSystemDetails.at(1).CoordinateSystemTypeName, "Ellipsoidal");
    // Units 1 to 4 serve every record: nothing further was defined.
    EXPECT_EQ(hc.HC_UnitsofMeasureDefinition.size(), 4u);
    ASSERT_EQ(hc.HC_EllipsoidDetails.size(), 2u);
    EXPECT_EQ(hc.HC_EllipsoidDetails[0].SemiMajorAxisA, 6378137.0);
    EXPECT_EQ(hc.HC_EllipsoidDetails[0].InverseFlattening1F, 298.257223563);
}

// The base of 23031 is 4230, not the further CRS 4326, so the header needs three numbers: 1
// projected, 2 base, 3 further. A transformation can then be written between numbers 2 and 3.
TEST_F(FileBuilderReferenceStoreTest, ProjectionOnAnotherDatumAddsWGS84AsThirdCRSWithItsSevenParameterLink)
{
    BuildCRSs(23031, 4326);
    const auto& hc = header.HCRecords;
    EXPECT_EQ(CRSNumbersOf(hc.HC_CoordinateReferenceSystemImplicitIdentification),
              (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(CRSNumbersOf(hc.HC_GeodeticDatumDetails), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(builder.GetCRSNumber(4230), 2);
    EXPECT_EQ(builder.GetCRSNumber(4326), 3);

    builder.AddTransformation(Operation(1311));
    // AddTransformation returns nothing that is checked here; its effect is read from the header.
    // One operation adds one record to each of these four lists, tied together by the
    // transformation number.
    ASSERT_EQ(hc.HC_CoordinateTransformationImplicitIdentification.size(), 1u);
    ASSERT_EQ(hc.HC_CoordinateTransformationName.size(), 1u);
    ASSERT_EQ(hc.HC_CoordinateTransformationDetails.size(), 1u);
    ASSERT_EQ(hc.HC_CoordinateTransformationMethodDetails.size(), 1u);
    EXPECT_EQ(hc.HC_CoordinateTransformationImplicitIdentification[0].CoordinateTransformationNumber, 1);
    EXPECT_EQ(hc.HC_CoordinateTransformationImplicitIdentification[0].EPSGCoordinateOperationCode, 1311);
    EXPECT_EQ(hc.HC_CoordinateTransformationName[0].TransformationAccuracy.GetValue(), 1.0);
    const auto& details = hc.HC_CoordinateTransformationDetails[0];
    // Source and target are found by looking the operation's CRS codes up among the CRSs already
    // numbered: 4230 gives 2 and 4326 gives 3. This is why the CRSs have to be added before a
    // transformation.
    EXPECT_EQ(details.SourceCRSNumber, 2);
    EXPECT_EQ(details.SourceCRSEPSGCode, 4230);
    EXPECT_EQ(details.TargetCRSNumber, 3);
    EXPECT_EQ(details.TargetCRSName, "WGS 84");
    EXPECT_EQ(hc.HC_CoordinateTransformationMethodDetails[0].CoordinateOperationMethodCode, 9606);
    // The seven are three translations, three rotations and a scale difference. They are written
    // as seven parameter records that carry the number of their transformation.
    EXPECT_EQ(hc.HC_CoordinateTransformationMethodDetails[0].NumberOfParameters, 7);
    ASSERT_EQ(hc.HC_TransformationParameterDetails.size(), 7u);
    for (const auto& parameter : hc.HC_TransformationParameterDetails) {
        EXPECT_EQ(parameter.CoordinateTransformationNumber, 1);
        EXPECT_NE(parameter.UnitCode, Null);
        EXPECT_FALSE(parameter.UnitsOfMeasureName.empty());
    }
    // Numeric parameters go to the parameter list. The separate file list is for parameters whose
    // value is a file name, and this operation has none.
    EXPECT_TRUE(hc.HC_TransformationParameterFileDetails.empty());
    // The counts are taken from the header at the moment of the call, so this comes after the CRSs
    // and the transformation. With false, no survey configuration record is kept.
    builder.UpdateSummaryRecords(false);
    EXPECT_EQ(hc.HC_ReferenceSystemsSummaryInformation.at(0).NumberOfCoordinateTransformationsDefined, 1);
    EXPECT_EQ(hc.HC_ReferenceSystemsSummaryInformation.at(0).NumberOfCoordinateReferenceSystemsDefined, 3);

    // The same operation again takes the next number; an operation whose CRS is not in
    // the header adds nothing and uses no number.
    builder.AddTransformation(Operation(1311));
    EXPECT_EQ(hc.HC_CoordinateTransformationImplicitIdentification.back().CoordinateTransformationNumber, 2);
    builder.AddTransformation(Operation(15929));
    EXPECT_EQ(hc.HC_CoordinateTransformationImplicitIdentification.size(), 2u);
    builder.AddTransformation(nullptr);
    // Neither the operation without its CRSs nor the null pointer used a number: 1 and 2 are
    // taken, so 3 is next.
    EXPECT_EQ(builder.NextTransformationNumber(), 3);
}

// The header numbers 7846 as 1, its base 7844 as 2 and 4326 as 3. The operation runs from WGS 84
// to the base, and the record keeps that direction, 3 to 2, instead of turning it round to start
// at the projected CRS's base.
TEST_F(FileBuilderReferenceStoreTest, OperationStoredFromWGS84HasWGS84AsSource)
{
    BuildCRSs(7846, 4326);
    builder.AddTransformation(Operation(9690));
    const auto& details = header.HCRecords.HC_CoordinateTransformationDetails;
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0].SourceCRSNumber, 3);
    EXPECT_EQ(details[0].TargetCRSNumber, 2);
    EXPECT_EQ(details[0].TargetCRSEPSGCode, 7844);
    // Its rotations are in arc-seconds and its scale in parts per million: units 5 on.
    const auto& units = header.HCRecords.HC_UnitsofMeasureDefinition;
    EXPECT_GT(units.size(), 4u);
    for (const auto& parameter : header.HCRecords.HC_TransformationParameterDetails)
        EXPECT_GE(builder.FindUnitIndex(parameter.UnitCode), 0) << parameter.ParameterName;
}

// An operation can have a file name where others have numbers. That value goes into a list of its
// own, linked to the operation by its transformation number.
TEST_F(FileBuilderReferenceStoreTest, GridFileParameterGivesAParameterFileRecord)
{
    BuildCRSs(31467, 4258);
    // Both ends of the operation must be in the header, or AddTransformation would write nothing.
    // Asserting them here tells that cause apart from a missing file record.
    ASSERT_EQ(builder.GetCRSNumber(4314), 2);
    ASSERT_EQ(builder.GetCRSNumber(4258), 3);
    builder.AddTransformation(Operation(15948));
    const auto& files = header.HCRecords.HC_TransformationParameterFileDetails;
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].CoordinateTransformationNumber, 1);
    EXPECT_EQ(files[0].ParameterFileNameValue, "BETA2007.gsb");
    EXPECT_EQ(files[0].OperationParameterSignReversal, 1);
}

TEST_F(FileBuilderReferenceStoreTest, SexagesimalParameterAndFootUnitsTakeTheirOwnNotationAndBase)
{
    BuildCRSs(3814, 4326);
    const auto& parameters = header.HCRecords.HC_ProjectionParameterDetails;
    // Searched by parameter code, so the test does not depend on where the latitude of natural
    // origin stands in the list.
    const auto latitude = std::find_if(parameters.begin(), parameters.end(), [](const auto& parameter) {
        return parameter.EPSGCoordinateOperationParameterCode == 8801;
    });
    ASSERT_NE(latitude, parameters.end());
    EXPECT_EQ(latitude->ParameterValue.GetDataType(), Domain::Px11::SexagesimalDMSType);
    EXPECT_EQ(latitude->ParameterValue.GetAxis(), Variant::LatitudeAxis);
    EXPECT_EQ(latitude->UnitsOfMeasureName, "sexagesimal DMS");

    const Domain::EPSG::UOM* foot = store->GetUOMDAO()->Get(9003);
    ASSERT_NE(foot, nullptr);
    // The first call defines the unit and the second finds it again, so the number has to be the
    // same both times.
    const std::int32_t number = builder.GetUnitNumber(foot);
    EXPECT_EQ(builder.GetUnitNumber(foot), number);
    // A unit number is not a position in the list: FindUnitIndex turns one into the other. With
    // at(), a result of -1 would throw instead of reading outside the list.
    const auto& unit = header.HCRecords.HC_UnitsofMeasureDefinition.at(builder.FindUnitIndex(number));
    EXPECT_EQ(unit.BaseUnitNumber, 1);
    // The two factors stay a fraction, metres = feet * 12 / 39.37, so 39.37 feet are exactly 12
    // metres. The quotient, about 0.3048006, could not be written without rounding.
    EXPECT_EQ(unit.ConversionFactorB, 12.0);
    EXPECT_EQ(unit.ConversionFactorC, 39.37);
    EXPECT_EQ(unit.EPSGUnitCode, 9003);
    EXPECT_EQ(unit.SourceDescription, "EPSG");
    // The store's data source names no version: the unit is of the dataset it holds.
    EXPECT_EQ(FileBuilder::FormatSourceName(foot->metadata.dataSource), "");
    EXPECT_EQ(unit.SourceVersionDetails, FileBuilder::GetEPSGVersion());
}

// One call writes up to three points under one example number: the grid point as given, the
// geographic point found by undoing the projection, and that point after the chain. Arguments 1, 2
// and 3 after the name are the CRS numbers of these points.
TEST_F(FileBuilderReferenceStoreTest, ExamplePointsFollowTheProjectionAndTheChain)
{
    BuildCRSs(23031, 4326);
    // The chain starts at the base CRS, not at the projected one, because the builder undoes the
    // projection before the chain is applied.
    Domain::EPSG::CustomConcatenatedOperation chain(std::vector<const CoordOp*>{Operation(1311)}, CRS(4230),
                                                    CRS(4326), databases.string(), false);
    ASSERT_FALSE(chain.HasError()) << chain.GetErrorText();
    builder.AddExamplePointConversions(CRS(23031), &chain, 1, "test point", 1, 2, 3, 500000.0, 6094800.0);
    const auto& points = header.HCRecords.HC_ExamplePointConversion;
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].CRSNumber, 1);
    EXPECT_EQ(points[0].PointName, "test point");
    EXPECT_EQ(points[0].Coordinate1.GetValue(), 500000.0);
    // These CRSs have two axes, so the third coordinate holds no number at all, which is different
    // from holding 0.
    EXPECT_FALSE(points[0].Coordinate3.HasNumber());
    // The geographic points are in the degrees of the CRSs' axes, near 55N 3E.
    EXPECT_EQ(points[1].CRSNumber, 2);
    EXPECT_NEAR(points[1].Coordinate1.GetValue(), 55.0, 0.01);
    // An easting of 500000 is the false easting of a UTM zone, so the point lies on the central
    // meridian and its longitude is 3 to within rounding. The latitude has no such exact value,
    // hence its wider tolerance.
    EXPECT_NEAR(points[1].Coordinate2.GetValue(), 3.0, 1e-9);
    EXPECT_EQ(points[1].Coordinate1.GetAxis(), Variant::LatitudeAxis);
    EXPECT_EQ(points[1].Coordinate2.GetAxis(), Variant::LongitudeAxis);
    EXPECT_EQ(points[2].CRSNumber, 3);
    // The two checks work as a pair: the datum shift moves the point by less than 0.01 degrees,
    // yet the longitudes must differ, which shows that the chain was really applied.
    EXPECT_NEAR(points[2].Coordinate1.GetValue(), points[1].Coordinate1.GetValue(), 0.01);
    EXPECT_NE(points[2].Coordinate2.GetValue(), points[1].Coordinate2.GetValue());
    EXPECT_FALSE(points[2].Coordinate3.HasNumber());
}

TEST_F(FileBuilderReferenceStoreTest, PointTheProjectionCannotTakeBackGivesNoGeographicExample)
{
    BuildCRSs(32631, 4326);
    // A null chain with CRS number 0 asks for no transformed point, leaving the grid point and the
    // geographic one. The projection cannot be undone for coordinates of 1e30 or NaN, so no point
    // with CRS number 2 may appear.
    builder.AddExamplePointConversions(CRS(32631), nullptr, 1, "test point", 1, 2, 0, 1.0e30, 1.0e30);
    builder.AddExamplePointConversions(CRS(32631), nullptr, 2, "test point", 1, 2, 0, NAN, 5700000.0);
    for (const auto& point : header.HCRecords.HC_ExamplePointConversion)
        EXPECT_EQ(point.CRSNumber, 1);
    builder.AddExamplePointConversions(CRS(4326), nullptr, 3, "not projected", 1, 2, 0, 0.0, 0.0);
    builder.AddExamplePointConversions(nullptr, nullptr, 4, "none", 1, 2, 0, 0.0, 0.0);
    // The first two calls may leave one grid point each, and the test does not insist on it. The
    // last two, with a CRS that is not projected and with a null one, must add none, so 2 is the
    // upper limit.
    EXPECT_LE(header.HCRecords.HC_ExamplePointConversion.size(), 2u);
}

// A concatenated operation has no record under its own code. It is split into its steps, and a
// step is written when both its source and its target CRS have numbers in the header.
TEST_F(FileBuilderReferenceStoreTest, ConcatenatedOperationWritesTheStepsWhoseCRSsAreInTheHeader)
{
    // MGI (Ferro) to WGS 84 runs through MGI: without MGI in the header no step is written.
    BuildCRSs(31251, 4326);
    ASSERT_EQ(builder.GetCRSNumber(4805), 2);
    builder.AddTransformation(Operation(3896));
    EXPECT_TRUE(header.HCRecords.HC_CoordinateTransformationImplicitIdentification.empty());
    EXPECT_TRUE(header.HCRecords.HC_TransformationParameterDetails.empty());

    // With MGI defined too, each step is a transformation of its own.
    Px11Header full;
    FileBuilder fullBuilder(&full);
    fullBuilder.AddStandardUnits();
    fullBuilder.AddCRS(CRS(31251), CRS(4312));
    // AddCRS takes a projected CRS and one further CRS, which fills numbers 1 to 3. WGS 84 is
    // added by a direct call under the next free number, 4.
    fullBuilder.AddCRSDefinition(fullBuilder.NextCRSNumber(), CRS(4326));
    ASSERT_EQ(fullBuilder.GetCRSNumber(4326), 4);
    fullBuilder.AddTransformation(Operation(3896));
    const auto& details = full.HCRecords.HC_CoordinateTransformationDetails;
    ASSERT_EQ(details.size(), 2u);
    // The steps join up: the first runs from 2 to 3 and the second from 3 to 4, so the target of
    // one is the source of the next.
    EXPECT_EQ(details[0].CoordinateTransformationNumber, 1);
    EXPECT_EQ(details[0].SourceCRSNumber, 2);
    EXPECT_EQ(details[0].TargetCRSNumber, 3);
    EXPECT_EQ(details[1].CoordinateTransformationNumber, 2);
    EXPECT_EQ(details[1].SourceCRSNumber, 3);
    EXPECT_EQ(details[1].TargetCRSNumber, 4);
    // The codes written are those of the steps, 3895 and 1618, not 3896, which was passed in.
    EXPECT_EQ(full.HCRecords.HC_CoordinateTransformationImplicitIdentification[0].EPSGCoordinateOperationCode, 3895);
    EXPECT_EQ(full.HCRecords.HC_CoordinateTransformationImplicitIdentification[1].EPSGCoordinateOperationCode, 1618);
}

// The base of 32631 is the 2D CRS 4326, so the 3D CRS is not taken for it and becomes number 3.
// Its three axes follow the two of each earlier CRS, the last of them in metres.
TEST_F(FileBuilderReferenceStoreTest, Geographic3DFurtherCRSHasThreeAxesAndAThirdCoordinate)
{
    BuildCRSs(32631, 4979);
    const auto& explicitDefinitions = header.HCRecords.HC_CoordinateReferenceSystemDetails_ExplicitDefinition;
    ASSERT_EQ(explicitDefinitions.size(), 3u);
    EXPECT_EQ(explicitDefinitions[2].CRSNumber, 3);
    EXPECT_EQ(explicitDefinitions[2].CRSTypeCode, 3);
    EXPECT_EQ(explicitDefinitions[2].CRSType, "Geographic 3D");
    EXPECT_EQ(CRSNumbersOf(header.HCRecords.HC_CoordinateAxisDetails),
              (std::vector<std::int32_t>{1, 1, 2, 2, 3, 3, 3}));
    EXPECT_EQ(header.HCRecords.HC_CoordinateAxisDetails.back().UnitCode, 1);

    // The store holds no operation between WGS 84 2D and 3D: one is made here.
    CoordOp toGeographic3D;
    // This record does not come from the store, so the test fills in the codes as well as the
    // pointers to the CRSs and the method. The setters take non-const CRSs, hence the casts below.
    toGeographic3D.coord_op_code = 15593;
    toGeographic3D.coord_op_name = "WGS 84 (geog3D) to WGS 84 (geog2D)";
    toGeographic3D.coord_op_type = 1;
    toGeographic3D.source_crs_code = 4979;
    toGeographic3D.target_crs_code = 4326;
    toGeographic3D.coord_op_method_code = 9659;
    toGeographic3D.SetSourceCRS(const_cast<CoordRefSys*>(CRS(4979)));
    toGeographic3D.SetTargetCRS(const_cast<CoordRefSys*>(CRS(4326)));
    toGeographic3D.SetMethod(store->GetCoordOpMethodDAO()->Get(9659));
    // The chain runs from 2D to 3D while its one operation is defined from 3D to 2D, so it is used
    // in reverse. The operation is declared before the chain, which is given its address.
    Domain::EPSG::CustomConcatenatedOperation chain(std::vector<const CoordOp*>{&toGeographic3D}, CRS(4326),
                                                    CRS(4979), databases.string(), false);
    ASSERT_FALSE(chain.HasError()) << chain.GetErrorText();
    builder.AddExamplePointConversions(CRS(32631), &chain, 1, "test point", 1, 2, 3, 500000.0, 5700000.0);
    const auto& points = header.HCRecords.HC_ExamplePointConversion;
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[2].CRSNumber, 3);
    // A grid point brings no height, so the 3D point gets 0. The horizontal position stays as it
    // was: 1e-8 degrees of latitude is about a millimetre.
    EXPECT_EQ(points[2].Coordinate3.GetValue(), 0.0);
    EXPECT_NEAR(points[2].Coordinate1.GetValue(), 51.4511822057, 1e-8);
    EXPECT_NEAR(points[2].Coordinate2.GetValue(), 3.0, 1e-9);
}

// CRS number 2 is used with no number 1 in the header: AddCRSDefinition takes the number its
// caller chooses.
TEST_F(FileBuilderReferenceStoreTest, EllipsoidInFeetIsWrittenInFeetWithItsUnit)
{
    builder.AddStandardUnits();
    builder.AddCRSDefinition(2, CRS(4268));
    const auto& ellipsoids = header.HCRecords.HC_EllipsoidDetails;
    ASSERT_EQ(ellipsoids.size(), 1u);
    EXPECT_EQ(ellipsoids[0].EPSGEllipsoidCode, 7009);
    // The size alone tells the unit: the half axis of an Earth ellipsoid is about 6.4 million
    // metres, or about 20.9 million feet.
    EXPECT_GT(ellipsoids[0].SemiMajorAxisA, 2.0e7);
    EXPECT_EQ(ellipsoids[0].UnitsOfMeasureName, "US survey foot");
    const int index = builder.FindUnitIndex(ellipsoids[0].UnitCode);
    ASSERT_GE(index, 0);
    EXPECT_EQ(header.HCRecords.HC_UnitsofMeasureDefinition[index].EPSGUnitCode, 9003);
    EXPECT_EQ(header.HCRecords.HC_UnitsofMeasureDefinition[index].BaseUnitNumber, 1);
    // The inverse flattening is a ratio, so it has no unit and is the same for axes in feet or
    // metres.
    EXPECT_GT(ellipsoids[0].InverseFlattening1F, 290.0);
}

// Grid takes easting and northing and returns the pair in the order and direction of the CRS's own
// axes. For southing and westing, easting 1000 and northing 2000 become -2000 and -1000: swapped,
// and both negated.
TEST_F(FileBuilderReferenceStoreTest, GridCoordinatesFollowTheAxesOrderAndDirection)
{
    struct Case {
        int code;
        double first, second;  // of easting 1000, northing 2000
    };
    const Case cases[] = {
        {32631, 1000.0, 2000.0},    // easting, northing
        {31466, 2000.0, 1000.0},    // DHDN / Gauss-Kruger: northing first
        {8044, -2000.0, -1000.0},   // Gusterberg Grid: southing, westing
        {8045, -2000.0, -1000.0},   // St. Stephen Grid: southing, westing
        {2046, 1000.0, 2000.0},     // Transverse Mercator (South Orientated) counts west and south itself
    };
    for (const Case& c : cases) {
        // Adds the CRS code to the message of a failure inside this loop, which would otherwise
        // not tell which row failed.
        SCOPED_TRACE(c.code);
        ASSERT_NE(CRS(c.code), nullptr);
        const auto [first, second] = Domain::Px11Axes(CRS(c.code)).Grid(1000.0, 2000.0);
        // Exact comparison is right here, because swapping and negating do not round.
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
}

}  // namespace
