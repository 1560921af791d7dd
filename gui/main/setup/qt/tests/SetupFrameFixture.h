#pragma once
// The project setup frame tests' fixture: a copy of an example project in a
// scratch folder, taken into a model as the main window takes it, a host window
// with a panel for the frames, a recording observer and the fake prompter.

#include "app/AppTypes.h"
#include "app/tests/TestSupport.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/main/setup/qt/tests/RecordingSetupObserver.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>

namespace SetupTest {

// The application exists before the fixture's widgets.
struct WithApplication {
    WithApplication() { QtTestSupport::Application(); }
};

class SetupFrameTest : public TestSupport::FolderTest, private WithApplication {
protected:

    void SetUp() override
    {
        TestSupport::FolderTest::SetUp();
        host.resize(1000, 700);
        auto* layout = new QVBoxLayout(&host);
        panel = new QWidget(&host);
        layout->addWidget(panel);
    }

    // A fresh copy of the example in the scratch folder, taken into a new model
    // over the databases folder.
    void OpenExample(const std::string& name, const std::string& databasesFolder = App::DefaultDatabasesFolder())
    {
        model.reset();
        std::filesystem::remove_all(folder / name);
        const std::filesystem::path source = std::filesystem::path(KORVATEL_SOURCE_DIR) / "examples" / name;
        std::filesystem::copy(source, folder / name, std::filesystem::copy_options::recursive);
        Domain::KorvatelProject project;
        Domain::KorvatelProjectManager reader;
        const std::string path = (folder / name / (name + ".kvprj")).string();
        ASSERT_TRUE(reader.ReadProject(path, project)) << reader.GetErrorText();
        model = std::make_unique<Domain::ModuleData>(databasesFolder);
        model->SetProject(project);
    }

    std::string ExampleFolder(const std::string& name) const { return (folder / name).string(); }

    Gui::FakePrompter prompter;
    Gui::ScopedPrompter prompterScope{prompter};
    RecordingSetupObserver observer;
    QWidget host;
    QWidget* panel = nullptr;
    std::unique_ptr<Domain::ModuleData> model;
};

}  // namespace SetupTest
