// Tools > Import P6 File in the main window over a P6/11 file another program
// wrote with units of its own: the bin grid reaches the project in the project's
// units and is saved so; a file that gives nothing is refused saying why and
// changes nothing; an import over a polygon's edit not yet saved asks of it first.

#include "gui/main/window/tests/MainWindowJourney.h"
#include "gui/main/window/tests/PlotDrags.h"

#include "app/StringUtils.h"
#include "app/tests/TestSupport.h"
#include "domain/project/data/ModuleData.h"
#include "gui/main/controller/MainFormController.h"
#include "gui/main/online/qt/ImportP6Form.h"
#include "gui/main/online/qt/tests/ImportP6FormRun.h"
#include "gui/plot/window/qt/TPlotImageForm.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> GridInGradAndFeet = {
    "OGP,OGP P6/11,6,1.1,,2020:01:01,00:00:00,grid.p611,Other",
    "HC,1,1,0,Unit of Measure,1,metre,length,2,,,,,,metre,9001,EPSG,10.076,9001",
    "HC,1,1,0,Unit of Measure,2,radian,angle,2,,,,,,radian,9101,EPSG,10.076,9101",
    "HC,1,1,0,Unit of Measure,4,unity,scale,2,,,,,,unity,9201,EPSG,10.076,9201",
    "HC,1,1,0,Unit of Measure,6,grad,angle,2,2,0,3.14159265358979,200,0,grad,9105,EPSG,10.076,9105",
    "HC,1,1,0,Unit of Measure,7,US survey foot,length,2,1,0,1200,3937,0,US survey foot,9003,EPSG,10.076,9003",
    "HC,1,4,0,CRS Number/EPSG Code/Type/Name,1,32631,1,projected,WGS 84 / UTM zone 31N",
    "HC,1,4,0,CRS Number/EPSG Code/Type/Name,3,,6,engineering,Bin grid",
    "HC,1,8,2,Transformation Method,1,9666,P6 I=J+90 seismic bin grid coordinate operation,1,10",
    "HC,1,8,4,Bin grid origin I,1,8733,1.0,4,unity,0",
    "HC,1,8,4,Bin grid origin J,1,8734,1.0,4,unity,0",
    "HC,1,8,4,Bin grid origin Easting,1,8735,490000.0,1,metre,0",
    "HC,1,8,4,Bin grid origin Northing,1,8736,5730000.0,1,metre,0",
    "HC,1,8,4,Scale factor of bin grid,1,8737,1.0,4,unity,0",
    "HC,1,8,4,Bin width on I-axis,1,8738,82.02083333,7,US survey foot,0",
    "HC,1,8,4,Bin width on J-axis,1,8739,6.25,1,metre,0",
    "HC,1,8,4,Map grid bearing of bin grid J-axis,1,8740,50.0,6,grad,0",
    "HC,1,8,4,Bin node increment on I-axis,1,8741,1.0,4,unity,0",
    "HC,1,8,4,Bin node increment on J-axis,1,8742,1.0,4,unity,0",
};

class ImportP6JourneyTest : public Journey::MainWindowJourney {
protected:
    std::string WriteFile(const std::string& name, const std::vector<std::string>& lines,
                          const std::string& lineEnd = "\r\n")
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + lineEnd;
        const std::string path = PathOf(name);
        TestSupport::WriteFile(path, text);
        return path;
    }
    // Tools > Import P6 File on the file; the form, once it shows, is handed to the
    // action (if any) and closed with OK.
    bool ImportWithOK(const std::string& path, const std::function<void(Gui::TImportP6Form&)>& look = {})
    {
        prompter.openAnswers.push_back({path});
        QTimer watch;
        ImportP6Test::WhenFormShows(watch,
                                    [&look](Gui::TImportP6Form& shown) {
                                        if (look)
                                            look(shown);
                                        shown.OKBtn->click();
                                    },
                                    formShown);
        return ChooseMenu({"Tools", "Import P6 File"});
    }
    // A copy of the 3D example under the name, Auto refresh off, its first polygon
    // node dragged by (150, 120) m with Move Node on the plot: the plot window, and
    // the node where it was.
    Gui::TPlotImageForm* StartWithTheFirstNodeMoved(const std::string& name, poly_node_struct& node)
    {
        Start("survey3d", name);
        if (Window().Autorun->isChecked())
            Click(Window().Autorun);
        EXPECT_TRUE(WaitForRun());
        Gui::TPlotImageForm* plot = Window().PlotWindow();
        if (plot == nullptr)
            return nullptr;
        plot->resize(960, 700);
        plot->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(plot));
        node = Window().Controller().GetModel().surveyPolygon.nodes.front();
        QTest::mouseClick(plot->ToolButton(Gui::PlotToolButton::NodeMove), Qt::LeftButton);
        Journey::DragOnPlot(*plot, Journey::PlotPixel(*plot, node.E, node.N),
                            Journey::PlotPixel(*plot, node.E + 150.0, node.N + 120.0));
        EXPECT_TRUE(WaitForRun());
        return plot;
    }
    bool formShown = false;
};

TEST_F(ImportP6JourneyTest, AGridInGradAndFeetReachesTheProjectInDegreesAndMetresAndIsSaved)
{
    Start();
    ASSERT_TRUE(ImportWithOK(WriteFile("grid.p611", GridInGradAndFeet)));
    EXPECT_TRUE(QTest::qWaitFor([this] { return formShown; }, 10000));
    EXPECT_TRUE(Messages().empty()) << Utils::Join(Messages(), "\n");
    const ::BinGridParms& binGrid = Project().bin_grid;
    const bool iInline = binGrid.iaxis_inline;
    // 82.02083333 US survey foot is 25 m, 50 grad is 45 degrees.
    EXPECT_DOUBLE_EQ(iInline ? binGrid.bin_len : binGrid.bin_wid, 25.0);
    EXPECT_DOUBLE_EQ(iInline ? binGrid.bin_wid : binGrid.bin_len, 6.25);
    EXPECT_DOUBLE_EQ(Project().geometry.line_direction, iInline ? 135.0 : 45.0);
    ASSERT_TRUE(ChooseMenu({"Project", "Save"}));
    const Domain::KorvatelProject saved = SavedProject();
    EXPECT_DOUBLE_EQ(iInline ? saved.bin_grid.bin_len : saved.bin_grid.bin_wid, 25.0);
    EXPECT_DOUBLE_EQ(saved.geometry.line_direction, iInline ? 135.0 : 45.0);
}

// The import reads the whole project again, in place of a polygon's edit on the
// plot not yet saved: the question closing asks comes once the form's OK is
// pressed. Cancel imports nothing and keeps the edit and its Undo; No lets the
// edit go and imports.
TEST_F(ImportP6JourneyTest, AnImportOverAPolygonEditNotYetSavedAsksFirst)
{
    for (const int answer : {Gui::ResultCancel, Gui::ResultNo}) {
        SCOPED_TRACE(answer);
        poly_node_struct node;
        Gui::TPlotImageForm* plot = StartWithTheFirstNodeMoved("edited-" + std::to_string(answer), node);
        ASSERT_NE(plot, nullptr);
        QToolButton* undo = plot->ToolButton(Gui::PlotToolButton::UndoEdit);
        ASSERT_TRUE(undo->isEnabled());
        const Domain::KorvatelProject before = Project();

        prompter.messages.clear();
        prompter.messageAnswers = {answer};
        ASSERT_TRUE(ImportWithOK(WriteFile("grid.p611", GridInGradAndFeet)));
        EXPECT_TRUE(QTest::qWaitFor([this] { return formShown; }, 10000));
        ASSERT_TRUE(WaitForRun());
        EXPECT_EQ(Messages(), std::vector<std::string>{Gui::SaveEditedProjectText});
        const bool kept = answer == Gui::ResultCancel;
        EXPECT_EQ(Project().Differs(before), !kept);
        EXPECT_EQ(Window().Controller().GetModel().ArePolygonsChanged(), kept);
        EXPECT_EQ(undo->isEnabled(), kept);
        EXPECT_EQ(Window().Controller().GetModel().surveyPolygon.nodes.front().E == node.E, !kept);
        prompter.messageAnswers = {Gui::ResultNo, Gui::ResultNo, Gui::ResultNo};
        EXPECT_TRUE(CloseWindow());
    }
}

// Yes to the same question writes the moved node into the polygon file, and the
// import reads the project again: the log says nothing of the file having changed
// since it was read, the write being the program's own.
TEST_F(ImportP6JourneyTest, AnImportAnsweredYesTakesThePolygonFileAsItWroteIt)
{
    poly_node_struct node;
    ASSERT_NE(StartWithTheFirstNodeMoved("edited-yes", node), nullptr);
    ASSERT_TRUE(Window().Controller().GetModel().ArePolygonsChanged());
    const std::string polygonFile = (std::filesystem::path(ProjectPath()).parent_path() / "Input/survey_polygon.csv").string();
    const std::string before = TestSupport::ReadFile(polygonFile);

    prompter.messages.clear();
    prompter.messageAnswers = {Gui::ResultYes};
    prompter.saveAnswers = {polygonFile};  // the file's own name, offered as it is
    ASSERT_TRUE(ImportWithOK(WriteFile("grid.p611", GridInGradAndFeet)));
    EXPECT_TRUE(QTest::qWaitFor([this] { return formShown; }, 10000));
    ASSERT_TRUE(WaitForRun());
    EXPECT_EQ(Messages(), std::vector<std::string>{Gui::SaveEditedProjectText});
    EXPECT_NE(TestSupport::ReadFile(polygonFile), before) << "the moved node is in the file";
    EXPECT_FALSE(Window().Controller().GetModel().ArePolygonsChanged());
    EXPECT_EQ(LogText().find("has changed since it was read"), std::string::npos) << LogText();
    prompter.messageAnswers = {Gui::ResultNo, Gui::ResultNo, Gui::ResultNo};
    EXPECT_TRUE(CloseWindow());
}

TEST_F(ImportP6JourneyTest, AFileOfLowerCaseCodesIsRefusedSayingWhyAndChangesNothing)
{
    Start();
    const Domain::KorvatelProject before = Project();
    std::vector<std::string> lower;
    for (const std::string& line : GridInGradAndFeet)
        lower.push_back(Utils::LowerCase(line));
    ASSERT_TRUE(ImportWithOK(WriteFile("lower.p611", lower)));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Messages().empty(); }, 10000));
    EXPECT_FALSE(formShown);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages().front().find("Nothing can be imported from file:"), std::string::npos);
    EXPECT_NE(Messages().front().find("written in lower case (\"hc,1,1,0\")"), std::string::npos) << Messages().front();
    EXPECT_FALSE(Project().Differs(before));
}

// Each import writes what it took, or why it took nothing, and what the file holds
// that it left out or converted, into the log window; the form lists the file's
// messages with each record's status in words, each once.
TEST_F(ImportP6JourneyTest, TheImportsOutcomeIsWrittenToTheLogWindow)
{
    Start();
    const Domain::KorvatelProject before = Project();
    // Unit 7 defined twice: the bin grid is left out, and the form tells why.
    std::vector<std::string> twice = GridInGradAndFeet;
    twice.insert(twice.begin() + 6, "HC,1,1,0,Unit of Measure,7,foot,length,2,1,0,0.3048,1,0,foot,9002,EPSG,10.076,9002");
    const std::string twicePath = WriteFile("twice.p611", twice);
    std::vector<std::string> statuses;
    std::set<std::pair<std::string, std::string>> rows;
    ASSERT_TRUE(ImportWithOK(twicePath, [&](Gui::TImportP6Form& form) {
        EXPECT_FALSE(form.ImportParmValsBinGrid->isEnabled());
        const QTableWidget* list = form.MessagesList;
        for (int row = 0; row < list->rowCount(); ++row) {
            const auto text = [&](int column) {
                const QTableWidgetItem* item = list->item(row, column);
                return item ? item->text().toStdString() : std::string();
            };
            statuses.push_back(text(2));
            EXPECT_TRUE(rows.insert({text(0), text(3)}).second) << "listed twice: " << text(0) << " " << text(3);
        }
    }));
    EXPECT_TRUE(QTest::qWaitFor([this] { return formShown; }, 10000));
    ASSERT_FALSE(statuses.empty());
    for (const std::string& status : statuses)
        EXPECT_TRUE(status == "Not imported" || status == "Check failed" || status == "Note") << status;
    EXPECT_NE(std::ranges::find(statuses, "Not imported"), statuses.end());
    EXPECT_FALSE(Project().Differs(before));
    const std::string refusal = "Record 16 (HC,1,8,4): Bin width on I-axis: its unit US survey foot (UOM 7) is "
                                "defined twice, by records 6 and 7 (HC,1,1,0): the bin grid is not imported";
    std::string log = LogText();
    EXPECT_NE(log.find("Import P6 File: " + twicePath + "\n    Nothing imported: no item was chosen\n    " + refusal),
              std::string::npos)
        << log;

    // The sound file: the grid taken, its conversions listed.
    const std::string gridPath = WriteFile("grid.p611", GridInGradAndFeet);
    ASSERT_TRUE(ImportWithOK(gridPath));
    EXPECT_TRUE(QTest::qWaitFor([this] { return formShown; }, 10000));
    log = LogText();
    EXPECT_NE(log.find("Import P6 File: " + gridPath + "\n    Bin grid transformation parameters imported\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("    Converted into the project's units: Bin width on I-axis: 82.02083333 US survey foot is 25 "
                       "metre\n"),
              std::string::npos)
        << log;

    // A file that gives nothing: no form, the warning's reason in the log.
    std::vector<std::string> lower;
    for (const std::string& line : GridInGradAndFeet)
        lower.push_back(Utils::LowerCase(line));
    const std::string lowerPath = WriteFile("lower.p611", lower);
    ASSERT_TRUE(ImportWithOK(lowerPath));
    EXPECT_TRUE(QTest::qWaitFor([this, &lowerPath] { return LogText().find(lowerPath) != std::string::npos; }, 10000));
    log = LogText();
    EXPECT_NE(log.find("Import P6 File: " + lowerPath + "\n    Nothing imported: Nothing can be imported from file: " +
                       lowerPath + " The file was recognised, but its record codes are written in lower case"),
              std::string::npos)
        << log;
}

// A P6/98 file that names no linear unit (no H0600 record): the grid is taken in the
// project's unit, and the form and the log window say which unit was assumed.
TEST_F(ImportP6JourneyTest, AP698FileWithoutItsLinearUnitIsTakenInTheProjectsUnitAndTheLogSaysSo)
{
    Start();
    const std::string path = WriteFile("nounit.p698", {
        "H0100 3D Survey Name            survey3d",
        "H0800 Bin Grid Origin (Io,Jo)        1.0000      1.0000",
        "H0900 Bin Grid Origin (E,N)        490000.00E   5730000.00N",
        "H1000 Scale Factor at (I,J)     1.0000000000     41.0000    161.0000",
        "H1100 Nom Bin Width on I axis    25.0000",
        "H1150 Nom Bin Width on J axis     6.2500",
        "H1200 Grid Bear J axis (dms)       0 0 0.000",
        "H1300 Bin Node Increment I axis     1.000",
        "H1350 Bin Node Increment J axis     1.000",
    });
    const std::string note =
        "The file names no linear unit (no H0600 record): its lengths are taken in metre, the project's unit";
    std::string status;
    ASSERT_TRUE(ImportWithOK(path, [&](Gui::TImportP6Form& form) {
        const QTableWidget* list = form.MessagesList;
        for (int row = 0; row < list->rowCount(); ++row)
            if (list->item(row, 3) != nullptr && list->item(row, 3)->text().toStdString() == note)
                status = list->item(row, 2) != nullptr ? list->item(row, 2)->text().toStdString() : "";
    }));
    EXPECT_TRUE(QTest::qWaitFor([this] { return formShown; }, 10000));
    EXPECT_EQ(status, "Note");
    const std::string log = LogText();
    EXPECT_NE(log.find("Import P6 File: " + path + "\n    Bin grid transformation parameters imported\n    " + note),
              std::string::npos)
        << log;
    EXPECT_DOUBLE_EQ(Project().bin_grid.origin_E, 490000.0);
}

// A P6/98 file whose linear unit is named feet but given no factor: Tools > Import
// P6 File takes no bin grid from it (never 490000 and 25 read as metres), the
// project keeps its own, and the log window says why, naming the record.
TEST_F(ImportP6JourneyTest, AP698FileInFeetWithoutItsFactorLeavesTheProjectsBinGridAsItWas)
{
    Start();
    const ::BinGridParms before = Project().bin_grid;
    const std::string path = WriteFile("feet.p698", {
        "H0100 3D Survey Name            survey3d",
        "H0600 Descr of Linear Units     2 Feet",
        "H0800 Bin Grid Origin (Io,Jo)        1.0000      1.0000",
        "H0900 Bin Grid Origin (E,N)        491000.00E   5730000.00N",
        "H1000 Scale Factor at (I,J)     1.0000000000     41.0000    161.0000",
        "H1100 Nom Bin Width on I axis    20.0000",
        "H1150 Nom Bin Width on J axis     6.2500",
        "H1200 Grid Bear J axis (dms)       0 0 0.000",
        "H1300 Bin Node Increment I axis     1.000",
        "H1350 Bin Node Increment J axis     1.000",
        "H2300 Bin Grid Extent (I,J)          1.0000    321.0000      1.0000    161.0000",
    });
    const std::string refusal = "Record 2 (H0600): the unit \"Feet\" (code 2) has no factor: columns 59 to 73 are "
                                "missing: the line ends at column 38: the bin grid is not imported";
    ASSERT_TRUE(ImportWithOK(path));
    EXPECT_TRUE(QTest::qWaitFor([this, &path] { return LogText().find(path) != std::string::npos; }, 10000));
    const std::string log = LogText();
    EXPECT_NE(log.find(refusal), std::string::npos) << log;
    EXPECT_EQ(log.find("Bin grid transformation parameters imported"), std::string::npos) << log;
    const ::BinGridParms after = Project().bin_grid;
    EXPECT_EQ(after.origin_E, before.origin_E);
    EXPECT_EQ(after.bin_wid, before.bin_wid);
    EXPECT_NE(after.origin_E, 491000.0);
    EXPECT_NE(after.bin_wid, 20.0);
}

}  // namespace
