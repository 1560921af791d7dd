#pragma once
// The stores of the CRS manager and inspector tests: the reference store the
// test run built (skipped when absent), a user store made in a temporary
// databases folder with a user CRS 33001 on its own datum, ellipsoid and prime
// meridian (all 33001), a deprecated user CRS and a projected one without a
// base, and on request a working store copied from the 3D example into a
// folder named North, with ED50 / UTM zone 31N brought in.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/crs/tests/CRSTestStores.h"
#include "domain/epsg/crs/tests/EPSGTestStores.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/static/EPSG_DB_Populator.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/PrimeMeridian_EPSG_DAO.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/crs/qt/DetailForms.h"
#include "gui/crs/qt/tests/DetailFormTestSupport.h"
#include "gui/crs/tests/BuiltReferenceStore.h"

namespace ManagerTest {

namespace fs = std::filesystem;
using namespace Domain::EPSG;

constexpr std::int32_t UserCode = 33001;
constexpr std::int32_t DeprecatedUserCRS = 33002;
constexpr std::int32_t ProjectedWithoutBase = 33003;

class StoresTest : public QtTestSupport::ApplicationTest {
protected:
    void OpenStores(bool withWorking)
    {
        if (!BuiltReferenceStore::Exists())
            GTEST_SKIP() << "no reference store at " << BuiltReferenceStore::Path();
        Gui::RegisterDetailForms();
        fs::create_directories(folder.File("EPSG"));
        reference = BuiltReferenceStore::Open(folder.Path());
        ASSERT_FALSE(reference->HasError()) << reference->GetErrorText();
        user = EPSG_DB::OpenUser(folder.File("EPSG/epsg_user_v10.db"), folder.Path(), false);
        ASSERT_FALSE(user->HasError()) << user->GetErrorText();
        EPSG_DB_Populator(*user).Run();
        AddUserRecords();
        if (!withWorking)
            return;
        fs::create_directories(folder.File("North"));
        fs::copy_file(KORVATEL_SOURCE_DIR "/examples/survey3d/survey3d.gpf", folder.File("North/survey3d.gpf"));
        working = EPSG_DB::OpenWorking(folder.File("North/survey3d.gpf"), folder.Path(), false);
        ASSERT_FALSE(working->HasError()) << working->GetErrorText();
        CRSManager manager;
        ASSERT_NE(manager.ImportEntity(*reference, *working, EntityType::CoordRefSys, 23031), 0)
            << manager.GetLastError();
    }

    void AddUserRecords()
    {
        auto meridian = std::make_unique<PrimeMeridian>();
        meridian->prime_meridian_code = UserCode;
        meridian->prime_meridian_name = "My Meridian";
        meridian->greenwich_longitude = 0.0;
        meridian->uom_code = 9102;
        CRSTest::Put(user->GetPrimeMeridianDAO(), std::move(meridian));
        CRSTest::AddEllipsoid(*user, UserCode, "My Ellipsoid");
        CRSTest::AddDatum(*user, UserCode, "My Datum", UserCode, UserCode);
        CRSTest::AddGeographicCRS(*user, UserCode, "My CRS", UserCode);
        auto old = EPSGTestStores::NewCRS(DeprecatedUserCRS, "Old CRS", 3, 6422, 6326, 0, 0);
        old->metadata.deprecated = true;
        CRSTest::Put(user->GetCoordRefSysDAO(), std::move(old));
        CRSTest::Put(user->GetCoordRefSysDAO(),
                     EPSGTestStores::NewCRS(ProjectedWithoutBase, "No Base", 6, 4400, 0, 0, 0));
    }

    void TearDown() override
    {
        DetailFormTest::CloseAllForms();
        DetailFormTest::DeleteReleasedForms();
    }

    CRSTest::TempFolder folder;
    std::unique_ptr<EPSG_DB> reference;
    std::unique_ptr<EPSG_DB> user;
    std::unique_ptr<EPSG_DB> working;
    Gui::FakePrompterScope prompter;
};

}  // namespace ManagerTest
