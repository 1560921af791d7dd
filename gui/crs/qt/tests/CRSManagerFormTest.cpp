// The CRS manager form on the stores of the manager tests: its store roles,
// the mediator's registration, "Show deprecated", and the copy, delete and
// geo-file import pages with their messages.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "app/AppTypes.h"

#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"
#include "gui/common/qt/ComboMediators.h"
#include "gui/crs/CRSManagerMediator.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/TCRSManagerForm.h"
#include "gui/crs/qt/TCreateCRSPage.h"
#include "gui/crs/qt/TCreateTransformationPage.h"
#include "gui/crs/qt/tests/CRSManagerTestStores.h"

namespace {

using Domain::EPSG::CRSManager;
using Domain::EPSG::EntityType;
using Domain::EPSG::EPSG_DB;
using Domain::EPSG::UsageSummaryList;
using Gui::TCRSManagerForm;
using ManagerTest::UserCode;

// The tests build a manager form on some or all of the three stores, drive it through its public
// controls and list mediators, and compare three things: the store each page has chosen, the texts
// sent to the prompter, and the rows really present in the store. Answers and file paths are
// queued before the click that asks for them. Where a radio group or list is set by code, the test
// then calls the matching click, change or refresh method itself. The two derived fixtures differ
// only in whether a working store is opened.
class CRSManagerFormTest : public ManagerTest::StoresTest {
protected:
    std::unique_ptr<TCRSManagerForm> MakeForm(bool withWorking)
    {
        // The form gets the fixture's own CRSManager, so a test can read GetLastError after a
        // click and see the reason the form received. A null working store stands for a project
        // without one.
        return std::make_unique<TCRSManagerForm>(nullptr, &manager, reference.get(), user.get(),
                                                 withWorking ? working.get() : nullptr);
    }

    // A .geo file of ED50 on International 1924 with a shift to WGS 84, on UTM zone 31 north.
    std::string WriteGeoFile(const std::string& name, const std::string& semiMajorAxis = "6378388")
    {
        const std::map<int, std::string> values{
            {0, ""},       {1, "-87"},   {2, "-98"},  {3, "-121"}, {4, "1"},       {5, "0"},
            {6, "0"},      {7, "1.5"},   {8, semiMajorAxis},       {9, "297"},     {10, "0"},
            {11, "ED50"},  {12, "21"},   {14, "0"},   {15, "1"},   {16, "30"},     {19, "ED50 UTM 31"},
            {20, "  3  00  00.0000E"},   {21, "  0  00  00.0000N"}, {22, "500000"}, {23, "0"},
            {24, "0.9996"}};
        const std::string path = folder.File(name);
        // Binary mode keeps the explicit CR LF as written. In text mode Windows would turn it into
        // CR CR LF.
        std::ofstream out(path, std::ios::binary);
        // The file runs to the highest key, 24, which makes 25 lines. Numbers absent from the map,
        // such as 13, 17 and 18, become empty lines so that the later values keep their places.
        for (int line = 0; line <= values.rbegin()->first; ++line) {
            const auto found = values.find(line);
            out << (found != values.end() ? found->second : std::string()) << "\r\n";
        }
        return path;
    }

    std::vector<std::string> ImportNames(const TCRSManagerForm& form)
    {
        // The order is geographic CRS, projected CRS, transformation, ellipsoid. The expected
        // lists in the tests rely on it.
        std::vector<std::string> names;
        for (QLineEdit* edit : {form.ImportGeoGeographicCRS, form.ImportGeoProjectedCRS, form.ImportGeoTransformation,
                                form.ImportGeoEllipsoid})
            names.push_back(edit->text().toStdString());
        return names;
    }

    int CRSCount(EPSG_DB& store)
    {
        // Counted in the table itself, so the result does not depend on which entries the form
        // lists or hides. Tests compare it before and after an action.
        return store.GetConnection()->ExecuteScalar("select count(*) from epsg_coordinatereferencesystem");
    }

    // The form holds only a pointer to this object. As a member of the fixture it outlives the
    // forms, which are local to the tests.
    CRSManager manager;
};

// With a working store there are two stores that can be written to, so copying between them
// becomes possible.
class WorkingStoreTest : public CRSManagerFormTest {
protected:
    void SetUp() override { OpenStores(true); }
};

// Here the user store is the only one that can be written to, and tests pass null for the working
// store.
class UserStoreOnlyTest : public CRSManagerFormTest {
protected:
    void SetUp() override { OpenStores(false); }
};

TEST_F(UserStoreOnlyTest, WithoutAWorkingStoreEveryPageWritesToTheUserStore)
{
    // The remaining checks follow from one rule: without a working store, whatever would need one
    // is disabled and each default falls to the user store.
    auto form = MakeForm(false);
    EXPECT_EQ(form->windowTitle().toStdString(), "CRS Manager");
    ASSERT_EQ(form->MainPageControl->count(), 6);
    const char* captions[] = {"View Databases", "Create CRS"};
    EXPECT_EQ(form->MainPageControl->tabText(0).toStdString(), captions[0]);
    EXPECT_EQ(form->MainPageControl->tabText(3).toStdString(), captions[1]);
    EXPECT_EQ(form->MainPageControl->tabText(Gui::CreateTransformationPage).toStdString(), "Create Transformation");
    EXPECT_FALSE(form->InspectWorkingDBButton->isEnabled());
    // Asking for the absent store by its number gives null and opens no window.
    EXPECT_EQ(form->InspectStore(2), nullptr);
    // The source group counts reference, user, working. The user store is barred as a source too,
    // because the only target left would be the user store itself.
    EXPECT_FALSE(form->CopyFromRadioGroup.IsEnabled(1));
    EXPECT_FALSE(form->CopyFromRadioGroup.IsEnabled(2));
    // The target, delete and import groups have no reference store, so their index 0 is the user
    // store and 1 the working store.
    EXPECT_FALSE(form->CopyToRadioGroup.IsEnabled(1));
    EXPECT_FALSE(form->DeleteFromRadioGroup.IsEnabled(1));
    EXPECT_FALSE(form->ImportGeoDB.IsEnabled(1));
    EXPECT_EQ(form->GetCopySource(), reference.get());
    EXPECT_EQ(form->GetCopyTarget(), user.get());
    EXPECT_EQ(form->GetDeleteStore(), user.get());
    EXPECT_EQ(form->GetImportStore(), user.get());
    EXPECT_EQ(form->GetDefaultStore(), user.get());
    EXPECT_EQ(form->GetCopyType(), EntityType::CoordRefSys);
    EXPECT_EQ(form->GetDeleteType(), EntityType::CoordRefSys);
    // The picture is identified by the number kept in a property of the label, which spares
    // comparing pixels.
    EXPECT_EQ(form->CopyArrowImage->property("storeImage").toInt(), Gui::CopyArrowImage);
}

TEST_F(WorkingStoreTest, AWorkingStoreIsChosenFirstExceptAsCopySource)
{
    auto form = MakeForm(true);
    EXPECT_TRUE(form->InspectWorkingDBButton->isEnabled());
    // The reference store stays the default source even here, while the stores written to all
    // switch to the working store.
    EXPECT_EQ(form->GetCopySource(), reference.get());
    EXPECT_EQ(form->GetCopyTarget(), working.get());
    EXPECT_EQ(form->GetDeleteStore(), working.get());
    EXPECT_EQ(form->GetImportStore(), working.get());
    EXPECT_EQ(form->GetDefaultStore(), working.get());
    form->ShowPage(5);
    EXPECT_EQ(form->MainPageControl->currentIndex(), 5);
}

TEST_F(WorkingStoreTest, TheMediatorOpensThisForm)
{
    // The creator is global. It is emptied first, so that the assertion below can only be
    // satisfied by the registration under test.
    Gui::SetCRSManagerFormCreator({});
    Gui::RegisterCRSManagerForm();
    ASSERT_TRUE(Gui::HasCRSManagerFormCreator());
    {
        // The inner block ends the mediator's life before the creator is removed.
        Gui::CRSManagerMediator mediator;
        mediator.ShowCRSManager(reference.get(), user.get(), working.get());
        auto* form = dynamic_cast<TCRSManagerForm*>(mediator.GetForm());
        ASSERT_NE(form, nullptr);
        mediator.ShowPage(Gui::CreateTransformationPage);
        EXPECT_EQ(form->MainPageControl->currentIndex(), Gui::CreateTransformationPage);
        // Closing must clear the mediator's pointer at once, although the form object itself is
        // deleted later.
        form->CloseButton->click();
        EXPECT_EQ(mediator.GetForm(), nullptr);
        // Released forms are deleted here, while the stores they refer to are still open. The
        // local form pointer is dead from here on.
        DetailFormTest::DeleteReleasedForms();
    }
    // Emptied again so that a later test in the same process does not inherit this creator.
    Gui::SetCRSManagerFormCreator({});
}

TEST_F(UserStoreOnlyTest, ShowDeprecatedRefillsEveryPage)
{
    auto form = MakeForm(false);
    // Both counts are taken before the option changes, as the click refills the lists in place.
    const int copyRows = form->GetCopyEntityList()->GetCount();
    const int deleteRows = form->GetDeleteEntityList()->GetCount();
    form->ShowDeprecatedOption->click();
    EXPECT_GT(form->GetCopyEntityList()->GetCount(), copyRows);
    EXPECT_EQ(form->GetDeleteEntityList()->GetCount(), deleteRows + 1);  // the deprecated user CRS
}

TEST_F(WorkingStoreTest, CopyRadioGroupsKeepSourceAndTargetApart)
{
    auto form = MakeForm(true);
    // Both groups are set to the user store on purpose: target 0 and source 1 name the same one.
    // The side just clicked wins, so the target moves to the working store.
    form->CopyToRadioGroup.SetIndex(0);
    form->CopyFromRadioGroup.SetIndex(1);
    form->CopyFromRadioGroupClick();
    EXPECT_EQ(form->GetCopyTarget(), working.get());
    // Now the clash comes from the other side. The source was the user store, the target takes it,
    // and the source moves to the working store.
    form->CopyToRadioGroup.SetIndex(0);
    form->CopyToRadioGroupClick();
    EXPECT_EQ(form->GetCopySource(), working.get());

    // The reference store can't be a target, so no clash arises and neither choice of target may
    // disturb the source.
    form->CopyFromRadioGroup.SetIndex(0);
    form->CopyFromRadioGroupClick();
    for (int target : {0, 1}) {
        form->CopyToRadioGroup.SetIndex(target);
        form->CopyToRadioGroupClick();
        EXPECT_EQ(form->GetCopySource(), reference.get());
        EXPECT_EQ(form->GetCopyTarget(), target == 0 ? user.get() : working.get());
    }
}

TEST_F(WorkingStoreTest, AProjectedCRSWithoutBaseHasNoTransformations)
{
    auto form = MakeForm(true);
    form->CopyFromRadioGroup.SetIndex(1);
    form->CopyFromRadioGroupClick();
    // A projected CRS takes its transformations from its base CRS. Without a base there is nothing
    // to look up, and the list and its label are disabled instead of showing an empty choice.
    form->GetCopyEntityList()->SelectCode(ManagerTest::ProjectedWithoutBase);
    form->CopyEntityListChange();
    EXPECT_EQ(form->GetCopyTransformations()->GetCount(), 0);
    EXPECT_FALSE(form->CopyTransformations->isEnabled());
    EXPECT_FALSE(form->CopyTransformationsLabel->isEnabled());

    // Changing the source refills the entity list, so the code is selected only after the click
    // method has run.
    form->CopyFromRadioGroup.SetIndex(0);
    form->CopyFromRadioGroupClick();
    form->GetCopyEntityList()->SelectCode(23031);
    form->CopyEntityListChange();
    EXPECT_TRUE(form->CopyTransformations->isEnabled());
    EXPECT_GT(form->GetCopyTransformations()->GetCount(), 0);  // those of ED50
}

TEST_F(UserStoreOnlyTest, ACopiedEntityStaysSelectedAndIsReported)
{
    auto form = MakeForm(false);
    // The CRS is selected by code through the mediator, and the button then copies whatever is
    // selected.
    form->GetCopyEntityList()->SelectCode(32631);
    form->CopyEntityButton->click();
    EXPECT_EQ(prompter.MessageTexts(),
              std::vector<std::string>{
                  "Successfully imported:\n\nCoordinate Reference System: \"WGS 84 / UTM zone 31N\" ( code 32631 )"});
    EXPECT_TRUE(user->GetCoordRefSysDAO()->Exists(32631));
    // The user can go on from the same row, so the copy must not lose the selection even if the
    // list is refilled.
    EXPECT_EQ(form->GetCopyEntityList()->GetSelectedCode(), 32631);
}

TEST_F(UserStoreOnlyTest, AFailedCopyDescribesAnUnnamedEntityAndStoresNothing)
{
    auto form = MakeForm(false);
    const int before = CRSCount(*user);
    // CopyEntity is called directly because the list offers no such code. The empty name drops the
    // quotes as well, which leaves the two spaces before the bracket in the expected text.
    form->CopyEntity(EntityType::CoordRefSys, 99999999, "");
    EXPECT_EQ(prompter.MessageTexts(),
              std::vector<std::string>{"Unable to import:\n\nCoordinate Reference System:  ( code 99999999 )"});
    // An unchanged row count shows that the failure left no partial entry behind.
    EXPECT_EQ(CRSCount(*user), before);
}

TEST_F(UserStoreOnlyTest, CopyWithoutAStoreSaysSo)
{
    // With neither a user nor a working store there is no target, so the request ends in a message
    // before anything is copied.
    TCRSManagerForm form(nullptr, nullptr, reference.get(), nullptr, nullptr);
    form.CopyEntity(EntityType::CoordRefSys, 4326, "WGS 84");
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{"Error accessing EPSG databases"});
}

TEST_F(UserStoreOnlyTest, AMissingReferenceStoreLeavesEPSGDBWithoutEffect)
{
    // With the reference store gone and no working store, no source remains: the user store is
    // disabled as a source in this setup. The page must cope with a null source and show an empty
    // list, while deletion still works on the user store.
    TCRSManagerForm form(nullptr, nullptr, nullptr, user.get(), nullptr);
    EXPECT_EQ(form.InspectStore(0), nullptr);
    EXPECT_FALSE(form.CopyFromRadioGroup.IsEnabled(0));
    EXPECT_EQ(form.GetCopySource(), nullptr);
    EXPECT_EQ(form.GetCopyEntityList()->GetCount(), 0);
    EXPECT_EQ(form.GetDeleteStore(), user.get());
}

TEST_F(WorkingStoreTest, ADatumInUseIsNotDeleted)
{
    auto form = MakeForm(true);
    form->GetDeleteEntityTypeList()->SelectTag(static_cast<int>(EntityType::Datum), 0);
    // Selecting a tag by code is followed by an explicit refresh, which fills the list with
    // datums. Without it code 6230 would be sought among the CRSs.
    form->RefreshDeletePage();
    form->GetDeleteEntityList()->SelectCode(6230);
    ASSERT_EQ(form->GetDeleteEntityList()->GetSelectedCode(), 6230);
    UsageSummaryList dependents;
    // The expected lines come from the same manager functions the form can use, so the test does
    // not depend on how many dependents the data holds or how they are ordered.
    ASSERT_TRUE(manager.FindDependents(*working, EntityType::Datum, 6230, dependents));
    std::string lines;
    for (const auto& dependent : dependents)
        lines += CRSManager::FormatDependent(dependent) + "\n";
    // No answer is queued: an entity in use is refused outright, and the refusal is the only
    // message.
    form->DeleteEntityButton->click();
    EXPECT_EQ(prompter.MessageTexts(),
              std::vector<std::string>{"Datum 6230 European Datum 1950 cannot be deleted because it is still used "
                                       "by the following:\n\n" + lines});
    EXPECT_TRUE(working->GetDatumDAO()->Exists(6230));
}

TEST_F(UserStoreOnlyTest, AnUnusedUserCRSGoesWithWhatOnlyItUsed)
{
    auto form = MakeForm(false);
    form->GetDeleteEntityList()->SelectCode(UserCode);
    ASSERT_EQ(form->GetDeleteEntityList()->GetSelectedCode(), UserCode);
    UsageSummaryList exclusive;
    // Collected before the deletion, because once the CRS is gone its references can no longer be
    // followed.
    manager.CollectExclusiveReferences(*user, EntityType::CoordRefSys, UserCode, exclusive);
    std::string lines;
    for (const auto& item : exclusive)
        lines += CRSManager::FormatDependent(item) + "\n";
    // These checks make sure the collected list really names the three user entities. An empty
    // list would make the comparison of the messages meaningless.
    ASSERT_NE(lines.find("Datum: 33001 - My Datum"), std::string::npos) << lines;
    ASSERT_NE(lines.find("Ellipsoid: 33001 - My Ellipsoid"), std::string::npos) << lines;
    ASSERT_NE(lines.find("Prime Meridian: 33001 - My Meridian"), std::string::npos) << lines;

    // The first Yes confirms the CRS and the second the items that only it used. The order of the
    // answers must match the order of the questions.
    prompter.messageAnswers = {Gui::ResultYes, Gui::ResultYes};
    form->DeleteEntityButton->click();
    EXPECT_EQ(prompter.MessageTexts(),
              (std::vector<std::string>{
                  "The Coordinate Reference System with code 33001 will be deleted, are you sure?",
                  "The following items are used only by this Coordinate Reference System:\n\n" + lines +
                      "\nDo you wish to delete these as well?"}));
    EXPECT_FALSE(user->GetCoordRefSysDAO()->Exists(UserCode));
    EXPECT_FALSE(user->GetDatumDAO()->Exists(UserCode));
    EXPECT_FALSE(user->GetEllipsoidDAO()->Exists(UserCode));
    EXPECT_FALSE(user->GetPrimeMeridianDAO()->Exists(UserCode));
    EXPECT_NE(form->GetDeleteEntityList()->GetSelectedCode(), UserCode);  // the list was refilled
}

TEST_F(UserStoreOnlyTest, NoToTheExclusiveItemsKeepsThem)
{
    auto form = MakeForm(false);
    form->GetDeleteEntityList()->SelectCode(UserCode);
    // No to the second question does not take back the first: the CRS is deleted all the same and
    // its datum stays behind unused.
    prompter.messageAnswers = {Gui::ResultYes, Gui::ResultNo};
    form->DeleteEntityButton->click();
    EXPECT_FALSE(user->GetCoordRefSysDAO()->Exists(UserCode));
    EXPECT_TRUE(user->GetDatumDAO()->Exists(UserCode));
}

TEST_F(UserStoreOnlyTest, AGeoFileFillsTheNamesAndImports)
{
    auto form = MakeForm(false);
    const std::string path = WriteGeoFile("ed50.geo");
    // One entry answers one file dialog and is itself a list of paths, hence the inner braces.
    prompter.openAnswers.push_back({path});
    form->ImportGeoOpenFileButton->click();
    ASSERT_EQ(prompter.openChoosers.size(), 1u);
    EXPECT_EQ(prompter.openChoosers[0].Filters,
              (std::vector<std::string>{"Geodetic parameter files (*.geo)", "All files (*)"}));
    EXPECT_EQ(prompter.openChoosers[0].DefaultFolder, App::DefaultProjectsFolder());
    EXPECT_EQ(form->ImportGeoPath->text().toStdString(), path);
    // Only two of these names stand in the file. The transformation's is composed from the two
    // systems, and the ellipsoid's is found from its axis 6378388 and the value 297, since the
    // text "International 1924" is not in the file.
    EXPECT_EQ(ImportNames(*form),
              (std::vector<std::string>{"ED50", "ED50 UTM 31", "From ED50 to WGS 84", "International 1924"}));
    // The suggested name is changed before the import, to show that the import takes the edit
    // fields and not the names in the file.
    form->ImportGeoProjectedCRS->setText("My ED50 UTM 31");
    const int before = CRSCount(*user);
    form->ImportGeoImportButton->click();
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{"Geo file successfully imported\n\n" + path});
    // Greater and not plus one, as a file may bring a geographic CRS along with the projected one.
    EXPECT_GT(CRSCount(*user), before);
    // Exactly one row may carry the edited name, so neither a lost edit nor a double insert goes
    // unnoticed.
    EXPECT_EQ(user->GetConnection()->ExecuteScalar(
                  "select count(*) from epsg_coordinatereferencesystem where coord_ref_sys_name = 'My ED50 UTM 31'"),
              1);
}

TEST_F(UserStoreOnlyTest, EmptyNamesArePassedOnUnchanged)
{
    auto form = MakeForm(false);
    // Setting the path by hand bypasses the open button, which is what fills in the names, so all
    // four stay empty.
    form->ImportGeoPath->setText(QString::fromStdString(WriteGeoFile("ed50.geo")));
    const int before = CRSCount(*user);
    form->ImportGeoImportButton->click();
    ASSERT_EQ(prompter.messages.size(), 1u);
    // The kind of message tells success from failure here, without fixing its text.
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageInformation);
    EXPECT_GT(CRSCount(*user), before);  // the manager named them itself
}

TEST_F(UserStoreOnlyTest, UnreadableGeoFilesEmptyTheNames)
{
    auto form = MakeForm(false);
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the form reads it.
    std::ofstream(folder.File("notes.geo")) << "no geodetic parameters\nhere\n";
    std::filesystem::create_directories(folder.File("folder.geo"));
    // Three ways to fail: a path that does not exist, a folder with the right extension, and a
    // readable text without geodetic parameters. All must lead to the same message.
    for (const std::string& path : {folder.File("missing.geo"), folder.File("folder.geo"), folder.File("notes.geo")}) {
        // The old text makes the clearing visible. With fields that were empty from the start, the
        // check below would pass even if nothing had been done.
        for (QLineEdit* edit : {form->ImportGeoGeographicCRS, form->ImportGeoProjectedCRS, form->ImportGeoTransformation,
                                form->ImportGeoEllipsoid})
            edit->setText("old");
        // Messages add up over the rounds, and the comparison expects only the one from this path.
        prompter.messages.clear();
        prompter.openAnswers.push_back({path});
        form->ImportGeoOpenFileButton->click();
        EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{"Unable to read file:\n\n" + path}) << path;
        // A vector built with the size 4 holds four empty strings, one for each name field.
        EXPECT_EQ(ImportNames(*form), std::vector<std::string>(4)) << path;
    }
}

TEST_F(UserStoreOnlyTest, ARefusedGeoFileStoresNothingAndSaysWhy)
{
    auto form = MakeForm(false);
    // The negative semi-major axis leaves the file readable but makes its ellipsoid impossible, so
    // the refusal comes from the import and not from reading.
    const std::string path = WriteGeoFile("bad.geo", "-6378388");
    form->ImportGeoPath->setText(QString::fromStdString(path));
    const int before = CRSCount(*user);
    form->ImportGeoImportButton->click();
    ASSERT_EQ(prompter.messages.size(), 1u);
    // The form adds the manager's own reason after the path. This works because form and test
    // share one manager.
    EXPECT_EQ(prompter.messages[0].text, "Unable to import geo file\n\n" + path + "\n\n" + manager.GetLastError());
    // Without this an empty reason would satisfy the comparison above.
    EXPECT_NE(manager.GetLastError(), "");
    EXPECT_EQ(CRSCount(*user), before);
}

TEST_F(UserStoreOnlyTest, ImportWithoutAStoreSaysSo)
{
    TCRSManagerForm form(nullptr, nullptr, reference.get(), nullptr, nullptr);
    form.ImportGeoPath->setText(QString::fromStdString(WriteGeoFile("ed50.geo")));
    // The button is enabled by the path alone, so the missing store is noticed only when the
    // import starts.
    form.ImportGeoImportButton->click();
    EXPECT_EQ(prompter.MessageTexts(),
              std::vector<std::string>{"No database found, please check the database settings"});
}

TEST_F(WorkingStoreTest, WithoutAReferenceStoreTheUserStoreIsTheCopySource)
{
    // Unlike the case with only a user store, the user store may be a source here, because the
    // working store is there to be the target.
    TCRSManagerForm form(nullptr, nullptr, nullptr, user.get(), working.get());
    EXPECT_FALSE(form.CopyFromRadioGroup.IsEnabled(0));
    EXPECT_EQ(form.GetCopySource(), user.get());
    EXPECT_EQ(form.GetCopyTarget(), working.get());
    EXPECT_GT(form.GetCopyEntityList()->GetCount(), 0);
}

TEST_F(WorkingStoreTest, AClosingStoreClosesTheFormAndItsInspectors)
{
    // The counter tells a single notice from a repeated one, which a flag would not.
    struct Observer : Gui::CRSManagerFormObserver {
        void FormClosed() override { ++closed; }
        int closed = 0;
    } observer;
    // The form has no parent and is not deleted by the test. The QPointer turns null when the
    // object is destroyed, so both lifetimes can be checked at the end.
    QPointer<TCRSManagerForm> form = new TCRSManagerForm(nullptr, nullptr, reference.get(), user.get(), working.get());
    form->SetObserver(&observer);
    QPointer<QWidget> inspector = form->InspectStore(2);
    ASSERT_FALSE(inspector.isNull());
    // Destroying the store must close whatever still shows it, or the form and the inspector would
    // be left with a dangling pointer.
    working.reset();
    EXPECT_EQ(observer.closed, 1);
    // The observer has been told by now, but the objects are deleted only when the released forms
    // are processed. The pointers are therefore checked after this call.
    DetailFormTest::DeleteReleasedForms();
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(inspector.isNull());
}

}  // namespace

namespace {

TEST_F(UserStoreOnlyTest, TheWizardPagesCreateAndTheStoreNoticesRefreshThem)
{
    auto form = MakeForm(false);
    // The page numbers are constants while the tabs are ordered by the form. These checks tie the
    // two together.
    ASSERT_EQ(form->MainPageControl->widget(TCRSManagerForm::CreateCRSPage), form->CreateCRSWizard);
    ASSERT_EQ(form->MainPageControl->widget(Gui::CreateTransformationPage), form->CreateTransformationWizard);
    Gui::TCreateCRSPage* page = form->CreateCRSWizard;
    Gui::ListControlMediator* sources = form->CreateTransformationWizard->GetSourceCRSMediator();
    // Taken from another page's list before the wizard runs, to see later whether that page learns
    // of the new CRS.
    const int sourceRows = sources->GetCount();

    page->CRSName->setText("Wizard geographic");
    // The combo is searched by the type stored as item data, so the test does not depend on
    // captions or their order.
    page->CRSType->setCurrentIndex(page->CRSType->findData(Gui::CRSTypeGeographic2D));
    page->List("GeodeticDatum").mediator->SelectCode(ManagerTest::UserCode);
    // Selecting a code that the list lacks would only show up later as a failed wizard, so the
    // selection is checked at once.
    ASSERT_EQ(page->List("GeodeticDatum").mediator->GetSelectedCode(), ManagerTest::UserCode);
    page->List("GeographicCS").mediator->SelectCode(6422);
    page->CRSWizardNextButton->click();
    // The store is chosen before the extent, because the code must be found in the list belonging
    // to that store.
    page->List("CRSExtent").storeChoice->button(0)->click();
    page->List("CRSExtent").mediator->SelectCode(1262);
    ASSERT_EQ(page->List("CRSExtent").mediator->GetSelectedCode(), 1262);
    // The first Next led to the extent, and this one creates the CRS. The manager's last error is
    // printed if the message differs.
    page->CRSWizardNextButton->click();

    ASSERT_EQ(prompter.MessageTexts(),
              std::vector<std::string>{"New CRS \"Wizard geographic\" successfully created in User DB"})
        << manager.GetLastError();
    // The test calls no refresh. The extra row can only come from the store's notice that its
    // contents changed.
    EXPECT_EQ(sources->GetCount(), sourceRows + 1);

    // "Show deprecated" of the form reaches the wizard's lists.
    page->CRSType->setCurrentIndex(page->CRSType->findData(Gui::CRSTypeProjected));
    // Counted after the switch to a projected CRS, which is the type that needs a base, and before
    // the option is clicked.
    const int baseRows = page->List("BaseGeographicCRS").mediator->GetCount();
    form->ShowDeprecatedOption->click();
    EXPECT_EQ(page->List("BaseGeographicCRS").mediator->GetCount(), baseRows + 1);  // "Old CRS"
}

}  // namespace

namespace {

TEST_F(WorkingStoreTest, DeleteAndImportAreEnabledOnlyWithSomethingToActOn)
{
    auto form = MakeForm(true);
    // Delete follows the list: a type whose list is empty, a selection, none.
    bool sawEmpty = false;
    // The two flags record that the loop met both an empty and a filled list. Otherwise one half
    // of the rule could go untested without a sign.
    bool sawFilled = false;
    for (EntityType type : {EntityType::CoordOp, EntityType::CoordRefSys, EntityType::Datum, EntityType::Ellipsoid,
                            EntityType::Extent, EntityType::PrimeMeridian}) {
        for (int from : {0, 1}) {
            // The number in a failure message gives both loop values: the last digit is the store
            // index and the digits before it are the entity type.
            SCOPED_TRACE(static_cast<int>(type) * 10 + from);
            form->DeleteFromRadioGroup.SetIndex(from);
            form->GetDeleteEntityTypeList()->SelectTag(static_cast<int>(type), 0);
            form->RefreshDeletePage();
            // The statement below picks one of the two flags by this value and sets it to true.
            const bool filled = form->GetDeleteEntityList()->GetCount() > 0;
            (filled ? sawFilled : sawEmpty) = true;
            EXPECT_EQ(form->DeleteEntityButton->isEnabled(), filled);
            // -1 clears the selection. The button must follow at once, with no refresh in between,
            // even if the list has rows.
            form->GetDeleteEntityList()->SetItemIndex(-1);
            EXPECT_FALSE(form->DeleteEntityButton->isEnabled());
            if (filled) {
                form->GetDeleteEntityList()->SetItemIndex(0);
                EXPECT_TRUE(form->DeleteEntityButton->isEnabled());
            }
        }
    }
    EXPECT_TRUE(sawEmpty);
    EXPECT_TRUE(sawFilled);

    // Import follows the file name as it is chosen, typed or cleared.
    EXPECT_FALSE(form->ImportGeoImportButton->isEnabled());
    const std::string path = WriteGeoFile("ed50.geo");
    prompter.openAnswers.push_back({path});
    form->ImportGeoOpenFileButton->click();
    EXPECT_TRUE(form->ImportGeoImportButton->isEnabled());
    // Blanks alone count as no name. "other.geo" is not created by this test, so the button
    // depends on the text and not on whether the file exists.
    for (const char* typed : {"", "   ", "other.geo"}) {
        form->ImportGeoPath->setText(typed);
        EXPECT_EQ(form->ImportGeoImportButton->isEnabled(), std::string(typed) == "other.geo") << typed;
    }
}

}  // namespace
