// The coordinate system, axis and axis-name detail forms on a user store
// holding imports from the reference store (the Cartesian 2D system 4400 of
// 23031 with its axes) and on the reference store itself.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>

#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/store/CoordAxis_EPSG_DAO.h"
#include "domain/epsg/store/CoordSys_EPSG_DAO.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/NumberFields.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/DBFormFactory.h"
#include "gui/crs/qt/EntityFrames.h"
#include "gui/crs/qt/TCoordSysDetails.h"
#include "gui/crs/qt/TypingLimits.h"
#include "gui/crs/qt/tests/DetailFormTestSupport.h"

namespace {

using namespace Domain::EPSG;
using namespace DetailFormTest;
using Gui::TCoordAxisDetails;
using Gui::TCoordAxisNameDetails;
using Gui::TCoordSysDetails;

// The same code opens forms on both stores in these tests, so it has to exist in the reference
// store and among the imports of the user store.
constexpr std::int32_t Cartesian2D = 4400;

// Each test works the controls directly and then reads the record back through a DAO, so the shown
// and the stored state are checked separately. That matters because a form may show a value it has
// not stored.
class CoordSysFormsTest : public ImportedStoreTest {
protected:
    // The form types share one constructor argument list, which is what lets a single template
    // serve them. A form that found no entity is reported with its code but still returned, so the
    // test goes on with it.
    template <typename Form>
    Form* OpenForm(std::int32_t code)
    {
        auto* form = new Form(nullptr, store.get(), 10, 10, code);
        EXPECT_TRUE(form->HasEntity()) << code;
        return form;
    }

    // Positions count from 1 here, while GetAxisMediator counts from 0, so AxisCode(1) belongs
    // with GetAxisMediator(0). The system is fetched again on each call; calling it before and
    // after a save therefore shows whether the stored axes changed. Neither lookup is checked for
    // null.
    std::int32_t AxisCode(int position) const
    {
        return store->GetCoordSysDAO()->Get(Cartesian2D)->GetAxis(position)->coord_axis_code;
    }
};

TEST_F(CoordSysFormsTest, TheFormsAreRegistered)
{
    EXPECT_TRUE(Gui::DBFormFactory::ShowFormAt(EntityType::CoordSys, nullptr, Cartesian2D, 10, 10, store.get()));
    EXPECT_TRUE(Gui::DBFormFactory::ShowFormAt(EntityType::CoordAxis, nullptr, AxisCode(1), 10, 10, store.get()));
    // The axis holds only the code of its name record, so the code for the third form is read from
    // the axis instead of being written down here.
    const std::int32_t nameCode = store->GetCoordAxisDAO()->Get(AxisCode(1))->coord_axis_name_code;
    EXPECT_TRUE(Gui::DBFormFactory::ShowFormAt(EntityType::CoordAxisName, nullptr, nameCode, 10, 10, store.get()));
    // ShowFormAt only reports success; counting the open forms by class shows that each entity
    // type led to its own class, and to one form.
    EXPECT_EQ(OpenForms<TCoordSysDetails>().size(), 1u);
    EXPECT_EQ(OpenForms<TCoordAxisDetails>().size(), 1u);
    EXPECT_EQ(OpenForms<TCoordAxisNameDetails>().size(), 1u);
}

TEST_F(CoordSysFormsTest, DimensionTwoValidatesWithoutAThirdAxisAndThreeRequiresIt)
{
    TCoordSysDetails* form = OpenForm<TCoordSysDetails>(Cartesian2D);
    const auto& ui = form->GetControls();
    // rfind with position 0 can match only at the start, so a result of 0 means the title begins
    // with this text, whatever follows it.
    EXPECT_EQ(form->windowTitle().toStdString().rfind("Coord System: Cartesian 2D CS", 0), 0u);
    EXPECT_EQ(ui.dimension->currentText().toStdString(), "2");
    EXPECT_EQ(ui.type->currentText().toStdString(), "cartesian");
    EXPECT_EQ(form->GetAxisMediator(0)->GetSelectedCode(), AxisCode(1));
    EXPECT_EQ(form->GetAxisMediator(1)->GetSelectedCode(), AxisCode(2));
    // An index of -1 means no third axis is selected, and Validate still has to accept the form at
    // dimension 2.
    EXPECT_EQ(ui.axes[2]->currentIndex(), -1);
    EXPECT_TRUE(form->IsUnchanged());
    EXPECT_TRUE(form->Validate());
    form->show();
    // Qt reports a focus widget only for the active window, so without showing and activating the
    // form the focus check at the end would have nothing to compare.
    QApplication::setActiveWindow(form);
    ui.dimension->setCurrentIndex(2);
    EXPECT_FALSE(form->IsUnchanged());
    EXPECT_FALSE(form->Validate());
    // A failed validation also leads the user to the field that is missing, here the empty third
    // axis.
    EXPECT_EQ(QApplication::focusWidget(), ui.axes[2]);
}

TEST_F(CoordSysFormsTest, AnotherFirstAxisStoresTypeAndDimensionOnlyAndTheNoticeShowsTheStoredAxes)
{
    QPointer<TCoordSysDetails> form = OpenForm<TCoordSysDetails>(Cartesian2D);
    const auto& ui = form->GetControls();
    // Taken before the edit, since the later checks compare both the stored axis and the shown one
    // with it.
    const std::int32_t first = AxisCode(1);
    form->GetAxisMediator(0)->SelectCode(AxisCode(2));
    EXPECT_FALSE(form->IsUnchanged());
    // CanClose asks once about the changed form, and this Yes lets it save and close.
    prompter.messageAnswers = {Gui::ResultYes};
    ASSERT_TRUE(form->CanClose());
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(AxisCode(1), first) << "the axes are not stored";
    EXPECT_EQ(form->GetAxisMediator(0)->GetSelectedCode(), first) << "the notice shows the stored axes";
    EXPECT_EQ(store->GetCoordSysDAO()->Get(Cartesian2D)->dimension, 2);

    // Browsing drops an edit without asking.
    ui.dimension->setCurrentIndex(0);
    ui.buttons.nextBtn->click();
    // The count is still the one from CanClose, so the click on next asked nothing, and the stored
    // dimension stays 2 although the list was set to its first entry.
    EXPECT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(store->GetCoordSysDAO()->Get(Cartesian2D)->dimension, 2);
}

TEST_F(CoordSysFormsTest, TheAxisStoresTrimmedTextsAndRefusesAnOrderThatIsNoWholeNumber)
{
    const std::int32_t code = AxisCode(1);
    TCoordAxisDetails* form = OpenForm<TCoordAxisDetails>(code);
    const auto& ui = form->GetControls();
    EXPECT_EQ(form->windowTitle().toStdString(), "Coordinate Axis: Easting");
    EXPECT_EQ(ui.orientation->text().toStdString(), "east");
    EXPECT_EQ(ui.abbreviation->text().toStdString(), "E");
    EXPECT_EQ(ui.order->text().toStdString(), "1");
    EXPECT_EQ(form->GetUOMMediator()->GetSelectedCode(), 9001);
    EXPECT_TRUE(form->GetIDFrame()->GetName()->isHidden());
    EXPECT_TRUE(form->IsUnchanged());
    // One text is no number at all and the other is a number but not a whole one; both must end in
    // the same refusal.
    for (const char* text : {"x", "1.5"}) {
        prompter.messages.clear();
        ui.order->setText(text);
        EXPECT_FALSE(form->IsUnchanged());
        EXPECT_FALSE(form->SaveEntity());
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].text, "UNABLE TO SAVE DATA\n\nOrder \"" + std::string(text) + "\" is not a number");
        EXPECT_TRUE(Gui::IsFieldMarked(ui.order));
        // The refused text stays in the field for correction while the stored order is still 1.
        EXPECT_EQ(ui.order->text().toStdString(), text);
        EXPECT_EQ(store->GetCoordAxisDAO()->Get(code)->coord_axis_order, 1);
    }
    ui.order->setText("2");
    // Trimming turns this back into the stored value, whereas " X " becomes the new abbreviation
    // "X", which the field must show as well after the save.
    ui.orientation->setText("  east  ");
    ui.abbreviation->setText(" X ");
    ASSERT_TRUE(form->SaveEntity());
    const CoordAxis* stored = store->GetCoordAxisDAO()->Get(code);
    EXPECT_EQ(stored->coord_axis_orientation, "east");
    EXPECT_EQ(stored->coord_axis_abbreviation, "X");
    EXPECT_EQ(stored->coord_axis_order, 2);
    EXPECT_EQ(ui.abbreviation->text().toStdString(), "X");
}

TEST_F(CoordSysFormsTest, AnAxisNameNoticeShowsTheAxisAgainWithTheRecordsName)
{
    TCoordAxisDetails* axis = OpenForm<TCoordAxisDetails>(AxisCode(1));
    const std::int32_t nameCode = axis->GetNameMediator()->GetSelectedCode();
    // Both forms are open on the same store, and the axis form is not touched again: its new title
    // can only come from the saving of the name.
    TCoordAxisNameDetails* name = OpenForm<TCoordAxisNameDetails>(nameCode);
    EXPECT_EQ(name->windowTitle().toStdString(), "Coordinate Axis Name: Easting");
    name->GetIDFrame()->GetName()->setText("Eastward");
    name->GetControls().description->setPlainText("Towards the east.");
    EXPECT_FALSE(name->IsUnchanged());
    ASSERT_TRUE(name->SaveEntity());
    EXPECT_EQ(axis->windowTitle().toStdString(), "Coordinate Axis: Eastward");
    EXPECT_EQ(name->windowTitle().toStdString(), "Coordinate Axis Name: Eastward");
    EXPECT_TRUE(name->IsUnchanged());
}

class CoordSysFormsReferenceStore : public ReferenceStoreTest {};

TEST_F(CoordSysFormsReferenceStore, EveryFieldIsReadOnlyAndTheListsSnapBack)
{
    auto* form = new TCoordSysDetails(nullptr, reference.get(), 10, 10, Cartesian2D);
    ASSERT_TRUE(form->HasEntity());
    const auto& ui = form->GetControls();
    for (QComboBox* list : {ui.type, ui.dimension, ui.axes[0]}) {
        const int index = list->currentIndex();
        // Index 0 goes to 1 and another index goes to 0, so the list is really asked to change.
        // Setting the current index again would emit no signal and prove nothing.
        list->setCurrentIndex(index == 0 ? 1 : 0);
        EXPECT_EQ(list->currentIndex(), index) << "the list snaps back";
    }
    auto* axis = new TCoordAxisDetails(nullptr, reference.get(), 10, 10, form->GetAxisMediator(0)->GetSelectedCode());
    ASSERT_TRUE(axis->HasEntity());
    for (QLineEdit* edit : {axis->GetControls().orientation, axis->GetControls().abbreviation,
                            axis->GetControls().order})
        EXPECT_TRUE(edit->isReadOnly());
    ui.buttons.nextBtn->click();
    // The open form is looked up again after browsing, and exactly one must be there, on a code
    // above 4400. The exact next code depends on the contents of the reference store.
    auto forms = OpenForms<TCoordSysDetails>();
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_GT(forms[0]->GetCode(), Cartesian2D);
    EXPECT_TRUE(prompter.messages.empty());
}

}  // namespace
