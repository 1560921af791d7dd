// The CRS Manager through the real main window. Its Delete Data, on a project whose
// survey CRS is a user projected CRS on a user geographic CRS with a user
// 7-parameter transformation to WGS 84, all in the project's working store: the
// questions name every record that goes (the transformation of the base CRS, the
// bin grid transformation) and say which of them the open project uses.

#include "gui/main/window/tests/MainWindowJourney.h"

#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Filter.h"
#include "domain/project/model/KorvatelProject.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/TCRSManagerForm.h"
#include "gui/crs/qt/TCreateCRSPage.h"
#include "gui/crs/qt/TMultiCRSSelectionFrame.h"
#include "gui/main/setup/qt/TProjectSetupFrame.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Domain::EPSG;

struct UserCodes {
    std::int32_t geographic = 0;
    std::int32_t projected = 0;
    std::int32_t transformation = 0;
};

class CRSManagerJourneyTest : public Journey::MainWindowJourney {
protected:
    // Into the project's geodetic file: "My ED50" on the reference ED50 datum, "My ED50 /
    // UTM 31N" on it with a new Transverse Mercator projection, and "My ED50 to WGS 84",
    // a 7-parameter transformation typed in by hand; the project's survey CRS is the
    // projected one.
    UserCodes PutUserCRSs(const std::string& projectPath)
    {
        UserCodes codes;
        const std::string gpf = fs::path(projectPath).replace_extension(".gpf").string();
        auto reference = EPSG_DB::OpenReference(DatabasesFolder() + "/EPSG/epsg_v10.db", DatabasesFolder());
        auto working = EPSG_DB::OpenWorking(gpf, DatabasesFolder(), false);
        EXPECT_FALSE(reference->HasError()) << reference->GetErrorText();
        EXPECT_FALSE(working->HasError()) << working->GetErrorText();
        CRSManager manager;

        CRSOptions geographic;
        geographic.kind = 3;
        geographic.name = "My ED50";
        geographic.coordinateSystem = EntitySource(6422, working.get());
        geographic.geodeticDatum = EntitySource(6230, reference.get());
        EXPECT_TRUE(manager.CreateCRS(*working, geographic)) << manager.GetLastError();
        codes.geographic = geographic.createdCRS ? geographic.createdCRS->coord_ref_sys_code : 0;

        CRSOptions projected;
        projected.kind = 6;
        projected.name = "My ED50 / UTM 31N";
        projected.coordinateSystem = EntitySource(4400, working.get());
        projected.baseCRS = EntitySource(codes.geographic, working.get());
        projected.createProjection = true;
        ProjectionOptions& projection = projected.projectionOptions;
        projection.name = "My UTM 31N";
        projection.method = EntitySource(9807, working.get());
        projection.parameters[8801] = ParmOptions("0", 9102);
        projection.parameters[8802] = ParmOptions("3", 9102);
        projection.parameters[8805] = ParmOptions("0.9996", 9201);
        projection.parameters[8806] = ParmOptions("500000", 9001);
        projection.parameters[8807] = ParmOptions("0", 9001);
        EXPECT_TRUE(manager.CreateCRS(*working, projected)) << manager.GetLastError();
        codes.projected = projected.createdCRS ? projected.createdCRS->coord_ref_sys_code : 0;

        TransformationOptions transformation;
        transformation.name = "My ED50 to WGS 84";
        transformation.sourceCRS = EntitySource(codes.geographic, working.get());
        transformation.targetCRS = EntitySource(4326, reference.get());
        transformation.method = EntitySource(9606, working.get());
        const std::pair<int, const char*> values[] = {{8605, "-87"}, {8606, "-98"}, {8607, "-121"}};
        for (const auto& [parameter, value] : values)
            transformation.parameters[parameter] = ParmOptions(value, 9001);
        for (const int parameter : {8608, 8609, 8610})
            transformation.parameters[parameter] = ParmOptions("0.5", 9104);
        transformation.parameters[8611] = ParmOptions("1.2", 9202);
        EXPECT_TRUE(manager.CreateTransformation(*working, transformation)) << manager.GetLastError();
        codes.transformation = transformation.createdOperation ? transformation.createdOperation->coord_op_code : 0;

        const std::int32_t survey = codes.projected;
        EditProjectFile(projectPath, [survey](Domain::KorvatelProject& project) {
            project.geodetic.selected_crs_code = survey;
            project.geodetic.crs_id_1 = "MYUTM";
        });
        return codes;
    }

    Gui::TCRSManagerForm* DeletePageOfTheCRSManager() { return PageOfTheCRSManager(Gui::TCRSManagerForm::DeletePage); }

    Gui::TCRSManagerForm* PageOfTheCRSManager(int page)
    {
        EXPECT_TRUE(ShowSetupPage("Geodetic"));
        auto& frame = *dynamic_cast<Gui::TMultiCRSSelectionFrame*>(Window().SetupFrame()->GetCRSFrame());
        Click("CRS Manager", &frame);
        auto* manager = dynamic_cast<Gui::TCRSManagerForm*>(WindowTitled("CRS Manager"));
        if (manager == nullptr)
            return nullptr;
        QTabBar* pages = manager->MainPageControl->tabBar();
        QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(page).center());
        return manager;
    }

    static std::string Line(const std::string& type, std::int32_t code, const std::string& name)
    {
        return type + ": " + std::to_string(code) + " - " + name;
    }
};

TEST_F(CRSManagerJourneyTest, DeletingTheSurveyCRSNamesItsTransformationAndTheProjectsUseFirst)
{
    const std::string path = fs::weakly_canonical(CopyExample("survey3d", "mine")).string();
    const UserCodes codes = PutUserCRSs(path);
    ASSERT_NE(codes.transformation, 0);
    StartOn(path);
    ASSERT_EQ(Project().geodetic.selected_crs_code, codes.projected);
    // A run sets up the bin grid on the survey CRS: its transformation starts there.
    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    // The log names the user transformation as the user's, not as an EPSG one.
    const std::string code = std::to_string(codes.transformation);
    EXPECT_NE(LogText().find("user " + code + " My ED50 to WGS 84"), std::string::npos) << LogText();
    EXPECT_EQ(LogText().find("EPSG " + code), std::string::npos) << LogText();

    Gui::TCRSManagerForm* manager = DeletePageOfTheCRSManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(Choose(manager->DeleteEntityList, QString::number(codes.projected)));

    // No to the first question: nothing goes, and the questions said all.
    prompter.messages.clear();
    prompter.messageAnswers = {Gui::ResultNo};
    Click(manager->DeleteEntityButton);
    ASSERT_EQ(prompter.messages.size(), 1u);
    const std::string first = prompter.messages[0].text;
    EXPECT_EQ(first.rfind("The Coordinate Reference System with code " + std::to_string(codes.projected) +
                              " will be deleted, are you sure?",
                          0),
              0u)
        << first;
    EXPECT_NE(first.find("The open project uses:\n\n" +
                         Line("Coordinate Reference System", codes.projected, "My ED50 / UTM 31N") + " (Primary CRS)"),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("Deleted with it:"), std::string::npos) << "the bin grid transformation: " << first;

    // Yes and Yes: the second question lists the base CRS and, with it, its transformation.
    prompter.messages.clear();
    prompter.messageAnswers = {Gui::ResultYes, Gui::ResultYes};
    Click(manager->DeleteEntityButton);
    ASSERT_EQ(prompter.messages.size(), 2u) << first;
    const std::string second = prompter.messages[1].text;
    const std::string base = Line("Coordinate Reference System", codes.geographic, "My ED50");
    const std::string transformation = Line("Coordinate Operation", codes.transformation, "My ED50 to WGS 84");
    EXPECT_NE(second.find(base), std::string::npos) << second;
    const auto with = second.find("Deleted with them:\n\n");
    ASSERT_NE(with, std::string::npos) << second;
    EXPECT_NE(second.find(transformation, with), std::string::npos) << second;
    EXPECT_NE(second.find("The open project uses:"), std::string::npos) << second;
    EXPECT_NE(second.find(base + " (base CRS of the Primary CRS)"), std::string::npos) << second;
    EXPECT_NE(second.find(transformation + " (a transformation to WGS 84 of the Primary CRS)"), std::string::npos)
        << second;

    // All of it went, as the questions said.
    auto working = EPSG_DB::OpenWorking(fs::path(path).replace_extension(".gpf").string(), DatabasesFolder(), true);
    ASSERT_FALSE(working->HasError()) << working->GetErrorText();
    EXPECT_FALSE(working->GetCoordRefSysDAO()->Exists(codes.projected));
    EXPECT_FALSE(working->GetCoordRefSysDAO()->Exists(codes.geographic));
    EXPECT_FALSE(working->GetCoordOpDAO()->Exists(codes.transformation));
}

// Create CRS into the User DB of a fresh installation (its user store made by the
// program, without rows of its own): the coordinate systems are offered, and the
// CRS is made (it failed at the end with "code not given for ellipsoidal 2D
// coordinate system").
TEST_F(CRSManagerJourneyTest, ANewGeographicCRSIsMadeInTheUserStoreOfAFreshInstallation)
{
    Start("survey3d");
    Gui::TCRSManagerForm* manager = PageOfTheCRSManager(Gui::TCRSManagerForm::CreateCRSPage);
    ASSERT_NE(manager, nullptr);
    Gui::TCreateCRSPage& wizard = *manager->CreateCRSWizard;
    Click(static_cast<QAbstractButton*>(wizard.CRSCreationDBSelection->button(0)));
    ASSERT_TRUE(Choose(wizard.CRSType, "Geographic 2D"));
    Gui::TCreateCRSPage::EntityList& cs = wizard.List("GeographicCS");
    EXPECT_GT(cs.mediator->GetCount(), 0) << "the User DB's coordinate systems";
    cs.mediator->SelectCode(6422);
    ASSERT_EQ(cs.mediator->GetSelectedCode(), 6422);
    Gui::TCreateCRSPage::EntityList& datum = wizard.List("GeodeticDatum");
    Click(static_cast<QAbstractButton*>(datum.storeChoice->button(0)));
    datum.mediator->SelectCode(6230);
    ASSERT_EQ(datum.mediator->GetSelectedCode(), 6230);
    Type(wizard.CRSName, "Hand ED50");
    prompter.messages.clear();
    Click(wizard.CRSWizardNextButton);
    Click(wizard.CRSWizardNextButton);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "New CRS \"Hand ED50\" successfully created in User DB");
    auto user = EPSG_DB::OpenUser(DatabasesFolder() + "/EPSG/epsg_user_v10.db", DatabasesFolder(), true);
    std::vector<EntitySummary> named;
    user->GetCoordRefSysDAO()->GetSummaries(named, FilterByExactCRSName("Hand ED50"));
    EXPECT_EQ(named.size(), 1u);
}

}  // namespace
