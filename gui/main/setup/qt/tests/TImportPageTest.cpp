/*
 * Checks how the import page links the graphics file list to the project. A change in the list
 * frame or a click on the import button goes into the project's graphics_files at once, and the
 * observer gets a Display notice. The tests therefore read the model straight after the action and
 * use StoreProject just to show that another round keeps the values.
 */
#include "gui/main/setup/qt/TImportPage.h"

#include "gui/main/setup/qt/TGraphicsFilesListFrame.h"
#include "gui/main/setup/qt/tests/SetupPageFixture.h"

#include <QPushButton>
#include <QTableWidget>

#include <vector>

namespace {

using Gui::ProjectChangeKind;
using Gui::SetupPage;
using Gui::TImportPage;
namespace D = Domain;

class TImportPageTest : public SetupTest::SetupPageTest {
protected:
    // The two files have opposite plot and reportPlot flags, so a mix-up of the flags or of the
    // entries would show. The project's own entries are cleared first to keep the indexes fixed.
    void MakeWithTwoFiles()
    {
        MakeFrame("survey3d", [](D::KorvatelProject& project) {
            project.graphics.graphics_files.clear();
            project.graphics.graphics_files.emplace_back("Input/coast.dxf", 0x0000FF, false, true);
            project.graphics.graphics_files.emplace_back("Input/wells.shp", 0x00FF00, true, false);
        });
    }
    TImportPage& Page() const { return GetPage<TImportPage>(SetupPage::Import); }
    // Dereferences the frame's pointer, so it may be used only after MakeWithTwoFiles.
    Gui::TGraphicsFilesListFrame& List() const { return *frame->GraphicsFilesListFrame; }
};

TEST_F(TImportPageTest, ListFrameSitsOnThePanelWithTheOutputColumn)
{
    MakeWithTwoFiles();
    ASSERT_NE(frame->GraphicsFilesListFrame, nullptr);
    EXPECT_TRUE(Page().GraphicsFilesListPanel->isAncestorOf(frame->GraphicsFilesListFrame));
    EXPECT_EQ(List().GetCheckColumn(), 0);
    EXPECT_EQ(List().GraphicsFileList->horizontalHeaderItem(0)->text(), "Output");
    // The second file has plot set and reportPlot clear. An unticked box thus proves that the
    // Output column shows reportPlot.
    EXPECT_EQ(List().GraphicsFileList->item(1, 0)->checkState(), Qt::Unchecked);
    const std::vector<App::GraphicsFileAttributes> files = List().GetFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1].path, "Input/wells.shp");
    EXPECT_FALSE(files[1].reportPlot);
}

TEST_F(TImportPageTest, AColourChangeIsStoredKeepingThePlotFlags)
{
    MakeWithTwoFiles();
    // Row 1 is the first file, which the project holds at index 0.
    List().PickColour(1, 0x123456);
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::Display});
    const std::vector<D::GraphicsFileInfo>& stored = model->project.graphics.graphics_files;
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0], D::GraphicsFileInfo("Input/coast.dxf", 0x123456, false, true));
    EXPECT_EQ(stored[1], D::GraphicsFileInfo("Input/wells.shp", 0x00FF00, true, false));
    // Showing the project again and storing keeps them.
    frame->ShowProject();
    // The page must write back both flags as it showed them, including plot, which has no column
    // in this list.
    frame->StoreProject();
    EXPECT_EQ(model->project.graphics.graphics_files[0].plot, false);
    EXPECT_EQ(model->project.graphics.graphics_files[1].plot, true);
}

TEST_F(TImportPageTest, ImportAddsTheChosenFilesFromTheInputFolder)
{
    MakeWithTwoFiles();
    const std::string added = model->project.GetInputDir() + "/extra.dxf";
    prompter.openAnswers.push_back({added});
    Click(Page().ImportButton);
    ASSERT_EQ(prompter.openChoosers.size(), 1u);
    EXPECT_EQ(prompter.openChoosers[0].DefaultFolder, model->project.GetInputDir());
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::Display});
    ASSERT_EQ(model->project.graphics.graphics_files.size(), 3u);
    // The path is stored just as it was chosen, with its folder, and not shortened to the "Input/"
    // form of the other entries.
    EXPECT_EQ(model->project.graphics.graphics_files[2].path, added);
}

}  // namespace
