// The project setup frame with its own CRS frame, the multi-CRS selection
// frame, on the Geodetic page: an open edit keeps the page, Save and Cancel end it.

#include "gui/main/setup/qt/TProjectSetupFrame.h"

#include "gui/crs/qt/TEPSG_EntitySelectionFrame.h"
#include "gui/crs/qt/TMultiCRSSelectionFrame.h"
#include "gui/crs/tests/BuiltReferenceStore.h"
#include "gui/main/setup/qt/tests/SetupFrameFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>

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

    static void ClickTab(TProjectSetupFrame& frame, SetupPage page)
    {
        QTabBar* bar = frame.PageControl->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(static_cast<int>(page)).center());
    }
};

TEST_F(GeodeticCRSFrameTest, AnOpenEditOfTheCRSFrameKeepsTheGeodeticPageShown)
{
    OpenExample("survey3d");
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

}  // namespace
