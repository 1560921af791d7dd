// The datum detail form on a user store holding imports from the reference
// store (European Datum 1950 with 23031, a vertical datum with 5701, WGS 84
// with 4326), on the reference store itself and on an older-model store.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>

#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/NumberFields.h"
#include "gui/common/qt/QtDateFormatter.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/DBFormFactory.h"
#include "gui/crs/qt/TDatumDetails.h"
#include "gui/crs/qt/TypingLimits.h"
#include "gui/crs/qt/tests/DetailFormTestSupport.h"
#include "gui/crs/tests/OlderModelStore.h"

namespace {

using namespace Domain::EPSG;
using namespace DetailFormTest;
using Gui::TDatumDetails;

// Drives the datum form through its own controls and checks what it shows, what it accepts and
// what reaches the epsg_datum and epsg_usage tables. The user store fixture adds two CRS imports
// to those of its base. Its tests open a form by datum code, edit widgets or mediator selections,
// save, and read the result back by DAO or plain SQL. Questions and errors land in the fake
// prompter, so an answer must be queued before the call that asks. Forms left open are closed by
// the fixtures' TearDown before the store goes; the older-model test has no fixture and deletes
// its form itself.
constexpr std::int32_t ED50 = 6230;
constexpr int GeodeticIndex = 0;
constexpr int VerticalIndex = 1;

// Asks for the widget's own hidden flag, not isVisible(), which is also false for a child whose
// window has not been shown. A row the form hides is thus told apart from one that merely waits
// for its window.
bool Shown(const QWidget* widget)
{
    return !widget->isHidden();
}

class DatumFormTest : public ImportedStoreTest {
protected:
    void SetUp() override
    {
        ImportedStoreTest::SetUp();
        // GTEST_SKIP and a fatal failure in the base SetUp return from that function only, so
        // control comes back here. Without this test the imports below would dereference a null
        // reference or store.
        if (IsSkipped() || HasFatalFailure())
            return;
        CRSManager manager;
        // ImportEntity answers 0 on failure. The CRSs are stored under the codes asked for, which
        // is what lets DatumOf find their datums later; ED50 itself comes with the 23031 import of
        // the base fixture.
        for (std::int32_t crs : {5701, 4326})
            ASSERT_NE(manager.ImportEntity(*reference, *store, EntityType::CoordRefSys, crs), 0)
                << manager.GetLastError();
    }

    // The form has no parent and is closed by TearDown. EXPECT is used because ASSERT needs a
    // function returning void, so a form without its entity is reported but still handed back.
    TDatumDetails* OpenForm(std::int32_t code)
    {
        auto* form = new TDatumDetails(nullptr, store.get(), 10, 10, code);
        EXPECT_TRUE(form->HasEntity()) << code;
        return form;
    }

    // Reads the datum's code from the imported CRS, so the tests for 5701 and 4326 need not fix
    // datum codes of their own.
    std::int32_t DatumOf(std::int32_t crs) const
    {
        return Count("select datum_code from epsg_coordinatereferencesystem where coord_ref_sys_code = " +
                     std::to_string(crs));
    }

    // The table name belongs in the condition: object_code alone could match a usage of another
    // kind of entity with the same number.
    std::int32_t StoredUsageExtent(std::int32_t code) const
    {
        return Count("select extent_code from epsg_usage where object_table_name = 'epsg_datum' and object_code = " +
                     std::to_string(code));
    }
};

TEST_F(DatumFormTest, AGeodeticDatumShowsItsEllipsoidMeridianAndExtent)
{
    // Opened by way of the factory, which also proves that a creator is registered for datums. The
    // call returns only a bool, so the form is then looked up among the open ones.
    EXPECT_TRUE(Gui::DBFormFactory::ShowFormAt(EntityType::Datum, nullptr, ED50, 10, 10, store.get()));
    auto forms = OpenForms<TDatumDetails>();
    ASSERT_EQ(forms.size(), 1u);
    TDatumDetails* form = forms[0];
    const auto& ui = form->GetControls();
    EXPECT_EQ(form->windowTitle().toStdString(), "Geodetic Datum: European Datum 1950");
    EXPECT_EQ(ui.type->currentText().toStdString(), "geodetic");
    EXPECT_EQ(ui.publicationDateLabel->text().toStdString(), "Publication Date:");
    EXPECT_EQ(ui.extentLabel->text().toStdString(), "Extent:");
    EXPECT_EQ(form->GetEllipsoidMediator()->GetSelectedCode(), 7022);
    EXPECT_EQ(form->GetPrimeMeridianMediator()->GetSelectedCode(), 8901);
    EXPECT_GT(form->GetExtentMediator()->GetSelectedCode(), 0);
    EXPECT_TRUE(Shown(ui.ellipsoid));
    EXPECT_TRUE(Shown(ui.primeMeridianBtn));
    EXPECT_TRUE(form->IsUnchanged());
    EXPECT_TRUE(form->Validate());
}

TEST_F(DatumFormTest, AVerticalDatumHidesTheEllipsoidRowsStoresZeroAndNeedsOnlyTheExtent)
{
    const std::int32_t code = DatumOf(5701);
    TDatumDetails* form = OpenForm(code);
    const auto& ui = form->GetControls();
    EXPECT_EQ(ui.type->currentIndex(), VerticalIndex);
    // rfind with start position 0 can match only at the very beginning, so the result 0 means that
    // the title starts with this prefix.
    EXPECT_EQ(form->windowTitle().toStdString().rfind("Vertical Datum: ", 0), 0u);
    for (QWidget* row : {static_cast<QWidget*>(ui.ellipsoidLabel), static_cast<QWidget*>(ui.ellipsoid),
                         static_cast<QWidget*>(ui.ellipsoidBtn), static_cast<QWidget*>(ui.primeMeridianLabel),
                         static_cast<QWidget*>(ui.primeMeridian), static_cast<QWidget*>(ui.primeMeridianBtn)})
        EXPECT_FALSE(Shown(row));
    EXPECT_TRUE(form->Validate());
    // Kept so that the selection can be put back after the empty list (-1) has been shown to fail.
    // The save below must find a valid form, as the test ends by expecting no message at all.
    const std::int32_t extent = form->GetExtentMediator()->GetSelectedCode();
    ui.extent->setCurrentIndex(-1);
    EXPECT_FALSE(form->Validate());
    form->GetExtentMediator()->SelectCode(extent);
    ui.origin->setPlainText("Mean sea level at Newlyn");
    ASSERT_TRUE(form->SaveEntity());
    // coalesce lets a null and a stored 0 count alike; what matters is that neither column refers
    // to a record.
    EXPECT_EQ(Count("select coalesce(ellipsoid_code, 0) + coalesce(prime_meridian_code, 0) from epsg_datum "
                    "where datum_code = " + std::to_string(code)),
              0);
    EXPECT_EQ(store->GetDatumDAO()->Get(code)->origin_description, "Mean sea level at Newlyn");

    // Turned geodetic: the hidden lists' codes are stored, and it is still judged as vertical.
    ui.type->setCurrentIndex(GeodeticIndex);
    EXPECT_TRUE(form->Validate());
    // One of the two lists gets a selection and the other none, so a single save shows both cases:
    // the chosen 7022 is stored as it is, the empty meridian list as 0.
    form->GetEllipsoidMediator()->SelectCode(7022);
    ASSERT_TRUE(form->SaveEntity());
    const Datum* stored = store->GetDatumDAO()->Get(code);
    EXPECT_EQ(stored->datum_type, GeodeticIndex);
    EXPECT_EQ(stored->ellipsoid_code, 7022);
    EXPECT_EQ(stored->prime_meridian_code, 0) << "nothing was selected";
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(DatumFormTest, AnEnsembleDatumShowsAndStoresItsEllipsoidWithoutRequiringIt)
{
    const std::int32_t code = DatumOf(4326);
    TDatumDetails* form = OpenForm(code);
    const auto& ui = form->GetControls();
    // The type depends on the reference store the run has built, so another type is a reason to
    // skip, not to fail.
    if (ui.type->currentText() != "ensemble")
        GTEST_SKIP() << "WGS 84 is no ensemble in this reference store";
    EXPECT_TRUE(Shown(ui.ellipsoid));
    EXPECT_EQ(form->GetEllipsoidMediator()->GetSelectedCode(), 7030);
    ui.ellipsoid->setCurrentIndex(-1);
    EXPECT_TRUE(form->Validate());
    // Differs from the 7030 shown at first, so the query below cannot pass on a value left from
    // the import.
    form->GetEllipsoidMediator()->SelectCode(7022);
    ASSERT_TRUE(form->SaveEntity());
    // Read back, an ensemble takes its first member's ellipsoid: the column holds what was stored.
    EXPECT_EQ(Count("select ellipsoid_code from epsg_datum where datum_code = " + std::to_string(code)), 7022);
}

TEST_F(DatumFormTest, AGeodeticDatumNeedsItsEllipsoidAndMeridianFirst)
{
    TDatumDetails* form = OpenForm(ED50);
    const auto& ui = form->GetControls();
    // focusWidget() answers for the active window, so the form is shown and activated before
    // Validate moves the focus to the field it rejects.
    form->show();
    QApplication::setActiveWindow(form);
    // Several fields are empty at once so that the focus reveals the order of the checks. With
    // extent and meridian empty the meridian gets it; once the ellipsoid is empty too, the
    // ellipsoid does.
    ui.extent->setCurrentIndex(-1);
    ui.primeMeridian->setCurrentIndex(-1);
    EXPECT_FALSE(form->Validate());
    EXPECT_EQ(QApplication::focusWidget(), ui.primeMeridian);
    ui.ellipsoid->setCurrentIndex(-1);
    EXPECT_FALSE(form->Validate());
    EXPECT_EQ(QApplication::focusWidget(), ui.ellipsoid);
    // No to the question ends the save there: SaveEntity returns false and no second message
    // follows.
    prompter.messageAnswers = {Gui::ResultNo};
    EXPECT_FALSE(form->SaveEntity());
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, Gui::DBForm::InvalidFieldsQuestion);
}

TEST_F(DatumFormTest, TheDatumAndItsUsageAreSavedTogether)
{
    TDatumDetails* form = OpenForm(ED50);
    const auto& ui = form->GetControls();
    const std::int32_t before = StoredUsageExtent(ED50);
    ASSERT_GT(ui.extent->count(), 1);
    // Moves from entry 0 to 1 and from any other entry to 0, hence the check for at least two
    // entries. The inequality asserted next keeps the test from passing on an extent that never
    // changed.
    ui.extent->setCurrentIndex(ui.extent->currentIndex() == 0 ? 1 : 0);
    const std::int32_t chosen = form->GetExtentMediator()->GetSelectedCode();
    ASSERT_NE(chosen, before);
    ui.publicationDate->setText("1950-01-01");
    EXPECT_FALSE(form->IsUnchanged());
    ASSERT_TRUE(form->SaveEntity());
    EXPECT_EQ(StoredUsageExtent(ED50), chosen);
    EXPECT_EQ(store->GetDatumDAO()->Get(ED50)->publication_date, "1950-01-01");
    EXPECT_EQ(form->GetExtentMediator()->GetSelectedCode(), chosen);
    // The save also renews what the form compares against, so the new date and extent no longer
    // count as edits.
    EXPECT_TRUE(form->IsUnchanged());

    // A usage that cannot be written undoes the datum's save.
    store->GetConnection()->Execute("create trigger refuse_usage before update on epsg_usage "
                                    "begin select raise(abort, 'refused'); end");
    // Both records are edited again, so the old date and the old extent read back below show that
    // neither half was kept.
    ui.publicationDate->setText("1951");
    ui.extent->setCurrentIndex(ui.extent->currentIndex() == 0 ? 1 : 0);
    EXPECT_FALSE(form->SaveEntity());
    ASSERT_FALSE(prompter.messages.empty());
    EXPECT_EQ(prompter.messages.back().text, Gui::DBForm::UnableToSaveText);
    EXPECT_EQ(store->GetDatumDAO()->Get(ED50)->publication_date, "1950-01-01");
    EXPECT_EQ(StoredUsageExtent(ED50), chosen);
}

TEST_F(DatumFormTest, ADeleteRefusedForItsCRSsShowsTheManagersReason)
{
    // A guarded pointer turns null when the form is deleted, so it can still be asked after the
    // deferred deletions have run.
    QPointer<TDatumDetails> form = OpenForm(ED50);
    prompter.messageAnswers = {Gui::ResultNo};
    form->GetControls().buttons.deleteBtn->click();
    EXPECT_EQ(prompter.messages.size(), 1u) << "No keeps the form";
    prompter.messageAnswers = {Gui::ResultYes};
    form->GetControls().buttons.deleteBtn->click();
    // The list keeps growing: one question answered No, one answered Yes, then the manager's
    // reason at index 2. The reason has to name 4230, a CRS that still uses this datum.
    ASSERT_EQ(prompter.messages.size(), 3u);
    EXPECT_NE(prompter.messages[2].text.find("4230"), std::string::npos) << prompter.messages[2].text;
    DeleteReleasedForms();
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(store->GetDatumDAO()->Exists(ED50));
}

// Gives these tests a suite on the reference store alone, without the user store and its imports.
class DatumFormReferenceStore : public ReferenceStoreTest {};

TEST_F(DatumFormReferenceStore, EveryFieldIsReadOnlyAndTheRecordButtonsAreOff)
{
    auto* form = new TDatumDetails(nullptr, reference.get(), 10, 10, ED50);
    ASSERT_TRUE(form->HasEntity());
    const auto& ui = form->GetControls();
    EXPECT_EQ(form->windowTitle().toStdString(), "Geodetic Datum: European Datum 1950");
    for (QPushButton* button : {ui.buttons.newBtn, ui.buttons.copyBtn, ui.buttons.saveBtn, ui.buttons.deleteBtn})
        EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(ui.origin->isReadOnly());
    EXPECT_TRUE(ui.publicationDate->isReadOnly());
    // A combo box has no read-only property to ask for, so a change is tried: index 0 goes to 1,
    // any other to 0, and the old index must be back as soon as the call returns.
    for (QComboBox* list : {ui.type, ui.ellipsoid, ui.primeMeridian, ui.extent}) {
        const int index = list->currentIndex();
        list->setCurrentIndex(index == 0 ? 1 : 0);
        EXPECT_EQ(list->currentIndex(), index) << "the list snaps back";
    }
    // Browsing stays possible on a read-only store. The form is looked up anew afterwards, because
    // the old one may be released and OpenForms deletes released forms.
    ui.buttons.nextBtn->click();
    auto forms = OpenForms<TDatumDetails>();
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_GT(forms[0]->GetCode(), ED50);
    EXPECT_TRUE(prompter.messages.empty());
}

TEST(DatumFormOlderModel, TheRealizationEpochAndTheAreaOfUseAreShown)
{
    // A plain TEST has no fixture to set up the application, which must exist before the first
    // widget is made.
    QtTestSupport::Application();
    OlderModelStore::Fixture older;
    ASSERT_FALSE(older.Store()->HasError()) << older.Store()->GetErrorText();
    Gui::FakePrompterScope prompter;
    auto* form = new TDatumDetails(nullptr, older.Store(), 10, 10, 42001);
    ASSERT_TRUE(form->HasEntity());
    const auto& ui = form->GetControls();
    EXPECT_EQ(form->windowTitle().toStdString(), "Geodetic Datum: Survey datum A");
    // The older model uses the same two controls under other labels: publicationDate holds the
    // epoch, extent the area of use.
    EXPECT_EQ(ui.publicationDateLabel->text().toStdString(), "Realization Epoch:");
    EXPECT_EQ(ui.publicationDate->text().toStdString(), "1990");
    EXPECT_EQ(ui.extentLabel->text().toStdString(), "Area of Use:");
    EXPECT_EQ(ui.extent->currentText().toStdString(), "North Sea block");
    EXPECT_EQ(ui.origin->toPlainText().toStdString(), "Station 1");
    EXPECT_FALSE(form->IsEditable());
    EXPECT_TRUE(form->IsUnchanged());
    // Deleted here, while the store and the prompter above are still alive.
    delete form;
}

}  // namespace

namespace {

TEST_F(DatumFormTest, ThePublicationDateShowsAndReadsAsTheUsersDatesAreWritten)
{
    // Declared before the guard below: locals are destroyed in reverse order, so the formatter is
    // uninstalled while it still exists.
    const Gui::QtDateFormatter dates(QLocale(QLocale::German, QLocale::Germany));
    // Installed for this test only, whatever its assertions do.
    struct Uninstall {
        ~Uninstall() { Gui::SetDateFormatter(nullptr); }
    } const uninstall;
    Gui::SetDateFormatter(&dates);
    TDatumDetails* form = OpenForm(ED50);
    const auto& ui = form->GetControls();
    // Day and month are chosen so that swapping them would be noticed: read as German it is 1
    // July, stored as 1950-07-01, and the field shows it in the German form again after the save.
    ui.publicationDate->setText("01.07.1950");
    ASSERT_TRUE(form->SaveEntity());
    EXPECT_EQ(store->GetDatumDAO()->Get(ED50)->publication_date, "1950-07-01");
    EXPECT_EQ(ui.publicationDate->text().toStdString(), "01.07.1950");
    EXPECT_TRUE(form->IsUnchanged());
    // EPSG's own forms are taken too; a year alone stays a year.
    for (const auto& [typed, stored] : {std::pair<std::string, std::string>{"1950-06-30", "1950-06-30"},
                                        std::pair<std::string, std::string>{"1950", "1950"}}) {
        ui.publicationDate->setText(QString::fromStdString(typed));
        ASSERT_TRUE(form->SaveEntity()) << typed;
        EXPECT_EQ(store->GetDatumDAO()->Get(ED50)->publication_date, stored);
    }
    EXPECT_EQ(ui.publicationDate->text().toStdString(), "1950");
}

}  // namespace
