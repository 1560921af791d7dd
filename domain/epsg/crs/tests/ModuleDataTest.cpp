/*
 * Exercises the object that gathers what a project needs from an EPSG store: its CRS, the base
 * geographic CRS, the projection, WGS 84 and the operations that lead there. The usual order is to
 * construct it with a CRS code and a folder, attach a store with SetWorkingDB, call InitialiseCRS,
 * then query. The store stays owned by the test. Failures come back as false, null or zero values,
 * with messages gathered in a list whose order the tests fix. The middle tests check how stored
 * operations are turned into one seven-parameter shift, the last ones how stores are opened,
 * refreshed and lost.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/operations/Projection.h"
#include "EPSGTestStores.h"

using namespace EPSGTestStores;
using Domain::EPSG::EPSG_ModuleData;

namespace {

// Radians in one arc-second: a half turn has 180 * 3600 = 648000 of them, so this is about
// 4.848e-6.
constexpr double ArcSecond = 3.14159265358979323846 / 648000.0;

// A Helmert shift: rotations in arc-seconds and scale in ppm.
const std::vector<ParameterSpec> ShiftParameters = {{8605, 87.0, 9001},  {8606, 98.0, 9001},  {8607, 121.0, 9001},
                                                    {8608, 0.5, 9104},   {8609, -0.25, 9104}, {8610, 1.0, 9104},
                                                    {8611, 1.5, 9202}};

// PSAD56 to WGS 84 (13), EPSG 1095: Molodensky-Badekas, the evaluation point last.
const std::vector<ParameterSpec> PSAD56Shift = {
    {8605, -270.933, 9001},    {8606, 115.599, 9001},      {8607, -360.226, 9001},  {8608, -5.266, 9104},
    {8609, -1.238, 9104},      {8610, 2.381, 9104},        {8611, -5.109, 9202},    {8617, 2464351.59, 9001},
    {8618, -5783466.61, 9001}, {8667, 974809.81, 9001}};

// Gives each test a store with WGS 84 and one projected CRS on it, 32631. Tests that need a datum
// shift add ED50 and its UTM zone themselves.
class ModuleDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = builder.MakeStore(folder.Path(), true);
        // The last argument is the central meridian in degrees: zone 31 gives 31 * 6 - 183 = 3,
        // and zone 32, used further down, gives 9.
        builder.AddUTM(*store, 32631, "WGS 84 / UTM zone 31N", 4326, 16031, 3.0);
    }

    // The folder is declared first and so destroyed last, after the store that was made in it.
    TempFolder folder;
    StoreBuilder builder;
    std::unique_ptr<EPSG_DB> store;
};

}  // namespace

// With no store attached, InitialiseCRS does not stop at the first failure: each step runs and
// adds its own message, so the list shows the order of the steps. The code given to the
// constructor is reset to 0.
TEST(ModuleDataWithoutStoreTest, InitialiseCRSWithoutWorkingStoreAddsFiveMessagesInOrder)
{
    EPSG_ModuleData data(32631, "/nonexistent");
    EXPECT_FALSE(data.InitialiseCRS());
    EXPECT_EQ(data.GetErrors(), (std::vector<std::string>{
                                    "Unable to read projected CRS from EPSG database",
                                    "Unable to read base geographic CRS from EPSG database",
                                    "Unable to create projection from EPSG database",
                                    "Unable to find WGS84 CRS",
                                    "Unable to create projection from EPSG database: ",
                                }));
    EXPECT_EQ(data.GetProjectCRSCode(), 0);
    EXPECT_EQ(data.GetProjectCRS(), nullptr);
}

TEST_F(ModuleDataTest, LoadsProjectCRSWithBaseProjectionAndWGS84)
{
    EPSG_ModuleData data(32631, folder.Path());
    ASSERT_TRUE(data.SetWorkingDB(store.get())) << data.GetErrorText();
    ASSERT_TRUE(data.InitialiseCRS()) << data.GetErrorText();
    ASSERT_NE(data.GetProjectCRS(), nullptr);
    EXPECT_EQ(data.GetProjectCRS()->GetCode(), 32631);
    ASSERT_NE(data.GetBaseGeographicCRS(), nullptr);
    EXPECT_EQ(data.GetBaseGeographicCRS()->GetCode(), 4326);
    ASSERT_NE(data.GetWGS84CRS2D(), nullptr);
    EXPECT_EQ(data.GetWGS84CRS2D()->GetCode(), 4326);
    // The fixture's store has no 3D form of WGS 84. That leaves this pointer null but is no error,
    // as the last expectation shows.
    EXPECT_EQ(data.GetWGS84CRS3D(), nullptr);
    EXPECT_NE(data.GetProjection(), nullptr);
    EXPECT_DOUBLE_EQ(data.GetLinearUnitFactor(), 1.0);
    EXPECT_FALSE(data.HasErrors());
}

// Zero means that no CRS was chosen. The pick is limited to projected ones: geographic 4326 has a
// lower code than 32631 and is still passed over.
TEST_F(ModuleDataTest, CodeZeroTakesTheLowestCodedProjectedCRS)
{
    builder.AddUTM(*store, 32632, "WGS 84 / UTM zone 32N", 4326, 16032, 9.0);
    EPSG_ModuleData data(0, folder.Path());
    ASSERT_TRUE(data.SetWorkingDB(store.get()));
    ASSERT_TRUE(data.InitialiseCRS()) << data.GetErrorText();
    EXPECT_EQ(data.GetProjectCRSCode(), 32631);
}

// The store does hold 32631, but a code that was asked for and is missing must not be replaced by
// another, unlike code 0. The stored code falls back to 0.
TEST_F(ModuleDataTest, ProjectCRSCodeMissingFromStoreIsAnErrorWithoutFallBack)
{
    EPSG_ModuleData data(23031, folder.Path());
    ASSERT_TRUE(data.SetWorkingDB(store.get()));
    EXPECT_FALSE(data.InitialiseCRS());
    EXPECT_EQ(data.GetProjectCRS(), nullptr);
    EXPECT_EQ(data.GetProjectCRSCode(), 0);
    const std::vector<std::string> errors = data.GetErrors();
    // Guards the indexing; later steps may add messages of their own.
    ASSERT_GE(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Project CRS 23031 is not in the working EPSG database");
    EXPECT_EQ(errors[1], "Unable to read projected CRS from EPSG database");
}

// Three outcomes in a row on one object: the CRS already in use, a code the store lacks, and a
// real switch. The order matters, as the second must leave 32631 in place for the third to switch
// from.
TEST_F(ModuleDataTest, SetProjectCRSSwitchesOrKeepsThePreviousCRS)
{
    builder.AddED50(*store);
    builder.AddUTM(*store, 23031, "ED50 / UTM zone 31N", 4230, 16031, 3.0);
    EPSG_ModuleData data(32631, folder.Path());
    ASSERT_TRUE(data.SetWorkingDB(store.get()));
    ASSERT_TRUE(data.InitialiseCRS());

    std::string errorText = "untouched";
    // Asking for the current CRS succeeds without writing to the text argument.
    EXPECT_TRUE(data.SetProjectCRS(32631, errorText));
    EXPECT_EQ(errorText, "untouched");
    EXPECT_FALSE(data.HasErrors());

    EXPECT_FALSE(data.SetProjectCRS(25831, errorText));
    // The text is searched, not compared whole, as it may hold further lines; each message ends
    // with a line break.
    EXPECT_NE(errorText.find("Project CRS 25831 is not in the working EPSG database\n"), std::string::npos);
    EXPECT_EQ(data.GetProjectCRSCode(), 32631);
    ASSERT_NE(data.GetProjectCRS(), nullptr);
    EXPECT_EQ(data.GetProjectCRS()->GetCode(), 32631);

    EXPECT_TRUE(data.SetProjectCRS(23031, errorText));
    EXPECT_EQ(data.GetProjectCRSCode(), 23031);
    // The base CRS follows the switch, from 4326 to ED50's 4230.
    EXPECT_EQ(data.GetBaseGeographicCRS()->GetCode(), 4230);
}

// A geographic CRS is found, so its code is kept, but InitialiseCRS still returns false because
// there is neither a base CRS nor a projection to load.
TEST_F(ModuleDataTest, GeographicProjectCRSHasNoBaseNorProjection)
{
    EPSG_ModuleData data(4326, folder.Path());
    ASSERT_TRUE(data.SetWorkingDB(store.get()));
    EXPECT_FALSE(data.InitialiseCRS());
    const std::vector<std::string> errors = data.GetErrors();
    ASSERT_GE(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Unable to read base geographic CRS from EPSG database");
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
    // reason in brackets is left open.
    EXPECT_EQ(errors[1].rfind("Unable to create projection from EPSG database (", 0), 0u) << errors[1];
    EXPECT_EQ(data.GetProjectCRSCode(), 4326);
}

TEST_F(ModuleDataTest, RefusesMissingOrFailedWorkingStore)
{
    EPSG_ModuleData data(32631, folder.Path());
    EXPECT_FALSE(data.SetWorkingDB(nullptr));
    EXPECT_EQ(data.GetErrors(), std::vector<std::string>{"Unable to open working EPSG_DB: "});

    const std::string garbage = folder.File("broken.gpf");
    {
        std::ofstream out(garbage, std::ios::binary);
        // 4096 bytes of one letter are no readable store, so the opening below fails.
        out << std::string(4096, 'x');
    }
    // A failed open still returns an object, which carries the error text the expected message is
    // built from.
    std::unique_ptr<EPSG_DB> broken = EPSG_DB::OpenWorking(garbage, folder.Path(), false);
    ASSERT_TRUE(broken->HasError());
    // A good store is attached first to show that a refused one does not leave it in place: the
    // working store is null afterwards.
    ASSERT_TRUE(data.SetWorkingDB(store.get()));
    EXPECT_FALSE(data.SetWorkingDB(broken.get()));
    EXPECT_EQ(data.GetErrors().back(), "Unable to open working EPSG_DB: " + broken->GetErrorText());
    EXPECT_EQ(data.GetWorkingDB(), nullptr);
    EXPECT_FALSE(data.InitialiseCRS());
}

// The only operation is stored from WGS 84 to ED50. It must be found for the opposite direction as
// well, where it is applied in reverse, while the way from WGS 84 uses it as stored.
TEST_F(ModuleDataTest, FindsStoredOperationFromWGS84AndAppliesItInBothDirections)
{
    builder.AddED50(*store);
    builder.AddUTM(*store, 23031, "ED50 / UTM zone 31N", 4230, 16031, 3.0);
    // Stored from WGS 84 to ED50, rotations in arc-seconds and scale in ppm.
    builder.AddOperation(*store, 1999, "WGS 84 to ED50 (test)", 1, 9606, 4326, 4230,
                         ShiftParameters);
    EPSG_ModuleData data(23031, folder.Path());
    ASSERT_TRUE(data.SetWorkingDB(store.get()));
    ASSERT_TRUE(data.InitialiseCRS()) << data.GetErrorText();

    const CoordOp* found = data.FindTransformationToWGS84();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetCode(), 1999);
    const auto toWGS84 = data.CreateTransformationToWGS84();
    ASSERT_NE(toWGS84, nullptr);
    EXPECT_TRUE(toWGS84->IsReverse());
    const auto fromWGS84 = data.CreateTransformationFromWGS84();
    ASSERT_NE(fromWGS84, nullptr);
    EXPECT_FALSE(fromWGS84->IsReverse());
}

// The shift as a TOWGS84 clause takes it, from ED50 to WGS 84 with Position Vector
// rotations: a Coordinate Frame operation's rotations change sign, an operation stored
// from WGS 84 has every sign changed.
TEST_F(ModuleDataTest, ToWGS84ParametersArePositionVectorRotationsTowardsWGS84)
{
    struct Case {
        int method;
        bool storedFromWGS84;
        double translationSign;
        double rotationSign;
    };
    // The signs multiply: 9607 turns the rotations once, and being stored from WGS 84 turns
    // everything once. In the last case both apply, so the rotations come out as stored while the
    // x translation is -87.
    const Case cases[] = {{9606, false, 1.0, 1.0}, {9607, false, 1.0, -1.0}, {9606, true, -1.0, -1.0},
                          {9607, true, -1.0, 1.0}};
    builder.AddED50(*store);
    builder.AddUTM(*store, 23031, "ED50 / UTM zone 31N", 4230, 16031, 3.0);
    // Earlier operations stay in the store, so the code counts down 1995, 1994, 1993, 1992 to put
    // each new one ahead of them.
    int code = 1995;
    for (const Case& c : cases) {
        // Each case's operation has the lowest code so far: the one found first.
        builder.AddOperation(*store, code--, "ED50 and WGS 84 (test)", 1, c.method, c.storedFromWGS84 ? 4326 : 4230,
                             c.storedFromWGS84 ? 4230 : 4326,
                             ShiftParameters);
        EPSG_ModuleData data(23031, folder.Path());
        ASSERT_TRUE(data.SetWorkingDB(store.get()));
        ASSERT_TRUE(data.InitialiseCRS()) << data.GetErrorText();
        const Domain::DatumShiftParms parms = data.GetToWGS84Parameters();
        // The two streamed values are printed without a gap on failure: 96071 is method 9607
        // stored from WGS 84.
        EXPECT_DOUBLE_EQ(parms.xTranslation, 87.0 * c.translationSign) << c.method << c.storedFromWGS84;
        EXPECT_DOUBLE_EQ(parms.yTranslation, 98.0 * c.translationSign) << c.method << c.storedFromWGS84;
        EXPECT_DOUBLE_EQ(parms.zTranslation, 121.0 * c.translationSign) << c.method << c.storedFromWGS84;
        // Rotations come back in radians, 0.5 arc-seconds being about 2.4e-6, which is why the
        // tolerance is so small. The scale below stays in ppm.
        EXPECT_NEAR(parms.xRotation, 0.5 * ArcSecond * c.rotationSign, 1e-18) << c.method << c.storedFromWGS84;
        EXPECT_NEAR(parms.yRotation, -0.25 * ArcSecond * c.rotationSign, 1e-18) << c.method << c.storedFromWGS84;
        EXPECT_NEAR(parms.zRotation, 1.0 * ArcSecond * c.rotationSign, 1e-18) << c.method << c.storedFromWGS84;
        EXPECT_NEAR(parms.scaleDifference, 1.5 * c.translationSign, 1e-12) << c.method << c.storedFromWGS84;
    }
}

// A Molodensky-Badekas shift (PSAD56 to WGS 84 (13), EPSG 1095) as TOWGS84 takes it:
// its seven parameters in the Position Vector convention, the evaluation point folded
// into the translations, T + P - (1 + s) R P; both rotation conventions, and stored
// the other way round every sign changed. One whose evaluation point is not whole has none.
TEST_F(ModuleDataTest, MolodenskyBadekasIsItsSevenParameterEquivalentAboutTheEvaluationPoint)
{
    struct Case {
        int method;
        bool storedFromWGS84;
        double translations[3];  // worked out apart, to 30 digits
        double rotationSign;
    };
    // Method 9636 turns the rotation signs and 1063 keeps them, which also moves the translations.
    // In x, scale adds 12.590 and rotation 60.910 to -270.933, giving -197.433 for 9636; for 1063
    // the rotation part is subtracted, giving -319.252. The third case is the first with each
    // translation negated, and its rotations turn twice.
    const Case cases[] = {
        {9636, false, {-197.432792962888, 139.385202257526, -192.801933922128}, -1.0},
        {1063, false, {-319.252462490492, 32.7173359214943, -517.689459439292}, 1.0},
        {9636, true, {197.432792962888, -139.385202257526, 192.801933922128}, 1.0},
    };
    builder.AddED50(*store);
    builder.AddUTM(*store, 23031, "ED50 / UTM zone 31N", 4230, 16031, 3.0);
    // Three cases use up 1995 to 1993, so code is left at 1992 for the incomplete operation after
    // the loop, which is then the lowest and found first.
    int code = 1995;
    for (const Case& c : cases) {
        builder.AddOperation(*store, code--, "ED50 and WGS 84 (test)", 1, c.method, c.storedFromWGS84 ? 4326 : 4230,
                             c.storedFromWGS84 ? 4230 : 4326, PSAD56Shift);
        EPSG_ModuleData data(23031, folder.Path());
        ASSERT_TRUE(data.SetWorkingDB(store.get()));
        ASSERT_TRUE(data.InitialiseCRS()) << data.GetErrorText();
        SCOPED_TRACE(std::to_string(c.method) + (c.storedFromWGS84 ? " from WGS 84" : ""));
        EXPECT_FALSE(data.IsToWGS84WithoutParameters());
        const Domain::DatumShiftParms parms = data.GetToWGS84Parameters();
        EXPECT_NEAR(parms.xTranslation, c.translations[0], 1e-8);
        EXPECT_NEAR(parms.yTranslation, c.translations[1], 1e-8);
        EXPECT_NEAR(parms.zTranslation, c.translations[2], 1e-8);
        EXPECT_NEAR(parms.xRotation, -5.266 * ArcSecond * c.rotationSign, 1e-18);
        EXPECT_NEAR(parms.yRotation, -1.238 * ArcSecond * c.rotationSign, 1e-18);
        EXPECT_NEAR(parms.zRotation, 2.381 * ArcSecond * c.rotationSign, 1e-18);
        EXPECT_NEAR(parms.scaleDifference, c.storedFromWGS84 ? 5.109 : -5.109, 1e-12);
    }
    // Without the third coordinate of its evaluation point no shift can be said of it.
    std::vector<ParameterSpec> withoutZ = PSAD56Shift;
    // Drops parameter 8667, which works only because it is the last entry of the list.
    withoutZ.pop_back();
    builder.AddOperation(*store, code, "ED50 to WGS 84 (no evaluation point)", 1, 9636, 4230, 4326, withoutZ);
    EPSG_ModuleData data(23031, folder.Path());
    ASSERT_TRUE(data.SetWorkingDB(store.get()));
    ASSERT_TRUE(data.InitialiseCRS()) << data.GetErrorText();
    // The incomplete operation is still the one found; it is not skipped in favour of the complete
    // ones added before it.
    ASSERT_EQ(data.FindTransformationToWGS84()->GetCode(), code);
    EXPECT_TRUE(data.IsToWGS84WithoutParameters());
    // The shift is zero here, which alone looks like a true null shift. Callers need
    // IsToWGS84WithoutParameters to tell the two apart.
    EXPECT_EQ(data.GetToWGS84Parameters().xTranslation, 0.0);
}

// A concatenated operation of Helmert steps (ED50 through another datum to WGS 84)
// as one shift: the first step's translations carried through the second's rotation
// and scale; a step stored the other way round changes its signs. One with a grid
// step has no seven parameters.
TEST_F(ModuleDataTest, ConcatenatedHelmertStepsAreOneShiftAndAGridStepHasNone)
{
    builder.AddED50(*store);
    builder.AddUTM(*store, 23031, "ED50 / UTM zone 31N", 4230, 16031, 3.0);
    // Neither step links 4230 and 4326 directly; they meet at 4999, so only the chain joins the
    // two ends.
    builder.AddCRS(*store, 4999, "Between", 3, 6422, 6230, 0, 0);
    // ED50 to Between stored the other way round, then Between to WGS 84 (Coordinate Frame).
    CoordOp* first = builder.AddOperation(*store, 1901, "Between to ED50 (test)", 1, 9603, 4999, 4230,
                                          {{8605, -10.0, 9001}, {8606, -20.0, 9001}, {8607, -30.0, 9001}});
    CoordOp* second = builder.AddOperation(*store, 1902, "Between to WGS 84 (test)", 1, 9607, 4999, 4326,
                                           {{8605, 100.0, 9001}, {8606, -50.0, 9001}, {8607, 200.0, 9001},
                                            {8608, 1.0, 9104}, {8609, 2.0, 9104}, {8610, 3.0, 9104},
                                            {8611, 4.0, 9202}});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Type 2 marks the chain, which has no method or parameters of its own. Its steps are listed
    // in the order they apply from ED50, and the first one is stored against that direction.
    auto chain = NewOperation(1900, "ED50 to WGS 84 (test chain)", 2, 0, 4230, 4326, {});
    chain->SetSteps({first, second});
    // The DAO receives the raw pointer; the steps were added to the store beforehand and are
    // referred to by pointer.
    ASSERT_NE(store->GetCoordOpDAO()->Create(chain.release()), nullptr);

    EPSG_ModuleData data(23031, folder.Path());
    ASSERT_TRUE(data.SetWorkingDB(store.get()));
    ASSERT_TRUE(data.InitialiseCRS()) << data.GetErrorText();
    ASSERT_NE(data.FindTransformationToWGS84(), nullptr);
    ASSERT_EQ(data.FindTransformationToWGS84()->GetCode(), 1900);
    EXPECT_FALSE(data.IsToWGS84WithoutParameters());
    const Domain::DatumShiftParms parms = data.GetToWGS84Parameters();
    // Position Vector rotations r = -(1, 2, 3)", s = 4 ppm; T = T2 + (1 + s)(T1 + r x T1), T1 = (10, 20, 30).
    const double r[3] = {-1.0 * ArcSecond, -2.0 * ArcSecond, -3.0 * ArcSecond};
    const double t1[3] = {10.0, 20.0, 30.0};
    // The turned vector is T1 + r x T1 written out by component, the small-angle form of the
    // Position Vector rotation.
    const double turned[3] = {t1[0] - r[2] * t1[1] + r[1] * t1[2], t1[1] + r[2] * t1[0] - r[0] * t1[2],
                              t1[2] - r[1] * t1[0] + r[0] * t1[1]};
    // In numbers x is 100 + 1.000004 * 10 = 110.00004, y is -29.99992 and z is 230.00012.
    EXPECT_NEAR(parms.xTranslation, 100.0 + (1.0 + 4e-6) * turned[0], 1e-9);
    EXPECT_NEAR(parms.yTranslation, -50.0 + (1.0 + 4e-6) * turned[1], 1e-9);
    EXPECT_NEAR(parms.zTranslation, 200.0 + (1.0 + 4e-6) * turned[2], 1e-9);
    // The first step is a pure translation, so rotations and scale are those of the second step
    // alone, with its Coordinate Frame signs turned.
    EXPECT_NEAR(parms.xRotation, r[0], 1e-18);
    EXPECT_NEAR(parms.yRotation, r[1], 1e-18);
    EXPECT_NEAR(parms.zRotation, r[2], 1e-18);
    EXPECT_NEAR(parms.scaleDifference, 4.0, 1e-12);

    // The same chain with a grid step in place of the first: no seven parameters.
    CoordOp* grid = builder.AddOperation(*store, 1903, "ED50 to Between (grid test)", 1, 9615, 4230, 4999, {});
    ASSERT_NE(grid, nullptr);
    // Code 1899 lies below the first chain's 1900, so this chain is the one found although both
    // are now in the store.
    auto gridChain = NewOperation(1899, "ED50 to WGS 84 (grid chain)", 2, 0, 4230, 4326, {});
    gridChain->SetSteps({grid, second});
    ASSERT_NE(store->GetCoordOpDAO()->Create(gridChain.release()), nullptr);
    // A new object is used, so nothing kept from the Helmert chain can affect the result.
    EPSG_ModuleData gridData(23031, folder.Path());
    ASSERT_TRUE(gridData.SetWorkingDB(store.get()));
    ASSERT_TRUE(gridData.InitialiseCRS()) << gridData.GetErrorText();
    ASSERT_EQ(gridData.FindTransformationToWGS84()->GetCode(), 1899);
    EXPECT_TRUE(gridData.IsToWGS84WithoutParameters());
    // As with the incomplete evaluation point, the shift stays zero and the flag tells that it
    // does not exist.
    EXPECT_EQ(gridData.GetToWGS84Parameters().xTranslation, 0.0);
}

TEST_F(ModuleDataTest, ToWGS84ParametersAreZeroWithoutStoredOperation)
{
    EPSG_ModuleData data(32631, folder.Path());
    ASSERT_TRUE(data.SetWorkingDB(store.get()));
    ASSERT_TRUE(data.InitialiseCRS());
    // The base CRS is WGS 84 itself: no operation links it to WGS 84.
    EXPECT_EQ(data.FindTransformationToWGS84(), nullptr);
    EXPECT_EQ(data.FindHelmertStepToWGS84(), nullptr);
    const Domain::DatumShiftParms parms = data.GetToWGS84Parameters();
    // Exact comparison is intended: the values must be untouched zeros, not small results of a
    // calculation.
    for (double value : {parms.xTranslation, parms.yTranslation, parms.zTranslation, parms.xRotation,
                         parms.yRotation, parms.zRotation, parms.scaleDifference})
        EXPECT_EQ(value, 0.0);
}

TEST_F(ModuleDataTest, ChainToWGS84FallsBackTo2DWhen3DIsMissing)
{
    builder.AddED50(*store);
    builder.AddUTM(*store, 23031, "ED50 / UTM zone 31N", 4230, 16031, 3.0);
    builder.AddOperation(*store, 1133, "ED50 to WGS 84 (1)", 1, 9603, 4230, 4326,
                         {{8605, -87.0, 9001}, {8606, -98.0, 9001}, {8607, -121.0, 9001}});
    EPSG_ModuleData data(23031, folder.Path());
    ASSERT_TRUE(data.SetWorkingDB(store.get()));
    ASSERT_TRUE(data.InitialiseCRS()) << data.GetErrorText();
    // P1/90's H1401 takes its shift from this one Helmert step.
    const CoordOp* step = data.FindHelmertStepToWGS84();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->GetCode(), 1133);
    // Asks for the 3D form, which this store lacks. The chain must end at the 2D CRS instead of
    // failing.
    const auto chain = data.CreateChainToWGS84(true);
    ASSERT_NE(chain, nullptr) << data.GetErrorText();
    // Comparing pointers shows that the chain uses the very records held by the data object, not
    // copies with equal codes.
    EXPECT_EQ(chain->GetTargetCRS(), data.GetWGS84CRS2D());
    EXPECT_EQ(chain->GetSourceCRS(), data.GetBaseGeographicCRS());
    const auto back = data.CreateChainFromWGS84(false);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSourceCRS(), data.GetWGS84CRS2D());
}

// Missing operations do not trouble InitialiseCRS, which needs no datum shift. The error comes
// only when a chain is asked for, as null plus a message.
TEST_F(ModuleDataTest, ChainWithoutOperationsAddsTheChainError)
{
    builder.AddED50(*store);
    builder.AddUTM(*store, 23031, "ED50 / UTM zone 31N", 4230, 16031, 3.0);
    EPSG_ModuleData data(23031, folder.Path());
    ASSERT_TRUE(data.SetWorkingDB(store.get()));
    ASSERT_TRUE(data.InitialiseCRS());
    EXPECT_EQ(data.CreateChainToWGS84(false), nullptr);
    ASSERT_TRUE(data.HasErrors());
    EXPECT_EQ(data.GetErrors().back().rfind("Unable to find operations to convert between ", 0), 0u)
        << data.GetErrors().back();
}

// Of several conversions the highest code wins, 15594 over 15593, whereas the shift to WGS 84 is
// taken from the lowest code.
TEST_F(ModuleDataTest, Geographic3DTo2DConversionIsTheHighestCoded)
{
    CreateWGS84CRS(*store, true);
    builder.AddOperation(*store, 15593, "geog3D to geog2D A", 0, 9659, 4979, 4326, {});
    builder.AddOperation(*store, 15594, "geog3D to geog2D B", 0, 9659, 4979, 4326, {});
    EPSG_ModuleData data(32631, folder.Path());
    // Without a working store the search gives null. Once the store is attached it works before
    // InitialiseCRS has run.
    EXPECT_EQ(data.FindGeographic3DTo2DConversion(), nullptr);
    ASSERT_TRUE(data.SetWorkingDB(store.get()));
    const CoordOp* conversion = data.FindGeographic3DTo2DConversion();
    ASSERT_NE(conversion, nullptr);
    EXPECT_EQ(conversion->GetCode(), 15594);
    ASSERT_TRUE(data.InitialiseCRS());
    // With 4979 in the store the 3D pointer is set, the counterpart of the null seen in the
    // fixture's plain store.
    ASSERT_NE(data.GetWGS84CRS3D(), nullptr);
    EXPECT_EQ(data.GetWGS84CRS3D()->GetCode(), 4979);
}

// The two stores differ when their file is absent: the user store is created on opening, while a
// missing reference store is an error naming the path.
TEST_F(ModuleDataTest, OpensUserStoreAndReportsMissingReferenceStore)
{
    std::filesystem::create_directories(folder.File("EPSG"));
    EPSG_ModuleData data(0, folder.Path());
    ASSERT_TRUE(data.OpenUserDB()) << data.GetErrorText();
    ASSERT_NE(data.GetUserDB(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(folder.File("EPSG/epsg_user_v10.db")));

    EXPECT_FALSE(data.OpenReferenceDB());
    EXPECT_EQ(data.GetErrors(), std::vector<std::string>{"Unable to find reference EPSG DB: " +
                                                         folder.File("EPSG/epsg.db")});
    EXPECT_EQ(data.GetReferenceDB(), nullptr);

    // With an empty folder neither store has a path to try, and the messages follow the order of
    // the two calls.
    EPSG_ModuleData withoutFolder(0, "");
    EXPECT_FALSE(withoutFolder.OpenReferenceDB());
    EXPECT_FALSE(withoutFolder.OpenUserDB());
    EXPECT_EQ(withoutFolder.GetErrors(), (std::vector<std::string>{
                                             "Unable to find reference EPSG DB (path not specified)",
                                             "Unable to find user EPSG DB (path not specified)"}));
}

TEST_F(ModuleDataTest, FailedReferenceStoreIsNotAdopted)
{
    std::filesystem::create_directories(folder.File("EPSG"));
    {
        // This file name is accepted beside the epsg.db named in the previous test's message, so
        // the file is found and fails only on opening.
        std::ofstream out(folder.File("EPSG/epsg_v10.db"), std::ios::binary);
        out << std::string(4096, 'x');
    }
    EPSG_ModuleData data(0, folder.Path());
    EXPECT_FALSE(data.OpenReferenceDB());
    EXPECT_EQ(data.GetReferenceDB(), nullptr);
    ASSERT_EQ(data.GetErrors().size(), 1u);
    // "Unable to open" in place of "Unable to find" shows which stage failed; the rest of the
    // message depends on the store and is not fixed here.
    EXPECT_EQ(data.GetErrors()[0].rfind("Unable to open ref EPSG_DB: ", 0), 0u);
}

// Clearing the caches replaces the record objects, so pointers fetched before it must not be used
// again. The getters have to deliver the new objects.
TEST_F(ModuleDataTest, FindsItsRecordsAgainWhenTheWorkingStoreDropsItsCaches)
{
    EPSG_ModuleData data(32631, folder.Path());
    ASSERT_TRUE(data.SetWorkingDB(store.get()));
    ASSERT_TRUE(data.InitialiseCRS());
    store->ClearCaches();
    // This call comes first on purpose: the evaluation order of the arguments below is
    // unspecified, and by then the record has to be back in the cache for FindCached.
    ASSERT_NE(data.GetProjectCRS(), nullptr);
    EXPECT_EQ(data.GetProjectCRS(), store->GetCoordRefSysDAO()->FindCached(32631));
    EXPECT_EQ(data.GetBaseGeographicCRS()->GetCode(), 4326);
    EXPECT_EQ(data.GetWGS84CRS2D(), store->GetCoordRefSysDAO()->FindCached(4326));
    EXPECT_NE(data.GetProjection(), nullptr);
}

// The store is destroyed while the data object still refers to it. Afterwards the getters must
// give null instead of stale pointers, and further calls must fail or return nothing without
// touching the old store.
TEST_F(ModuleDataTest, ForgetsAWorkingStoreThatCloses)
{
    EPSG_ModuleData data(32631, folder.Path());
    ASSERT_TRUE(data.SetWorkingDB(store.get()));
    ASSERT_TRUE(data.InitialiseCRS());
    store.reset();
    EXPECT_EQ(data.GetWorkingDB(), nullptr);
    EXPECT_EQ(data.GetProjectCRS(), nullptr);
    EXPECT_EQ(data.GetWGS84CRS2D(), nullptr);
    EXPECT_EQ(data.GetProjection(), nullptr);
    EXPECT_FALSE(data.InitialiseCRS());
    EXPECT_TRUE(data.GetTransformations().empty());
}
