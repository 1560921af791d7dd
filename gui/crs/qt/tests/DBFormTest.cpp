// The detail form base and factory on a temporary user store, with the small
// test forms standing in for the detail forms.

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>

#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/crs/tests/EPSGTestStores.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/static/EPSG_DB_Populator.h"
#include "domain/epsg/store/EPSGTables.h"
#include "domain/epsg/store/Extent_EPSG_DAO.h"
#include "domain/epsg/store/tests/StoreTestSupport.h"
#include "gui/common/qt/NumberFields.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/crs/qt/tests/TestForms.h"
#include "gui/crs/tests/BuiltReferenceStore.h"

namespace {

using namespace Domain::EPSG;
using namespace TestForms;

// Drives the detail forms through their widgets on a temporary store, then compares what the
// database holds, what the fake prompter was asked and which windows are left. The fixture fills
// the store first; a test opens a form on it, edits fields directly and then saves, closes,
// browses or copies. A form that closes is only released, and goes away when its deferred delete
// is delivered. Tests therefore hold forms in QPointer and flush those deletes before they expect
// null. Stored values are mostly read back by SQL or after the caches are cleared, so that a
// cached record cannot pass for a stored one.
constexpr const char* MyCRSQuestion =
    "Coordinate Reference System 33001 \"My CRS\" has been edited and not saved.\n\n Save now?";

// The tests run no event loop, so a deferred delete would stay queued. The null receiver delivers
// the pending ones of every object at once.
void DeleteReleasedForms()
{
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Hidden forms count too, because allWidgets() lists widgets whether shown or not. Released forms
// are flushed first so that only forms still in use are counted.
int OpenForms()
{
    DeleteReleasedForms();
    int count = 0;
    for (QWidget* widget : QApplication::allWidgets())
        count += dynamic_cast<Gui::DBForm*>(widget) != nullptr ? 1 : 0;
    return count;
}

// The forms opened from a form: its child windows (the test forms carry no meta-object of their own).
template <typename Form>
std::vector<Form*> OpenedFrom(QWidget* owner)
{
    std::vector<Form*> forms;
    for (QObject* child : owner->children()) {
        auto* form = dynamic_cast<Form*>(child);
        // A released form stays a child of its owner until its deferred delete arrives, so it has
        // to be left out here.
        if (form && !form->IsReleased())
            forms.push_back(form);
    }
    return forms;
}

// Every test gets its own folder and a freshly filled store, so a test may remove records or add
// triggers without putting them back.
class DBFormTest : public QtTestSupport::ApplicationTest {
protected:
    // The three ellipsoids give the browse tests a lowest code (7001), a middle one (7030) and a
    // highest one (7043). The CRS deliberately has no coordinate system, which makes a save ask
    // the validation question, and it carries an integrity status and message so that a copy can
    // be seen to drop them.
    void SetUp() override
    {
        store = OpenStore(false);
        AddEllipsoid(*store, 7001, "Airy 1830", 6377563.396);
        AddEllipsoid(*store, 7030, "WGS 84", 6378137.0);
        AddEllipsoid(*store, 7043, "WGS 72", 6378135.0);
        auto extent = std::make_unique<Extent>();
        extent->extent_code = 1262;
        extent->extent_name = "World";
        // release() gives the record up to the DAO, so the local pointer is empty from here on.
        store->GetExtentDAO()->Create(extent.release());
        auto crs = std::make_unique<CoordRefSys>();
        crs->coord_ref_sys_code = 33001;
        crs->coord_ref_sys_name = "My CRS";
        crs->coord_ref_sys_kind = 3;
        crs->metadata.remarks = "made for the test";
        crs->metadata.informationSource = "the test";
        crs->metadata.dataSource = "TEST";
        crs->metadata.changeId = "2024.001";
        crs->SetIntegrityStatus(1);
        crs->AddIntegrityMessage("matches");
        store->GetCoordRefSysDAO()->Create(crs.release());
        CRSManager manager;
        // The usage ties extent 1262 to CRS 33001, so both have to be stored before it.
        ASSERT_TRUE(manager.CreateUsage(*store, Tables::CoordRefSys, 33001, EntitySource(1262, store.get()),
                                        "Test scope."));
        // The CRS was created before its usage existed. Its references are resolved again so that
        // the record in memory finds its extent and scope.
        store->GetCoordRefSysDAO()->ResolveReferences(store->GetCoordRefSysDAO()->Get(33001));
    }

    // The order matters. Closing the store releases the forms still open on it, and the second
    // flush deletes those; without it they would live on into the next test and be counted by
    // OpenForms().
    void TearDown() override
    {
        DeleteReleasedForms();
        store.reset();
        DeleteReleasedForms();
    }

    // Opens the same file each time, so a read-only store shows what SetUp() wrote. Populating
    // writes to the store and is therefore done only when it is writable.
    std::unique_ptr<EPSG_DB> OpenStore(bool readOnly)
    {
        auto opened = EPSG_DB::OpenUser(folder.File("epsg_user_v10.db"), folder.Path(), readOnly);
        EXPECT_FALSE(opened->HasError()) << opened->GetErrorText();
        if (!readOnly)
            EPSG_DB_Populator(*opened).Run();
        return opened;
    }

    // Only code, name and semi-major axis differ between the ellipsoids; the inverse flattening
    // and the unit are the same for all, as no test tells records apart by them.
    static void AddEllipsoid(EPSG_DB& target, std::int32_t code, const std::string& name, double semiMajor)
    {
        auto ellipsoid = std::make_unique<Ellipsoid>();
        ellipsoid->ellipsoid_code = code;
        ellipsoid->ellipsoid_name = name;
        ellipsoid->semi_major_axis = semiMajor;
        ellipsoid->inv_flattening = 300.0;
        ellipsoid->uom_code = 9001;
        target.GetEllipsoidDAO()->Create(ellipsoid.release());
    }

    // Asks the database directly instead of a DAO, which could hand back a cached and unsaved
    // record. A failed select gives an empty text, which then fails the comparison in the test.
    std::string StoredText(const std::string& sql) const
    {
        auto result = store->GetConnection()->Select(sql);
        return result ? result->GetText(0) : std::string();
    }
    std::string StoredCRSName(std::int32_t code) const
    {
        return StoredText("select coord_ref_sys_name from epsg_coordinatereferencesystem where coord_ref_sys_code = " +
                          std::to_string(code));
    }
    // The number comes back as text, so the expected values are spelled with their decimal:
    // "6378137.0", and "0.0" for zero.
    std::string StoredSemiMajor(std::int32_t code) const
    {
        return StoredText("select semi_major_axis from epsg_ellipsoid where ellipsoid_code = " + std::to_string(code));
    }

    // A null store means the one of the fixture. The form has no parent, so the test has to delete
    // it unless closing, browsing or the end of the store releases it. The position is not zero
    // because a zero top would centre the form.
    TestCRSForm* OpenCRSForm(std::int32_t code, EPSG_DB* on = nullptr)
    {
        auto* form = new TestCRSForm(nullptr, on ? on : store.get(), 100, 100, code);
        form->show();
        return form;
    }
    TestEllipsoidForm* OpenEllipsoidForm(std::int32_t code, EPSG_DB* on = nullptr)
    {
        auto* form = new TestEllipsoidForm(nullptr, on ? on : store.get(), 100, 100, code);
        form->show();
        return form;
    }

    // Members are destroyed in reverse order, so the store closes its file before the folder that
    // holds it goes.
    StoreTest::TempFolder folder;
    std::unique_ptr<EPSG_DB> store;
    // Answers the questions of the forms from messageAnswers and records each message, so no
    // dialog waits for a user.
    Gui::FakePrompterScope prompter;
    TestFormCreators creators;
};

// ---------------------------------------------------------------------------
// Saving and leaving

TEST_F(DBFormTest, SaveWithAMissingChoiceAsksAndNoStoresNothing)
{
    // Record 33001 has no coordinate system, so the save stops at the validation question.
    // Answering No gives up before anything is written and leaves the form open with the edit in
    // it.
    QPointer<TestCRSForm> form = OpenCRSForm(33001);
    form->GetIDFrame()->GetName()->setText("Renamed");
    prompter.messageAnswers = {Gui::ResultNo};
    EXPECT_FALSE(form->SaveEntity());
    ASSERT_EQ(prompter.MessageTexts(), (std::vector<std::string>{Gui::DBForm::InvalidFieldsQuestion}));
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageWarning);
    EXPECT_EQ(prompter.messages[0].buttons, Gui::ButtonsYesNo);
    EXPECT_EQ(StoredCRSName(33001), "My CRS");
    EXPECT_TRUE(form->isVisible());
    delete form;
}

TEST_F(DBFormTest, CloseAfterAnEditAsksAndEachAnswerDoesWhatItSays)
{
    // Each case pairs the scripted answers with their outcome. Cancel keeps the window open, No
    // closes it and drops the edit, and Yes followed by Yes saves "Renamed" after two questions.
    struct Case {
        std::vector<int> answers;
        bool closed;
        std::string storedName;
        std::size_t questions;
    };
    // Yes saves, and with no coordinate system the validation question comes next.
    for (const Case& c : {Case{{Gui::ResultCancel}, false, "My CRS", 1}, Case{{Gui::ResultNo}, true, "My CRS", 1},
                          Case{{Gui::ResultYes, Gui::ResultYes}, true, "Renamed", 2}}) {
        // The prompter lives for the whole test, so messages of the previous case would spoil the
        // count of this one.
        prompter.messages.clear();
        QPointer<TestCRSForm> form = OpenCRSForm(33001);
        form->GetIDFrame()->GetName()->setText("Renamed");
        prompter.messageAnswers.assign(c.answers.begin(), c.answers.end());
        form->close();
        // This has to be an assertion that stops the test, since the next lines read messages[0].
        ASSERT_GE(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].text, MyCRSQuestion);
        EXPECT_EQ(prompter.messages[0].buttons, Gui::ButtonsYesNoCancel);
        EXPECT_EQ(prompter.messages.size(), c.questions);
        EXPECT_EQ(form->isVisible(), !c.closed) << c.answers[0];
        EXPECT_EQ(StoredCRSName(33001), c.storedName) << c.answers[0];
        DeleteReleasedForms();
        EXPECT_EQ(form.isNull(), c.closed);
        // Only the cancelled form still exists here. For the closed ones the QPointer is null, and
        // deleting null does nothing.
        delete form;
        // A case that saved has changed the shared record, so its name is put back and any case
        // placed after it starts from "My CRS" again.
        if (c.storedName != "My CRS") {
            store->GetCoordRefSysDAO()->Get(33001)->coord_ref_sys_name = "My CRS";
            store->GetCoordRefSysDAO()->Save(store->GetCoordRefSysDAO()->Get(33001));
        }
    }
}

TEST_F(DBFormTest, AReadOnlyStoreNeverAsks)
{
    // The writable store is closed before the same file is opened read-only.
    store.reset();
    std::unique_ptr<EPSG_DB> readOnly = OpenStore(true);
    QPointer<TestCRSForm> form = OpenCRSForm(33001, readOnly.get());
    ASSERT_TRUE(form->HasEntity());
    EXPECT_FALSE(form->IsEditable());
    EXPECT_TRUE(form->GetIDFrame()->GetName()->isReadOnly());
    // Read-only stops typing but not setText(), so the field really differs from the record when
    // the form closes. That no question follows is thus due to the store and not to an unchanged
    // field.
    form->GetIDFrame()->GetName()->setText("Renamed");
    form->close();
    EXPECT_TRUE(prompter.messages.empty());
    DeleteReleasedForms();
    EXPECT_TRUE(form.isNull());
}

TEST_F(DBFormTest, ASaveTheStoreRefusesSaysUnableToSaveAndLeavesTheStoreAsItWas)
{
    // The trigger makes SQLite abort every update of the CRS table, which is a failure that arises
    // only once the save has reached the database.
    store->GetConnection()->Execute("create trigger refuse_crs before update on epsg_coordinatereferencesystem "
                                    "begin select raise(abort, 'refused'); end");
    QPointer<TestCRSForm> form = OpenCRSForm(33001);
    form->GetIDFrame()->GetName()->setText("Renamed");
    // Choosing a coordinate system fills the missing choice. Otherwise the validation question
    // would come first and the save would not get as far as the trigger.
    form->coordSys->setCurrentIndex(0);
    EXPECT_FALSE(form->SaveEntity());
    EXPECT_EQ(prompter.MessageTexts(), (std::vector<std::string>{"UNABLE TO SAVE DATA"}));
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
    EXPECT_EQ(StoredCRSName(33001), "My CRS");
    // Depth zero shows that the failed save left no transaction open, which later saves would
    // otherwise be nested in.
    EXPECT_EQ(store->GetTransactionDepth(), 0);
    EXPECT_EQ(store->GetCoordRefSysDAO()->Get(33001)->coord_ref_sys_name, "My CRS")
        << "the rollback dropped the edited record";
    EXPECT_TRUE(form->isVisible());
    delete form;
}

TEST_F(DBFormTest, ASaveIsAnnouncedOnceAfterTheCommit)
{
    StoreTest::RecordingObserver observer;
    store->AddObserver(&observer);
    QPointer<TestCRSForm> form = OpenCRSForm(33001);
    form->GetIDFrame()->GetName()->setText("Renamed");
    form->coordSys->setCurrentIndex(0);
    // Taken after opening, so the first load of the form is not counted as a reaction to the save.
    const int loadsBefore = form->loads;
    EXPECT_TRUE(form->SaveEntity());
    EXPECT_EQ(observer.notices, (std::vector<std::string>{"changed 7"}));
    EXPECT_EQ(form->loads, loadsBefore + 1) << "the saving form hears its own save once";
    EXPECT_EQ(StoredCRSName(33001), "Renamed");
    EXPECT_EQ(form->GetIDFrame()->GetName()->text(), "Renamed");
    // The observer is a local and the store outlives the test body, so it has to be taken off
    // before it goes out of scope.
    store->RemoveObserver(&observer);
    delete form;
}

// ---------------------------------------------------------------------------
// The number rule

TEST_F(DBFormTest, ANumberFieldThatIsNoNumberIsRefusedMarkedAndKept)
{
    // A decimal comma is not accepted: "12,5" is refused as a whole and not read as 12. The text
    // stays in the field so that the user can correct it.
    for (const char* text : {"12,5", "abc"}) {
        prompter.messages.clear();
        QPointer<TestEllipsoidForm> form = OpenEllipsoidForm(7030);
        form->semiMajor->setText(text);
        EXPECT_FALSE(form->SaveEntity()) << text;
        EXPECT_EQ(prompter.MessageTexts(),
                  (std::vector<std::string>{std::string("UNABLE TO SAVE DATA\n\nSemi-major axis \"") + text +
                                            "\" is not a number"}));
        EXPECT_TRUE(Gui::IsFieldMarked(form->semiMajor)) << text;
        EXPECT_EQ(form->semiMajor->text(), text);
        // The bad field stops the whole save, so the stored axis keeps the value from SetUp().
        EXPECT_EQ(StoredSemiMajor(7030), "6378137.0");
        delete form;
    }
}

TEST_F(DBFormTest, AnEmptyNumberFieldStoresZeroAndANumberItsValue)
{
    // One form saves twice: first 6378136.5, then an empty field, which counts as 0 and not as an
    // error. Neither save asks anything.
    QPointer<TestEllipsoidForm> form = OpenEllipsoidForm(7030);
    form->semiMajor->setText("6378136.5");
    EXPECT_TRUE(form->SaveEntity());
    EXPECT_EQ(StoredSemiMajor(7030), "6378136.5");
    form->semiMajor->setText("");
    EXPECT_TRUE(form->SaveEntity());
    EXPECT_EQ(StoredSemiMajor(7030), "0.0");
    EXPECT_TRUE(prompter.messages.empty());
    delete form;
}

// ---------------------------------------------------------------------------
// Opening, closing and notices

TEST_F(DBFormTest, AMissingCodeOrCodeZeroOpensNothingAndLeavesNoWindow)
{
    EXPECT_EQ(OpenForms(), 0);
    // Code 7999 has no record and code 0 names none. Both are refused, and the count below shows
    // that no half-built form was left behind.
    EXPECT_FALSE(Gui::DBFormFactory::ShowFormAt(EntityType::Ellipsoid, nullptr, 7999, 50, 50, store.get()));
    EXPECT_FALSE(Gui::DBFormFactory::ShowFormAt(EntityType::Ellipsoid, nullptr, 0, 50, 50, store.get()));
    EXPECT_EQ(Gui::DBFormFactory::CreateEmbeddedForm(EntityType::Ellipsoid, nullptr, nullptr, 0, store.get()), nullptr);
    EXPECT_EQ(OpenForms(), 0);
}

TEST_F(DBFormTest, KindsWithoutAFormOpenNothing)
{
    // Other tests of this program register the real detail forms for good: the
    // datum kind is without a creator only while this test holds it so.
    const Gui::ScopedFormCreator noDatumForm(EntityType::Datum, {});
    // These kinds refuse the registration itself, so the creator given here is not kept and
    // ShowFormAt finds nothing to call.
    for (EntityType type : {EntityType::CoordOpParmVal, EntityType::DatumEnsembleMember, EntityType::Scope,
                            EntityType::Usage}) {
        EXPECT_FALSE(Gui::DBFormFactory::RegisterCreator(type, [](QWidget*, EPSG_DB*, int, int, std::int32_t) {
            return static_cast<Gui::DBForm*>(nullptr);
        }));
        EXPECT_FALSE(Gui::DBFormFactory::ShowFormAt(type, nullptr, 1, 50, 50, store.get()));
    }
    EXPECT_FALSE(Gui::DBFormFactory::HasCreator(EntityType::Datum));
    EXPECT_FALSE(Gui::DBFormFactory::ShowFormAt(EntityType::Datum, nullptr, 6326, 50, 50, store.get()));
    EXPECT_EQ(OpenForms(), 0);
}

TEST_F(DBFormTest, ShowFormOpensTwentyPixelsBelowAndRightOfItsOwner)
{
    QPointer<TestCRSForm> owner = OpenCRSForm(33001);
    ASSERT_TRUE(Gui::DBFormFactory::ShowForm(EntityType::Ellipsoid, owner, 7030, store.get()));
    // The new form is a child window of its owner, which is how it is found here and why it dies
    // with the owner below. An owner at (100, 100) puts it at (120, 120).
    const std::vector<Gui::DBForm*> opened = OpenedFrom<Gui::DBForm>(owner);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0]->isVisible());
    EXPECT_EQ(opened[0]->pos(), owner->pos() + QPoint(20, 20));
    // The raw pointer in the list would dangle after the owner is deleted; the QPointer turns null
    // instead.
    QPointer<Gui::DBForm> child = opened[0];
    delete owner;
    EXPECT_TRUE(child.isNull()) << "a form closes with the form it was opened from";
}

TEST_F(DBFormTest, ClosingTheStoreClosesEveryFormOnIt)
{
    QPointer<TestCRSForm> crsForm = OpenCRSForm(33001);
    QPointer<TestEllipsoidForm> ellipsoidForm = OpenEllipsoidForm(7030);
    // Closing the store hides the forms and clears their store pointer at once, but the objects
    // remain until the deferred delete, so they can still be queried below.
    store.reset();
    EXPECT_FALSE(crsForm->isVisible());
    EXPECT_FALSE(ellipsoidForm->isVisible());
    EXPECT_EQ(crsForm->GetStore(), nullptr);
    DeleteReleasedForms();
    EXPECT_TRUE(crsForm.isNull());
    EXPECT_TRUE(ellipsoidForm.isNull());
}

TEST_F(DBFormTest, RemovingTheShownRecordClosesItsFormAndLaterNoticesDoNothing)
{
    QPointer<TestEllipsoidForm> removed = OpenEllipsoidForm(7043);
    QPointer<TestEllipsoidForm> other = OpenEllipsoidForm(7030);
    // The form on 7043 is released within this call, while the form on 7030 hears of the same
    // removal and stays open.
    ASSERT_TRUE(store->GetEllipsoidDAO()->Remove(7043));
    EXPECT_TRUE(removed->IsReleased());
    EXPECT_FALSE(removed->isVisible());
    EXPECT_FALSE(other->IsReleased());
    // The released form still exists here, so its counter can show whether the two notices below
    // reach it. They have to be sent before the flush.
    const int loads = removed->loads;
    store->NotifyEntitiesChanged(EntityType::CoordRefSys);
    store->NotifyAllChanged();
    EXPECT_EQ(removed->loads, loads) << "a released form hears nothing";
    DeleteReleasedForms();
    EXPECT_TRUE(removed.isNull());
    delete other;
}

TEST_F(DBFormTest, AFormDestroyedDuringANoticeDoesNotHideTheNoticeFromOthers)
{
    QPointer<TestEllipsoidForm> first = OpenEllipsoidForm(7030);
    QPointer<TestEllipsoidForm> second = OpenEllipsoidForm(7001);
    // The first form to hear the notice destroys the other at once, as an inspector rebuilding its forms does.
    StoreTest::RecordingObserver last;
    store->AddObserver(&last);
    // Deletes a form, itself an observer, in the middle of a notice, so the list of observers
    // changes while the store is walking it. The victim is a QPointer, so a second notice would
    // delete null.
    struct Destroyer : Domain::EPSG::EPSG_DB_Observer {
        QPointer<TestEllipsoidForm> victim;
        void EntitiesChanged(EntityType) override { delete victim; }
        void AllEntitiesChanged() override {}
        void StoreClosing() override {}
    } destroyer;
    destroyer.victim = second;
    // Taking these two off and adding them again after the destroyer places them behind it. They
    // would be the ones to miss the notice if the removal upset the walk.
    store->RemoveObserver(&last);
    store->RemoveObserver(first);
    store->AddObserver(&destroyer);
    store->AddObserver(first);
    store->AddObserver(&last);
    const int loads = first->loads;
    store->NotifyEntitiesChanged(EntityType::UOM);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(first->loads, loads + 1);
    // The notice carries the number of the entity type, here 15 for UOM.
    EXPECT_EQ(last.notices, (std::vector<std::string>{"changed 15"}));
    store->RemoveObserver(&destroyer);
    store->RemoveObserver(&last);
    delete first;
}

// ---------------------------------------------------------------------------
// Editable or read-only

TEST_F(DBFormTest, AUserStoreFormEditsEPSGCodedRecords)
{
    // Code 7030 is an EPSG code, yet the form is editable because the store is writable.
    // SetReadOnly(true) can still lock the form on such a store.
    QPointer<TestEllipsoidForm> form = OpenEllipsoidForm(7030);
    EXPECT_TRUE(form->IsEditable());
    EXPECT_FALSE(form->semiMajor->isReadOnly());
    EXPECT_TRUE(form->saveBtn->isEnabled());
    form->SetReadOnly(true);
    EXPECT_FALSE(form->IsEditable());
    EXPECT_TRUE(form->semiMajor->isReadOnly());
    EXPECT_FALSE(form->saveBtn->isEnabled());
    delete form;
}

TEST_F(DBFormTest, InAReadOnlyFormAChangedListSnapsBack)
{
    store.reset();
    std::unique_ptr<EPSG_DB> readOnly = OpenStore(true);
    QPointer<TestEllipsoidForm> form = OpenEllipsoidForm(7030, readOnly.get());
    const int shown = form->unit->currentIndex();
    ASSERT_GE(shown, 0);
    EXPECT_EQ(form->unit->currentData().toInt(), 9001);
    // A combo box has no read-only mode, so the form has to undo the change itself. Any other
    // entry will do: index 1 if the first is shown, else index 0.
    form->unit->setCurrentIndex(shown == 0 ? 1 : 0);
    EXPECT_EQ(form->unit->currentIndex(), shown);
    delete form;
}

// ---------------------------------------------------------------------------
// Browsing

TEST_F(DBFormTest, BrowseButtonsStopAtTheEndsOfTheTable)
{
    // With 7001, 7030 and 7043 stored, Previous is off at 7001 and Next is off at 7043.
    QPointer<TestEllipsoidForm> lowest = OpenEllipsoidForm(7001);
    EXPECT_FALSE(lowest->previousBtn->isEnabled());
    EXPECT_TRUE(lowest->nextBtn->isEnabled());
    QPointer<TestEllipsoidForm> highest = OpenEllipsoidForm(7043);
    EXPECT_TRUE(highest->previousBtn->isEnabled());
    EXPECT_FALSE(highest->nextBtn->isEnabled());
    delete highest;

    // The form is moved away from where it was opened, so a new form that merely used the opening
    // position would be noticed.
    lowest->move(120, 140);
    lowest->nextBtn->click();
    EXPECT_TRUE(lowest->IsReleased());
    TestEllipsoidForm* next = nullptr;
    // Browsing opens a top-level form and not a child of the old one. The old form is still in the
    // list, released but not yet deleted, and is skipped.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* form = dynamic_cast<TestEllipsoidForm*>(widget);
        if (form && !form->IsReleased())
            next = form;
    }
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetCode(), 7030);
    EXPECT_EQ(next->pos(), QPoint(120, 140)) << "the new form takes the old one's place";
    delete next;
}

TEST_F(DBFormTest, WithASingleRecordNextStaysOnAndPressingItClosesTheForm)
{
    // Only 7030 is left after these two removals, so there is no record to go to in either
    // direction.
    ASSERT_TRUE(store->GetEllipsoidDAO()->Remove(7001));
    ASSERT_TRUE(store->GetEllipsoidDAO()->Remove(7043));
    QPointer<TestEllipsoidForm> form = OpenEllipsoidForm(7030);
    EXPECT_FALSE(form->previousBtn->isEnabled());
    EXPECT_TRUE(form->nextBtn->isEnabled());
    form->nextBtn->click();
    // OpenForms() delivers the deferred deletes before it counts, which is why the pointer below
    // is null without a flush of its own.
    EXPECT_EQ(OpenForms(), 0);
    EXPECT_TRUE(form.isNull());
}

// ---------------------------------------------------------------------------
// New and copy

TEST_F(DBFormTest, NewOpensABlankUserCRSTwentyPixelsLowerAndRight)
{
    QPointer<TestCRSForm> form = OpenCRSForm(33001);
    form->newBtn->click();
    const std::vector<TestCRSForm*> opened = OpenedFrom<TestCRSForm>(form);
    ASSERT_EQ(opened.size(), 1u);
    TestCRSForm* created = opened[0];
    EXPECT_TRUE(created->isVisible());
    // Twenty pixels lower and right, as far as the screen leaves room (a form wider
    // than the test's small screen even at its least width starts at its left edge).
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(created->pos().y(), form->pos().y() + 20);
    // right() is the last pixel inside the screen, hence the added 1. On a screen 800 wide, a form
    // 700 wide opened from x 100 is held at 800 - 700 = 100 instead of 120; one 900 wide would
    // come to -100 and starts at 0.
    EXPECT_EQ(created->pos().x(), std::max(screen.left(), std::min(form->pos().x() + 20,
                                                            screen.right() + 1 - created->frameGeometry().width())));
    // User codes go on from the highest one in use: 33001 is taken, so the new record gets 33002.
    // It is already stored when its form opens.
    EXPECT_EQ(created->GetCode(), 33002);
    EXPECT_EQ(created->crs->coord_ref_sys_name, "");
    EXPECT_EQ(created->crs->metadata.dataSource, "USER");
    EXPECT_EQ(created->crs->metadata.revisionDate, EntityMetaData().revisionDate);
    EXPECT_TRUE(store->GetCoordRefSysDAO()->Exists(33002));
    EXPECT_EQ(form->GetCode(), 33001) << "the current form stays as it was";
    delete form;
}

TEST_F(DBFormTest, CopyCopiesEveryFieldUnderTheNextUserCode)
{
    // The fields are set on the cached record and not saved, so the copy can only have them from
    // the record in memory.
    CoordRefSys* source = store->GetCoordRefSysDAO()->Get(33001);
    source->coord_sys_code = 6422;
    source->datum_code = 6326;
    source->base_crs_code = 4326;
    source->projection_conv_code = 16031;
    source->cmpd_horizcrs_code = 4326;
    source->cmpd_vertcrs_code = 5714;
    source->show_crs = false;
    source->metadata.deprecated = true;
    QPointer<TestCRSForm> form = OpenCRSForm(33001);
    form->copyBtn->click();
    const std::vector<TestCRSForm*> opened = OpenedFrom<TestCRSForm>(form);
    ASSERT_EQ(opened.size(), 1u);
    // Drops the cached records so that the copy is read from the database. Pointers obtained
    // earlier are stale after this, which is why source is fetched again.
    store->ClearCaches();
    const CoordRefSys* copy = store->GetCoordRefSysDAO()->Get(33002);
    source = store->GetCoordRefSysDAO()->Get(33001);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->coord_ref_sys_name, "My CRS");
    EXPECT_EQ(copy->coord_ref_sys_kind, 3);
    EXPECT_EQ(copy->coord_sys_code, 6422);
    EXPECT_EQ(copy->metadata.remarks, "made for the test");
    EXPECT_EQ(copy->metadata.informationSource, "the test");
    EXPECT_EQ(copy->metadata.changeId, "2024.001");
    EXPECT_EQ(copy->metadata.dataSource, "USER");
    EXPECT_EQ(copy->metadata.revisionDate, EntityMetaData().revisionDate);
    EXPECT_EQ(copy->GetIntegrityStatus(), 0) << "a user copy is not the EPSG record";
    EXPECT_TRUE(copy->GetIntegrityMessages().empty());
    ASSERT_NE(copy->GetExtent(), nullptr);
    EXPECT_EQ(copy->GetExtent()->extent_code, 1262);
    EXPECT_EQ(copy->GetScopeText(), "Test scope.");
    EXPECT_EQ(source->GetScopeText(), "Test scope.");
    delete form;
}

TEST_F(DBFormTest, NewEllipsoidAndItsCopyAreStored)
{
    QPointer<TestEllipsoidForm> form = OpenEllipsoidForm(7030);
    form->copyBtn->click();
    // The copy is found as the last user code, since its form is not asked for it. Codes such as
    // 7043 do not count as user codes.
    const Ellipsoid* copy = store->GetEllipsoidDAO()->Get(store->GetEllipsoidDAO()->GetLastUserCode());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ellipsoid_name, "WGS 84");
    EXPECT_EQ(copy->semi_major_axis, 6378137.0);
    EXPECT_EQ(copy->metadata.dataSource, "USER");
    EXPECT_EQ(OpenedFrom<TestEllipsoidForm>(form).size(), 1u);
    delete form;
}

TEST_F(DBFormTest, OperationAndDatumCopiesKeepTheirValuesAndGetTheirOwnUsage)
{
    EPSGTestStores::StoreBuilder builder;
    builder.AddED50(*store);
    CoordOp* source = builder.AddOperation(*store, 16031, "UTM zone 31N", 0, 9807, 0, 0,
                                           EPSGTestStores::UTMParameters(3.0));
    CRSManager manager;
    ASSERT_TRUE(manager.CreateUsage(*store, Tables::CoordOp, 16031, EntitySource(1262, store.get()), "Conversion."));
    ASSERT_TRUE(manager.CreateUsage(*store, Tables::Datum, 6230, EntitySource(1262, store.get()), "Geodesy."));
    // The operation was built before its usage existed. Clearing the caches makes the next Get
    // read it afresh, and the pointer from the builder must not be used any more.
    store->ClearCaches();
    source = store->GetCoordOpDAO()->Get(16031);
    QPointer<TestCRSForm> form = OpenCRSForm(33001);

    const CoordOp* operation = form->CopyCoordOp(store->GetCoordOpDAO(), source);
    ASSERT_NE(operation, nullptr);
    // The codes are kept as plain numbers because the clearing of the caches below invalidates the
    // returned records.
    const std::int32_t operationCode = operation->coord_op_code;
    EXPECT_GE(operationCode, 33000);
    Datum* datum = form->CopyDatum(store->GetDatumDAO(), store->GetDatumDAO()->Get(6230));
    ASSERT_NE(datum, nullptr);
    const std::int32_t datumCode = datum->datum_code;
    // Copying nothing gives null and needs no check by the caller beforehand.
    EXPECT_EQ(form->CopyDatum(store->GetDatumDAO(), nullptr), nullptr);

    store->ClearCaches();
    const CoordOp* copy = store->GetCoordOpDAO()->Get(operationCode);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->coord_op_name, "UTM zone 31N");
    EXPECT_EQ(copy->coord_op_method_code, 9807);
    // The copy has five parameter values of its own. The second is the 3.0 given to UTMParameters,
    // and the count on the source below shows that they were copied and not moved over.
    ASSERT_EQ(copy->GetParameterValues().size(), 5u);
    EXPECT_EQ(copy->GetParameterValues()[1]->parameter_value, 3.0);
    EXPECT_EQ(copy->GetParameterValues()[2]->uom_code, 9201);
    EXPECT_EQ(store->GetCoordOpDAO()->Get(16031)->GetParameterValues().size(), 5u) << "the source keeps its values";
    ASSERT_NE(copy->GetExtent(), nullptr);
    EXPECT_EQ(copy->GetExtent()->extent_code, 1262);
    EXPECT_EQ(copy->GetScopeText(), "Conversion.");
    const Datum* datumCopy = store->GetDatumDAO()->Get(datumCode);
    ASSERT_NE(datumCopy, nullptr);
    EXPECT_EQ(datumCopy->datum_name, "European Datum 1950");
    EXPECT_EQ(datumCopy->ellipsoid_code, 7022);
    ASSERT_NE(datumCopy->GetExtent(), nullptr);
    EXPECT_EQ(datumCopy->GetExtent()->extent_code, 1262);
    EXPECT_EQ(datumCopy->metadata.dataSource, "USER");
    delete form;
}

TEST_F(DBFormTest, NewOperationTakesTheGivenTypeAndOpensItsForm)
{
    std::vector<std::int32_t> opened;
    // Stands in for the operation form: it notes the code it is asked to show and returns null, so
    // no window opens, while the code leads to the stored record.
    Gui::ScopedFormCreator operations(EntityType::CoordOp,
                                      [&opened](QWidget*, EPSG_DB*, int, int, std::int32_t code) -> Gui::DBForm* {
                                          opened.push_back(code);
                                          return nullptr;
                                      });
    QPointer<TestCRSForm> form = OpenCRSForm(33001);
    form->NewCoordOp(2);
    ASSERT_EQ(opened.size(), 1u);
    const CoordOp* created = store->GetCoordOpDAO()->Get(opened[0]);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->coord_op_type, 2);
    EXPECT_EQ(created->metadata.dataSource, "USER");
    // With no source the copy reports a failure, and the creator is not called again.
    form->NewCoordOpCopy(nullptr);
    EXPECT_EQ(prompter.MessageTexts(), (std::vector<std::string>{"UNABLE TO SAVE DATA"})) << "nothing to copy";
    EXPECT_EQ(opened.size(), 1u);
    delete form;
}

TEST_F(DBFormTest, ANewRecordTheStoreRefusesSaysUnableToSave)
{
    // Refuses every insert into the ellipsoid table. It is created after SetUp() has stored its
    // records, so only New and Copy run into it.
    store->GetConnection()->Execute("create trigger refuse_new before insert on epsg_ellipsoid "
                                    "begin select raise(abort, 'refused'); end");
    QPointer<TestEllipsoidForm> form = OpenEllipsoidForm(7030);
    form->newBtn->click();
    form->copyBtn->click();
    EXPECT_EQ(prompter.MessageTexts(), (std::vector<std::string>{"UNABLE TO SAVE DATA", "UNABLE TO SAVE DATA"}));
    EXPECT_TRUE(OpenedFrom<TestEllipsoidForm>(form).empty());
    // Zero means that no user ellipsoid exists; the three from SetUp() are not counted. Neither
    // button left a record or an open transaction behind.
    EXPECT_EQ(store->GetEllipsoidDAO()->GetLastUserCode(), 0);
    EXPECT_EQ(store->GetTransactionDepth(), 0);
    delete form;
}

TEST_F(DBFormTest, TopZeroCentresTheFormAndItCannotShrinkBelowItsLayout)
{
    auto* form = new TestEllipsoidForm(nullptr, store.get(), 0, 0, 7030);
    form->show();
    const QRect screen = form->screen()->availableGeometry();
    // One pixel of leeway, because the centre of a rectangle is rounded to whole pixels when its
    // width or height is even.
    EXPECT_LE(std::abs(form->frameGeometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(form->frameGeometry().center().y() - screen.center().y()), 1);
    EXPECT_EQ(form->minimumSize(), form->sizeHint());
    delete form;
}

TEST_F(DBFormTest, EmbeddedFormsPutTheirContentInThePanelAndHideTheirDetailControls)
{
    // The panel is never shown, which matters for the visibility checks below.
    QWidget panel;
    Gui::DBForm* form =
        Gui::DBFormFactory::CreateEmbeddedForm(EntityType::Ellipsoid, &panel, &panel, 7030, store.get());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->HasEntity());
    EXPECT_EQ(form->GetEmbedPanel()->parentWidget(), &panel);
    EXPECT_TRUE(form->DetailsEnabled());
    form->HideDetailControls();
    EXPECT_FALSE(form->DetailsEnabled());
    // isVisible() would be false for any widget in a panel that is not shown. isVisibleTo() tells
    // whether the button would appear if the panel were, so it does prove that the button was
    // hidden.
    EXPECT_FALSE(static_cast<TestEllipsoidForm*>(form)->detailBtn->isVisibleTo(&panel));
    EXPECT_FALSE(form->isVisible());
}

}  // namespace

namespace {

// Runs without the fixture, so it sets up the application, the prompter and the form creators
// itself. Both codes are tried to show that being read-only comes from the store:
// SetReadOnly(false) cannot lift it, and an edited field does not hold up closing.
TEST(DBFormReferenceStore, AReferenceStoreFormIsReadOnlyWhateverTheCode)
{
    QtTestSupport::Application();
    // The test needs a reference store built beforehand and is skipped where there is none.
    SKIP_WITHOUT_BUILT_REFERENCE_STORE();
    StoreTest::TempFolder folder;
    std::unique_ptr<EPSG_DB> reference = BuiltReferenceStore::Open(folder.Path());
    ASSERT_FALSE(reference->HasError());
    Gui::FakePrompterScope prompter;
    TestFormCreators creators;
    for (std::int32_t code : {7030, 7001}) {
        QPointer<TestEllipsoidForm> form = new TestEllipsoidForm(nullptr, reference.get(), 10, 10, code);
        ASSERT_TRUE(form->HasEntity()) << code;
        EXPECT_FALSE(form->IsEditable());
        form->SetReadOnly(false);
        EXPECT_FALSE(form->IsEditable()) << "the store decides, not the code";
        EXPECT_TRUE(form->semiMajor->isReadOnly());
        EXPECT_FALSE(form->saveBtn->isEnabled());
        EXPECT_FALSE(form->newBtn->isEnabled());
        form->GetIDFrame()->GetName()->setText("Edited");
        EXPECT_TRUE(form->CanClose());
        EXPECT_TRUE(prompter.messages.empty());
        delete form;
    }
    EXPECT_TRUE(Gui::DBFormFactory::ShowFormAt(EntityType::CoordRefSys, nullptr, 4326, 10, 10, reference.get()));
    // ShowFormAt returns only whether a form opened, so the form is looked up among the top-level
    // windows. It is deleted here, before the store it shows goes out of scope.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = dynamic_cast<TestCRSForm*>(widget))
            delete form;
}

}  // namespace
