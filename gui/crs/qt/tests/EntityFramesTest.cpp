// The identification and metadata frames and the integrity details form.

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include <gtest/gtest.h>

#include "domain/epsg/crs/EPSG_IntegrityChecker.h"
#include "domain/epsg/crs/tests/EPSGTestStores.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/crs/IntegrityDetails.h"
#include "gui/crs/qt/EntityFrames.h"
#include "gui/crs/qt/TIntegrityCheckDetailsForm.h"
#include "gui/crs/qt/TypingLimits.h"

namespace {

using namespace EPSGTestStores;
using QtTestSupport::ApplicationTest;

// Drives real widgets as a user would and compares what they display with what they write back to
// an entity. The frame tests build a loose ellipsoid with code 7030, hand its raw pointer to a
// frame on the stack, change a widget, then look at IsChanged and at the entity after StoreEntity.
// The details form tests need stores instead: the fixture builds a reference and a user store, one
// test helper edits the user's record, and a checker compares the two before the form or its
// Reload is tried.
std::unique_ptr<Ellipsoid> MakeEllipsoid(std::int32_t status, bool isDeprecated = false)
{
    auto ellipsoid = std::make_unique<Ellipsoid>();
    ellipsoid->SetCode(7030);
    ellipsoid->SetName("WGS 84");
    ellipsoid->metadata.deprecated = isDeprecated;
    ellipsoid->SetIntegrityStatus(status);
    return ellipsoid;
}

class EntityIDFrameTest : public ApplicationTest {
protected:
    // Parent of the frames, which are locals of the test bodies and so are destroyed before it. It
    // mostly stays unshown, which is why the tests ask isVisibleTo(&panel) instead of isVisible.
    QWidget panel;
};

TEST_F(EntityIDFrameTest, DeprecatedEntityShowsYesWithARedLabelAndAReadOnlyFrameSnapsBack)
{
    auto ellipsoid = MakeEllipsoid(0, true);
    // The second argument says whether the frame is editable; false gives the read-only frame.
    Gui::TEntityIDFrame frame(&panel, false, ellipsoid.get());
    EXPECT_EQ(frame.GetCodeLabel()->text(), "7030");
    EXPECT_EQ(frame.GetDeprecated()->currentText(), "Yes");
    EXPECT_TRUE(frame.GetDeprecatedLabel()->styleSheet().contains("red"));
    EXPECT_EQ(frame.GetDeprecatedLabel()->text(), "Deprecated:");
    // Index 0 is the entry for a record that is not deprecated. A read-only frame has to undo this
    // choice at once, so the text is "Yes" again on the next line.
    frame.GetDeprecated()->setCurrentIndex(0);
    EXPECT_EQ(frame.GetDeprecated()->currentText(), "Yes");
    EXPECT_TRUE(frame.GetName()->isReadOnly());
    // The choice that was put back must not leave the frame marked as changed.
    EXPECT_FALSE(frame.IsChanged());
}

TEST_F(EntityIDFrameTest, EditableFrameStoresNameAndDeprecatedFlag)
{
    auto ellipsoid = MakeEllipsoid(0, false);
    Gui::TEntityIDFrame frame(&panel, true, ellipsoid.get());
    EXPECT_TRUE(frame.GetDeprecatedLabel()->styleSheet().contains("black"));
    // Index 1 is the deprecated entry, as the stored flag shows further down.
    frame.GetDeprecated()->setCurrentIndex(1);
    EXPECT_TRUE(frame.IsChanged());
    frame.GetName()->setText("WGS 84 (edited)");
    // Writes the widgets into the ellipsoid given to the constructor and makes the stored values
    // the new base for IsChanged, which therefore turns false again.
    frame.StoreEntity();
    EXPECT_EQ(ellipsoid->GetName(), "WGS 84 (edited)");
    EXPECT_TRUE(ellipsoid->metadata.deprecated);
    EXPECT_FALSE(frame.IsChanged());
}

TEST_F(EntityIDFrameTest, IntegrityStatusChoosesTheImageAndTheReportButton)
{
    struct Case {
        std::int32_t status;
        // Index of the status image, with -1 for no image; the status control is then expected to
        // be hidden.
        int image;
        bool report;
    };
    // Status 3 gives image 0 and the report button, status 1 gives image 1 without a button, and 0
    // and 2 give neither. For status 2, for example, the image is -1, so c.image >= 0 is false and
    // the control must not be visible.
    for (const Case& c : {Case{3, 0, true}, Case{1, 1, false}, Case{0, -1, false}, Case{2, -1, false}}) {
        auto ellipsoid = MakeEllipsoid(c.status);
        Gui::TEntityIDFrame frame(&panel, true, ellipsoid.get());
        EXPECT_EQ(frame.GetStatusImage(), c.image) << c.status;
        EXPECT_EQ(frame.GetIntegrityStatus()->isVisibleTo(&panel), c.image >= 0) << c.status;
        EXPECT_EQ(frame.GetReportButton()->isVisibleTo(&panel), c.report) << c.status;
    }
}

TEST_F(EntityIDFrameTest, ReportOpensTheIntegrityDetails)
{
    // Status 3 is the one that brings up the report button. The status is set by hand, so no
    // checker or store takes part here.
    auto ellipsoid = MakeEllipsoid(3);
    ellipsoid->AddIntegrityMessage("SMA differs");
    Gui::TEntityIDFrame frame(&panel, true, ellipsoid.get());
    frame.GetReportButton()->click();
    QWidget* form = frame.GetDetailsForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Integrity errors for Ellipsoid 7030");
    // The panel was never shown, so the form can be visible only as a window of its own.
    EXPECT_TRUE(form->isVisible());
    form->close();
    // Closing merely schedules the deletion. Deferred deletes are not carried out by ordinary
    // event processing outside an event loop, so they are sent by hand before the pointer is
    // looked at.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame.GetDetailsForm(), nullptr) << "a closed details form is deleted";
}

TEST_F(EntityIDFrameTest, TypingStopsAtTheLimitButShownTextIsWhole)
{
    auto ellipsoid = MakeEllipsoid(0);
    Gui::TEntityIDFrame frame(&panel, true, ellipsoid.get());
    frame.GetName()->clear();
    // One key more than the limit of 80; the last one must be dropped.
    QTest::keyClicks(frame.GetName(), QString(81, QLatin1Char('a')));
    EXPECT_EQ(frame.GetName()->text().size(), 80);

    // Far above the typing limit. Text that comes from a record has to appear whole, since a frame
    // that cut it to 80 characters would store the shortened name later.
    ellipsoid->SetName(std::string(254, 'n'));
    frame.ShowEntity(ellipsoid.get(), true);
    EXPECT_EQ(frame.GetName()->text().size(), 254);
    // Puts the cursor behind the text with nothing selected, so that the X would be an insertion
    // and not a replacement, which could pass the limit.
    QTest::keyClick(frame.GetName(), Qt::Key_End);
    QTest::keyClick(frame.GetName(), Qt::Key_X);
    EXPECT_EQ(frame.GetName()->text().size(), 254);
    // Above the limit, removing text must still work: 254 characters become 253.
    QTest::keyClick(frame.GetName(), Qt::Key_Backspace);
    EXPECT_EQ(frame.GetName()->text().size(), 253);

    // Swaps the one-line name for the multi-line one, whose limit is 254 instead of 80.
    frame.UseLongName();
    EXPECT_TRUE(frame.GetLongName()->isVisibleTo(&panel));
    EXPECT_FALSE(frame.GetName()->isVisibleTo(&panel));
    frame.GetLongName()->clear();
    QTest::keyClicks(frame.GetLongName(), QString(255, QLatin1Char('b')));
    EXPECT_EQ(frame.GetLongName()->toPlainText().size(), 254);
}

TEST_F(EntityIDFrameTest, HideAndIndent)
{
    auto ellipsoid = MakeEllipsoid(0);
    Gui::TEntityIDFrame frame(&panel, true, ellipsoid.get());
    frame.HideDeprecated();
    frame.HideName();
    EXPECT_FALSE(frame.GetDeprecated()->isVisibleTo(&panel));
    EXPECT_FALSE(frame.GetName()->isVisibleTo(&panel));
    // Positions come from the layout, so this test needs a panel with a size that is really shown.
    panel.resize(500, 80);
    panel.show();
    const int before = frame.GetCodeLabel()->x();
    frame.Indent(17);
    // The new indent reaches the label's position once the layout has run; pending events are
    // processed and the layout is activated before x is read again.
    QApplication::processEvents();
    frame.layout()->activate();
    // A lower bound: the label must move right by 17 pixels or more.
    EXPECT_GE(frame.GetCodeLabel()->x(), before + 17);
}

class EntityMetaFrameTest : public ApplicationTest {
protected:
    QWidget panel;
};

TEST_F(EntityMetaFrameTest, ClearShowsTheDefaultsWritable)
{
    auto ellipsoid = MakeEllipsoid(0);
    ellipsoid->metadata.remarks = "reference row";
    ellipsoid->metadata.dataSource = "EPSG";
    ellipsoid->metadata.changeId = "2020.001";
    // Starts read-only and filled, so that Clear has both texts to remove and a lock to lift.
    Gui::TEntityMetaFrame frame(&panel, false, ellipsoid.get());
    EXPECT_EQ(frame.GetDropDown()->text(), "Record Metadata");
    EXPECT_EQ(frame.GetRemarks()->toPlainText(), "reference row");
    EXPECT_TRUE(frame.GetRemarks()->isReadOnly());
    EXPECT_FALSE(frame.GetRevisionDate()->isEnabled());
    // Replaces the record's values with the defaults for a new one and makes the fields writable,
    // although the frame was constructed read-only.
    frame.Clear();
    EXPECT_EQ(frame.GetDataSource()->text(), "USER");
    EXPECT_EQ(frame.GetRevisionDate()->date(), QDate::currentDate());
    EXPECT_TRUE(frame.GetRemarks()->toPlainText().isEmpty());
    EXPECT_TRUE(frame.GetInformationSource()->toPlainText().isEmpty());
    EXPECT_TRUE(frame.GetChangeId()->text().isEmpty());
    EXPECT_FALSE(frame.GetRemarks()->isReadOnly());
    EXPECT_FALSE(frame.GetDataSource()->isReadOnly());
    EXPECT_TRUE(frame.GetRevisionDate()->isEnabled());
    // The year is to be shown with four digits.
    EXPECT_TRUE(frame.GetRevisionDate()->displayFormat().contains("yyyy"));
}

TEST_F(EntityMetaFrameTest, ChangingOnlyTheRevisionDateCountsAsChanged)
{
    auto ellipsoid = MakeEllipsoid(0);
    ellipsoid->metadata.revisionDate = *App::TryEncodeDate(2021, 3, 4);
    Gui::TEntityMetaFrame frame(&panel, true, ellipsoid.get());
    EXPECT_EQ(frame.GetRevisionDate()->date(), QDate(2021, 3, 4));
    EXPECT_FALSE(frame.IsChanged());
    // One day later with every other field untouched, so IsChanged has to compare the date by
    // itself.
    frame.GetRevisionDate()->setDate(QDate(2021, 3, 5));
    EXPECT_TRUE(frame.IsChanged());
    frame.StoreEntity();
    EXPECT_EQ(ellipsoid->metadata.revisionDate, *App::TryEncodeDate(2021, 3, 5));
    EXPECT_FALSE(frame.IsChanged());
}

TEST_F(EntityMetaFrameTest, StoreMetaDataCopiesEveryFieldAndTypingStopsAtEachLimit)
{
    // No entity at all: the frame must still be usable, with its values fetched through
    // StoreMetaData.
    Gui::TEntityMetaFrame frame(&panel, true, nullptr);
    frame.SetExpanded(true);
    EXPECT_TRUE(frame.GetMetaPanel()->isVisibleTo(&panel));
    struct Field {
        // Held as the common base class because two of the fields are line edits and two are
        // multi-line edits.
        QWidget* widget;
        int limit;
    };
    for (const Field& field : {Field{frame.GetRemarks(), 254}, Field{frame.GetInformationSource(), 254},
                               Field{frame.GetDataSource(), 40}, Field{frame.GetChangeId(), 50}}) {
        // The cast yields null for the multi-line edits, which sends them to the else branch; that
        // is what makes the static_cast there valid.
        if (auto* edit = qobject_cast<QLineEdit*>(field.widget)) {
            // Starts from an empty edit, so that the size below counts typed characters and
            // nothing that was shown before.
            edit->clear();
            // One key too many for the field: the data source gets 41 and must keep 40.
            QTest::keyClicks(edit, QString(field.limit + 1, QLatin1Char('c')));
            EXPECT_EQ(edit->text().size(), field.limit);
        } else {
            auto* memo = static_cast<QPlainTextEdit*>(field.widget);
            QTest::keyClicks(memo, QString(field.limit + 1, QLatin1Char('c')));
            EXPECT_EQ(memo->toPlainText().size(), field.limit);
        }
    }
    frame.GetRevisionDate()->setDate(QDate(2019, 12, 31));
    Domain::EPSG::EntityMetaData metadata;
    // Copies into the structure passed in, so it needs no entity behind the frame.
    frame.StoreMetaData(metadata);
    EXPECT_EQ(metadata.remarks, std::string(254, 'c'));
    EXPECT_EQ(metadata.informationSource, std::string(254, 'c'));
    EXPECT_EQ(metadata.dataSource, std::string(40, 'c'));
    EXPECT_EQ(metadata.changeId, std::string(50, 'c'));
    EXPECT_EQ(metadata.revisionDate, *App::TryEncodeDate(2019, 12, 31));
    frame.HideChangeId();
    EXPECT_FALSE(frame.GetChangeId()->isVisibleTo(&panel));
}

class IntegrityDetailsFormTest : public ApplicationTest {
protected:
    void SetUp() override
    {
        // Both stores are built with the same arguments; the tests create the difference between
        // them by editing the user store.
        reference = builder.MakeStore(folder.Path(), true);
        user = builder.MakeStore(folder.Path(), true);
    }

    // The user's 7030 with another semi-major axis, examined by the checker.
    using EPSG_IntegrityCheckerPtr = std::unique_ptr<Domain::EPSG::EPSG_IntegrityChecker>;
    // The checker is handed out through the parameter so that it outlives this call: a record that
    // no checker has examined cannot be reloaded, as a later test shows. The caller's variable
    // must stay alive while Reload is used.
    Ellipsoid* EditedAndChecked(EPSG_IntegrityCheckerPtr& checker)
    {
        Ellipsoid* ellipsoid = user->GetEllipsoidDAO()->Get(7030);
        ellipsoid->semi_major_axis = 6378388.0;
        // An ASSERT cannot be used here, because it returns without a value and this function has
        // a result.
        EXPECT_TRUE(user->GetEllipsoidDAO()->Save(ellipsoid));
        checker = std::make_unique<Domain::EPSG::EPSG_IntegrityChecker>(reference.get(), user.get());
        checker->CheckAll();
        // Asks the store again after saving and checking instead of returning the earlier pointer.
        return user->GetEllipsoidDAO()->Get(7030);
    }

    // Declared first and therefore destroyed last, after both stores in it are closed.
    TempFolder folder;
    StoreBuilder builder;
    std::unique_ptr<EPSG_DB> reference;
    std::unique_ptr<EPSG_DB> user;
};

TEST_F(IntegrityDetailsFormTest, ThreeMessagesShowAsThreeLinesWithTheCaretAtTheStart)
{
    Ellipsoid* ellipsoid = user->GetEllipsoidDAO()->Get(7030);
    ASSERT_NE(ellipsoid, nullptr);
    for (const char* message : {"first", "second", "third"})
        ellipsoid->AddIntegrityMessage(message);
    // Made with new because the form carries the delete-on-close attribute. It is never closed in
    // this test, so it is deleted by hand at the end.
    auto* form = new Gui::TIntegrityCheckDetailsForm(nullptr, user.get(), ellipsoid);
    EXPECT_EQ(form->windowTitle(), "Integrity errors for Ellipsoid 7030");
    EXPECT_EQ(form->GetDetailsMemo()->toPlainText(), "first\nsecond\nthird");
    EXPECT_EQ(form->GetDetailsMemo()->blockCount(), 3);
    // Position 0 without a selection keeps the first message in view.
    EXPECT_EQ(form->GetDetailsMemo()->textCursor().position(), 0);
    EXPECT_FALSE(form->GetDetailsMemo()->textCursor().hasSelection());
    EXPECT_EQ(form->GetReloadButton()->text(), "Reload From EPSG Reference Database");
    EXPECT_EQ(form->GetCloseButton()->text(), "&Close");
    EXPECT_TRUE(form->testAttribute(Qt::WA_DeleteOnClose));
    delete form;
}

TEST_F(IntegrityDetailsFormTest, RecordWithoutMessagesShowsAnEmptyMemo)
{
    Gui::TIntegrityCheckDetailsForm form(nullptr, user.get(), user->GetEllipsoidDAO()->Get(7030));
    EXPECT_TRUE(form.GetDetailsMemo()->toPlainText().isEmpty());
}

TEST_F(IntegrityDetailsFormTest, ReloadPutsTheReferenceValuesBackAndTheFormKeepsItsLines)
{
    std::unique_ptr<Domain::EPSG::EPSG_IntegrityChecker> checker;
    Ellipsoid* ellipsoid = EditedAndChecked(checker);
    // Without status 3 there would be no difference to reload and the rest would prove nothing.
    ASSERT_EQ(ellipsoid->GetIntegrityStatus(), 3);
    Gui::TIntegrityCheckDetailsForm form(nullptr, user.get(), ellipsoid);
    const QString before = form.GetDetailsMemo()->toPlainText();
    // Guards the comparison after the reload, which two empty texts would also pass.
    ASSERT_FALSE(before.isEmpty());
    form.GetReloadButton()->click();
    // The edit had stored 6378388.0; the record is fetched again to see the reference value in the
    // store and not just in an old object.
    EXPECT_DOUBLE_EQ(user->GetEllipsoidDAO()->Get(7030)->semi_major_axis, 6378137.0);
    EXPECT_EQ(form.GetDetailsMemo()->toPlainText(), before);
    EXPECT_EQ(form.windowTitle(), "Integrity errors for Ellipsoid 7030");
}

TEST_F(IntegrityDetailsFormTest, ReloadOfARecordNoCheckerExaminedChangesNothing)
{
    Ellipsoid* ellipsoid = user->GetEllipsoidDAO()->Get(7030);
    ellipsoid->semi_major_axis = 6378388.0;
    ASSERT_TRUE(user->GetEllipsoidDAO()->Save(ellipsoid));
    Gui::IntegrityDetails details(user.get(), ellipsoid);
    // The record was changed and saved but never examined, so Reload reports false and the edited
    // axis stays.
    EXPECT_FALSE(details.Reload());
    EXPECT_DOUBLE_EQ(user->GetEllipsoidDAO()->Get(7030)->semi_major_axis, 6378388.0);
}

TEST_F(IntegrityDetailsFormTest, ReloadLooksTheRecordUpAgainAndDoesNothingOnceTheStoreClosed)
{
    std::unique_ptr<Domain::EPSG::EPSG_IntegrityChecker> checker;
    Ellipsoid* ellipsoid = EditedAndChecked(checker);
    Gui::IntegrityDetails details(user.get(), ellipsoid);
    // From here on the local pointer must not be used. Reload has to find the record anew by what
    // the details remember of it.
    user->ClearCaches();  // the record the details were opened on is gone
    EXPECT_FALSE(details.Reload()) << "the record read again has no checker";
    user.reset();
    // The details must notice the closed store without touching it, and Reload must then refuse.
    EXPECT_FALSE(details.IsStoreOpen());
    EXPECT_FALSE(details.Reload());
}

TEST_F(IntegrityDetailsFormTest, FindStoredEntityAnswersNullForWhatIsNotThere)
{
    // Null is the answer for a missing store, for code 0 and for a code that no record has.
    EXPECT_EQ(Gui::FindStoredEntity(nullptr, EntityType::Ellipsoid, 7030), nullptr);
    EXPECT_EQ(Gui::FindStoredEntity(user.get(), EntityType::Ellipsoid, 0), nullptr);
    EXPECT_EQ(Gui::FindStoredEntity(user.get(), EntityType::Ellipsoid, 1234567), nullptr);
    Domain::EPSG::Entity* found = Gui::FindStoredEntity(user.get(), EntityType::Ellipsoid, 7030);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetName(), "WGS 84");
    EXPECT_NE(Gui::FindStoredEntity(user.get(), EntityType::CoordRefSys, 4326), nullptr);
}

}  // namespace
