#pragma once
// The setup page tests' fixture: the setup frame over a copy of an example, and
// its registered pages by their classes.

#include "gui/main/setup/qt/SetupPageControls.h"
#include "gui/main/setup/qt/TGeneralPage.h"
#include "gui/main/setup/qt/TProjectSetupFrame.h"
#include "gui/main/setup/qt/tests/SetupFrameFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <memory>
#include <string>

namespace SetupTest {

class SetupPageTest : public SetupFrameTest {
protected:
    // The example's project changed by `adjust` and taken into the model, then the
    // frame over it.
    template <class Adjust>
    void MakeFrame(const std::string& example, Adjust adjust)
    {
        frame.reset();
        OpenExample(example);
        Domain::KorvatelProject project = model->project;
        adjust(project);
        model->SetProject(project);
        frame = std::make_unique<Gui::TProjectSetupFrame>(&host, &observer, App::DefaultDatabasesFolder(),
                                                          model.get(), panel);
        observer.notices.clear();
        observer.kinds.clear();
    }
    void MakeFrame(const std::string& example)
    {
        MakeFrame(example, [](Domain::KorvatelProject&) {});
    }

    template <class Page>
    Page& GetPage(Gui::SetupPage page) const
    {
        auto* steps = dynamic_cast<Page*>(frame->Page(page));
        EXPECT_NE(steps, nullptr);
        return *steps;
    }

    // The General page, where the user changes the survey type and output file type.
    Gui::TGeneralPage& General() const { return GetPage<Gui::TGeneralPage>(Gui::SetupPage::General); }

    // Shows the window on the page with its layouts done.
    void ShowPage(Gui::SetupPage page)
    {
        frame->PageControl->setCurrentIndex(static_cast<int>(page));
        host.show();
        QCoreApplication::processEvents();
    }

    // The user picks the combo's item with the text.
    static void Choose(QComboBox* combo, const char* text)
    {
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text;
        combo->setCurrentIndex(index);
    }

    static void Click(QAbstractButton* button) { button->click(); }

    // The user replaces the box's text and presses Enter.
    static void Type(QLineEdit* edit, const char* text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Shown by its page's rules, its caption with it (the frame need not be on screen).
    static bool Shown(const Gui::SetupPageControls& controls, QWidget* control)
    {
        if (QLabel* label = controls.Caption(control)) {
            EXPECT_EQ(label->isHidden(), control->isHidden()) << control->objectName().toStdString();
        }
        return !control->isHidden();
    }

    std::unique_ptr<Gui::TProjectSetupFrame> frame;
};

}  // namespace SetupTest
