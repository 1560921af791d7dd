/*
 * Tests how the store's DAOs write, read, list and remove coordinate operations with their
 * parameter values and steps, and how CRSs, datums, ensemble members and the WGS 84 records behave
 * beside them. The fixture gives each test a new in-memory store seeded with two methods, four
 * parameters and two CRSs. Tests then go through the DAOs or insert rows by SQL, and check the
 * objects read back and the rows seen over the same connection. Refusals are forced with duplicate
 * keys, triggers or a dropped table. Where cached objects could hide the stored rows, the caches
 * are cleared first.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/db/SQLite.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/store/CoordOpMethod_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpParmVal_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpParm_EPSG_DAO.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/DatumEnsembleMember_EPSG_DAO.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"
#include "domain/epsg/store/WGS84Records.h"

using namespace Domain::EPSG;

namespace {

constexpr int CRSA = 40000;
constexpr int CRSB = 40001;
// The fixture's script spells these two codes out as literals, so a change here needs the same
// change there. The method rows carry 1 and 0 after the name, which is what makes the first
// reversible and the second not.
constexpr int ReversibleMethod = 36001;
constexpr int OneWayMethod = 36002;

class OperationStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = EPSG_DB::CreateInMemory("");
        ASSERT_FALSE(store->HasError()) << store->GetErrorText();
        db = store->GetConnection();
        db->ExecuteScript(
            "insert into epsg_coordoperationmethod values (36001, 'Both ways', 1, '', '', '', '', 'USER', "
            "'2024-01-01', '', 0);"
            "insert into epsg_coordoperationmethod values (36002, 'One way', 0, '', '', '', '', 'USER', "
            "'2024-01-01', '', 0);"
            "insert into epsg_coordoperationparam values (37001, 'P1', '', '', 'USER', '2024-01-01', '', 0);"
            "insert into epsg_coordoperationparam values (37002, 'P2', '', '', 'USER', '2024-01-01', '', 0);"
            "insert into epsg_coordoperationparam values (37003, 'P3', '', '', 'USER', '2024-01-01', '', 0);"
            "insert into epsg_coordoperationparam values (37009, 'P9', '', '', 'USER', '2024-01-01', '', 0);"
            // Sort orders 3, 1, 2; only the exact text "Yes" reverses the sign.
            "insert into epsg_coordoperationparamusage values (36001, 37001, 3, 'Yes');"
            "insert into epsg_coordoperationparamusage values (36001, 37002, 1, 'yes');"
            "insert into epsg_coordoperationparamusage values (36001, 37003, 2, NULL);"
            "insert into epsg_coordoperationparamusage values (36002, 37009, 1, 'No');");
        for (int code : {CRSA, CRSB}) {
            auto* crs = new CoordRefSys();
            crs->coord_ref_sys_code = code;
            crs->coord_ref_sys_name = "CRS";
            ASSERT_NE(store->GetCoordRefSysDAO()->Create(crs), nullptr);
        }
    }

    // Builds the operation in memory only; nothing is stored until it is passed to Create. Chains
    // pass method 0 when they have no method of their own, and the caller sets steps or values
    // before saving.
    CoordOp* NewOperation(int code, int source, int target, int method, const char* type = "transformation")
    {
        auto* operation = new CoordOp();
        operation->coord_op_code = code;
        operation->coord_op_name = "Op " + std::to_string(code);
        operation->SetTypeText(type);
        operation->source_crs_code = source;
        operation->target_crs_code = target;
        operation->coord_op_method_code = method;
        return operation;
    }
    // EXPECT is used because ASSERT needs a function returning void. After a refused Create the
    // test therefore goes on, with null as the result.
    CoordOp* SavedOperation(int code, int source, int target, int method, const char* type = "transformation")
    {
        CoordOp* operation = store->GetCoordOpDAO()->Create(NewOperation(code, source, target, method, type));
        EXPECT_NE(operation, nullptr);
        return operation;
    }
    // Sets neither operation nor method code: the rows counted under 35000 later show that saving
    // the owning operation fills them in.
    static CoordOpParmVal* Value(int parameter, double value)
    {
        auto* result = new CoordOpParmVal();
        result->parameter_code = parameter;
        result->parameter_value = value;
        result->uom_code = 9001;
        return result;
    }
    int Count(const std::string& sql) { return db->ExecuteScalar(sql); }

    std::unique_ptr<EPSG_DB> store;
    // Shares the store's connection, so raw SQL and DAO calls see the same in-memory data and the
    // same open transaction. It must not be used once the store is gone.
    DB::SQLite* db = nullptr;
};

std::vector<int> CodesOf(const std::vector<CoordOpParmVal*>& values)
{
    std::vector<int> codes;
    for (const CoordOpParmVal* value : values)
        codes.push_back(value->parameter_code);
    return codes;
}

}  // namespace

TEST_F(OperationStore, ValuesComeInTheMethodsParameterOrderWithTheirSignFlags)
{
    db->ExecuteScript(
        "insert into epsg_coordoperationparamvalue values (35000, 36001, 37001, 1.5, '', 9001);"
        "insert into epsg_coordoperationparamvalue values (35000, 36001, 37002, 2.5, '', 9001);"
        "insert into epsg_coordoperationparamvalue values (35000, 36001, 37003, 3.5, 'grid.gsb', 9001);"
        // No usage row ties 37009 to method 36001: never read for it.
        "insert into epsg_coordoperationparamvalue values (35000, 36001, 37009, 9.5, '', 9001);");
    std::vector<CoordOpParmVal*> values;
    store->GetCoordOpParmValDAO()->GetValues(35000, ReversibleMethod, values);
    // Stored as 37001, 37002, 37003, but the usage rows give them the orders 3, 1 and 2, so they
    // come back as 37002, 37003, 37001.
    ASSERT_EQ(CodesOf(values), (std::vector<int>{37002, 37003, 37001}));
    // In that order the flags come from 'yes', NULL and 'Yes': the lower-case text and the missing
    // one both read as false.
    EXPECT_FALSE(values[0]->sign_reversal);
    EXPECT_FALSE(values[1]->sign_reversal);
    EXPECT_TRUE(values[2]->sign_reversal);
    EXPECT_EQ(values[1]->param_value_file_ref, "grid.gsb");
    EXPECT_DOUBLE_EQ(values[2]->parameter_value, 1.5);

    CoordOpMethod* method = store->GetCoordOpMethodDAO()->Get(ReversibleMethod);
    ASSERT_NE(method, nullptr);
    ASSERT_EQ(method->GetParameters().size(), 3u);
    EXPECT_EQ(method->GetParameters()[0]->parameter_code, 37002);
    EXPECT_TRUE(method->GetParameters()[2]->sign_reversal);
}

TEST_F(OperationStore, ParameterUsagesAreWrittenOnceAndDeletedPerMethod)
{
    CoordOpParm_EPSG_DAO& parameters = *store->GetCoordOpParmDAO();
    EXPECT_TRUE(parameters.InsertParameterUsage(OneWayMethod, 37001, 2, true));
    EXPECT_TRUE(parameters.InsertParameterUsage(OneWayMethod, 37002, 3, false));
    // The same method and parameter again: refused, the stored row stays as it was.
    EXPECT_FALSE(parameters.InsertParameterUsage(OneWayMethod, 37001, 9, false));
    {
        // Joins the rows into one string, in sort order. A NULL flag would make its whole entry
        // NULL and drop it from the result; the rows of this method all hold text. The block ends
        // the query before the table is dropped below, since SQLite refuses to drop a table while
        // a select on the same connection is unfinished.
        const auto rows = db->Select("select group_concat(parameter_code || ':' || sort_order || ':' || "
                                     "param_sign_reversal, ' ') from (select * from epsg_coordoperationparamusage "
                                     "where coord_op_method_code = 36002 order by sort_order)");
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->GetText(0), "37009:1:No 37001:2:Yes 37002:3:No");
    }

    EXPECT_TRUE(parameters.DeleteParameterUsage(OneWayMethod));
    EXPECT_EQ(Count("select count(*) from epsg_coordoperationparamusage where coord_op_method_code = 36002"), 0);
    EXPECT_EQ(Count("select count(*) from epsg_coordoperationparamusage where coord_op_method_code = 36001"), 3);
    EXPECT_TRUE(parameters.DeleteParameterUsage(OneWayMethod));  // nothing left to delete is no failure

    db->Execute("drop table epsg_coordoperationparamusage");
    EXPECT_FALSE(parameters.InsertParameterUsage(OneWayMethod, 37001, 1, false));
    EXPECT_FALSE(parameters.DeleteParameterUsage(OneWayMethod));
}

TEST_F(OperationStore, SavingValuesReplacesEveryStoredValueOfTheOperation)
{
    CoordOp* operation = NewOperation(35000, CRSA, CRSB, ReversibleMethod);
    operation->SetParameterValues({Value(37001, 1.0), Value(37002, 2.0)});
    ASSERT_NE(store->GetCoordOpDAO()->Create(operation), nullptr);
    EXPECT_EQ(Count("select count(*) from epsg_coordoperationparamvalue where coord_op_code = 35000"), 2);

    // The stored rows carry method 36001. A delete narrowed to the new method would miss them and
    // leave three rows, so the old values must go by operation code alone.
    operation->coord_op_method_code = OneWayMethod;
    operation->SetParameterValues({Value(37009, 9.0)});
    ASSERT_TRUE(store->GetCoordOpDAO()->Save(operation));
    EXPECT_EQ(Count("select count(*) from epsg_coordoperationparamvalue where coord_op_code = 35000"), 1);
    EXPECT_EQ(Count("select coord_op_method_code from epsg_coordoperationparamvalue where coord_op_code = 35000"),
              OneWayMethod);

    // An empty list clears the stored rows; it does not mean that the values are left unchanged.
    operation->SetParameterValues({});
    ASSERT_TRUE(store->GetCoordOpDAO()->Save(operation));
    EXPECT_FALSE(store->GetCoordOpParmValDAO()->HasValues(35000));
}

TEST_F(OperationStore, PathStepsAreNumberedByTheirPositionInTheList)
{
    CoordOp* first = SavedOperation(35001, CRSA, CRSB, ReversibleMethod);
    CoordOp* second = SavedOperation(35002, CRSB, CRSA, ReversibleMethod);
    CoordOp* chain = NewOperation(35010, CRSA, CRSA, 0, "concatenated operation");
    // The null entry is skipped but still uses up its position, so the two steps are stored as 1
    // and 3.
    chain->SetSteps({first, nullptr, second});
    ASSERT_NE(store->GetCoordOpDAO()->Create(chain), nullptr);

    auto rows = db->Select("select single_operation_code, op_path_step from epsg_coordoperationpath where "
                           "concat_operation_code = 35010 order by op_path_step");
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->GetInt(0), 35001);
    EXPECT_EQ(rows->GetInt(1), 1);
    ASSERT_TRUE(rows->Next());
    EXPECT_EQ(rows->GetInt(0), 35002);
    EXPECT_EQ(rows->GetInt(1), 3);
    EXPECT_FALSE(rows->Next());

    // Makes Get build the chain from its path rows instead of returning the object just created.
    // The gap in the numbering closes on reading: two steps, in step order.
    store->ClearCaches();
    CoordOp* read = store->GetCoordOpDAO()->Get(35010);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetSteps().size(), 2u);
    EXPECT_EQ(read->GetSteps()[0]->coord_op_code, 35001);
    EXPECT_EQ(read->GetSteps()[1]->coord_op_code, 35002);
}

TEST_F(OperationStore, FailedSaveLeavesTheOperationAsItWasStored)
{
    CoordOp* step = SavedOperation(35001, CRSA, CRSB, ReversibleMethod);
    CoordOp* other = SavedOperation(35002, CRSA, CRSB, ReversibleMethod);

    // A new chain listing a step twice breaks the path key: nothing of it is stored.
    CoordOp* duplicate = NewOperation(35010, CRSA, CRSB, 0, "concatenated operation");
    duplicate->SetSteps({step, step});
    EXPECT_EQ(store->GetCoordOpDAO()->Create(duplicate), nullptr);
    // The operation row is valid by itself and only the second path row fails, so these counts
    // show that both tables are rolled back together.
    EXPECT_EQ(Count("select count(*) from epsg_coordoperation where coord_op_code = 35010"), 0);
    EXPECT_EQ(Count("select count(*) from epsg_coordoperationpath"), 0);

    // An existing chain keeps its row, values and path.
    CoordOp* chain = NewOperation(35011, CRSA, CRSB, ReversibleMethod, "concatenated operation");
    chain->SetParameterValues({Value(37001, 1.0)});
    chain->SetSteps({step, other});
    ASSERT_NE(store->GetCoordOpDAO()->Create(chain), nullptr);
    chain->coord_op_name = "Renamed";
    chain->SetParameterValues({Value(37002, 2.0)});
    // Name and values are acceptable; the repeated step alone breaks the save. The checks below
    // expect no renamed row, the old value 37001 and both old steps, so a save that kept part of
    // the change would fail.
    chain->SetSteps({other, other});
    EXPECT_FALSE(store->GetCoordOpDAO()->Save(chain));
    EXPECT_EQ(Count("select count(*) from epsg_coordoperation where coord_op_name = 'Renamed'"), 0);
    EXPECT_EQ(Count("select parameter_code from epsg_coordoperationparamvalue where coord_op_code = 35011"), 37001);
    EXPECT_EQ(Count("select count(*) from epsg_coordoperationpath where concat_operation_code = 35011"), 2);
}

TEST_F(OperationStore, FailedSaveInsideAStoreTransactionDoomsIt)
{
    CoordOp* step = SavedOperation(35001, CRSA, CRSB, ReversibleMethod);
    store->BeginTransaction();
    // This save succeeds by itself, yet it is lost with the transaction: only 35001, stored before
    // it began, remains in the end.
    SavedOperation(35002, CRSA, CRSB, ReversibleMethod);
    CoordOp* duplicate = NewOperation(35010, CRSA, CRSB, 0, "concatenated operation");
    duplicate->SetSteps({step, step});
    EXPECT_EQ(store->GetCoordOpDAO()->Create(duplicate), nullptr);
    // The failed Create reports null but also marks the outer transaction, so closing it throws
    // and undoes the work. Code that groups saves must expect the exception here even after
    // handling the null.
    EXPECT_THROW(store->EndTransaction(), DB::SQLiteException);
    EXPECT_EQ(Count("select count(*) from epsg_coordoperation"), 1);
}

TEST_F(OperationStore, OperationsBetweenListReverseOnesOnlyWhenReversible)
{
    SavedOperation(35001, CRSA, CRSB, OneWayMethod);
    SavedOperation(35002, CRSB, CRSA, OneWayMethod);
    SavedOperation(35003, CRSB, CRSA, ReversibleMethod);
    SavedOperation(35004, CRSA, CRSA, OneWayMethod);

    struct Case {
        int a;
        int b;
        std::vector<int> expected;
    };
    // From A to B, 35001 runs forward and 35003 is stored from B to A but can be reversed; 35002
    // has the same direction as 35003 and is left out because its method is one-way. From B to A,
    // 35002 and 35003 both run forward, and 35001 drops out for the same reason.
    const std::vector<Case> cases = {
        {CRSA, CRSB, {35001, 35003}},
        {CRSB, CRSA, {35002, 35003}},
        {CRSA, CRSA, {35004}},
    };
    for (const Case& c : cases) {
        std::vector<CoordOp*> list;
        store->GetCoordOpDAO()->GetOperationsBetween(c.a, c.b, list);
        std::vector<int> codes;
        for (const CoordOp* operation : list)
            codes.push_back(operation->coord_op_code);
        EXPECT_EQ(codes, c.expected) << c.a << " to " << c.b;
    }
}

TEST_F(OperationStore, SummaryListsFilterByCRSTypeAndDeprecation)
{
    SavedOperation(35001, CRSA, CRSB, OneWayMethod);
    SavedOperation(35002, CRSB, 4326, OneWayMethod, "conversion");
    CoordOp* old = NewOperation(35003, 4326, CRSA, OneWayMethod);
    old->metadata.deprecated = true;
    ASSERT_NE(store->GetCoordOpDAO()->Create(old), nullptr);
    SavedOperation(35004, 4326, 4979, OneWayMethod);

    const auto codes = [](const std::vector<EntitySummary>& list) {
        std::vector<int> result;
        for (const EntitySummary& summary : list)
            result.push_back(summary.code);
        return result;
    };
    // Starts with one default entry, so the first check also shows that the call replaces the
    // list's contents instead of adding to them.
    std::vector<EntitySummary> list{EntitySummary{}};
    CoordOp_EPSG_DAO& dao = *store->GetCoordOpDAO();
    dao.GetSummariesForCRS(CRSA, list, false);
    EXPECT_EQ(codes(list), (std::vector<int>{35001}));
    dao.GetSummariesForCRS(CRSA, list, true);
    EXPECT_EQ(codes(list), (std::vector<int>{35001, 35003}));
    EXPECT_TRUE(list[1].deprecated);
    dao.GetSummariesForCRSOrTransformations(CRSB, list, true);
    EXPECT_EQ(codes(list), (std::vector<int>{35001, 35002}));
    // With CRS code 0 transformations are listed whatever their CRSs: the conversion 35002 is left
    // out for its type, and 35003 because deprecated ones are not asked for.
    dao.GetSummariesForCRSOrTransformations(0, list, false);
    EXPECT_EQ(codes(list), (std::vector<int>{35001, 35004}));
}

TEST_F(OperationStore, RemovingAnOperationTakesItsValuesAndOwnPathWithIt)
{
    CoordOp* step = SavedOperation(35001, CRSA, CRSB, ReversibleMethod);
    CoordOp* chain = NewOperation(35010, CRSA, CRSB, ReversibleMethod, "concatenated operation");
    chain->SetParameterValues({Value(37001, 1.0)});
    chain->SetSteps({step});
    ASSERT_NE(store->GetCoordOpDAO()->Create(chain), nullptr);
    CoordOp* outer = NewOperation(35020, CRSA, CRSB, 0, "concatenated operation");
    outer->SetSteps({chain});
    ASSERT_NE(store->GetCoordOpDAO()->Create(outer), nullptr);

    ASSERT_TRUE(store->GetCoordOpDAO()->Remove(35010));
    EXPECT_EQ(Count("select count(*) from epsg_coordoperationparamvalue where coord_op_code = 35010"), 0);
    EXPECT_EQ(Count("select count(*) from epsg_coordoperationpath where concat_operation_code = 35010"), 0);
    // The outer chain's row still names 35010 after the removal, so a stored path can refer to an
    // operation that no longer exists.
    EXPECT_EQ(Count("select count(*) from epsg_coordoperationpath where concat_operation_code = 35020"), 1);
}

TEST_F(OperationStore, ARemovalThatFailsKeepsTheValuesAndPathOfTheOperation)
{
    CoordOp* step = SavedOperation(35001, CRSA, CRSB, ReversibleMethod);
    CoordOp* chain = NewOperation(35010, CRSA, CRSB, ReversibleMethod, "concatenated operation");
    chain->SetParameterValues({Value(37001, 1.0)});
    chain->SetSteps({step});
    ASSERT_NE(store->GetCoordOpDAO()->Create(chain), nullptr);
    // Refuses the delete of the operation row itself. Whether values and path rows are deleted
    // before or after it, they must still be there in the end.
    db->Execute("create trigger refuse_delete before delete on epsg_coordoperation "
                "begin select raise(abort, 'refused'); end");

    // Unlike a refused Create or Save, which answer null or false, a refused removal throws.
    EXPECT_THROW(store->GetCoordOpDAO()->Remove(35010), DB::SQLiteException);
    EXPECT_EQ(Count("select count(*) from epsg_coordoperation where coord_op_code = 35010"), 1);
    EXPECT_EQ(Count("select count(*) from epsg_coordoperationparamvalue where coord_op_code = 35010"), 1);
    EXPECT_EQ(Count("select count(*) from epsg_coordoperationpath where concat_operation_code = 35010"), 1);
}

TEST_F(OperationStore, AChainThatLeadsBackToItselfLoadsWithoutEndlessRecursion)
{
    // The chain's single step is the chain itself, inserted by SQL so that the read alone is
    // tested. Get must return, with the step kept in the list instead of dropped.
    db->ExecuteScript(
        "insert into epsg_coordoperation values (35030, 'Loop', 'concatenated operation', 40000, 40001, '', 0, 0, "
        "'', 0, 0, 0, 0, '', '', 'USER', '2024-01-01', '', 1, 0);"
        "insert into epsg_coordoperationpath values (35030, 35030, 1);");
    CoordOp* loop = store->GetCoordOpDAO()->Get(35030);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->GetSteps().size(), 1u);
}

// ---------------------------------------------------------------------------
// CRSs, datums and ensemble members

TEST_F(OperationStore, CRSReferencesToItselfOrInACycleStopThere)
{
    // 40000 is based on 40001 and 40001 on 40000, a cycle of two; 40001 also names itself as its
    // horizontal CRS.
    db->ExecuteScript("update epsg_coordinatereferencesystem set base_crs_code = 40001 where coord_ref_sys_code = "
                      "40000;"
                      "update epsg_coordinatereferencesystem set base_crs_code = 40000, cmpd_horizcrs_code = 40001 "
                      "where coord_ref_sys_code = 40001;");
    store->ClearCaches();
    CoordRefSys* crs = store->GetCoordRefSysDAO()->Get(CRSA);
    ASSERT_NE(crs, nullptr);
    ASSERT_NE(crs->GetBaseCRS(), nullptr);
    EXPECT_EQ(crs->GetBaseCRS()->coord_ref_sys_code, CRSB);
    // The reference of 40001 to itself is resolved to null, while the base link from 40000 to
    // 40001 is kept.
    EXPECT_EQ(crs->GetBaseCRS()->GetHorizontalCRS(), nullptr);
}

TEST_F(OperationStore, EnsembleMembershipIsKeyedByEnsembleAndDatum)
{
    DatumEnsembleMember_EPSG_DAO& members = *store->GetDatumEnsembleMemberDAO();
    const auto save = [&](int ensemble, int datum, int sequence) {
        auto* member = new DatumEnsembleMember();
        member->datum_ensemble_code = ensemble;
        member->datum_code = datum;
        member->datum_sequence = sequence;
        return members.Create(member) != nullptr;
    };
    ASSERT_TRUE(save(42010, 42001, 1));
    ASSERT_TRUE(save(42011, 42001, 2));
    // Same ensemble and datum as the first call: Create replaces that row's sequence 1 with 5
    // instead of failing or adding a third row. The row of 42011 shares only the datum and must
    // keep 2.
    ASSERT_TRUE(save(42010, 42001, 5));
    EXPECT_EQ(Count("select count(*) from epsg_datumensemblemember"), 2);
    EXPECT_EQ(Count("select datum_sequence from epsg_datumensemblemember where datum_ensemble_code = 42010"), 5);
    EXPECT_EQ(Count("select datum_sequence from epsg_datumensemblemember where datum_ensemble_code = 42011"), 2);
    // Read through the DAO as well, since a cache keyed by the datum code alone would hand one
    // ensemble the other's member.
    const std::vector<DatumEnsembleMember*> first = members.GetMembers(42010);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->datum_sequence, 5);
    const std::vector<DatumEnsembleMember*> second = members.GetMembers(42011);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]->datum_sequence, 2);
}

TEST_F(OperationStore, EnsembleTakesEllipsoidFromItsLowestSequenceMember)
{
    // Datum 42001 has the lower code and is inserted first, but its sequence is 2; 42002 has
    // sequence 1. Picking by code or by insertion order would give ellipsoid 7001 instead of 7002.
    // The ensemble's own codes are 0, so the values found can only come from a member.
    db->ExecuteScript(
        "insert into epsg_datum values (42001, 'Second', 'geodetic', 'o2', '', 7001, 8901, 0, '', '', '', 'USER', "
        "'2024-01-01', '', 0, 0, '2001', 0, 0);"
        "insert into epsg_datum values (42002, 'First', 'geodetic', 'o1', '', 7002, 8902, 0, '', '', '', 'USER', "
        "'2024-01-01', '', 0, 0, '2002', 0, 0);"
        "insert into epsg_datum values (42010, 'Ensemble', 'ensemble', '', '', 0, 0, 0, '', '', '', 'USER', "
        "'2024-01-01', '', 0, 0, '', 0, 0);"
        "insert into epsg_datum values (42020, 'Empty ensemble', 'ensemble', 'own', '', 7003, 8903, 0, '', '', '', "
        "'USER', '2024-01-01', '', 0, 0, '', 0, 0);"
        "insert into epsg_datumensemblemember values (42010, 42001, 2);"
        "insert into epsg_datumensemblemember values (42010, 42002, 1);");
    Datum* ensemble = store->GetDatumDAO()->Get(42010);
    ASSERT_NE(ensemble, nullptr);
    EXPECT_EQ(ensemble->ellipsoid_code, 7002);
    EXPECT_EQ(ensemble->prime_meridian_code, 8902);
    EXPECT_EQ(ensemble->origin_description, "o1");
    // An ensemble without members keeps what its own row holds, here ellipsoid 7003 and origin
    // "own".
    Datum* empty = store->GetDatumDAO()->Get(42020);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->ellipsoid_code, 7003);
    EXPECT_EQ(empty->origin_description, "own");
}

// ---------------------------------------------------------------------------
// The standard WGS 84 records

TEST_F(OperationStore, WGS84RecordsStandOnTheirEnsembleMember)
{
    for (const bool is3D : {false, true}) {
        CoordRefSys* crs = CreateWGS84CRS(*store, is3D);
        ASSERT_NE(crs, nullptr);
        EXPECT_EQ(crs->coord_ref_sys_code, is3D ? 4979 : 4326);
        EXPECT_EQ(crs->coord_ref_sys_kind, is3D ? 4 : 3);
        EXPECT_EQ(crs->coord_sys_code, is3D ? 6423 : 6422);
        EXPECT_EQ(crs->datum_code, 6326);
        EXPECT_EQ(crs->metadata.remarks, "Generated");
    }
    EXPECT_NE(CreateWGS84CRS(*store, false), nullptr);  // again: nothing doubled
    EXPECT_EQ(Count("select count(*) from epsg_datum"), 2);
    EXPECT_EQ(Count("select count(*) from epsg_datumensemblemember"), 1);
    EXPECT_EQ(Count("select count(*) from epsg_ellipsoid"), 1);

    // From here on the records come from the stored rows, which shows that the links were saved
    // and not just set on the objects in memory.
    store->ClearCaches();
    Datum* ensemble = store->GetDatumDAO()->Get(6326);
    ASSERT_NE(ensemble, nullptr);
    ASSERT_NE(ensemble->GetEllipsoid(), nullptr);
    EXPECT_EQ(ensemble->GetEllipsoid()->ellipsoid_code, 7030);
    ASSERT_NE(ensemble->GetPrimeMeridian(), nullptr);
    EXPECT_EQ(ensemble->GetPrimeMeridian()->prime_meridian_code, 8901);
    Datum* transit = store->GetDatumDAO()->Get(1152);
    ASSERT_NE(transit, nullptr);
    EXPECT_DOUBLE_EQ(transit->frame_reference_epoch, 1984.0);
}

TEST_F(OperationStore, WGS84NeverOverwritesRowsTheStoreHolds)
{
    // Same code as the standard ellipsoid but with another name and remark, so overwriting it
    // would show in both columns. The call must still succeed with this row in place.
    db->ExecuteScript("insert into epsg_ellipsoid values (7030, 'Corrected WGS 84', 6378137.0, 9001, "
                      "298.257223563, 0, 1, 'mine', '', 'EPSG', '2024-01-01', '', 0);");
    ASSERT_NE(CreateWGS84CRS(*store, false), nullptr);
    auto row = db->Select("select ellipsoid_name, remarks from epsg_ellipsoid where ellipsoid_code = 7030");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetText(0), "Corrected WGS 84");
    EXPECT_EQ(row->GetText(1), "mine");
}

TEST_F(OperationStore, WGS84WritesNothingWhenAnyRecordIsRefused)
{
    // Lets the other records through and refuses just the CRS row, so whatever was written before
    // it has to be undone. The refusal arrives as null, not as an exception.
    db->Execute("create trigger refuse_crs before insert on epsg_coordinatereferencesystem when "
                "new.coord_ref_sys_code = 4326 begin select raise(abort, 'refused'); end");
    EXPECT_EQ(CreateWGS84CRS(*store, false), nullptr);
    EXPECT_EQ(Count("select count(*) from epsg_primemeridian"), 0);
    EXPECT_EQ(Count("select count(*) from epsg_datum"), 0);
    // Depth 0 shows that the transaction is closed on the failure path too; one left open would
    // take in later saves.
    EXPECT_EQ(store->GetTransactionDepth(), 0);
}
