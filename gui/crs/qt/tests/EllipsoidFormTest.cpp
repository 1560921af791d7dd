// The ellipsoid detail form on a user store holding imports from the
// reference store (International 1924, 7022, stored as a and 1/f) and on the
// reference store itself.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>

#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/NumberFields.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/DBFormFactory.h"
#include "gui/crs/qt/EntityFrames.h"
#include "gui/crs/qt/TEllipsoidDetails.h"
#include "gui/crs/qt/tests/DetailFormTestSupport.h"

namespace {

using namespace Domain::EPSG;
using namespace DetailFormTest;
using Gui::TEllipsoidDetails;

// Checks how the form deals with an ellipsoid given by its semi-major axis and either the inverse
// flattening or the semi-minor axis: the given value is stored, the other is computed for display.
// The tests type into the line edits, save or click a button, then compare the fields, the columns
// read by Stored and the messages caught by the fake prompter. International 1924 comes in with
// the fixture's imports, and its a and 1/f are the starting point of the tests on the user store.
// Where a form may be deleted along the way, a QPointer holds it.
constexpr std::int32_t International1924 = 7022;

// Reads the flag set by hiding the widget itself, so it answers even before the window is up. The
// marks compA, compB and compF are told apart by it.
bool Shown(const QWidget* widget)
{
    return !widget->isHidden();
}

// A std::string compares with literals, prints readably when a check fails and can be passed to
// std::stod.
std::string Text(const QLineEdit* field)
{
    return field->text().toStdString();
}

class EllipsoidFormTest : public ImportedStoreTest {
protected:
    TEllipsoidDetails* OpenForm(std::int32_t code)
    {
        auto* form = new TEllipsoidDetails(nullptr, store.get(), 10, 10, code);
        EXPECT_TRUE(form->HasEntity()) << code;
        return form;
    }

    // The stored column to a thousandth, 0 for null.
    double Stored(const char* column, std::int32_t code) const
    {
        // The value travels as a whole number of thousandths, so the tests can compare exactly:
        // 6378388 becomes 6378388000 and is divided back. That number exceeds 32 bits, hence the
        // 64-bit scalar. The column name is pasted into the SQL, so it must be a plain name from
        // the table.
        return static_cast<double>(store->GetConnection()->ExecuteScalarInt64(
                   std::string("select cast(round(coalesce(") + column +
                   ", 0) * 1000) as integer) from epsg_ellipsoid where ellipsoid_code = " + std::to_string(code))) /
               1000.0;
    }
};

TEST_F(EllipsoidFormTest, IsRegisteredForEllipsoids)
{
    EXPECT_TRUE(Gui::DBFormFactory::HasCreator(EntityType::Ellipsoid));
    EXPECT_TRUE(Gui::DBFormFactory::ShowFormAt(EntityType::Ellipsoid, nullptr, International1924, 10, 10, store.get()));
    ASSERT_EQ(OpenForms<TEllipsoidDetails>().size(), 1u);
}

TEST_F(EllipsoidFormTest, AStoredInverseFlatteningShowsTheSemiMinorAxisComputed)
{
    TEllipsoidDetails* form = OpenForm(International1924);
    const auto& ui = form->GetControls();
    EXPECT_EQ(form->windowTitle().toStdString(), "Ellipsoid: International 1924");
    EXPECT_EQ(Text(ui.sma), "6378388");
    EXPECT_EQ(Text(ui.invFlattening), "297");
    // b = a - a / (1/f): 6378388 / 297 is about 21476.054, which leaves 6356911.946. Only the mark
    // beside this field is shown, as a and 1/f come from the store.
    EXPECT_NEAR(std::stod(Text(ui.sminA)), 6356911.946, 1e-3);
    EXPECT_TRUE(Shown(ui.compB));
    EXPECT_FALSE(Shown(ui.compA));
    EXPECT_FALSE(Shown(ui.compF));
    EXPECT_TRUE(Shown(ui.compLabel));
    EXPECT_EQ(ui.compLabel->text().toStdString(), "* computed");
    EXPECT_EQ(ui.uom->currentText().toStdString(), "metre");
    EXPECT_TRUE(form->IsUnchanged());

    // Another semi-minor axis is neither a change nor stored while 1/f is not 0.
    ui.sminA->setText("6000000");
    EXPECT_TRUE(form->IsUnchanged());
    // The save writes 1/f and leaves the axis column empty or 0, then fills the fields again, so
    // the typed 6000000 gives way to the computed axis.
    ASSERT_TRUE(form->SaveEntity());
    EXPECT_EQ(Stored("semi_minor_axis", International1924), 0.0);
    EXPECT_EQ(Stored("inv_flattening", International1924), 297.0);
    EXPECT_NEAR(std::stod(Text(ui.sminA)), 6356911.946, 1e-3);
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(EllipsoidFormTest, SavingTheTwoAxesShowsTheInverseFlatteningComputed)
{
    TEllipsoidDetails* form = OpenForm(International1924);
    const auto& ui = form->GetControls();
    // Has to be emptied for the typed axis to count: as long as 1/f is not 0, the semi-minor axis
    // is ignored.
    ui.invFlattening->clear();
    ui.sminA->setText("6356000");
    EXPECT_FALSE(form->IsUnchanged());
    ASSERT_TRUE(form->SaveEntity());
    EXPECT_EQ(Stored("semi_minor_axis", International1924), 6356000.0);
    EXPECT_EQ(Stored("inv_flattening", International1924), 0.0);
    EXPECT_TRUE(Shown(ui.compF));
    EXPECT_FALSE(Shown(ui.compB));
    // 1/f = a / (a - b): 6378388 / 22388, about 284.902. The mark has moved from the axis to this
    // field.
    EXPECT_NEAR(std::stod(Text(ui.invFlattening)), 6378388.0 / (6378388.0 - 6356000.0), 1e-9);
    EXPECT_EQ(Text(ui.sminA), "6356000");
    EXPECT_TRUE(form->IsUnchanged());

    // Equal axes: a sphere shows no inverse flattening.
    ui.invFlattening->clear();
    ui.sminA->setText("6378388");
    ASSERT_TRUE(form->SaveEntity());
    EXPECT_EQ(Text(ui.invFlattening), "");
}

TEST_F(EllipsoidFormTest, AnEditBelowTheToleranceAsksNothingOnClose)
{
    QPointer<TEllipsoidDetails> form = OpenForm(International1924);
    // The axis is off by 0.0000005 and then 1/f by 0.0000000005 as well; both stay within what the
    // form treats as equal, so closing it finds nothing to ask about.
    form->GetControls().sma->setText("6378388.0000005");
    EXPECT_TRUE(form->IsUnchanged());
    form->GetControls().invFlattening->setText("297.0000000005");
    EXPECT_TRUE(form->IsUnchanged());
    form->close();
    EXPECT_TRUE(prompter.messages.empty());
    // A closed form is deleted by a posted event, so the pointer turns null only once those events
    // have been sent.
    DeleteReleasedForms();
    EXPECT_TRUE(form.isNull());

    QPointer<TEllipsoidDetails> edited = OpenForm(International1924);
    // A difference of 0.01 does count as an edit. Cancel then keeps the form open and unreleased.
    edited->GetControls().sma->setText("6378388.01");
    prompter.messageAnswers = {Gui::ResultCancel};
    edited->close();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_NE(prompter.messages[0].text.find("has been edited and not saved"), std::string::npos);
    EXPECT_FALSE(edited->IsReleased());
}

TEST_F(EllipsoidFormTest, OnlyTheSemiMajorAxisAsksAndYesStoresNothing)
{
    TEllipsoidDetails* form = OpenForm(International1924);
    const auto& ui = form->GetControls();
    // With both fields empty, the semi-major axis alone does not define an ellipsoid, so Validate
    // fails.
    ui.invFlattening->clear();
    ui.sminA->clear();
    EXPECT_FALSE(form->Validate());
    // Yes goes on despite the invalid fields, but the save itself then fails. That makes two
    // messages, the question and the error, where No would end after the first.
    prompter.messageAnswers = {Gui::ResultYes};
    EXPECT_FALSE(form->SaveEntity());
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[0].text, Gui::DBForm::InvalidFieldsQuestion);
    EXPECT_EQ(prompter.messages[1].text, Gui::DBForm::UnableToSaveText);
    EXPECT_EQ(Stored("inv_flattening", International1924), 297.0) << "the store rolled back";

    // Blanks count as filled: the question is not asked.
    ui.invFlattening->setText(" ");
    ui.sminA->setText("6356000");
    EXPECT_TRUE(form->Validate());
}

TEST_F(EllipsoidFormTest, ATextThatIsNoNumberIsRefusedMarkedAndKept)
{
    TEllipsoidDetails* form = OpenForm(International1924);
    const auto& ui = form->GetControls();
    for (QLineEdit* field : {ui.sma, ui.invFlattening, ui.sminA}) {
        // Cleared in each round so that the count of one below belongs to this field alone.
        prompter.messages.clear();
        const QString before = field->text();
        // The semi-minor axis is looked at only when 1/f is empty or 0, so its bad text would
        // otherwise go unnoticed. This is the last field of the loop, so the emptied 1/f disturbs
        // no later round.
        if (field == ui.sminA)
            ui.invFlattening->clear();
        // The decimal comma makes the whole text invalid; it is not cut down to 6378137. No answer
        // is queued, as the text is refused with a message and not with a question.
        field->setText("6378137,0");
        EXPECT_FALSE(form->SaveEntity());
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_NE(prompter.messages[0].text.find("\"6378137,0\""), std::string::npos) << prompter.messages[0].text;
        EXPECT_TRUE(Gui::IsFieldMarked(field));
        EXPECT_EQ(Text(field), "6378137,0") << "the text stays";
        EXPECT_EQ(Stored("semi_major_axis", International1924), 6378388.0);
        EXPECT_EQ(Stored("inv_flattening", International1924), 297.0);
        // Puts the valid text back, so the next round fails on its own field and not on this one.
        field->setText(before);
    }
}

TEST_F(EllipsoidFormTest, ADeleteRefusedForItsDatumsShowsTheManagersReasonAndACopyIsDeleted)
{
    QPointer<TEllipsoidDetails> form = OpenForm(International1924);
    prompter.messageAnswers = {Gui::ResultYes};
    form->GetControls().buttons.deleteBtn->click();
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[0].text, Gui::DBForm::DeleteQuestion);
    // The reason names 6230, the datum that still refers to this ellipsoid.
    EXPECT_NE(prompter.messages[1].text.find("6230"), std::string::npos) << prompter.messages[1].text;
    EXPECT_TRUE(store->GetEllipsoidDAO()->Exists(International1924));
    DeleteReleasedForms();
    ASSERT_FALSE(form.isNull());
    EXPECT_FALSE(form->IsReleased());

    // The copy is in the store under a code of its own as soon as its form opens. No datum refers
    // to it, so its deletion goes through where the original's was refused.
    form->GetControls().buttons.copyBtn->click();
    auto forms = OpenForms<TEllipsoidDetails>();
    ASSERT_EQ(forms.size(), 2u);
    // The order of the open forms follows the application's widget list, not the order of opening,
    // so the copy is found as the one that is not the original.
    TEllipsoidDetails* copy = forms[0] == form ? forms[1] : forms[0];
    // Read before the delete: the copy's form is released with its record and must not be asked
    // afterwards.
    const std::int32_t copyCode = copy->GetCode();
    EXPECT_TRUE(store->GetEllipsoidDAO()->Exists(copyCode));
    prompter.messageAnswers = {Gui::ResultYes};
    copy->GetControls().buttons.deleteBtn->click();
    EXPECT_FALSE(store->GetEllipsoidDAO()->Exists(copyCode));
    EXPECT_EQ(OpenForms<TEllipsoidDetails>().size(), 1u);
}

TEST_F(EllipsoidFormTest, BrowsingAsksFirstAndCancelStays)
{
    QPointer<TEllipsoidDetails> form = OpenForm(International1924);
    form->GetControls().sma->setText("6378000");
    prompter.messageAnswers = {Gui::ResultCancel};
    form->GetControls().buttons.nextBtn->click();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_NE(prompter.messages[0].text.find("has been edited and not saved"), std::string::npos);
    DeleteReleasedForms();
    ASSERT_FALSE(form.isNull());
    EXPECT_FALSE(form->IsReleased());
    // No drops the edit and moves on. The old form is released and replaced by that of the next
    // record, and the stored axis keeps its 6378388.
    prompter.messageAnswers = {Gui::ResultNo};
    form->GetControls().buttons.nextBtn->click();
    DeleteReleasedForms();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(Stored("semi_major_axis", International1924), 6378388.0);
}

// A separate suite for the form on the reference store alone; its tests neither import nor save
// anything.
class EllipsoidFormReferenceStore : public ReferenceStoreTest {};

TEST_F(EllipsoidFormReferenceStore, EveryFieldIsReadOnlyAndTheRecordButtonsAreOff)
{
    auto* form = new TEllipsoidDetails(nullptr, reference.get(), 10, 10, 7030);
    ASSERT_TRUE(form->HasEntity());
    const auto& ui = form->GetControls();
    EXPECT_EQ(form->windowTitle().toStdString(), "Ellipsoid: WGS 84");
    EXPECT_FALSE(form->IsEditable());
    for (QPushButton* button : {ui.buttons.newBtn, ui.buttons.copyBtn, ui.buttons.saveBtn, ui.buttons.deleteBtn})
        EXPECT_FALSE(button->isEnabled());
    for (QLineEdit* field : {ui.sma, ui.invFlattening, ui.sminA})
        EXPECT_TRUE(field->isReadOnly());
    // A combo box offers no read-only property, so the test tries to change it and expects the old
    // unit back at once.
    const int index = ui.uom->currentIndex();
    ui.uom->setCurrentIndex(index == 0 ? 1 : 0);
    EXPECT_EQ(ui.uom->currentIndex(), index) << "the list snaps back";
    // The next button is not among those switched off. The result is fetched through OpenForms,
    // since the form left behind may be deleted by then.
    ui.buttons.nextBtn->click();
    auto forms = OpenForms<TEllipsoidDetails>();
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_GT(forms[0]->GetCode(), 7030);
    EXPECT_TRUE(prompter.messages.empty());
}

}  // namespace
