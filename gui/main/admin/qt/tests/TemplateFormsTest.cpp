// "Project Templates" and "Edit Template" on the 3D example project and a scratch
// templates folder, with message boxes answered by the fake prompter.

#include "gui/main/admin/qt/TemplateEditForm.h"
#include "gui/main/admin/qt/TemplateManagerForm.h"

#include "app/tests/TestSupport.h"
#include "domain/project/data/TemplateManagerObserver.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/main/admin/TemplateManager.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Domain::ProjectSection;
using Domain::ProjectTemplate;

// Counts how often the window reports an applied template, so that a test can tell a successful
// apply (one more) from a failed one (no change).
class CountingObserver : public Domain::TemplateManagerObserver {
public:
    void TemplateApplied() override { ++applied; }
    int applied = 0;
};

// The texts of a grid's first column from top to bottom. A cell without an item reads as an empty
// string, so a grid with one blank row gives {""} and not an empty list.
std::vector<std::string> Column(const QTableWidget* grid)
{
    std::vector<std::string> texts;
    for (int row = 0; row < grid->rowCount(); ++row)
        texts.push_back(grid->item(row, 0) != nullptr ? grid->item(row, 0)->text().toStdString() : std::string());
    return texts;
}

// Fixture for the template window and its edit form. Create writes template files from the current
// project through a manager of its own, Open shows the window on the same folder, and WithEditForm
// works the modal edit form that a command opens. SectionsOnDisk reads a file back, so tests can
// compare what the window shows with what was really saved. The window works on the fixture's
// project itself: changes made here after Open reach it, and an applied template shows up here.
class TemplateFormsTest : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is made.
        QtTestSupport::Application();
        FolderTest::SetUp();
        config = std::make_unique<TestSupport::ScopedEnvironment>("XDG_CONFIG_HOME", PathOf("config").c_str());
        Domain::KorvatelProjectManager reader;
        // A failure here skips the test body, while TearDown still runs and finds no window to
        // delete.
        ASSERT_TRUE(reader.ReadProject(std::string(KORVATEL_SOURCE_DIR) + "/examples/survey3d/survey3d.kvprj", project))
            << reader.GetErrorText();
        // Only the path is set; the folder is not made here, so a test without Create opens the
        // window on a folder that does not exist yet.
        templates = PathOf("Templates");
    }
    void TearDown() override
    {
        // The window uses the project, the observer and the scratch folder, so it goes before any
        // of them. When it has already freed itself the pointer is null and the delete does
        // nothing.
        delete form.data();
        config.reset();
        FolderTest::TearDown();
    }

    // Saves the project as it is at the moment of the call, with only the given sections switched
    // on. The manager gets no observer, so nothing done here adds to the applied count.
    void Create(const std::string& name, const std::vector<ProjectSection>& sections)
    {
        Domain::TemplateManager manager(project, templates, nullptr);
        ProjectTemplate projectTemplate;
        projectTemplate.name = name;
        for (ProjectSection section : sections)
            projectTemplate.sections[section] = true;
        // A failure ends only this helper; the test goes on and shows what follows from the
        // missing template.
        ASSERT_TRUE(manager.CreateTemplate(projectTemplate)) << manager.GetErrorText();
    }

    // The sections switched on in the template's file, read with a fresh manager so that nothing
    // the window holds can hide a wrong file. Sections stored as off are left out.
    std::vector<ProjectSection> SectionsOnDisk(const std::string& name)
    {
        ProjectTemplate read;
        Domain::KorvatelProjectManager manager;
        // EXPECT and not ASSERT, because ASSERT returns without a value and so works only in void
        // functions.
        EXPECT_TRUE(manager.ReadTemplateSections(TemplatePath(name), read)) << name;
        std::vector<ProjectSection> included;
        for (const auto& [section, on] : read.sections)
            if (on)
                included.push_back(section);
        return included;
    }

    std::string TemplatePath(const std::string& name) const { return PathOf("Templates/" + name + ".kvtmpl"); }

    void Open()
    {
        // The call returns with the window open, so the tests can go on to click in it.
        form = Gui::ShowTemplateManager(nullptr, project, templates, &observer);
        // Lets Qt deliver the events waiting after the show before a test looks at sizes and
        // contents.
        QApplication::processEvents();
    }

    // The edit form that the action opens, acted on by edit; true when one opened.
    // The watch ends with the action, so that no later window meets it.
    bool WithEditForm(const std::function<void()>& action, const std::function<void(Gui::TTemplateEditForm&)>& edit)
    {
        // The action blocks in the edit form's own event loop, so the form has to be worked from
        // inside that loop. The timer does this: it fires there, finds the modal window and hands
        // it to edit. When the action opens nothing, it returns at once, the timer never fires and
        // the answer is false.
        bool opened = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // Nothing modal yet, so the next tick looks again.
            if (modal == nullptr)
                return;
            // Stopped before edit runs, so that the same form cannot be handed over twice if edit
            // lets events through.
            watch.stop();
            auto* editForm = dynamic_cast<Gui::TTemplateEditForm*>(modal);
            // A modal window of another kind counts as not opened, but is still closed below.
            opened = editForm != nullptr;
            if (editForm != nullptr)
                edit(*editForm);
            // When edit leaves the form open, for example after a refused OK, it has to be closed
            // here, or the action would never return. Only the pointers are compared, so a window
            // already closed is not touched.
            if (QApplication::activeModalWidget() == modal)
                modal->close();
        });
        watch.start(10);
        action();
        return opened;
    }

    // Sets the box of one section as a user's click would leave it. The row is the number of the
    // section in the enum and column 1 holds the box, so the grid has to keep its rows in enum
    // order.
    static void Check(Gui::TTemplateEditForm& editForm, ProjectSection section, bool checked)
    {
        editForm.TemplateSections->item(static_cast<int>(section), 1)->setCheckState(checked ? Qt::Checked
                                                                                             : Qt::Unchecked);
    }

    std::unique_ptr<TestSupport::ScopedEnvironment> config;
    Domain::KorvatelProject project;
    std::string templates;
    CountingObserver observer;
    Gui::FakePrompterScope prompter;
    // Turns null by itself when the window is deleted, which makes the delete in TearDown correct
    // whether or not a test closed the window.
    QPointer<Gui::TTemplateManagerForm> form;
};

TEST_F(TemplateFormsTest, ListsTheTemplatesAndTheSelectedOnesSections)
{
    // Named out of order on purpose: the details list the sections in their fixed order, with Map
    // last, and not in the order given here.
    Create("T1", {ProjectSection::Map, ProjectSection::BinningGrid, ProjectSection::ShotPoints});
    Create("T2", {ProjectSection::GeneralInfo});
    Open();
    EXPECT_EQ(form->windowTitle(), "Project Templates");
    EXPECT_EQ(form->size(), QSize(852, 411));
    EXPECT_EQ(form->NewTemplateButton->toolTip(), "Create a new template");
    EXPECT_EQ(form->UpdateTemplateButton->toolTip(), "Update the selected template from the current project");
    EXPECT_EQ(form->EditTemplateButton->toolTip(), "Edit the selected template");
    EXPECT_EQ(form->DeleteTemplateButton->toolTip(), "Delete the selected template");
    EXPECT_EQ(form->ApplyTemplateButton->toolTip(), "Apply the selected template to the current project");
    EXPECT_EQ(form->ApplyTemplateButton->text(), "Apply to Project");
    EXPECT_EQ(form->TemplatesList->horizontalHeaderItem(0)->text(), "Name");
    EXPECT_EQ(form->TemplateDetails->horizontalHeaderItem(0)->text(), "Sections Applied");
    // No row was selected by the test, yet the details below show the sections of T1: opening
    // selects the first template.
    EXPECT_EQ(Column(form->TemplatesList), (std::vector<std::string>{"T1", "T2"}));
    EXPECT_EQ(Column(form->TemplateDetails), (std::vector<std::string>{"Binning Grid", "Shot Points", "Map"}));

    form->TemplatesList->selectRow(1);
    EXPECT_EQ(Column(form->TemplateDetails), (std::vector<std::string>{"General Info"}));
    // A refresh other than a delete keeps the selected name.
    Create("A0", {ProjectSection::Vessel});
    // A0 sorts before the others and moves T2 from row 1 to row 2. The selection has to follow the
    // name; kept by row number it would land on T1.
    form->Refresh();
    EXPECT_EQ(Column(form->TemplatesList), (std::vector<std::string>{"A0", "T1", "T2"}));
    EXPECT_TRUE(form->TemplatesList->item(2, 0)->isSelected());
    EXPECT_EQ(Column(form->TemplateDetails), (std::vector<std::string>{"General Info"}));
}

TEST_F(TemplateFormsTest, WithNoTemplatesTheCommandsOnTheSelectedOneDoNothing)
{
    Open();
    // An empty list is shown as one blank row, which must not pass for a template.
    EXPECT_EQ(Column(form->TemplatesList), (std::vector<std::string>{""}));
    EXPECT_EQ(Column(form->TemplateDetails), (std::vector<std::string>{""}));
    // A full copy, compared at the end to show that no command touched the project.
    const Domain::KorvatelProject before = project;
    for (QPushButton* button : {form->UpdateTemplateButton, form->DeleteTemplateButton, form->ApplyTemplateButton})
        button->click();
    // The edit commands go through WithEditForm, because a form opened by mistake would otherwise
    // block the test for good.
    EXPECT_FALSE(WithEditForm([&] { form->EditTemplateButton->click(); }, [](Gui::TTemplateEditForm&) {}));
    EXPECT_FALSE(WithEditForm([&] { form->TemplatesListDblClick(); }, [](Gui::TTemplateEditForm&) {}));
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(observer.applied, 0);
    EXPECT_TRUE(project.Equals(before));
}

TEST_F(TemplateFormsTest, UpdateAsksAndWritesTheProjectAsItIsNow)
{
    Create("T1", {ProjectSection::Vessel});
    Open();
    // Changed after Create and Open, so the file still holds the old interval. Whether 3.125 is in
    // the file tells whether the update was written.
    project.vessel.rx_interval = 3.125;
    // No answer is queued, and the fake prompter then does not answer Yes, so this click asks and
    // leaves the file as it was.
    form->UpdateTemplateButton->click();
    ASSERT_EQ(prompter.MessageTexts(),
              (std::vector<std::string>{
                  "The template \"T1\" will be updated with the current project settings, are you sure?"}));
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageWarning);
    EXPECT_EQ(prompter.messages[0].buttons, Gui::ButtonsYesNo);
    Domain::KorvatelProject read;
    ProjectTemplate vessel{"T1", {{ProjectSection::Vessel, true}}};
    Domain::KorvatelProjectManager manager;
    // Applying the template to a scratch project is the way to look at the values stored in the
    // file.
    ASSERT_TRUE(manager.ApplyTemplate(TemplatePath("T1"), read, vessel));
    EXPECT_NE(read.vessel.rx_interval, 3.125);

    // Queued before the click, because the question is asked and answered within it.
    prompter.messageAnswers.push_back(Gui::ResultYes);
    form->UpdateTemplateButton->click();
    ASSERT_TRUE(manager.ApplyTemplate(TemplatePath("T1"), read, vessel));
    EXPECT_EQ(read.vessel.rx_interval, 3.125);
    // The update takes new values from the project but keeps the template's own choice of
    // sections.
    EXPECT_EQ(SectionsOnDisk("T1"), (std::vector<ProjectSection>{ProjectSection::Vessel}));
}

TEST_F(TemplateFormsTest, DeleteAsksAndSelectsTheFirstRow)
{
    Create("T1", {ProjectSection::Vessel});
    Create("T2", {ProjectSection::Map});
    Create("T3", {ProjectSection::Output});
    Open();
    form->TemplatesList->selectRow(1);
    // Asked without a Yes in the queue, so the file has to survive.
    form->DeleteTemplateButton->click();
    EXPECT_EQ(prompter.MessageTexts(), (std::vector<std::string>{"The template \"T2\" will be deleted, are you sure?"}));
    EXPECT_TRUE(std::filesystem::exists(TemplatePath("T2")));
    prompter.messageAnswers.push_back(Gui::ResultYes);
    form->DeleteTemplateButton->click();
    EXPECT_FALSE(std::filesystem::exists(TemplatePath("T2")));
    EXPECT_EQ(Column(form->TemplatesList), (std::vector<std::string>{"T1", "T3"}));
    // T2 stood in row 1, where T3 is now. After a delete the selection goes to the first row
    // instead of staying at the row number, and the details follow it to T1.
    EXPECT_TRUE(form->TemplatesList->item(0, 0)->isSelected());
    EXPECT_EQ(Column(form->TemplateDetails), (std::vector<std::string>{"Vessel"}));
}

TEST_F(TemplateFormsTest, ApplyAsksNothingAndChangesTheProjectAtOnce)
{
    // The interval 6.25 is put into the project only while the template is made and then taken
    // back. Finding it after the apply proves that it came from the template file.
    Domain::KorvatelProject source = project;
    project.vessel.rx_interval = 6.25;
    Create("Vessel", {ProjectSection::Vessel});
    project = source;
    Open();
    form->ApplyTemplateButton->click();
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(project.vessel.rx_interval, 6.25);
    EXPECT_EQ(observer.applied, 1);

    // A file gone behind the window's back: the reason, and nobody told.
    std::filesystem::remove(TemplatePath("Vessel"));
    // The list was not refreshed and still offers the template, so the click gets as far as the
    // missing file. It must give an error and leave the observer's count at 1.
    form->ApplyTemplateButton->click();
    EXPECT_EQ(prompter.MessageTexts(), (std::vector<std::string>{"template not found: " + TemplatePath("Vessel")}));
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
    EXPECT_EQ(observer.applied, 1);
}

TEST_F(TemplateFormsTest, NewOpensTheEditFormForANewTemplate)
{
    Create("T2", {ProjectSection::Map});
    Open();
    EXPECT_TRUE(WithEditForm([&] { form->NewTemplateButton->click(); },
                             [&](Gui::TTemplateEditForm& edit) {
                                 EXPECT_EQ(edit.windowTitle(), "New Template");
                                 EXPECT_TRUE(edit.TemplateName->text().isEmpty());
                                 // A new template starts with none of the 14 sections chosen.
                                 for (int row = 0; row < 14; ++row)
                                     EXPECT_EQ(edit.TemplateSections->item(row, 1)->checkState(), Qt::Unchecked);
                                 edit.TemplateName->setText("T1");
                                 Check(edit, ProjectSection::Geodetic, true);
                                 Check(edit, ProjectSection::Import, true);
                                 edit.OkButton->click();
                                 // The form has closed itself, so WithEditForm has nothing left to
                                 // close.
                                 EXPECT_FALSE(edit.isVisible());
                             }));
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(SectionsOnDisk("T1"), (std::vector<ProjectSection>{ProjectSection::Geodetic, ProjectSection::Import}));
    // The list was refreshed after the save and shows T1 in its sorted place, before the older T2.
    EXPECT_EQ(Column(form->TemplatesList), (std::vector<std::string>{"T1", "T2"}));

    // A new template under a listed name asks first; No keeps the form open.
    EXPECT_TRUE(WithEditForm([&] { form->NewTemplateButton->click(); },
                             [&](Gui::TTemplateEditForm& edit) {
                                 edit.TemplateName->setText("T2");
                                 edit.AllButton->click();
                                 // Without a queued answer the overwrite is not confirmed: the
                                 // form stays open with the name and all sections as they were.
                                 edit.OkButton->click();
                                 EXPECT_TRUE(edit.isVisible());
                                 prompter.messageAnswers.push_back(Gui::ResultYes);
                                 edit.OkButton->click();
                                 EXPECT_FALSE(edit.isVisible());
                             }));
    const std::string question = "A template with the name \"T2\" already exists, do you wish to overwrite it?";
    // Two clicks on OK, so the same question twice.
    EXPECT_EQ(prompter.MessageTexts(), (std::vector<std::string>{question, question}));
    // The file held Map alone before; all 14 sections show that the overwrite took place.
    EXPECT_EQ(SectionsOnDisk("T2").size(), 14u);
}

TEST_F(TemplateFormsTest, EditingShowsTheTemplateAndSavesItUnderItsOwnNameWithoutAQuestion)
{
    Create("T1", {ProjectSection::Vessel, ProjectSection::Map});
    Open();
    // Calls the double click's handler directly, which opens the same form as the Edit button.
    EXPECT_TRUE(WithEditForm([&] { form->TemplatesListDblClick(); },
                             [&](Gui::TTemplateEditForm& edit) {
                                 EXPECT_EQ(edit.windowTitle(), "Edit Template");
                                 EXPECT_EQ(edit.size(), QSize(391, 514));
                                 EXPECT_EQ(edit.TemplateName->text(), "T1");
                                 // Stops the lambda before it reads rows that may not exist;
                                 // WithEditForm then closes the form.
                                 ASSERT_EQ(edit.TemplateSections->rowCount(), 14);
                                 EXPECT_EQ(edit.TemplateSections->horizontalHeaderItem(0)->text(), "Sections");
                                 EXPECT_EQ(edit.TemplateSections->horizontalHeaderItem(1)->text(), "Apply");
                                 EXPECT_EQ(edit.TemplateSections->columnWidth(1), 100);
                                 EXPECT_EQ(edit.TemplateSections->item(2, 0)->text(), "Binning Grid");
                                 EXPECT_EQ(edit.TemplateSections->item(10, 0)->text(), "General Info");
                                 // Rows 3 and 13 belong to the two sections that the template was
                                 // created with; row 0 stands for those left out.
                                 EXPECT_EQ(edit.TemplateSections->item(3, 1)->checkState(), Qt::Checked);
                                 EXPECT_EQ(edit.TemplateSections->item(13, 1)->checkState(), Qt::Checked);
                                 EXPECT_EQ(edit.TemplateSections->item(0, 1)->checkState(), Qt::Unchecked);
                                 EXPECT_EQ(edit.TemplateSections->editTriggers(), QAbstractItemView::NoEditTriggers);
                                 // Clears both sections first, so that Output alone is left to
                                 // save.
                                 edit.NoneButton->click();
                                 Check(edit, ProjectSection::Output, true);
                                 edit.OkButton->click();
                             }));
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(SectionsOnDisk("T1"), (std::vector<ProjectSection>{ProjectSection::Output}));
    // The details are read anew after the save, without a new selection.
    EXPECT_EQ(Column(form->TemplateDetails), (std::vector<std::string>{"Output"}));
}

TEST_F(TemplateFormsTest, RenamingOntoAnotherAsksAndLeavesOneFile)
{
    Create("T1", {ProjectSection::Vessel});
    Create("T2", {ProjectSection::Map});
    Open();
    // The question comes up inside the OK click below, so the answer has to be waiting already.
    prompter.messageAnswers.push_back(Gui::ResultYes);
    EXPECT_TRUE(WithEditForm([&] { form->EditTemplateButton->click(); },
                             [&](Gui::TTemplateEditForm& edit) {
                                 edit.TemplateName->setText("T2");
                                 edit.OkButton->click();
                             }));
    EXPECT_EQ(prompter.MessageTexts(),
              (std::vector<std::string>{
                  "A template with the name \"T2\" already exists, do you wish to overwrite it?"}));
    // A rename must not leave the old file behind. T2 now holds Vessel, the section of T1, and its
    // former Map is gone.
    EXPECT_FALSE(std::filesystem::exists(TemplatePath("T1")));
    EXPECT_EQ(SectionsOnDisk("T2"), (std::vector<ProjectSection>{ProjectSection::Vessel}));
    EXPECT_EQ(Column(form->TemplatesList), (std::vector<std::string>{"T2"}));
}

TEST_F(TemplateFormsTest, OkNeedsANameAndASection)
{
    Open();
    EXPECT_TRUE(WithEditForm([&] { form->NewTemplateButton->click(); },
                             [&](Gui::TTemplateEditForm& edit) {
                                 // Name and sections are both missing, but only the name is
                                 // reported: the check stops at the first thing that is wrong.
                                 edit.OkButton->click();
                                 EXPECT_TRUE(edit.isVisible());
                                 EXPECT_EQ(prompter.MessageTexts(),
                                           (std::vector<std::string>{"Please give the section a name."}));
                                 EXPECT_EQ(prompter.messages[0].kind, Gui::MessageInformation);
                                 // Emptied so that the next comparison sees only the message about
                                 // the sections.
                                 prompter.messages.clear();
                                 edit.TemplateName->setText("T1");
                                 edit.OkButton->click();
                                 EXPECT_TRUE(edit.isVisible());
                                 EXPECT_EQ(prompter.MessageTexts(),
                                           (std::vector<std::string>{"Please select at least one section."}));
                                 edit.CancelButton->click();
                             }));
    // Nothing may have been saved. The folder may be missing or empty, and the test for its
    // existence comes first because is_empty throws on a missing path.
    EXPECT_FALSE(std::filesystem::exists(PathOf("Templates")) && !std::filesystem::is_empty(PathOf("Templates")));
}

TEST_F(TemplateFormsTest, AFailedSaveShowsTheReasonAndKeepsTheFormOpen)
{
    // A folder stands where the template's file should go, so the save fails whatever rights the
    // user running the test has.
    std::filesystem::create_directories(TemplatePath("Blocked"));
    Open();
    EXPECT_TRUE(WithEditForm([&] { form->NewTemplateButton->click(); },
                             [&](Gui::TTemplateEditForm& edit) {
                                 edit.TemplateName->setText("Blocked");
                                 Check(edit, ProjectSection::Vessel, true);
                                 edit.OkButton->click();
                                 // The form is still open here and is closed by WithEditForm,
                                 // which adds no further message.
                                 EXPECT_TRUE(edit.isVisible());
                             }));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
    // Only the start of the text is fixed, with the path in it, so the check searches for it
    // instead of comparing the whole message.
    EXPECT_NE(prompter.messages[0].text.find("could not save the template " + TemplatePath("Blocked")),
              std::string::npos)
        << prompter.messages[0].text;
}

TEST_F(TemplateFormsTest, TheWindowOwnsItsManagerAndFreesItselfWhenClosed)
{
    Open();
    QPointer<Gui::TTemplateManagerForm> watched = form;
    form->CloseButton->click();
    // A deleteLater is carried out only by an event loop, and none runs here, so the waiting
    // deletion is sent by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The fixture's own pointer is null now as well, so TearDown does not delete the window a
    // second time.
    EXPECT_TRUE(watched.isNull());
}

}  // namespace
