// The rules and the resolver of a CRS choice, on a working store copied from
// the 3D example with ED50 / UTM zones 31N and 32N and transformations 1133
// and 1134 brought in from the reference store that the test run builds from
// PROJ's dataset; skipped when that store is absent.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "domain/epsg/crs/CRSSelectionChoice.h"
#include "domain/epsg/crs/Importer.h"
#include "domain/epsg/crs/MultiCRSSelectionEPSGParms.h"
#include "domain/epsg/crs/tests/CRSTestStores.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/operations/Projection.h"

namespace {

using namespace Domain::EPSG;
using Domain::MultiCRSSelectionEPSGParms;

// The macros must expand to string literals, because they are joined to the rest of the path at
// compile time. SetUp opens the built store as the reference and copies the example before
// anything is written to it.
constexpr const char* BuiltStore = KORVATEL_BINARY_DIR "/epsg/epsg_v10.db";
constexpr const char* ExampleStore = KORVATEL_SOURCE_DIR "/examples/survey3d/survey3d.gpf";

// A user geographic CRS on ED50's datum, a projected CRS on it and a user
// NTv2 transformation from ED50 to WGS 84 whose grid file is missing.
constexpr std::int32_t UserBase = 33500;
constexpr std::int32_t UserProjected = 33501;
constexpr std::int32_t UserTransformation = 33502;
constexpr std::int32_t MissingGridTransformation = 33510;

// Gives each test its own working store and a reference store, both living under one temporary
// folder. SetUp fills the working store, Choice describes a selection on it, and Resolve or
// ReasonOf runs the resolver on that choice. The tests then change single fields of the choice,
// for instance to read a CRS from the reference store. When SetUp skips or fails, the test body
// does not run, so the bodies may use both stores without checking them for null.
class CRSSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP leaves SetUp at once, so the two store pointers stay null and the test is
        // reported as skipped, not failed.
        if (!std::filesystem::exists(BuiltStore))
            GTEST_SKIP() << "no reference store at " << BuiltStore;
        reference = EPSG_DB::OpenReference(BuiltStore, folder.Path());
        ASSERT_FALSE(reference->HasError()) << reference->GetErrorText();
        // Tests import and save records freely, so they work on a copy and the example in the
        // source tree keeps its content.
        std::filesystem::copy_file(ExampleStore, folder.File("survey3d.gpf"));
        working = EPSG_DB::OpenWorking(folder.File("survey3d.gpf"), folder.Path(), false);
        ASSERT_FALSE(working->HasError()) << working->GetErrorText();
        // The importer reads from its first store and writes to its second. It borrows both, and
        // they outlive it because the fixture owns them.
        Importer importer(reference.get(), working.get());
        // Import returns the code it was asked for on success, so any other number fails the test
        // here, with the importer's own error text, before a test body can stumble over a missing
        // record.
        for (std::int32_t code : {23031, 23032})
            ASSERT_EQ(importer.Import(code, EntityType::CoordRefSys), code) << importer.GetLastError();
        for (std::int32_t code : {1133, 1134})
            ASSERT_EQ(importer.Import(code, EntityType::CoordOp), code) << importer.GetLastError();
    }

    // Points the CRS, transformation and WGS 84 transformation stores at the working store, so a
    // test overrides just the store or flag it is about. A transformation code of 0 stands for no
    // selection. The codes of the two WGS 84 transformations are left at their defaults. The store
    // pointers are borrowed, so a choice must not outlive the fixture.
    CRSSelectionChoice Choice(std::int32_t input, std::int32_t output, std::int32_t transformation = 0) const
    {
        CRSSelectionChoice choice;
        choice.inputCRSCode = input;
        choice.inputCRSStore = working.get();
        choice.outputCRSCode = output;
        choice.outputCRSStore = working.get();
        choice.transformationCode = transformation;
        choice.transformationStore = working.get();
        choice.inputWGS84TransformationStore = working.get();
        choice.outputWGS84TransformationStore = working.get();
        return choice;
    }

    // Passes null for the two optional CRS arguments. The test that needs a WGS 84 CRS handed in
    // calls ResolveCRSSelection itself.
    bool Resolve(const CRSSelectionChoice& choice, MultiCRSSelectionEPSGParms& parms, std::string& reason) const
    {
        return ResolveCRSSelection(choice, nullptr, nullptr, folder.Path(), parms, reason);
    }

    // Expects the resolution to fail and starts from an empty record, so a conversion found
    // afterwards could have come only from the failed call. Both checks are non-fatal, so the
    // reason is still returned for the caller to compare.
    std::string ReasonOf(const CRSSelectionChoice& choice) const
    {
        MultiCRSSelectionEPSGParms parms;
        std::string reason;
        EXPECT_FALSE(Resolve(choice, parms, reason));
        EXPECT_FALSE(parms.HasConversion());
        return reason;
    }

    // Takes two stores so that the CRSs and the transformation naming them can lie in stores of
    // different kinds, which is what the link rule is tested on. The base CRS is saved before the
    // projected CRS that refers to it. Conversion 16031 is named but not added.
    void AddUserRecords(EPSG_DB& crsStore, EPSG_DB& transformationStore)
    {
        CRSTest::AddGeographicCRS(crsStore, UserBase, "ED50 (mine)", 6230);
        CRSTest::AddProjectedCRS(crsStore, UserProjected, "ED50 (mine) / UTM zone 31N", UserBase, 16031);
        CRSTest::AddTransformation(transformationStore, UserTransformation, "ED50 (mine) to WGS 84", 9603, UserBase,
                                   4326);
    }

    // Saves an operation from 4230 to 4326 whose one parameter names a grid file. No test puts
    // that file in the folder, so the record can be read from the store but a chain over it fails.
    void AddMissingGridTransformation()
    {
        auto operation = EPSGTestStores::NewOperation(MissingGridTransformation, "ED50 to WGS 84 (grid)", 1, 9615,
                                                      4230, 4326, {});
        auto* file = new CoordOpParmVal();
        file->parameter_code = 8656;
        // The operation and method codes repeat those given to NewOperation above, so the value
        // belongs to that operation and method. Change them together.
        file->coord_op_code = MissingGridTransformation;
        file->coord_op_method_code = 9615;
        file->param_value_file_ref = "missing.gsb";
        operation->SetParameterValues({file});
        CRSTest::Put(working->GetCoordOpDAO(), std::move(operation));
    }

    // Runs on the working store and returns a single number, so the query should select one value,
    // as a count or a min does.
    int Count(const std::string& sql) const { return working->GetConnection()->ExecuteScalar(sql); }

    // Declared before the stores so that it is destroyed after them: members go in reverse order,
    // and both databases are released while their folder object still exists.
    StoreTest::TempFolder folder;
    std::unique_ptr<EPSG_DB> reference;
    std::unique_ptr<EPSG_DB> working;
};

// Easting and northing through a chain; false when it fails.
bool Convert(CustomConcatenatedOperation& chain, double& E, double& N)
{
    // The chain's interface also takes a latitude and a longitude, which these tests drop. E and N
    // carry the start point in and the result out, so a caller that needs the start point
    // afterwards must keep a copy.
    double latitude = 0.0;
    double longitude = 0.0;
    return chain.Convert(latitude, longitude, E, N);
}

// A plain TEST without the fixture, because the rule works on codes and store kinds alone. It
// therefore runs even when the reference store is absent.
TEST(CRSSelectionRulesTest, SameCRSByCodeAndStoreKind)
{
    struct Case {
        std::int32_t code1, code2;
        int kind1, kind2;
        bool same;
    };
    // The kind matters for user codes alone: 23031 in kinds 0 and 2 is one CRS, while 33500 in
    // kinds 1 and 2 is two. Different codes differ even within one store kind.
    const Case cases[] = {
        {23031, 23031, 0, 2, true},     // an EPSG code in two stores is one CRS
        {23031, 23032, 2, 2, false},
        {33500, 33500, 1, 2, false},    // a user code in stores of two kinds is two
        {33500, 33500, 2, 2, true},
        {33500, 23031, 2, 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSameCRS(c.code1, c.code2, c.kind1, c.kind2), c.same) << c.code1 << " " << c.code2;
}

// Checks three rules that look at the base CRSs of the choice, not at the projected codes: whether
// a transformation is needed, whether the route through WGS 84 is open, and whether the chosen
// transformation must be linked to a CRS's base.
TEST_F(CRSSelectionTest, TransformationWGS84RouteAndLinkFollowTheBaseCRSs)
{
    struct Case {
        const char* what;
        CRSSelectionChoice choice;
        bool needsTransformation;
        bool canUseWGS84Route;
    };
    // The flag alone makes a transformation needed, even with no CRS selected, but it does not
    // open the WGS 84 route.
    CRSSelectionChoice alwaysShown = Choice(0, 0);
    alwaysShown.alwaysShowTransformation = true;
    // These two CRSs would need a transformation, as the second table row shows. Switching the
    // output off must cancel both that need and the WGS 84 route.
    CRSSelectionChoice outputOff = Choice(23031, 32631);
    outputOff.outputUsed = false;
    // The two answers are independent. 23031 and 23032 share base 4230, so no transformation is
    // needed, yet the route through WGS 84 may still be used. The same holds for 32631 to itself.
    // An output code that is not in the store gives false for both.
    const Case cases[] = {
        {"shared base 4230", Choice(23031, 23032), false, true},
        {"ED50 to WGS 84", Choice(23031, 32631), true, true},
        {"always shown without CRSs", alwaysShown, true, false},
        {"output not used", outputOff, false, false},
        {"same CRS", Choice(32631, 32631), false, true},
        {"missing output", Choice(23031, 999999), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NeedsTransformation(c.choice), c.needsTransformation) << c.what;
        EXPECT_EQ(CanUseWGS84Route(c.choice), c.canUseWGS84Route) << c.what;
    }

    // 1133 runs from ED50 (4230) to WGS 84 (4326).
    const CRSSelectionChoice direct = Choice(23031, 32631, 1133);
    // No link is needed when the CRS's base is one of the transformation's ends: 23031 stands on
    // 4230, the source, and 32631 on 4326, the target.
    EXPECT_FALSE(NeedsLink(direct, 23031, working.get()));
    EXPECT_FALSE(NeedsLink(direct, 32631, working.get()));
    EXPECT_TRUE(NeedsLink(direct, 27700, reference.get()));  // OSGB36 is neither end
    // A CRS that cannot be found asks for no link, and neither does a choice without a
    // transformation in the line after.
    EXPECT_FALSE(NeedsLink(direct, 999999, working.get()));
    EXPECT_FALSE(NeedsLink(Choice(23031, 32631), 27700, reference.get()));

    // A user base CRS named by a transformation of a store of another kind.
    auto user = EPSG_DB::OpenUser(folder.File("epsg_user_v10.db"), folder.Path(), false);
    ASSERT_FALSE(user->HasError()) << user->GetErrorText();
    EPSG_DB_Populator(*user).Run();
    // The CRSs go to the working store and the transformation to the user store. Both records name
    // base 33500, but a user code in stores of two kinds is two CRSs, so the link is needed
    // although the numbers match.
    AddUserRecords(*working, *user);
    CRSSelectionChoice userTransformation = Choice(UserProjected, 32631, UserTransformation);
    userTransformation.transformationStore = user.get();
    EXPECT_TRUE(NeedsLink(userTransformation, UserProjected, working.get()));
    // With the same transformation saved beside the CRSs, 33500 means one and the same record and
    // the link is no longer needed.
    CRSTest::AddTransformation(*working, UserTransformation, "ED50 (mine) to WGS 84", 9603, UserBase, 4326);
    EXPECT_FALSE(NeedsLink(Choice(UserProjected, 32631, UserTransformation), UserProjected, working.get()));
}

// Each row fails for one cause and must give exactly the text shown to the user, so rewording a
// message in the resolver means changing it here too.
TEST_F(CRSSelectionTest, IncompleteChoicesGiveTheirReasons)
{
    // CRS 2065 is read from the reference store, since SetUp does not import it. Both sides are
    // the same CRS, so no transformation is missing and the failure comes from the input
    // projection.
    CRSSelectionChoice krovak = Choice(2065, 2065);
    krovak.inputCRSStore = reference.get();
    krovak.outputCRSStore = reference.get();
    CRSSelectionChoice onlyInputWGS84 = Choice(23031, 23032);
    onlyInputWGS84.viaWGS84 = true;
    onlyInputWGS84.inputWGS84TransformationCode = 1133;
    // Copied from the choice above, then the one WGS 84 code is moved to the other side, so the
    // two choices differ just in which side is incomplete.
    CRSSelectionChoice onlyOutputWGS84 = onlyInputWGS84;
    onlyOutputWGS84.inputWGS84TransformationCode = 0;
    onlyOutputWGS84.outputWGS84TransformationCode = 1134;
    CRSSelectionChoice noStores = Choice(23031, 32631, 1133);
    // A valid code with a null store must be reported like a missing CRS, not dereferenced.
    noStores.inputCRSStore = nullptr;
    struct Case {
        CRSSelectionChoice choice;
        const char* reason;
    };
    // A code of 0, an unknown code, the largest 32-bit value and a negative one all count as no
    // selection. None of them may reach the step that builds the chain.
    const Case cases[] = {
        {Choice(0, 32631), "Please select the existing CRS."},
        {Choice(999999, 32631), "Please select the existing CRS."},
        {noStores, "Please select the existing CRS."},
        {Choice(23031, 0), "Please select the new CRS."},
        {Choice(23031, 2147483647), "Please select the new CRS."},
        {Choice(23031, 32631), "Please select the transformation."},
        {Choice(23031, 32631, -5), "Please select the transformation."},
        {krovak, "Unable to create projection from input CRS."},
        {onlyInputWGS84, "Please select the Output WGS84 transformation"},
        {onlyOutputWGS84, "Please select the Input WGS84 transformation"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReasonOf(c.choice), c.reason) << c.choice.inputCRSCode << " " << c.choice.outputCRSCode;
}

TEST_F(CRSSelectionTest, ChainThatCannotBeBuiltNamesBothCRSsAndTheChainsError)
{
    AddMissingGridTransformation();
    const std::string reason = ReasonOf(Choice(23031, 32631, MissingGridTransformation));
    // Builds the failing chain directly from the same records and folder to get its error text.
    // The expected reason thus follows the chain's wording and does not repeat it here.
    CustomConcatenatedOperation direct(std::vector<CoordOp*>{working->GetCoordOpDAO()->Get(MissingGridTransformation)},
                                       working->GetCoordRefSysDAO()->Get(23031),
                                       working->GetCoordRefSysDAO()->Get(32631), folder.Path(), false);
    // Checked before the comparison, because without an error in the direct chain the expected
    // text would lack the part that the test is about.
    ASSERT_TRUE(direct.HasError());
    EXPECT_EQ(reason, "Unable to convert between CRS 23031 ED50 / UTM zone 31N and CRS 32631 WGS 84 / UTM zone 31N\n\n" +
                          direct.GetErrorText());
}

TEST_F(CRSSelectionTest, ResolvedChainConvertsAsAChainBuiltOnTheSameStore)
{
    MultiCRSSelectionEPSGParms parms;
    std::string reason;
    // Handed to the resolver so that the checks below can compare pointers: the geographic and WGS
    // 84 CRSs in the result must be this very object, not an equal copy.
    CoordRefSys* wgs84 = working->GetCoordRefSysDAO()->Get(4326);
    ASSERT_TRUE(ResolveCRSSelection(Choice(23031, 32631, 1133), wgs84, nullptr, folder.Path(), parms, reason))
        << reason;
    CoordOp* stored = working->GetCoordOpDAO()->Get(1133);
    // Pointer equality shows that the resolver uses the record held by the store's access object.
    // It must therefore not be freed through parms.
    ASSERT_EQ(parms.operations, std::vector<CoordOp*>{stored});
    EXPECT_EQ(parms.transformation, stored);
    EXPECT_EQ(parms.linkedTransformation, nullptr);
    EXPECT_EQ(parms.inputCRS, working->GetCoordRefSysDAO()->Get(23031));
    EXPECT_EQ(parms.outputCRS, working->GetCoordRefSysDAO()->Get(32631));
    EXPECT_EQ(parms.inputGeogCRS->GetCode(), 4230);
    EXPECT_EQ(parms.outputGeogCRS, wgs84);
    EXPECT_EQ(parms.inputWGS84CRS, wgs84);
    EXPECT_EQ(parms.outputWGS84CRS, wgs84);
    EXPECT_NE(parms.inputProjection, nullptr);
    EXPECT_NE(parms.outputProjection, nullptr);
    EXPECT_FALSE(parms.viaWGS84);
    EXPECT_DOUBLE_EQ(parms.outputUnitFactor, 1.0);
    // The choice names no WGS 84 transformation, so the resolver picks one itself: the lowest code
    // between 4230 and 4326, in either direction. The expected code is queried because it depends
    // on which rows the copied store holds.
    const int firstToWGS84 = Count(
        "select min(coord_op_code) from epsg_coordoperation where (source_crs_code = 4230 and "
                  "target_crs_code = 4326) or (source_crs_code = 4326 and target_crs_code = 4230)");
    ASSERT_NE(parms.inputWGS84Operation, nullptr);
    EXPECT_EQ(parms.inputWGS84Operation->GetCode(), firstToWGS84);

    CustomConcatenatedOperation direct(std::vector<CoordOp*>{stored}, parms.inputCRS, parms.outputCRS, folder.Path(), false);
    ASSERT_FALSE(direct.HasError()) << direct.GetErrorText();
    for (const auto& [E, N] : {std::pair{500000.0, 5600000.0}, std::pair{430000.0, 4650000.0}}) {
        // Convert overwrites its arguments, so each chain gets its own copy and E and N stay
        // available for measuring the shift.
        double resolvedE = E, resolvedN = N, directE = E, directN = N;
        ASSERT_TRUE(Convert(*parms.conversion, resolvedE, resolvedN));
        ASSERT_TRUE(Convert(direct, directE, directN));
        EXPECT_NEAR(resolvedE, directE, 0.001);
        EXPECT_NEAR(resolvedN, directN, 0.001);
        // ED50 to WGS 84 moves a point by some tens of metres, never by nothing.
        EXPECT_GT(std::hypot(resolvedE - E, resolvedN - N), 10.0);
    }
}

TEST_F(CRSSelectionTest, SameCRSInAndOutGivesAChainWithoutAStep)
{
    MultiCRSSelectionEPSGParms parms;
    std::string reason;
    ASSERT_TRUE(Resolve(Choice(32631, 32631), parms, reason)) << reason;
    // Without an operation there is still a conversion: the point goes back through the projection
    // and forward again, and must return to within a millimetre.
    EXPECT_TRUE(parms.operations.empty());
    ASSERT_TRUE(parms.HasConversion());
    EXPECT_EQ(parms.conversion->GetStepCount(), 0u);
    double E = 500000.0, N = 5600000.0;
    ASSERT_TRUE(Convert(*parms.conversion, E, N));
    EXPECT_NEAR(E, 500000.0, 0.001);
    EXPECT_NEAR(N, 5600000.0, 0.001);
}

// Both CRSs stand on 4230, so no transformation would be needed, but ticking the route must still
// put both operations in the chain, the input side's first.
TEST_F(CRSSelectionTest, WGS84RouteChainsBothTransformations)
{
    CRSSelectionChoice choice = Choice(23031, 23032);
    choice.viaWGS84 = true;
    choice.inputWGS84TransformationCode = 1133;
    choice.outputWGS84TransformationCode = 1134;
    MultiCRSSelectionEPSGParms parms;
    std::string reason;
    ASSERT_TRUE(Resolve(choice, parms, reason)) << reason;
    CoordOp* input = working->GetCoordOpDAO()->Get(1133);
    CoordOp* output = working->GetCoordOpDAO()->Get(1134);
    EXPECT_EQ(parms.operations, (std::vector<CoordOp*>{input, output}));
    EXPECT_EQ(parms.inputWGS84Operation, input);
    EXPECT_EQ(parms.outputWGS84Operation, output);
    EXPECT_TRUE(parms.viaWGS84);
    EXPECT_EQ(parms.conversion->GetStepCount(), 2u);
}

TEST_F(CRSSelectionTest, WGS84RouteBetweenTwoDatumsGoesThroughBothTransformationsOrSaysWhyNot)
{
    // SetUp imports nothing on OSGB36, so this test brings in the British CRS and the two
    // transformations itself.
    Importer importer(reference.get(), working.get());
    ASSERT_EQ(importer.Import(27700, EntityType::CoordRefSys), 27700) << importer.GetLastError();
    for (std::int32_t code : {1311, 1314})
        ASSERT_EQ(importer.Import(code, EntityType::CoordOp), code) << importer.GetLastError();
    // ED50 / UTM zone 31N to the British National Grid, through ED50 to WGS 84 (18)
    // and OSGB36 to WGS 84 (6) turned round; the transformation row's 1311 (ED50
    // to WGS 84) is no way between the two datums and is not used.
    CRSSelectionChoice route = Choice(23031, 27700, 1311);
    route.viaWGS84 = true;
    route.inputWGS84TransformationCode = 1311;
    route.outputWGS84TransformationCode = 1314;
    // The same route with an empty transformation row. Both choices must give the same chain and
    // coordinates, which shows that the row is ignored while the route is in use.
    CRSSelectionChoice routeAlone = route;
    routeAlone.transformationCode = 0;
    for (const CRSSelectionChoice& choice : {route, routeAlone}) {
        SCOPED_TRACE(choice.transformationCode);
        MultiCRSSelectionEPSGParms parms;
        std::string reason;
        ASSERT_TRUE(Resolve(choice, parms, reason)) << reason;
        EXPECT_TRUE(parms.viaWGS84);
        EXPECT_EQ(parms.transformation, nullptr);
        // Fatal because the next lines index the vector: with fewer than two operations they would
        // read past its end.
        ASSERT_EQ(parms.operations.size(), 2u);
        EXPECT_EQ(parms.operations[0]->GetCode(), 1311);
        EXPECT_EQ(parms.operations[1]->GetCode(), 1314);
        EXPECT_EQ(parms.inputWGS84Operation->GetCode(), 1311);
        EXPECT_EQ(parms.outputWGS84Operation->GetCode(), 1314);
        // PROJ: inverse UTM 31N (International 1924), 1311's Helmert, 1314's Helmert
        // inverted, the British National Grid (cct).
        double E = 406600.0, N = 6206000.0;
        ASSERT_TRUE(Convert(*parms.conversion, E, N));
        EXPECT_NEAR(E, 618492.499, 0.01);
        EXPECT_NEAR(N, 682788.797, 0.01);
    }

    // A side whose datum is WGS 84 needs no transformation of its own: ED50 / UTM
    // zone 31N to WGS 84 / UTM zone 31N through 1311 alone, and back (cct through
    // 1311's Helmert).
    struct Side {
        const char* what;
        std::int32_t input, output, inputWGS84, outputWGS84;
        double E, N, toE, toN;
    };
    // The second row is the first one turned round, with the same 1311 on the output side. Going
    // there moves the point by 91.166 m in easting and 212.452 m in northing, and the way back
    // must undo this to within a centimetre.
    const Side sides[] = {
        {"to WGS 84", 23031, 32631, 1311, 0, 406600.0, 6206000.0, 406508.834, 6205787.548},
        {"from WGS 84", 32631, 23031, 0, 1311, 406508.834, 6205787.548, 406600.0, 6206000.0},
    };
    for (const Side& side : sides) {
        SCOPED_TRACE(side.what);
        CRSSelectionChoice choice = Choice(side.input, side.output);
        choice.viaWGS84 = true;
        choice.inputWGS84TransformationCode = side.inputWGS84;
        choice.outputWGS84TransformationCode = side.outputWGS84;
        MultiCRSSelectionEPSGParms parms;
        std::string reason;
        ASSERT_TRUE(Resolve(choice, parms, reason)) << reason;
        ASSERT_EQ(parms.operations.size(), 1u);
        EXPECT_EQ(parms.operations[0]->GetCode(), 1311);
        // Looks at the side that was given a code. The other side's code is 0, and what the record
        // holds for it is not checked here.
        const CoordOp* named = side.inputWGS84 != 0 ? parms.inputWGS84Operation : parms.outputWGS84Operation;
        ASSERT_NE(named, nullptr);
        EXPECT_EQ(named->GetCode(), 1311);
        double E = side.E, N = side.N;
        ASSERT_TRUE(Convert(*parms.conversion, E, N));
        EXPECT_NEAR(E, side.toE, 0.01);
        EXPECT_NEAR(N, side.toN, 0.01);
    }

    struct Case {
        const char* what;
        std::int32_t input;
        std::int32_t output;
        const char* reason;
    };
    // A transformation on the wrong side is refused, not linked: 1314 starts from OSGB36 and
    // cannot serve ED50. The message names the base CRS, 4230 or 4277, and not the projected code
    // that was selected.
    const Case cases[] = {
        {"no output transformation", 1311, 0, "Please select the Output WGS84 transformation"},
        {"no input transformation", 0, 1314, "Please select the Input WGS84 transformation"},
        {"the input row holds OSGB36's", 1314, 1314,
         "The Input CRS <--> WGS84: transformation 1314 OSGB36 to WGS 84 (6) does not link 4230 ED50 with WGS 84: "
         "choose one between them, or untick Apply transformation through WGS 84."},
        {"the output row holds ED50's", 1311, 1133,
         "The Output CRS <--> WGS84: transformation 1133 ED50 to WGS 84 (1) does not link 4277 OSGB36 with WGS 84: "
         "choose one between them, or untick Apply transformation through WGS 84."},
    };
    for (const Case& c : cases) {
        CRSSelectionChoice choice = routeAlone;
        choice.inputWGS84TransformationCode = c.input;
        choice.outputWGS84TransformationCode = c.output;
        EXPECT_EQ(ReasonOf(choice), c.reason) << c.what;
    }

    // Without the box the transformation row is needed between two datums.
    CRSSelectionChoice unticked = routeAlone;
    // Both WGS 84 codes are still set in this choice. With the flag off they must be ignored, so
    // they cannot stand in for the missing transformation.
    unticked.viaWGS84 = false;
    EXPECT_EQ(ReasonOf(unticked), "Please select the transformation.");
}

// When a base CRS is not an end of the chosen transformation, the resolver makes a copy of the
// record with new ends. This test checks which ends it gets, its name, and that the stored record
// stays apart from it.
TEST_F(CRSSelectionTest, TransformationBetweenOtherCRSsIsLinkedToTheTwoBases)
{
    struct Case {
        const char* what;
        std::int32_t input;
        std::int32_t output;
        bool linkSwapped;
        std::int32_t source;
        std::int32_t target;
        const char* name;
    };
    // 1133 runs from ED50 (4230) to WGS 84; OSGB36 (27700's base 4277) and
    // RGF93 v1 (2154's base 4171) are neither of its ends.
    const Case cases[] = {
        {"both linked, swapped", 27700, 2154, true, 4171, 4277, "From RGF93 v1 to OSGB36"},
        {"both linked, straight", 27700, 2154, false, 4277, 4171, "From OSGB36 to RGF93 v1"},
        {"source is the input base", 23031, 27700, false, 4230, 4277, "From ED50 to OSGB36"},
        {"source is the input base, swap set", 23031, 27700, true, 4230, 4277, "From ED50 to OSGB36"},
        {"source is the output base", 27700, 23031, false, 4230, 4277, "From ED50 to OSGB36"},
        {"source is the output base, swap set", 27700, 23031, true, 4230, 4277, "From ED50 to OSGB36"},
    };
    for (const Case& c : cases) {
        CRSSelectionChoice choice = Choice(c.input, c.output, 1133);
        // Moves both CRS stores to the reference store, which holds 27700 and 2154. The
        // transformation is still read from the working store, so the link joins records of two
        // stores.
        for (EPSG_DB** store : {&choice.inputCRSStore, &choice.outputCRSStore})
            *store = reference.get();
        choice.linkSwapped = c.linkSwapped;
        MultiCRSSelectionEPSGParms parms;
        std::string reason;
        ASSERT_TRUE(Resolve(choice, parms, reason)) << c.what << ": " << reason;
        ASSERT_NE(parms.linkedTransformation, nullptr) << c.what;
        const CoordOp& linked = *parms.linkedTransformation;
        EXPECT_EQ(linked.source_crs_code, c.source) << c.what;
        EXPECT_EQ(linked.target_crs_code, c.target) << c.what;
        EXPECT_EQ(linked.GetSourceCRS()->GetCode(), c.source) << c.what;
        EXPECT_EQ(linked.GetName(), c.name) << c.what;
        // The copy keeps the code 1133, so a code alone does not tell it from the stored record.
        // Compare the pointers or the end codes.
        EXPECT_EQ(linked.GetCode(), 1133) << c.what;
        EXPECT_EQ(linked.GetParameterValues().size(), working->GetCoordOpDAO()->Get(1133)->GetParameterValues().size());
        // The chain's list borrows the copy, which parms owns through linkedTransformation. The
        // list is therefore valid only as long as that member is.
        EXPECT_EQ(parms.operations, std::vector<CoordOp*>{parms.linkedTransformation.get()}) << c.what;
        EXPECT_EQ(parms.transformation, working->GetCoordOpDAO()->Get(1133)) << c.what;
        EXPECT_EQ(parms.conversion->GetStepCount(), 1u) << c.what;
    }
}

// The resolver may change the caller's record only once everything has succeeded. A failed choice
// must leave the earlier conversion in place and usable.
TEST_F(CRSSelectionTest, FailureLeavesTheRecordAsItWas)
{
    MultiCRSSelectionEPSGParms parms;
    std::string reason;
    CRSSelectionChoice linked = Choice(27700, 2154, 1133);
    linked.inputCRSStore = reference.get();
    linked.outputCRSStore = reference.get();
    ASSERT_TRUE(Resolve(linked, parms, reason)) << reason;
    // Plain addresses are kept for comparison. An unchanged address shows that the object was
    // neither replaced nor released by a failing call.
    const CustomConcatenatedOperation* conversion = parms.conversion.get();
    const CoordOp* linkedTransformation = parms.linkedTransformation.get();
    const Projection* inputProjection = parms.inputProjection.get();
    // Copied by value, so a change to the list inside parms would show up in the comparison.
    const auto operations = parms.operations;

    // Each failure comes after projections (and a linking record) were made.
    CRSSelectionChoice failing = linked;
    failing.outputCRSCode = 2065;
    AddMissingGridTransformation();
    CRSSelectionChoice missingGrid = linked;
    missingGrid.transformationCode = MissingGridTransformation;
    // The three failures come from different steps: an output CRS without a projection, a grid
    // that cannot be found, and a missing transformation.
    for (const CRSSelectionChoice& choice : {failing, missingGrid, Choice(23031, 32631)}) {
        std::string failure;
        EXPECT_FALSE(Resolve(choice, parms, failure));
        EXPECT_FALSE(failure.empty());
        EXPECT_EQ(parms.conversion.get(), conversion);
        EXPECT_EQ(parms.linkedTransformation.get(), linkedTransformation);
        EXPECT_EQ(parms.inputProjection.get(), inputProjection);
        EXPECT_EQ(parms.operations, operations);
    }
    // Converting a point shows that the objects behind the unchanged addresses still work after
    // three failures.
    double E = 400000.0, N = 200000.0;
    EXPECT_TRUE(Convert(*parms.conversion, E, N));

    // A new resolution frees the earlier objects; releasing twice frees once.
    ASSERT_TRUE(Resolve(Choice(23031, 32631, 1133), parms, reason)) << reason;
    // The record held a linked copy from the first choice. Here both bases are ends of 1133, so
    // the old copy must be gone and no new one made.
    EXPECT_EQ(parms.linkedTransformation, nullptr);
    parms.ReleaseObjects();
    parms.ReleaseObjects();
    EXPECT_FALSE(parms.HasConversion());
    EXPECT_EQ(parms.inputProjection, nullptr);
    EXPECT_EQ(parms.outputProjection, nullptr);
    EXPECT_TRUE(parms.operations.empty());
}

TEST(MultiCRSSelectionEPSGParmsTest, DefaultRecordHoldsNothingAndReleasesNothing)
{
    MultiCRSSelectionEPSGParms parms;
    parms.ReleaseObjects();
    EXPECT_FALSE(parms.HasConversion());
    EXPECT_EQ(parms.transformation, nullptr);
    EXPECT_EQ(parms.linkedTransformation, nullptr);
    EXPECT_TRUE(parms.operations.empty());
    EXPECT_FALSE(parms.viaWGS84);
    // Moving a record that was already released must work too and leave the new one empty.
    MultiCRSSelectionEPSGParms moved = std::move(parms);
    EXPECT_FALSE(moved.HasConversion());
}

}  // namespace
