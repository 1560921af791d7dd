// Creating user CRSs, projections and transformations from option records,
// with references into the reference store and into the user store itself.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/crs/tests/CRSTestStores.h"

namespace {

using namespace Domain::EPSG;
using CRSTest::StoresTest;

// The parameter a refusal message names ("... method parm 8806: ..."); 0 when it names none.
std::int32_t ParameterNamedIn(const std::string& message)
{
    // The number is read from just behind the marker: "no value for method parm 8805: Scale
    // factor..." gives 8805, because std::stoi stops at the colon. The tests compare this result
    // with GetRefusedParameter, so messages without the marker must go with a refused parameter of
    // 0.
    const std::string mark = "method parm ";
    const std::size_t at = message.find(mark);
    return at == std::string::npos ? 0 : std::stoi(message.substr(at + mark.size()));
}

// Keeps the reference's label, which names it in messages.
void Point(EntitySource& reference, std::int32_t code, EPSG_DB* store)
{
    // The store may be null; the refusal cases use that to provoke the "invalid database"
    // messages.
    reference.code = code;
    reference.store = store;
}

// Writes both kinds of notification into one list, so a test can check the order between CRSs and
// operations as well as the codes. An empty list proves that nothing was announced.
class RecordingObserver : public CRSManagerObserver {
public:
    void CRSCreated(std::int32_t storeKind, std::int32_t code) override
    {
        // The text holds the store kind before the code, so a CRS made in the user store under
        // 33008 reads "CRS 1 33008".
        calls.push_back("CRS " + std::to_string(storeKind) + " " + std::to_string(code));
    }
    void TransformationCreated(std::int32_t storeKind, std::int32_t code) override
    {
        calls.push_back("operation " + std::to_string(storeKind) + " " + std::to_string(code));
    }
    std::vector<std::string> calls;
};

// Gives the tests a user store with known highest codes and a manager that reports to a recording
// observer. The option builders return records the manager accepts as they stand; tests then spoil
// single fields to reach one refusal at a time.
class CRSManagerTest : public StoresTest {
protected:
    void SetUp() override
    {
        // Must come first, because the rows added below go into the user store that the base
        // fixture provides.
        StoresTest::SetUp();
        // The highest user code below 60000000 decides the next one; codes of
        // the EPSG range above it do not count.
        CRSTest::AddGeographicCRS(*user, 33007, "Earlier user CRS", 0);
        // If this code took part in the numbering, the next CRS would become 60000006 instead of
        // 33008 and the tests that expect 33008 would fail.
        CRSTest::AddGeographicCRS(*user, 60000005, "EPSG-range CRS", 0);
        manager.SetOwner(&observer);
    }

    CRSOptions GeographicOptions()
    {
        // The qualification is needed: this method hides the base one of the same name, so an
        // unqualified call with an argument would not compile.
        CRSOptions options = StoresTest::GeographicOptions("My WGS 84");
        options.scope = "Testing.";
        return options;
    }

    CRSOptions ProjectedOptions()
    {
        // Describes a projected CRS whose projection is created along with it. The base CRS lives
        // in the reference store and has to be imported, while the coordinate system and the
        // method are looked up in the user store.
        CRSOptions options;
        options.kind = 6;
        options.name = "My UTM";
        Point(options.coordinateSystem, 4400, user.get());
        Point(options.baseCRS, 4326, reference.get());
        options.createProjection = true;
        ProjectionOptions& projection = options.projectionOptions;
        projection.name = "My TM";
        Point(projection.method, 9807, user.get());
        // Values are passed as text with a unit code and are parsed by the manager, which is why a
        // case below can enter "5oo000". The method needs its values complete: erasing 8805 or
        // emptying 8806 refuses the creation.
        projection.parameters[8801] = ParmOptions("0", 9102);
        projection.parameters[8802] = ParmOptions("9", 9102);
        projection.parameters[8805] = ParmOptions("0.9996", 9201);
        projection.parameters[8806] = ParmOptions("500000", 9001);
        projection.parameters[8807] = ParmOptions("0", 9001);
        return options;
    }

    // The target must already exist in the user store: either 33007 from SetUp or a CRS the test
    // has created before. The source comes from the reference store, so one operation joins
    // records of two stores.
    TransformationOptions TransformationToUserCRS(std::int32_t targetCRS)
    {
        TransformationOptions options;
        options.name = "WGS 84 to mine";
        Point(options.sourceCRS, 4326, reference.get());
        Point(options.targetCRS, targetCRS, user.get());
        Point(options.method, 9603, user.get());
        options.parameters[8605] = ParmOptions("-87", 9001);
        options.parameters[8606] = ParmOptions("-98", 9001);
        options.parameters[8607] = ParmOptions("-121", 9001);
        return options;
    }

    // Declared before the manager, which holds a pointer to it: members are destroyed in reverse
    // order, so the observer outlives the manager.
    RecordingObserver observer;
    CRSManager manager;
};

TEST_F(CRSManagerTest, CreatesGeographicCRSUnderTheNextUserCode)
{
    CRSOptions options = GeographicOptions();
    ASSERT_TRUE(manager.CreateCRS(*user, options)) << manager.GetLastError();
    ASSERT_NE(options.createdCRS, nullptr);
    EXPECT_EQ(options.createdCRS->coord_ref_sys_code, 33008);
    EXPECT_EQ(Text(*user, "select coord_ref_sys_name from epsg_coordinatereferencesystem where coord_ref_sys_code = 33008"),
              "My WGS 84");
    // Count returns the integer a query selects, so it serves for reading a code column as well as
    // for counting rows.
    EXPECT_EQ(Count(*user, "select datum_code from epsg_coordinatereferencesystem where coord_ref_sys_code = 33008"),
              6326);
    // Importing the datum must bring its ellipsoid along; a datum row alone would leave a
    // reference to a record the user store does not have.
    EXPECT_EQ(Count(*user, "select ellipsoid_code from epsg_datum where datum_code = 6326"), 7030);
    EXPECT_EQ(Count(*user, "select count(*) from epsg_usage where object_table_name = 'epsg_coordinatereferencesystem' "
                           "and object_code = 33008 and extent_code = 1262"),
              1);
    // The scope text sits in a row of its own and the usage row refers to it by code, hence the
    // join to get from the CRS to the text.
    EXPECT_EQ(Text(*user, "select s.scope from epsg_usage u join epsg_scope s on s.scope_code = u.scope_code "
                          "where u.object_code = 33008"),
              "Testing.");
    EXPECT_EQ(observer.calls, std::vector<std::string>{"CRS 1 33008"});
    EXPECT_TRUE(manager.GetLog().empty());  // datums are not logged
}

TEST_F(CRSManagerTest, CreatesProjectedCRSWithNewProjection)
{
    CRSOptions options = ProjectedOptions();
    ASSERT_TRUE(manager.CreateCRS(*user, options)) << manager.GetLastError();
    const CoordRefSys* crs = options.createdCRS;
    ASSERT_NE(crs, nullptr);
    EXPECT_EQ(crs->coord_ref_sys_code, 33008);
    EXPECT_EQ(crs->base_crs_code, 4326);
    const std::int32_t projection = crs->projection_conv_code;
    // The projection's code is chosen by the manager, so the test checks that it lies in the user
    // range, from 33000 up to but excluding 60000000, and uses the actual code in the queries
    // below.
    EXPECT_GE(projection, 33000);
    EXPECT_LT(projection, 60000000);
    // One row for each of the five parameters that ProjectedOptions fills in.
    EXPECT_EQ(Count(*user, "select count(*) from epsg_coordoperationparamvalue where coord_op_code = " +
                               std::to_string(projection)),
              5);
    // Compared as a number, since the stored text of the entered "9" may be formatted differently.
    EXPECT_DOUBLE_EQ(std::stod(Text(*user, "select parameter_value from epsg_coordoperationparamvalue where "
                                           "parameter_code = 8802 and coord_op_code = " + std::to_string(projection))),
                     9.0);
    EXPECT_EQ(Count(*user, "select count(*) from epsg_usage where object_table_name = 'epsg_coordoperation' and "
                           "object_code = " + std::to_string(projection)),
              1);
    // The imported base CRS keeps its code 4326 and is the sole entry: the new projection and the
    // new CRS are not logged, as they were created and not imported.
    const CRSManagerLog expected{{0, 1, 4326, 4326, 7, LogActionImported}};
    EXPECT_EQ(manager.GetLog(), expected);
    // The projection made on the way is not announced as an operation; the observer hears of the
    // CRS alone.
    EXPECT_EQ(observer.calls, std::vector<std::string>{"CRS 1 33008"});
}

TEST_F(CRSManagerTest, CreatesTransformationUnderTheNextUserCode)
{
    CRSOptions crs = GeographicOptions();
    // Has to succeed first, because the transformation below names this CRS, 33008, as its target.
    ASSERT_TRUE(manager.CreateCRS(*user, crs));
    // Raises the highest operation code to 33020, so the transformation must get 33021. Numbering
    // that followed the CRS codes would continue from 33008 and give 33009.
    CRSTest::AddUTMConversion(*user, 33020, "Earlier user operation", 3.0);

    TransformationOptions options = TransformationToUserCRS(33008);
    ASSERT_TRUE(manager.CreateTransformation(*user, options)) << manager.GetLastError();
    ASSERT_NE(options.createdOperation, nullptr);
    EXPECT_EQ(options.createdOperation->coord_op_code, 33021);
    EXPECT_EQ(Count(*user, "select source_crs_code from epsg_coordoperation where coord_op_code = 33021"), 4326);
    EXPECT_EQ(Count(*user, "select target_crs_code from epsg_coordoperation where coord_op_code = 33021"), 33008);
    EXPECT_EQ(Count(*user, "select count(*) from epsg_coordoperationparamvalue where coord_op_code = 33021"), 3);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"CRS 1 33008", "operation 1 33021"}));
}

TEST_F(CRSManagerTest, FailedImportOfReferencedRecordStopsTheCreation)
{
    // Row counts are taken before the attempt, because the stores already hold rows; the failure
    // must leave the counts unchanged.
    const int crsRows = Count(*user, "select count(*) from epsg_coordinatereferencesystem");
    const int scopeRows = Count(*user, "select count(*) from epsg_scope");
    const int usageRows = Count(*user, "select count(*) from epsg_usage");
    CRSOptions options = GeographicOptions();
    options.geodeticDatum.code = 6999;  // its ellipsoid is missing from the reference store
    EXPECT_FALSE(manager.CreateCRS(*user, options));
    EXPECT_EQ(manager.GetLastError(), "unable to import Datum 6999");
    EXPECT_EQ(options.createdCRS, nullptr);
    EXPECT_EQ(Count(*user, "select count(*) from epsg_coordinatereferencesystem"), crsRows);
    EXPECT_EQ(Count(*user, "select count(*) from epsg_scope"), scopeRows);
    EXPECT_EQ(Count(*user, "select count(*) from epsg_usage"), usageRows);
    EXPECT_EQ(Count(*user, "select count(*) from epsg_datum where datum_code in (6326, 6999)"), 0);
    EXPECT_TRUE(observer.calls.empty());
    // The failure path must close the transaction it opened. A depth above 0 would leave later
    // work on this store inside an unfinished transaction.
    EXPECT_EQ(user->GetTransactionDepth(), 0);
}

TEST_F(CRSManagerTest, CreationRefusedByValidationNamesTheFault)
{
    using Edit = std::function<void(CRSOptions&)>;
    // Each edit spoils a valid geographic record, or replaces it with a projected one first. The
    // case with both stores null expects the datum message, so the datum reference is checked
    // before the coordinate system. An empty message means success for kind 7, but for kinds 2, 5
    // and 8 it means a refusal without any text.
    const std::vector<std::pair<Edit, std::string>> cases{
        {[](CRSOptions& o) { o.coordinateSystem.code = 6423; },  // ellipsoidal 3D
         "coordinate system 6423 has 3 dimensions but expected 2"},
        {[&](CRSOptions& o) { o = ProjectedOptions(); o.coordinateSystem.code = 6422; },
         "coordinate system 6422 is type ellipsoidal but expected cartesian"},
        {[](CRSOptions& o) { o.geodeticDatum.code = 0; }, "code not given for geographic datum"},
        {[](CRSOptions& o) { o.geodeticDatum.store = nullptr; }, "invalid database for CRS geodetic datum"},
        {[](CRSOptions& o) { o.coordinateSystem.store = nullptr; o.geodeticDatum.store = nullptr; },
         "invalid database for CRS geodetic datum"},
        {[](CRSOptions& o) { o.geodeticDatum.code = 6111; },
         "unable to find geographic datum with code 6111 in database"},
        {[](CRSOptions& o) { o.coordinateSystem.code = 6111; },
         "unable to find ellipsoidal 2D coordinate system with code 6111 in database"},
        {[](CRSOptions& o) { o.kind = 4; }, "coordinate system 6422 has 2 dimensions but expected 3"},
        {[&](CRSOptions& o) { o = ProjectedOptions(); o.baseCRS.code = 4999; },
         "unable to find base geographic CRS with code 4999 in database"},
        {[&](CRSOptions& o) { o = ProjectedOptions(); o.projectionOptions.method.store = nullptr; },
         "invalid database for projection method"},
        {[&](CRSOptions& o) { o = ProjectedOptions(); o.projectionOptions.method.code = 1; },
         "unable to find projection method with code 1 in database"},
        {[&](CRSOptions& o) { o = ProjectedOptions(); o.projectionOptions.parameters.erase(8805); },
         "no value for method parm 8805: Scale factor at natural origin"},
        {[&](CRSOptions& o) { o = ProjectedOptions(); o.projectionOptions.parameters[8806].value = ""; },
         "no value for method parm 8806: False easting"},
        {[&](CRSOptions& o) { o = ProjectedOptions(); o.projectionOptions.parameters[8806].value = "5oo000"; },
         "value \"5oo000\" of method parm 8806: False easting is not a number"},
        {[&](CRSOptions& o) { o = ProjectedOptions(); o.createProjection = false; },
         "invalid database for CRS projection"},
        {[&](CRSOptions& o) {
             // Refers to an existing projection instead of creating one. The store is given here,
             // unlike in the case above, so the check gets as far as looking up the code.
             o = ProjectedOptions();
             o.createProjection = false;
             Point(o.projection, 16999, reference.get());
         },
         "unable to find projection with code 16999 in database"},
        {[](CRSOptions& o) {
             o.kind = 7;
             Point(o.verticalDatum, 6326, nullptr);
         },
         "invalid database for CRS vertical datum"},
        {[&](CRSOptions& o) {
             // The one case that is accepted: coordinate system 6499 replaces the 6422 of the
             // starting record, which the next case shows being refused for a vertical CRS.
             o.kind = 7;
             Point(o.verticalDatum, 6326, reference.get());
             o.coordinateSystem.code = 6499;
         },
         ""},
        {[&](CRSOptions& o) {
             o.kind = 7;
             Point(o.verticalDatum, 6326, reference.get());
         },
         "coordinate system 6422 is type ellipsoidal but expected vertical"},
        {[&](CRSOptions& o) {
             o.kind = 0;
             Point(o.horizontalCRS, 4326, reference.get());
             Point(o.verticalCRS, 5773, reference.get());
         },
         "unable to find vertical CRS with code 5773 in database"},
        {[&](CRSOptions& o) {
             o.kind = 1;
             Point(o.engineeringDatum, 6326, reference.get());
         },
         "coordinate system 6422 is type ellipsoidal but expected affine"},
        {[](CRSOptions& o) { o.kind = 2; }, ""},
        {[](CRSOptions& o) { o.kind = 5; }, ""},
        {[](CRSOptions& o) { o.kind = 8; }, ""},
    };
    for (const auto& [edit, message] : cases) {
        // A fresh record per case keeps edits from adding up. The manager and the user store are
        // shared, so the checks also show that an error text or refused parameter from an earlier
        // case does not linger.
        CRSOptions options = GeographicOptions();
        edit(options);
        const bool created = manager.CreateCRS(*user, options);
        // The kind tells the accepted vertical CRS apart from the kinds refused with an empty
        // message.
        if (message.empty() && options.kind == 7) {
            EXPECT_TRUE(created) << manager.GetLastError();
            continue;
        }
        EXPECT_FALSE(created) << message;
        EXPECT_EQ(manager.GetLastError(), message);
        // For the "5oo000" case both sides are 8806; for a refusal that concerns no parameter both
        // are 0.
        EXPECT_EQ(manager.GetRefusedParameter(), ParameterNamedIn(message)) << message;
    }
    EXPECT_EQ(observer.calls.size(), 1u);  // the vertical CRS only
}

TEST_F(CRSManagerTest, TransformationRefusedByValidationNamesTheFault)
{
    using Edit = std::function<void(TransformationOptions&)>;
    const std::vector<std::pair<Edit, std::string>> cases{
        {[](TransformationOptions& o) { o.sourceCRS.store = nullptr; }, "invalid database for source CRS"},
        {[](TransformationOptions& o) { o.targetCRS.code = 0; }, "code not given for target CRS"},
        {[](TransformationOptions& o) { o.targetCRS.code = 33099; },
         "unable to find target CRS with code 33099 in database"},
        {[](TransformationOptions& o) { o.method.store = nullptr; }, "invalid database for transformation method"},
        {[](TransformationOptions& o) { o.method.code = 9999; }, "unable to find method with code 9999 in database"},
        {[](TransformationOptions& o) { o.parameters.erase(8606); },
         "no value for method parm 8606: Y-axis translation"},
        {[](TransformationOptions& o) { o.parameters[8605].value = "east"; },
         "value \"east\" of method parm 8605: X-axis translation is not a number"},
        {[&](TransformationOptions& o) {
             // The first step exists and the second does not, so the message naming 12345 shows
             // that checking goes on past the first step.
             o.kind = 2;
             o.steps = {EntitySource(16031, reference.get()), EntitySource(12345, reference.get())};
         },
         "unable to find concat step with code 12345 in database"},
    };
    for (const auto& [edit, message] : cases) {
        // Uses the CRS that SetUp added, so the unedited record has a valid target and the refusal
        // comes from the edit.
        TransformationOptions options = TransformationToUserCRS(33007);
        edit(options);
        EXPECT_FALSE(manager.CreateTransformation(*user, options)) << message;
        EXPECT_EQ(manager.GetLastError(), message);
        EXPECT_EQ(manager.GetRefusedParameter(), ParameterNamedIn(message)) << message;
        EXPECT_EQ(options.createdOperation, nullptr);
    }
    EXPECT_TRUE(observer.calls.empty());
}

TEST_F(CRSManagerTest, AnExtentItsStoreLacksRefusesTheCreationAndStoresNothing)
{
    auto count = [&](const std::string& table) {
        return user->GetConnection()->ExecuteScalar("select count(*) from " + table);
    };
    // Covers what either creation could leave behind: the record itself, the imported datum, and
    // the scope and usage rows that go with it.
    const std::vector<std::string> tables{"epsg_coordinatereferencesystem", "epsg_coordoperation", "epsg_datum",
                                          "epsg_scope", "epsg_usage"};
    std::vector<int> before;
    for (const std::string& table : tables)
        before.push_back(count(table));
    // Named in another store, and in the store written to itself.
    for (EPSG_DB* extentStore : {reference.get(), user.get()}) {
        CRSOptions crs = GeographicOptions();
        Point(crs.extent, 99999, extentStore);
        EXPECT_FALSE(manager.CreateCRS(*user, crs));
        EXPECT_EQ(manager.GetLastError(), "unable to find extent with code 99999 in database");
        // The transformation takes the same extent check as the CRS and must fail with the same
        // message.
        TransformationOptions operation = TransformationToUserCRS(33007);
        Point(operation.extent, 99999, extentStore);
        EXPECT_FALSE(manager.CreateTransformation(*user, operation));
        EXPECT_EQ(manager.GetLastError(), "unable to find extent with code 99999 in database");
    }
    // Compared once after all four refused attempts, so a row left by any of them shows up, with
    // the table named in the failure.
    for (std::size_t index = 0; index < tables.size(); ++index)
        EXPECT_EQ(count(tables[index]), before[index]) << tables[index];
    EXPECT_TRUE(observer.calls.empty());
}

TEST_F(CRSManagerTest, ConcatenatedOperationNeedsNoMethod)
{
    TransformationOptions options;
    // With this kind the operation is made of steps, so the method reference and the parameters
    // are left unset, which would refuse the transformations of the tests above.
    options.kind = 2;
    options.name = "Chain";
    Point(options.sourceCRS, 4326, reference.get());
    Point(options.targetCRS, 32631, reference.get());
    options.steps = {EntitySource(16031, reference.get())};
    ASSERT_TRUE(manager.CreateTransformation(*user, options)) << manager.GetLastError();
    const std::int32_t code = options.createdOperation->coord_op_code;
    // The chain is kept in the path table, where the new operation's code leads to the step, which
    // keeps its code 16031.
    EXPECT_EQ(Count(*user, "select single_operation_code from epsg_coordoperationpath where concat_operation_code = " +
                               std::to_string(code)),
              16031);
    EXPECT_EQ(Count(*user, "select coord_op_method_code from epsg_coordoperation where coord_op_code = " +
                               std::to_string(code)),
              0);
}

}  // namespace
