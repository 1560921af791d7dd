// The CRS and operation lists filled from the reference store that the test run
// builds; skipped when it is absent.

#include <QComboBox>

#include <gtest/gtest.h>

#include <filesystem>

#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Filter.h"
#include "domain/epsg/store/tests/StoreTestSupport.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/EntityListModel.h"

namespace {

using namespace Domain::EPSG;

// Fills combo boxes from the built reference store and checks them against counts taken by SQL
// from the same store. The fixture skips each test when the store file is absent, and otherwise
// opens it with a temporary folder. Each test puts its own mediator over the shared combo, fills
// it from a data access object and reads back counts, names and the selection.
constexpr const char* BuiltStore = KORVATEL_BINARY_DIR "/epsg/epsg_v10.db";

class ReferenceStoreListsTest : public QtTestSupport::ApplicationTest {
protected:
    void SetUp() override
    {
        // A skip or a failed assertion in SetUp keeps the test body from running, so the bodies
        // can use reference without a null check.
        if (!std::filesystem::exists(BuiltStore))
            GTEST_SKIP() << "no reference store at " << BuiltStore;
        reference = EPSG_DB::OpenReference(BuiltStore, folder.Path());
        ASSERT_FALSE(reference->HasError()) << reference->GetErrorText();
        combo.resize(300, 24);
    }

    int Count(const std::string& sql) { return reference->GetConnection()->ExecuteScalar(sql); }

    // Declared before the store, so the folder outlives it.
    StoreTest::TempFolder folder;
    std::unique_ptr<EPSG_DB> reference;
    QComboBox combo;
};

TEST_F(ReferenceStoreListsTest, EveryCRSFillsTheCRSCombo)
{
    Gui::CRS_ColumnComboMediator mediator(&combo, nullptr);
    mediator.FillFromDAO(reference->GetCoordRefSysDAO());
    EXPECT_EQ(mediator.GetCount(), Count("select count(*) from epsg_coordinatereferencesystem"));
    mediator.SelectCode(32631);
    ASSERT_EQ(mediator.GetSelectedCode(), 32631);
    EXPECT_EQ(mediator.GetSelectedName(), "WGS 84 / UTM zone 31N");
    const int row = mediator.GetItemIndex();
    // Column 2 of the model holds the kind of the system; "proj" marks a projected one.
    EXPECT_EQ(mediator.GetModel()->index(row, 2).data().toString(), "proj");
}

TEST_F(ReferenceStoreListsTest, SearchTextFiltersByNameOrCodeAndKeepsTheSelectedCode)
{
    Gui::CRS_ColumnComboMediator mediator(&combo, nullptr);
    mediator.FillWithFilter(reference->GetCoordRefSysDAO(), FilterByPartialCRSNameOrCode("utm"));
    ASSERT_GT(mediator.GetCount(), 0);
    // Codes are plain digits, so with "utm" only the name can match.
    for (const EntitySummary& item : mediator.GetItems())
        EXPECT_TRUE(QString::fromStdString(item.name).contains("utm", Qt::CaseInsensitive) ||
                    std::to_string(item.code).find("utm") != std::string::npos)
            << item.code;
    mediator.SelectCode(32631);
    // 32631 contains "31", so the selected row survives the new filter and stays selected by its
    // code, wherever it now stands in the list.
    mediator.FillWithFilter(reference->GetCoordRefSysDAO(), FilterByPartialCRSNameOrCode("31"));
    EXPECT_EQ(mediator.GetSelectedCode(), 32631);
    mediator.FillWithFilter(reference->GetCoordRefSysDAO(), FilterByPartialCRSNameOrCode("ED50"));
    EXPECT_EQ(mediator.GetItemIndex(), -1) << "32631 is not among the ED50 rows";
}

TEST_F(ReferenceStoreListsTest, OperationsFillAPlainCombo)
{
    Gui::ColumnComboMediator mediator(&combo, Gui::ListLayout::Plain);
    mediator.FillWithFilter(reference->GetCoordOpDAO(), FilterByPartialCoordOpNameOrCode(""));
    EXPECT_EQ(mediator.GetCount(), Count("select count(*) from epsg_coordoperation"));
}

}  // namespace
