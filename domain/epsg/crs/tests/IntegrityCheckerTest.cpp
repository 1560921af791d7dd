/*
 * Exercises the comparison of a checked EPSG store with a reference store, through the report text
 * and through the marks left on checked records. The fixture builds both stores alike, so
 * differences come from what a test changes afterwards. A checker takes the reference store first
 * and the checked store second, and owns neither. A check fills the report and sets status and
 * messages on records, which also point back to the checker as their observer. The last tests
 * cover the lifetimes this ties together: checker gone first, record retired from the cache, store
 * gone first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "domain/epsg/crs/EPSG_IntegrityChecker.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/store/PrimeMeridian_EPSG_DAO.h"
#include "EPSGTestStores.h"

using namespace EPSGTestStores;
using Domain::EPSG::EPSG_IntegrityChecker;

namespace {

// Expected is the reference value and found the checked one. The found number must stay in step
// with the 6378388.0 set in ChangeCheckedEllipsoid; whole values are printed without decimals.
const std::string EllipsoidSMAMismatch = "SMA:\n    expected: \"6378137\"\n    found:    \"6378388\"";

class IntegrityCheckerTest : public ::testing::Test {
protected:
    // Both stores come from the same call with the same arguments, so an untouched pair compares
    // as equal.
    void SetUp() override
    {
        reference = builder.MakeStore(folder.Path(), true);
        checked = builder.MakeStore(folder.Path(), true);
    }

    // A failed ASSERT here returns from this helper only; the calling test carries on with its own
    // checks.
    void ChangeCheckedEllipsoid()
    {
        Ellipsoid* ellipsoid = checked->GetEllipsoidDAO()->Get(7030);
        ASSERT_NE(ellipsoid, nullptr);
        ellipsoid->semi_major_axis = 6378388.0;
        ASSERT_TRUE(checked->GetEllipsoidDAO()->Save(ellipsoid));
    }

    // Members are destroyed in reverse order, so both stores are gone before the folder they were
    // made in.
    TempFolder folder;
    StoreBuilder builder;
    std::unique_ptr<EPSG_DB> reference;
    std::unique_ptr<EPSG_DB> checked;
};

}  // namespace

TEST_F(IntegrityCheckerTest, ReportsChangedEllipsoidUnderItsCRS)
{
    ChangeCheckedEllipsoid();
    EPSG_IntegrityChecker checker(reference.get(), checked.get());
    ASSERT_TRUE(checker.IsReady());
    checker.CheckAll();
    EXPECT_EQ(checker.GetReport(), (std::vector<std::string>{
                                       "CRS 4326 WGS 84 has the following integrity errors:",
                                       "Ellipsoid 7030 WGS 84: " + EllipsoidSMAMismatch,
                                   }));
    // The error belongs to the ellipsoid, yet the CRS that reaches it through datum 6326 is marked
    // as faulty too. The datum between them keeps its matching status, because its own fields
    // agree.
    EXPECT_EQ(checked->GetCoordRefSysDAO()->Get(4326)->GetIntegrityStatus(), Domain::EPSG::IntegrityHasErrors);
    const Ellipsoid* ellipsoid = checked->GetEllipsoidDAO()->Get(7030);
    EXPECT_EQ(ellipsoid->GetIntegrityStatus(), Domain::EPSG::IntegrityHasErrors);
    EXPECT_EQ(ellipsoid->GetIntegrityMessages(), std::vector<std::string>{EllipsoidSMAMismatch});
    EXPECT_EQ(checked->GetDatumDAO()->Get(6326)->GetIntegrityStatus(), Domain::EPSG::IntegrityMatchesReference);
}

TEST_F(IntegrityCheckerTest, MatchingStoreGivesEmptyReportAndStatusOne)
{
    EPSG_IntegrityChecker checker(reference.get(), checked.get());
    checker.CheckAll();
    EXPECT_TRUE(checker.GetReport().empty());
    EXPECT_EQ(checked->GetCoordRefSysDAO()->Get(4326)->GetIntegrityStatus(),
              Domain::EPSG::IntegrityMatchesReference);
}

// Codes 40001 and 40002 have no reference record, and here that is no error: the report stays
// empty. The datum ends as user consistent, while the CRS built on it ends with the same status as
// a record that matches the reference.
TEST_F(IntegrityCheckerTest, CompleteUserCRSEndsWithStatusOneAndItsUserDatumWithTwo)
{
    auto datum = std::make_unique<Datum>();
    datum->datum_code = 40001;
    datum->datum_name = "Survey datum";
    datum->ellipsoid_code = 7030;
    datum->prime_meridian_code = 8901;
    // release() hands the raw pointer to the DAO, so the test must not use or delete the datum
    // through the unique_ptr afterwards.
    ASSERT_NE(checked->GetDatumDAO()->Create(datum.release()), nullptr);
    CoordRefSys* crs = builder.AddCRS(*checked, 40002, "Survey geographic", 3, 6422, 40001, 0, 0);
    ASSERT_NE(crs, nullptr);

    EPSG_IntegrityChecker checker(reference.get(), checked.get());
    checker.CheckCRS(crs);
    EXPECT_TRUE(checker.GetReport().empty());
    EXPECT_EQ(crs->GetIntegrityStatus(), Domain::EPSG::IntegrityMatchesReference);
    EXPECT_EQ(checked->GetDatumDAO()->Get(40001)->GetIntegrityStatus(), Domain::EPSG::IntegrityUserConsistent);
}

// ED50 is added to the checked store alone. Unlike the user codes 40001 and 40002, its codes 4230,
// 6230 and 7022 are expected to exist in the reference, so each absence is reported, from the CRS
// down to its ellipsoid.
TEST_F(IntegrityCheckerTest, RecordMissingFromReferenceIsReported)
{
    builder.AddED50(*checked);
    EPSG_IntegrityChecker checker(reference.get(), checked.get());
    checker.CheckCRS(checked->GetCoordRefSysDAO()->Get(4230));
    const std::vector<std::string> report = checker.GetReport();
    // Guards the indexing below; further lines after the fourth are allowed.
    ASSERT_GE(report.size(), 4u);
    EXPECT_EQ(report[0], "CRS 4230 ED50 has the following integrity errors:");
    EXPECT_EQ(report[1], "Coordinate Reference System 4230 ED50: Unable to find EPSG record");
    EXPECT_EQ(report[2], "Datum 6230 European Datum 1950: Unable to find EPSG record");
    EXPECT_EQ(report[3], "Ellipsoid 7022 International 1924: Unable to find EPSG record");
}

// The checked operation has method 0 and no parameters, where the reference has method 9603 with
// three. One check writes the same line twice, and the report keeps both, so the exact comparison
// needs the repeated entry.
TEST_F(IntegrityCheckerTest, OperationWithoutMethodIsInvalidTwice)
{
    builder.AddED50(*reference);
    builder.AddED50(*checked);
    builder.AddOperation(*reference, 1133, "ED50 to WGS 84 (1)", 1, 9603, 4230, 4326,
                         {{8605, -87.0, 9001}, {8606, -98.0, 9001}, {8607, -121.0, 9001}});
    CoordOp* operation = builder.AddOperation(*checked, 1133, "ED50 to WGS 84 (1)", 1, 0, 4230, 4326, {});
    ASSERT_NE(operation, nullptr);
    EPSG_IntegrityChecker checker(reference.get(), checked.get());
    checker.CheckTransformation(operation);
    EXPECT_EQ(checker.GetReport(), (std::vector<std::string>{
                                       "Transformation 1133 ED50 to WGS 84 (1) has the following integrity errors:",
                                       "Coordinate Operation 1133 ED50 to WGS 84 (1): invalid method",
                                       "Coordinate Operation 1133 ED50 to WGS 84 (1): invalid method",
                                   }));
    EXPECT_EQ(operation->GetIntegrityStatus(), Domain::EPSG::IntegrityHasErrors);
}

// Only parameter 8606 differs, -96 against -98. The two equal parameters add nothing, which leaves
// the heading and one line. The message gives the parameter's name instead of its code, and the
// checked value before the reference value.
TEST_F(IntegrityCheckerTest, ChangedParameterValueNamesTheParameter)
{
    builder.AddED50(*reference);
    builder.AddED50(*checked);
    builder.AddOperation(*reference, 1133, "ED50 to WGS 84 (1)", 1, 9603, 4230, 4326,
                         {{8605, -87.0, 9001}, {8606, -98.0, 9001}, {8607, -121.0, 9001}});
    CoordOp* operation = builder.AddOperation(*checked, 1133, "ED50 to WGS 84 (1)", 1, 9603, 4230, 4326,
                                              {{8605, -87.0, 9001}, {8606, -96.0, 9001}, {8607, -121.0, 9001}});
    EPSG_IntegrityChecker checker(reference.get(), checked.get());
    checker.CheckTransformation(operation);
    ASSERT_EQ(checker.GetReport().size(), 2u);
    EXPECT_EQ(checker.GetReport()[1],
              "Coordinate Operation 1133 ED50 to WGS 84 (1): parameter \"Y-axis translation\" has value \"-96\" "
              "but reference parameter has value \"-98\"");
}

TEST_F(IntegrityCheckerTest, SupplierDegreeInReferenceIsMetByPlainDegree)
{
    PrimeMeridian* meridian = reference->GetPrimeMeridianDAO()->Get(8901);
    ASSERT_NE(meridian, nullptr);
    // Only the reference meridian gets unit 9122; the checked one keeps the unit the builder gave
    // it. The differing unit codes must still count as equal.
    meridian->uom_code = 9122;
    ASSERT_TRUE(reference->GetPrimeMeridianDAO()->Save(meridian));
    EPSG_IntegrityChecker checker(reference.get(), checked.get());
    checker.CheckAll();
    // The streamed front() is evaluated only when the expectation fails, that is when the report
    // has an entry, so it never runs on an empty vector.
    EXPECT_TRUE(checker.GetReport().empty()) << checker.GetReport().front();
}

TEST(IntegrityCheckerTextTest, NormalisesAndFormatsLikeTheReport)
{
    struct Case {
        std::string text;
        std::string normalised;
    };
    // Outer spaces, punctuation and non-ASCII letters go, while inner spaces and letter case stay:
    // the double space in the fourth case survives, and "wgs84" is not raised to capitals.
    const std::vector<Case> cases = {
        {"  WGS-84 ", "WGS84"}, {"wgs84", "wgs84"}, {"WGS 84", "WGS 84"}, {"Réseau  Géodésique", "Rseau  Godsique"},
        {" (x) ", "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EPSG_IntegrityChecker::NormaliseText(c.text), c.normalised) << c.text;
    EXPECT_EQ(EPSG_IntegrityChecker::FormatMismatch("name", "WGS 84", "WGS84"),
              "name:\n    expected: \"WGS 84\"\n    found:    \"WGS84\"");
    EXPECT_EQ(EPSG_IntegrityChecker::FormatCode(4326), "4326");
    // A user code and zero both give the same fixed text instead of their digits.
    EXPECT_EQ(EPSG_IntegrityChecker::FormatCode(40001), "non EPSG");
    EXPECT_EQ(EPSG_IntegrityChecker::FormatCode(0), "non EPSG");
}

// Names are compared after normalising and without regard to case. "W.G.S. 84" becomes "WGS 84"
// and passes; "WGS-84" becomes "WGS84", which lacks the space, and fails.
TEST_F(IntegrityCheckerTest, NamesDifferingBySpaceFailButByCaseOrPunctuationPass)
{
    struct Case {
        std::string checkedName;
        bool passes;
    };
    const Ellipsoid* referenceEllipsoid = reference->GetEllipsoidDAO()->Get(7030);
    ASSERT_NE(referenceEllipsoid, nullptr);
    EPSG_IntegrityChecker checker(reference.get(), checked.get());
    for (const Case& c : std::vector<Case>{{"wgs 84", true}, {"WGS-84", false}, {"W.G.S. 84", true}, {"WGS84", false}}) {
        // Working on copies keeps the stored records unchanged, so messages from one case cannot
        // show up in the next.
        Ellipsoid copy = *checked->GetEllipsoidDAO()->Get(7030);
        copy.ellipsoid_name = c.checkedName;
        Ellipsoid referenceCopy = *referenceEllipsoid;
        EXPECT_EQ(checker.CompareEllipsoid(referenceCopy, copy), c.passes) << c.checkedName;
        if (!c.passes) {
            // The message quotes the names as stored, not their normalised forms, so "WGS-84" is
            // shown with its hyphen.
            EXPECT_EQ(copy.GetIntegrityMessages(),
                      std::vector<std::string>{EPSG_IntegrityChecker::FormatMismatch("name", "WGS 84", c.checkedName)});
        }
    }
}

// Notifying the observer is how a record asks for a reload. The checker then overwrites the
// checked values with the reference ones and checks again, so the old error leaves the report.
TEST_F(IntegrityCheckerTest, ReloadCopiesReferenceRecordAndChecksAgain)
{
    ChangeCheckedEllipsoid();
    EPSG_IntegrityChecker checker(reference.get(), checked.get());
    checker.CheckAll();
    ASSERT_FALSE(checker.GetReport().empty());
    Ellipsoid* ellipsoid = checked->GetEllipsoidDAO()->Get(7030);
    ASSERT_NE(ellipsoid->GetObserver(), nullptr);
    ellipsoid->NotifyObserver();
    EXPECT_TRUE(checker.GetReport().empty());
    // The record is fetched anew, so the expectation does not depend on the reload having kept the
    // same object.
    EXPECT_DOUBLE_EQ(checked->GetEllipsoidDAO()->Get(7030)->semi_major_axis, 6378137.0);
}

TEST_F(IntegrityCheckerTest, RecordsDropTheObserverWhenTheCheckerGoesAway)
{
    ChangeCheckedEllipsoid();
    Ellipsoid* ellipsoid = checked->GetEllipsoidDAO()->Get(7030);
    CoordRefSys* crs = checked->GetCoordRefSysDAO()->Get(4326);
    {
        // The inner scope ends the checker while both stores and their records live on.
        EPSG_IntegrityChecker checker(reference.get(), checked.get());
        checker.CheckAll();
        EXPECT_NE(ellipsoid->GetObserver(), nullptr);
        EXPECT_NE(crs->GetObserver(), nullptr);
    }
    EXPECT_EQ(ellipsoid->GetObserver(), nullptr);
    EXPECT_EQ(crs->GetObserver(), nullptr);
    // A reload asked for afterwards reaches nothing.
    ellipsoid->NotifyObserver();
    // The changed value is still there, which shows that no reload took place.
    EXPECT_DOUBLE_EQ(ellipsoid->semi_major_axis, 6378388.0);
}

// A checker that cleared its observer links only through the cache would miss a retired record,
// and the notification after the scope would then call into a destroyed object.
TEST_F(IntegrityCheckerTest, RetiredRecordsReachNoDeadChecker)
{
    ChangeCheckedEllipsoid();
    Ellipsoid* ellipsoid = checked->GetEllipsoidDAO()->Get(7030);
    {
        EPSG_IntegrityChecker checker(reference.get(), checked.get());
        checker.CheckAll();
        // A load pushes the checked record out of its cache slot; it stays alive, retired.
        std::vector<Ellipsoid*> reloaded;
        checked->GetEllipsoidDAO()->LoadAll(reloaded);
        // Proves the setup: the cache now holds another object for 7030, so the old pointer really
        // is the retired one.
        ASSERT_NE(checked->GetEllipsoidDAO()->FindCached(7030), ellipsoid);
    }
    ellipsoid->NotifyObserver();
    EXPECT_DOUBLE_EQ(ellipsoid->semi_major_axis, 6378388.0);
}

// Here the checked store goes first. The checker must notice this, report itself as not ready and
// turn CheckAll into a no-op.
TEST_F(IntegrityCheckerTest, CheckerOutlivingItsStoresDoesNothing)
{
    auto checker = std::make_unique<EPSG_IntegrityChecker>(reference.get(), checked.get());
    checker->CheckAll();
    checked.reset();
    EXPECT_FALSE(checker->IsReady());
    checker->CheckAll();
    EXPECT_TRUE(checker->GetReport().empty());
    // The destructor must not reach for records that went with the store; getting past this line
    // is the actual test.
    checker.reset();
    SUCCEED();
}
