// The project setup frame with its own CRS frame, the multi-CRS selection
// frame, on the Geodetic page: an open edit keeps the page, Save and Cancel end
// it; a saved selection is the project's when its notice goes out; the edits and
// runs that follow leave the frame its store and its selection.

#include "gui/main/setup/qt/TProjectSetupFrame.h"

#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/project/data/ModuleData.h"
#include "gui/crs/qt/TEPSG_EntitySelectionFrame.h"
#include "gui/crs/qt/TMultiCRSSelectionFrame.h"
#include "gui/crs/tests/BuiltReferenceStore.h"
#include "gui/main/setup/qt/tests/SetupFrameFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Gui::SetupPage;
using Gui::TProjectSetupFrame;

class GeodeticCRSFrameTest : public SetupTest::SetupFrameTest {
protected:
    // A databases folder of the test's own, with the built reference store when there is one.
    std::string DatabasesFolder() const
    {
        const std::filesystem::path databases = folder / "Databases";
        std::filesystem::create_directories(databases / "EPSG");
        if (BuiltReferenceStore::Exists() && !std::filesystem::exists(databases / "EPSG/epsg_v10.db"))
            std::filesystem::create_symlink(BuiltReferenceStore::Path(), databases / "EPSG/epsg_v10.db");
        return databases.string();
    }

    // The 3D example's project in a setup frame (and its CRS frame) over the
    // databases folder.
    void OpenExampleFrame()
    {
        OpenExample("survey3d", DatabasesFolder());
        setup = std::make_unique<TProjectSetupFrame>(&host, &observer, DatabasesFolder(), model.get(), panel);
        crs = dynamic_cast<Gui::TMultiCRSSelectionFrame*>(setup->GetCRSFrame());
    }

    static void ClickTab(TProjectSetupFrame& frame, SetupPage page)
    {
        QTabBar* bar = frame.PageControl->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(static_cast<int>(page)).center());
    }

    std::unique_ptr<TProjectSetupFrame> setup;
    Gui::TMultiCRSSelectionFrame* crs = nullptr;
};

TEST_F(GeodeticCRSFrameTest, AnOpenEditOfTheCRSFrameKeepsTheGeodeticPageShown)
{
    OpenExample("survey3d", DatabasesFolder());
    TProjectSetupFrame frame(&host, &observer, DatabasesFolder(), model.get(), panel);
    auto* crs = dynamic_cast<Gui::TMultiCRSSelectionFrame*>(frame.GetCRSFrame());
    ASSERT_NE(crs, nullptr);
    EXPECT_EQ(crs->parentWidget(), frame.EPSGFramePanel);
    EXPECT_EQ(crs->InputCRSRow->EntityLabel->text(), "Primary CRS:");
    EXPECT_EQ(crs->OutputCRSRow->EntityLabel->text(), "Secondary CRS:");
    host.show();
    ClickTab(frame, SetupPage::Geodetic);
    ASSERT_EQ(frame.PageControl->currentIndex(), static_cast<int>(SetupPage::Geodetic));
    EXPECT_FALSE(frame.HasUnsavedGeodeticEdits());

    crs->EditButton->click();
    EXPECT_TRUE(frame.HasUnsavedGeodeticEdits());
    for (SetupPage page : {SetupPage::General, SetupPage::Map}) {
        ClickTab(frame, page);
        EXPECT_EQ(frame.PageControl->currentIndex(), static_cast<int>(SetupPage::Geodetic));
    }
    ASSERT_EQ(prompter.messages.size(), 2u);
    for (const auto& message : prompter.messages) {
        EXPECT_EQ(message.text, "Please save your geodetic edits before continuing.");
        EXPECT_EQ(message.kind, Gui::MessageWarning);
    }

    // Saved: one Preplot notice, and the pages change freely.
    crs->EditButton->click();
    EXPECT_FALSE(frame.HasUnsavedGeodeticEdits());
    EXPECT_TRUE(crs->IsModified());
    EXPECT_EQ(observer.kinds, std::vector<Gui::ProjectChangeKind>{Gui::ProjectChangeKind::Preplot});
    ClickTab(frame, SetupPage::Vessel);
    EXPECT_EQ(frame.PageControl->currentIndex(), static_cast<int>(SetupPage::Vessel));

    // Cancel ends an edit too.
    ClickTab(frame, SetupPage::Geodetic);
    crs->EditButton->click();
    crs->CancelButton->click();
    ClickTab(frame, SetupPage::General);
    EXPECT_EQ(frame.PageControl->currentIndex(), static_cast<int>(SetupPage::General));
    EXPECT_EQ(prompter.messages.size(), 2u);
}

TEST_F(GeodeticCRSFrameTest, ASavedSelectionIsInTheProjectWhenItsNoticeArrives)
{
    SKIP_WITHOUT_BUILT_REFERENCE_STORE();
    OpenExampleFrame();
    ASSERT_NE(crs, nullptr);
    std::vector<std::string> atNotice;
    observer.onChange = [&](Gui::ProjectChangeKind) { atNotice.push_back(model->project.geodetic.crs_id_1); };
    crs->EditButton->click();
    crs->InputCRSId->selectAll();
    QTest::keyClicks(crs->InputCRSId, "WGS84 31N");
    crs->EditButton->click();
    EXPECT_EQ(atNotice, std::vector<std::string>{"WGS84 31N"});
}

TEST_F(GeodeticCRSFrameTest, AnEditElsewhereLeavesTheFrameItsStoreAndItsSelection)
{
    SKIP_WITHOUT_BUILT_REFERENCE_STORE();
    OpenExampleFrame();
    ASSERT_NE(crs, nullptr);
    const Domain::EPSG::EPSG_DB* store = model->workingStore.get();
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(crs->GetController().GetWorkingStore(), store);
    const auto* reference = crs->GetController().GetModuleData()->GetReferenceDB();

    // What the main window does with another page's notice, and after a run.
    for (int edit = 0; edit < 2; ++edit) {
        model->UpdateDerivedData(false);
        setup->StoreProject();
        setup->ShowProject();
    }
    EXPECT_EQ(model->workingStore.get(), store);
    EXPECT_EQ(crs->GetController().GetWorkingStore(), store);
    EXPECT_EQ(crs->GetController().GetModuleData()->GetReferenceDB(), reference) << "the reference store was reopened";
    EXPECT_EQ(crs->InputCRSRow->EntityCodeLabel->text(), "32631");
    EXPECT_EQ(crs->InputCRSRow->EntityNameLabel->text(), "WGS 84 / UTM zone 31N");

    // Edit and Save unchanged, another edit, a store: the section keeps its codes.
    crs->EditButton->click();
    crs->EditButton->click();
    model->UpdateDerivedData(false);
    setup->StoreProject();
    EXPECT_EQ(model->project.geodetic.selected_crs_code, 32631);
    EXPECT_EQ(model->project.geodetic.crs_id_1, "UTM31");
}

}  // namespace
