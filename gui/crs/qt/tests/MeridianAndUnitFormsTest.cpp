// The prime meridian and unit of measure detail forms on a user store holding
// imports from the reference store, and on the reference store itself.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>

#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/store/PrimeMeridian_EPSG_DAO.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/NumberFields.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/DBFormFactory.h"
#include "gui/crs/qt/TPrimeMeridianDetails.h"
#include "gui/crs/qt/TUOMDetails.h"
#include "gui/crs/qt/tests/DetailFormTestSupport.h"

namespace {

using namespace Domain::EPSG;
using namespace DetailFormTest;
using Gui::TPrimeMeridianDetails;
using Gui::TUOMDetails;

// Drives the two detail forms through their public controls and checks what reaches the store. A
// test opens a form for a code, edits its fields, then closes it, saves it or clicks Next, and
// reads the row back through the store's DAO. Questions and errors go to the shared fake prompter,
// so an answer has to be queued before the step that asks. A form that was released is destroyed
// in DeleteReleasedForms, so checks on a QPointer come after that call. The last test repeats the
// basics on the reference store, where nothing may be edited.
constexpr std::int32_t Greenwich = 8901;
constexpr std::int32_t Metre = 9001;
constexpr std::int32_t Degree = 9102;
constexpr std::int32_t Kilometre = 9036;

std::string Text(const QLineEdit* field)
{
    return field->text().toStdString();
}

class MeridianAndUnitFormsTest : public ImportedStoreTest {
protected:
    // EXPECT is used because gtest's fatal ASSERT needs a function returning void. A form without
    // its entity is therefore still returned, and the test goes on with it after the recorded
    // failure.
    template <typename Form>
    Form* OpenForm(std::int32_t code)
    {
        auto* form = new Form(nullptr, store.get(), 10, 10, code);
        EXPECT_TRUE(form->HasEntity()) << code;
        return form;
    }

    // Shown and active, so that the focus a check moves can be read.
    static void Activate(QWidget* form)
    {
        // Qt reports no focus widget while the application has no active window, so the form has
        // to be shown and activated before Validate is called.
        form->show();
        QApplication::setActiveWindow(form);
        form->activateWindow();
    }
};

TEST_F(MeridianAndUnitFormsTest, BothFormsAreRegistered)
{
    EXPECT_TRUE(Gui::DBFormFactory::ShowFormAt(EntityType::PrimeMeridian, nullptr, Greenwich, 10, 10, store.get()));
    EXPECT_TRUE(Gui::DBFormFactory::ShowFormAt(EntityType::UOM, nullptr, Degree, 10, 10, store.get()));
    // One form of each type shows that the factory built the right class for each entity type,
    // which the two true results alone would not.
    EXPECT_EQ(OpenForms<TPrimeMeridianDetails>().size(), 1u);
    EXPECT_EQ(OpenForms<TUOMDetails>().size(), 1u);
}

TEST_F(MeridianAndUnitFormsTest, TheMeridianShowsItsLongitudeAndStoresItThroughTheCloseQuestion)
{
    // QPointer turns null when the form is destroyed. A raw pointer would dangle after
    // DeleteReleasedForms and could not be checked.
    QPointer<TPrimeMeridianDetails> form = OpenForm<TPrimeMeridianDetails>(Greenwich);
    const auto& ui = form->GetControls();
    EXPECT_EQ(form->windowTitle().toStdString(), "Prime Meridian: Greenwich");
    EXPECT_EQ(Text(ui.gLon), "0");
    EXPECT_EQ(ui.gLon->maxLength(), 80);
    EXPECT_EQ(form->GetUOMMediator()->GetSelectedCode(), Degree);
    EXPECT_TRUE(form->IsUnchanged());
    // The text differs from the stored 0 but the value by just 1e-10, under the 1e-9 tolerance, so
    // the form counts as unchanged. 2.5 lies well outside it.
    ui.gLon->setText("0.0000000001");
    EXPECT_TRUE(form->IsUnchanged()) << "within 1e-9";
    ui.gLon->setText("2.5");
    EXPECT_FALSE(form->IsUnchanged());
    // Queued before close, because the question is asked and answered inside that call. Yes makes
    // the close store the edit.
    prompter.messageAnswers = {Gui::ResultYes};
    form->close();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_NE(prompter.messages[0].text.find("has been edited and not saved"), std::string::npos);
    EXPECT_EQ(store->GetPrimeMeridianDAO()->Get(Greenwich)->greenwich_longitude, 2.5);
    DeleteReleasedForms();
    EXPECT_TRUE(form.isNull());
}

TEST_F(MeridianAndUnitFormsTest, ASexagesimalLongitudeInADecimalUnitIsRefusedAndKept)
{
    TPrimeMeridianDetails* form = OpenForm<TPrimeMeridianDetails>(Greenwich);
    const auto& ui = form->GetControls();
    // Read as degrees, minutes and seconds this would be 2 + 20/60 + 14/3600, about 2.3372. The
    // meridian's unit is the decimal degree, so the text is refused instead of converted.
    ui.gLon->setText("2 20 14");
    EXPECT_FALSE(form->SaveEntity());
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "UNABLE TO SAVE DATA\n\nGreenwich longitude \"2 20 14\" is not a number");
    EXPECT_TRUE(Gui::IsFieldMarked(ui.gLon));
    EXPECT_EQ(Text(ui.gLon), "2 20 14");
    // Still 0, and not 2, which a reader stopping at the first space would have stored.
    EXPECT_EQ(store->GetPrimeMeridianDAO()->Get(Greenwich)->greenwich_longitude, 0.0);
}

TEST_F(MeridianAndUnitFormsTest, NextDropsAnEditWithoutAskingAndCloseAsks)
{
    QPointer<TPrimeMeridianDetails> meridian = OpenForm<TPrimeMeridianDetails>(Greenwich);
    meridian->GetControls().gLon->setText("7");
    // Next replaces the viewer and drops the 7 without a question. The stored longitude checked
    // below stays 0.
    meridian->GetControls().buttons.nextBtn->click();
    EXPECT_TRUE(prompter.messages.empty());
    DeleteReleasedForms();
    EXPECT_TRUE(meridian.isNull());
    EXPECT_EQ(store->GetPrimeMeridianDAO()->Get(Greenwich)->greenwich_longitude, 0.0);

    QPointer<TUOMDetails> unit = OpenForm<TUOMDetails>(Degree);
    unit->GetControls().factorB->setText("3");
    unit->GetControls().buttons.nextBtn->click();
    EXPECT_TRUE(prompter.messages.empty());
    DeleteReleasedForms();
    EXPECT_TRUE(unit.isNull());
    // The search goes by form type, so a meridian form left from the first half is not counted.
    // The one unit form found is the replacement, on a higher code.
    auto forms = OpenForms<TUOMDetails>();
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_GT(forms[0]->GetCode(), Degree);

    // The same edit, but this time the form is closed, which does ask. The total of one message
    // also confirms that neither Next click asked.
    forms[0]->GetControls().factorB->setText("3");
    prompter.messageAnswers = {Gui::ResultNo};
    forms[0]->close();
    EXPECT_EQ(prompter.messages.size(), 1u);
}

TEST_F(MeridianAndUnitFormsTest, TheConversionIsBOverCAndEmptyWithoutIt)
{
    TUOMDetails* form = OpenForm<TUOMDetails>(Metre);
    const auto& ui = form->GetControls();
    EXPECT_EQ(form->windowTitle().toStdString(), "Unit of Measure: metre");
    EXPECT_EQ(ui.type->currentText().toStdString(), "length");
    // The conversion is B divided by C, so 1 / 1000 gives 0.001. An empty or zero C, a B that is
    // no number, and also a zero B leave the text empty instead of showing 0 or an error.
    const struct {
        const char* b;
        const char* c;
        const char* conversion;
    } cases[] = {{"1", "1000", "0.001"}, {"1", "", ""}, {"0", "1000", ""}, {"1", "0", ""},
                 {"1000", "1", "1000"},  {"1e", "1", ""}};
    for (const auto& c : cases) {
        // No save or refresh follows the two setText calls, so the conversion has to follow the
        // fields by itself.
        ui.factorB->setText(c.b);
        ui.factorC->setText(c.c);
        EXPECT_EQ(ui.conversion->text().toStdString(), c.conversion) << c.b << " / " << c.c;
    }
}

TEST_F(MeridianAndUnitFormsTest, OnlyAUnitWithAnotherTargetShowsTheTargetButtonAndNeverEmbedded)
{
    TUOMDetails* metre = OpenForm<TUOMDetails>(Metre);
    // isHidden tells whether the button itself was hidden, whereas isVisible also depends on the
    // window around it.
    EXPECT_TRUE(metre->GetControls().targetUOMBtn->isHidden()) << "a base unit";
    TUOMDetails* kilometre = OpenForm<TUOMDetails>(Kilometre);
    EXPECT_FALSE(kilometre->GetControls().targetUOMBtn->isHidden());
    EXPECT_EQ(kilometre->GetTargetMediator()->GetSelectedCode(), Metre);
    EXPECT_EQ(kilometre->GetControls().conversion->text().toStdString(), "1000");
    kilometre->GetControls().targetUOMBtn->click();
    auto forms = OpenForms<TUOMDetails>();
    // Metre, kilometre and the one just opened: the metre form that was already open is not used
    // again.
    EXPECT_EQ(forms.size(), 3u) << "the target's form opened";

    QWidget panel;
    Gui::DBForm* embedded = Gui::DBFormFactory::CreateEmbeddedForm(EntityType::UOM, &panel, &panel, Kilometre,
                                                                   store.get());
    ASSERT_NE(embedded, nullptr);
    // Kilometre has another unit as target, so its button would normally show. Calling ShowEntity
    // after HideDetailControls checks that loading does not bring it back.
    embedded->HideDetailControls();
    embedded->ShowEntity();
    // The panel is not shown, so isVisible would be false for any button. isVisibleTo asks whether
    // it would appear once the panel did.
    EXPECT_FALSE(static_cast<TUOMDetails*>(embedded)->GetControls().targetUOMBtn->isVisibleTo(&panel));
    delete embedded;
}

TEST_F(MeridianAndUnitFormsTest, ValidateFocusesTheLastFailingControl)
{
    TUOMDetails* form = OpenForm<TUOMDetails>(Kilometre);
    const auto& ui = form->GetControls();
    Activate(form);
    EXPECT_TRUE(form->Validate());
    // Each step leaves the earlier controls failing and adds a later one. The focus moves on to
    // the newest failure each time, which gives the order type, target, factor B, factor C.
    ui.type->setCurrentIndex(-1);
    EXPECT_FALSE(form->Validate());
    EXPECT_EQ(QApplication::focusWidget(), ui.type);
    ui.target->setCurrentIndex(-1);
    EXPECT_FALSE(form->Validate());
    EXPECT_EQ(QApplication::focusWidget(), ui.target);
    // Two blanks must fail like an empty field.
    ui.factorB->setText("  ");
    EXPECT_FALSE(form->Validate());
    EXPECT_EQ(QApplication::focusWidget(), ui.factorB);
    ui.factorC->clear();
    EXPECT_FALSE(form->Validate());
    EXPECT_EQ(QApplication::focusWidget(), ui.factorC);
}

TEST_F(MeridianAndUnitFormsTest, TheUnitStoresItsTypeTargetAndFactorsAndRefusesAFactorThatIsNoNumber)
{
    TUOMDetails* form = OpenForm<TUOMDetails>(Kilometre);
    const auto& ui = form->GetControls();
    ui.factorB->setText("1e");
    EXPECT_FALSE(form->SaveEntity());
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "UNABLE TO SAVE DATA\n\nFactor B \"1e\" is not a number");
    EXPECT_TRUE(Gui::IsFieldMarked(ui.factorB));
    EXPECT_EQ(Text(ui.factorB), "1e");
    EXPECT_EQ(store->GetUOMDAO()->Get(Kilometre)->factor_b, 1000.0);

    ui.factorB->setText("1609.344");
    // The list index is the stored type number: index 4 is read back below as unit_of_meas_type 4.
    ui.type->setCurrentIndex(4);
    EXPECT_FALSE(form->IsUnchanged());
    ASSERT_TRUE(form->SaveEntity());
    const UOM* stored = store->GetUOMDAO()->Get(Kilometre);
    EXPECT_EQ(stored->factor_b, 1609.344);
    EXPECT_EQ(stored->factor_c, 1.0);
    EXPECT_EQ(stored->unit_of_meas_type, 4);
    EXPECT_EQ(stored->target_uom_code, Metre);
    // A save also renews what the form compares with, otherwise the edit just stored would still
    // count as a change.
    EXPECT_TRUE(form->IsUnchanged());
}

class MeridianAndUnitFormsReferenceStore : public ReferenceStoreTest {};

TEST_F(MeridianAndUnitFormsReferenceStore, EveryFieldIsReadOnlyAndTheListsSnapBack)
{
    auto* meridian = new TPrimeMeridianDetails(nullptr, reference.get(), 10, 10, Greenwich);
    ASSERT_TRUE(meridian->HasEntity());
    EXPECT_FALSE(meridian->IsEditable());
    EXPECT_TRUE(meridian->GetControls().gLon->isReadOnly());
    auto* unit = new TUOMDetails(nullptr, reference.get(), 10, 10, Kilometre);
    ASSERT_TRUE(unit->HasEntity());
    EXPECT_TRUE(unit->GetControls().factorB->isReadOnly());
    EXPECT_TRUE(unit->GetControls().factorC->isReadOnly());
    for (QComboBox* list : {meridian->GetControls().uom, unit->GetControls().type, unit->GetControls().target}) {
        const int index = list->currentIndex();
        // Picks an index other than the current one, 1 when it is 0 and otherwise 0, since setting
        // the same index would prove nothing.
        list->setCurrentIndex(index == 0 ? 1 : 0);
        EXPECT_EQ(list->currentIndex(), index) << "the list snaps back";
    }
    // Browsing has to work on a read-only store too, and the new form replaces the old one instead
    // of adding to it.
    unit->GetControls().buttons.nextBtn->click();
    auto forms = OpenForms<TUOMDetails>();
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_GT(forms[0]->GetCode(), Kilometre);
    EXPECT_TRUE(prompter.messages.empty());
}

}  // namespace
