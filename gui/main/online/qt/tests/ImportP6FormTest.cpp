// "Import P6 File" over hand-made P6/11 and P6/98 files: the rows, check boxes and
// their enabling, the perimeters' import flags, the choices written on closing,
// the refusal of other files and a reading cancelled from its progress window.

#include "gui/main/online/qt/ImportP6Form.h"

#include "app/ThreadableProcess.h"
#include "app/tests/TestSupport.h"
#include "domain/px11/records/import/P6Importer.h"
#include "gui/common/qt/FormUtils.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/main/online/ImportP6Options.h"
#include "gui/main/online/qt/tests/ImportP6FormRun.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace {

// Once the reading's progress window shows, the action gets it (the timer watches).
void WhenProgressShows(QTimer& watch, const std::function<void(QProgressDialog&)>& action)
{
    // The dialog blocks its caller in a modal loop, so a timer has to look for the window from
    // inside that loop. The lambda holds watch by reference and a copy of action: watch must stay
    // alive while it ticks, the caller's function object need not.
    QObject::connect(&watch, &QTimer::timeout, [&watch, action] {
        auto* progress = dynamic_cast<QProgressDialog*>(QApplication::activeModalWidget());
        // Null while no modal window is open or another kind of window is; the next tick looks
        // again.
        if (progress == nullptr)
            return;
        // Stopped before the action, so that events handled during the action cannot start it a
        // second time.
        watch.stop();
        action(*progress);
    });
    watch.start(10);
}

void PressCancel(QProgressDialog& progress)
{
    // QProgressDialog has no getter for its cancel button, so the button is found among the
    // children by its text.
    for (QPushButton* button : progress.findChildren<QPushButton*>())
        if (button->text() == "Cancel")
            button->click();
}

// The first record of the P6/11 files below. Its fifth field, between 1.1 and the date, is blank
// on purpose for TheReadersMessagesAreListedUnderThePerimeters, which expects the message about
// it.
const std::string Identification = "OGP,OGP P6/11,6,1.1,,2020:01:01,00:00:00,bins.p611,Korvatel";

// Two coordinate reference systems: number 1 is projected, with EPSG code 23031, and number 2 is
// the bin grid without a code.
std::vector<std::string> CrsLines()
{
    return {"HC,1,4,0,CRS Number/EPSG Code/Type/Name,1,23031,1,projected,ED50 / UTM zone 31N",
            "HC,1,4,0,CRS Number/EPSG Code/Type/Name,2,,6,engineering,Bin grid"};
}

std::vector<std::string> ParameterLines()
{
    // These values return in the "New Value" column of the first test: 8735 as Origin E 500000.5,
    // 8738 and 8739 as the bin widths 12.5 and 25, 8740 as the bearing 30, 8737 as the scale
    // factor 0.9996.
    const std::vector<std::pair<int, std::string>> values = {
        {8733, "1"},    {8734, "2"},  {8735, "500000.5"}, {8736, "6000000.25"}, {8737, "0.9996"},
        {8738, "12.5"}, {8739, "25"}, {8740, "30"},       {8741, "1"},          {8742, "3"},
    };
    // Each in its unit, by the unit's EPSG code: the file defines no units.
    const auto unit = [](int code) -> std::string {
        if (code == 8740)
            return "9102,degree";
        // Metres for the origin's E and N and for both bin widths; the remaining codes besides the
        // bearing are plain numbers with the unit unity.
        return code == 8735 || code == 8736 || code == 8738 || code == 8739 ? "9001,metre" : "9201,unity";
    };
    // Method 9666 is the one the dialog shows as "I = J + 90°". The last field, 10, matches the
    // number of entries in values and has to follow it when one is added.
    std::vector<std::string> lines{"HC,1,8,2,Transformation Method,4,9666,P6 I = J+90,1,10"};
    // Code 8735 gives "HC,1,8,4,Parameter 8735,4,8735,500000.5,9001,metre,0".
    for (const auto& [code, value] : values)
        lines.push_back("HC,1,8,4,Parameter " + std::to_string(code) + ",4," + std::to_string(code) + "," + value +
                        "," + unit(code) + ",0");
    return lines;
}

// One perimeter point. Perimeter 1, point 3 with bins gives
// "M6,1,1,1,3,,501000,6002000,,101.2345,201,,"; empty i and j leave their fields blank but keep
// the commas, so the later fields do not shift.
std::string M6(int perimeter, int point, const std::string& e, const std::string& n, const std::string& i,
               const std::string& j)
{
    return "M6,1," + std::to_string(perimeter) + ",1," + std::to_string(point) + ",," + e + "," + n + ",," + i + "," +
           j + ",,";
}

// A full-fold perimeter with bin coordinates (the extent) and a projected-only one.
std::vector<std::string> PerimeterLines(bool withBins)
{
    // Has four decimals on purpose: the dialog and the imported definition are expected to hold it
    // as 101.235. Without bins the three texts are empty and the file gives no extent.
    const std::string i = withBins ? "101.2345" : "";
    const std::string one = withBins ? "1" : "";
    const std::string j = withBins ? "201" : "";
    return {"H6,2,0,0,Survey Perimeter Definition,1,Outline,1,2,1,Data Extent,0,",
            M6(1, 1, "500000", "6000000", one, one),
            M6(1, 2, "501000", "6000000", i, one),
            M6(1, 3, "501000", "6002000", i, j),
            M6(1, 4, "500000", "6002000", one, j),
            M6(1, 5, "500000", "6000000", one, one),
            "H6,2,0,0,Survey Perimeter Definition,2,Coverage,1,,2,Total,0,",
            M6(2, 1, "499000", "5999000", "", ""),
            M6(2, 2, "502000", "5999000", "", ""),
            M6(2, 3, "502000", "6003000", "", ""),
            M6(2, 4, "499000", "5999000", "", "")};
}

// Joins the parts in the order given, which becomes the order of the records in the file.
std::vector<std::string> Concat(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> lines;
    for (auto& part : parts)
        lines.insert(lines.end(), part.begin(), part.end());
    return lines;
}

std::vector<std::string> Row(const QTableWidget* grid, int row)
{
    std::vector<std::string> texts;
    for (int column = 0; column < grid->columnCount(); ++column) {
        // A cell without an item reads as empty text, so a comparison with "" does not tell a
        // missing item from a blank one. A check box column also reads as "", its state not being
        // text.
        const QTableWidgetItem* item = grid->item(row, column);
        texts.push_back(item != nullptr ? item->text().toStdString() : std::string());
    }
    return texts;
}

// Gives each test a folder of its own, a project definition to compare with and a recorder for the
// messages. The tests write a file, call Run and then look at options, prompter and formShown.
class ImportP6FormTest : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is made.
        QtTestSupport::Application();
        FolderTest::SetUp();
        // The project uses the opposite method, J - 90, and its own origin, bearing and extent, so
        // that swapped "Current Value" and "New Value" columns would show. The fields not set here
        // keep their defaults, such as the bin width 10.
        options.CurrentDefinition.methodCode = Domain::BinGridMethodJMinus90;
        options.CurrentDefinition.parms.originE = 400000.0;
        options.CurrentDefinition.parms.bearingJ = 12.25;
        options.CurrentDefinition.maxI = 50.0;
        options.CurrentDefinition.maxJ = 75.5;
    }

    std::string WriteLines(const std::string& name, const std::vector<std::string>& lines)
    {
        // Binary mode writes the CR LF line ends exactly as given. The stream is closed on return,
        // so a reader of the returned path finds the whole file.
        std::ofstream out(PathOf(name), std::ios::binary);
        for (const std::string& line : lines)
            out << line << "\r\n";
        return PathOf(name);
    }

    // Runs the dialog on the file; the form, once shown, is handed to act (which
    // closes it). Returns the dialog's answer.
    bool Run(const std::string& path, const std::function<void(Gui::TImportP6Form&)>& act)
    {
        // RunForm sets formShown to false before each run, so a test can call Run several times
        // and test the flag after each.
        return ImportP6Test::RunForm(options, path, act, formShown);
    }

    // Both input and result: the tests set the project's side before Run and read the file's side
    // and the user's choices after it.
    Gui::ImportP6Options options;
    Gui::FakePrompterScope prompter;
    bool formShown = false;
};

TEST_F(ImportP6FormTest, ShowsTheFilesParametersAndExtentBesideTheProjects)
{
    const std::string path = WriteLines("grid.p611", Concat({{Identification}, CrsLines(), ParameterLines(),
                                                             PerimeterLines(true)}));
    // The checks run inside the dialog's modal loop. A failing ASSERT leaves only this lambda;
    // RunForm then cancels the form still open, so the test fails instead of hanging.
    EXPECT_TRUE(Run(path, [&](Gui::TImportP6Form& form) {
        EXPECT_EQ(form.windowTitle(), "Import P6 File");
        EXPECT_EQ(form.ItemsBox->title(), "Select Items to Import");
        EXPECT_EQ(form.ImportParmValsBinGrid->text(), "Bin grid transformation parameters");
        EXPECT_EQ(form.ImportBinGridExtents->text(), "Data extents (bin grid)");
        EXPECT_EQ(form.PerimetersLabel->text(), "Perimeters:");
        for (QCheckBox* box : {form.ImportParmValsBinGrid, form.ImportBinGridExtents}) {
            EXPECT_TRUE(box->isChecked());
            EXPECT_TRUE(box->isEnabled());
        }
        EXPECT_TRUE(form.ParmValsBinGridList->isEnabled());
        EXPECT_TRUE(form.DataExtentsList->isEnabled());

        const QTableWidget* parameters = form.ParmValsBinGridList;
        // The method and the ten parameters of ParameterLines make eleven rows.
        ASSERT_EQ(parameters->rowCount(), 11);
        EXPECT_EQ(parameters->horizontalHeaderItem(0)->text(), "Parameter Name");
        EXPECT_EQ(parameters->horizontalHeaderItem(1)->text(), "Current Value");
        EXPECT_EQ(parameters->horizontalHeaderItem(2)->text(), "New Value");
        EXPECT_EQ(parameters->columnWidth(1), 100);
        EXPECT_EQ(parameters->columnWidth(2), 100);
        // Each row holds the name, the project's value and the file's value. The rows follow the
        // dialog's order, not the file's: the increments, codes 8741 and 8742, come before the bin
        // widths.
        const std::vector<std::vector<std::string>> rows = {
            {"Transformation Method", "I = J - 90°", "I = J + 90°"},
            {"Origin I", "1", "1"},
            {"Origin J", "1", "2"},
            {"Origin E", "400000", "500000.5"},
            {"Origin N", "0", "6000000.25"},
            {"Increment I", "1", "1"},
            {"Increment J", "1", "3"},
            {"Bin width I", "10", "12.5"},
            {"Bin width J", "10", "25"},
            {"Grid bearing J-axis", "12.25", "30"},
            {"Scale factor", "1", "0.9996"}};
        for (int row = 0; row < 11; ++row)
            EXPECT_EQ(Row(parameters, row), rows[static_cast<std::size_t>(row)]) << row;
        // One row for each axis, with the project's maximum beside the file's.
        ASSERT_EQ(form.DataExtentsList->rowCount(), 2);
        EXPECT_EQ(Row(form.DataExtentsList, 0), (std::vector<std::string>{"Max I", "50", "101.235"}));
        EXPECT_EQ(Row(form.DataExtentsList, 1), (std::vector<std::string>{"Max J", "75.5", "201"}));

        const QTableWidget* perimeters = form.PerimetersList;
        EXPECT_TRUE(perimeters->isVisible());
        EXPECT_TRUE(perimeters->isEnabled());
        ASSERT_EQ(perimeters->rowCount(), 2);
        EXPECT_EQ(perimeters->horizontalHeaderItem(0)->text(), "Name");
        EXPECT_EQ(perimeters->horizontalHeaderItem(1)->text(), "Type");
        EXPECT_EQ(perimeters->horizontalHeaderItem(2)->text(), "Import");
        EXPECT_EQ(perimeters->columnWidth(1), 120);
        EXPECT_EQ(perimeters->columnWidth(2), 80);
        EXPECT_EQ(Row(perimeters, 0), (std::vector<std::string>{"Outline", "Data Extent", ""}));
        // The file calls this type "Total"; the list shows it as "Total Coverage".
        EXPECT_EQ(Row(perimeters, 1), (std::vector<std::string>{"Coverage", "Total Coverage", ""}));
        EXPECT_EQ(perimeters->item(0, 2)->checkState(), Qt::Checked);
        EXPECT_EQ(perimeters->editTriggers(), QAbstractItemView::NoEditTriggers);
        // An item without a check state draws no check box, so the name column offers nothing to
        // tick.
        EXPECT_FALSE(perimeters->item(0, 0)->data(Qt::CheckStateRole).isValid());

        // One choice of each kind is taken back before OK: the extent's check box and the second
        // perimeter's flag. The checks after the run look for exactly these two.
        form.ImportBinGridExtents->click();
        form.PerimetersList->item(1, 2)->setCheckState(Qt::Unchecked);
        form.OKBtn->click();
    }));
    // The Has flags tell what the file offers and the Import flags what the user chose. The extent
    // shows the difference: it is in the file, yet it is not to be imported.
    EXPECT_TRUE(options.HasBinGridParameters);
    EXPECT_TRUE(options.HasBinGridExtent);
    EXPECT_TRUE(options.ImportBinGridParameters);
    EXPECT_FALSE(options.ImportBinGridExtent);
    EXPECT_EQ(options.ImportedDefinition.methodCode, 9666);
    EXPECT_EQ(options.ImportedDefinition.parms.originE, 500000.5);
    // The stored value is the rounded one, not the 101.2345 of the file.
    EXPECT_EQ(options.ImportedDefinition.maxI, 101.235);
    EXPECT_EQ(options.ImportedDefinition.maxJ, 201.0);
    ASSERT_EQ(options.Perimeters.size(), 2u);
    EXPECT_TRUE(options.Perimeters[0].import);
    EXPECT_FALSE(options.Perimeters[1].import);
    // The caller's values are not touched.
    EXPECT_EQ(options.CurrentDefinition.parms.originE, 400000.0);
    EXPECT_EQ(options.CurrentDefinition.maxI, 50.0);
}

TEST_F(ImportP6FormTest, APerimetersOnlyFileOffersNeitherBinGridChoice)
{
    // No parameter records and blank bin fields: the file holds two perimeters and nothing for the
    // bin grid.
    const std::string path = WriteLines("outline.p611", Concat({{Identification}, CrsLines(), PerimeterLines(false)}));
    EXPECT_TRUE(Run(path, [&](Gui::TImportP6Form& form) {
        for (QCheckBox* box : {form.ImportParmValsBinGrid, form.ImportBinGridExtents}) {
            EXPECT_FALSE(box->isChecked());
            EXPECT_FALSE(box->isEnabled());
            // A disabled box cannot be checked.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
            EXPECT_FALSE(box->isChecked());
        }
        EXPECT_FALSE(form.ParmValsBinGridList->isEnabled());
        EXPECT_FALSE(form.DataExtentsList->isEnabled());
        ASSERT_EQ(form.ParmValsBinGridList->rowCount(), 11);
        // The rows stay in place with all three cells blank, so not even the project's current
        // values are shown.
        for (int row = 0; row < 11; ++row)
            EXPECT_EQ(Row(form.ParmValsBinGridList, row), (std::vector<std::string>{"", "", ""})) << row;
        ASSERT_EQ(form.DataExtentsList->rowCount(), 2);
        for (int row = 0; row < 2; ++row)
            EXPECT_EQ(Row(form.DataExtentsList, row), (std::vector<std::string>{"", "", ""})) << row;
        EXPECT_EQ(form.PerimetersList->rowCount(), 2);
        form.OKBtn->click();
    }));
    // The choices follow the disabled boxes and agree with the Has flags, even though the dialog
    // was answered with OK.
    EXPECT_FALSE(options.ImportBinGridParameters);
    EXPECT_FALSE(options.ImportBinGridExtent);
    EXPECT_FALSE(options.HasBinGridParameters);
    EXPECT_FALSE(options.HasBinGridExtent);
}

TEST_F(ImportP6FormTest, TheCheckBoxesEnableTheirGridsAndCancelAnswersFalse)
{
    const std::string path = WriteLines("grid.p611", Concat({{Identification}, CrsLines(), ParameterLines(),
                                                             PerimeterLines(true)}));
    EXPECT_FALSE(Run(path, [&](Gui::TImportP6Form& form) {
        // A real mouse event near the left edge, where the box itself is drawn. The later changes
        // use click(), which toggles without a position.
        QTest::mouseClick(form.ImportParmValsBinGrid, Qt::LeftButton, {},
                          QPoint(5, form.ImportParmValsBinGrid->height() / 2));
        EXPECT_FALSE(form.ImportParmValsBinGrid->isChecked());
        EXPECT_FALSE(form.ParmValsBinGridList->isEnabled());
        // Switching one box off must leave the other box's list alone.
        EXPECT_TRUE(form.DataExtentsList->isEnabled());
        // This box has now been toggled twice and ends checked; the extent's box is toggled once
        // and ends unchecked. Those are the states expected in options after Cancel.
        form.ImportParmValsBinGrid->click();
        EXPECT_TRUE(form.ParmValsBinGridList->isEnabled());
        form.ImportBinGridExtents->click();
        EXPECT_FALSE(form.DataExtentsList->isEnabled());
        form.CancelBtn->click();
    }));
    // A refused file answers false too; only formShown proves that the answer came from Cancel.
    EXPECT_TRUE(formShown);
    // The choices are written all the same; the caller ignores them.
    EXPECT_TRUE(options.ImportBinGridParameters);
    EXPECT_FALSE(options.ImportBinGridExtent);
}

TEST_F(ImportP6FormTest, WithoutPerimetersTheirListIsHiddenAndEveryFlagStays)
{
    // The caller's switch, set before the dialog is built. The file still has perimeters, so the
    // lists are hidden by choice and not for want of rows.
    options.ShowPerimeters = false;
    const std::string path = WriteLines("grid.p611", Concat({{Identification}, CrsLines(), ParameterLines(),
                                                             PerimeterLines(true)}));
    EXPECT_TRUE(Run(path, [&](Gui::TImportP6Form& form) {
        // isHidden tells that the widget itself was hidden, which isVisible could not tell apart
        // from a hidden parent.
        EXPECT_TRUE(form.PerimetersLabel->isHidden());
        EXPECT_TRUE(form.PerimetersList->isHidden());
        form.OKBtn->click();
    }));
    // The perimeters still reach the caller, each marked for import, since the user had no list in
    // which to clear a flag.
    ASSERT_EQ(options.Perimeters.size(), 2u);
    for (const Domain::SurveyPerimeter& perimeter : options.Perimeters)
        EXPECT_TRUE(perimeter.import);
}

TEST_F(ImportP6FormTest, OnlyTheImportCheckBoxesChangeFlags)
{
    const std::string path = WriteLines("grid.p611", Concat({{Identification}, CrsLines(), PerimeterLines(true)}));
    EXPECT_TRUE(Run(path, [&](Gui::TImportP6Form& form) {
        QTableWidget* grid = form.PerimetersList;
        QHeaderView* header = grid->horizontalHeader();
        // A click 10 pixels into each of the three headers, the Import header included, must not
        // change the flags.
        for (int column = 0; column < 3; ++column)
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
        EXPECT_EQ(grid->item(0, 2)->checkState(), Qt::Checked);
        // A click on the name changes nothing; one on the check box toggles the flag.
        const QRect name = grid->visualItemRect(grid->item(0, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, name.center());
        EXPECT_EQ(grid->item(0, 2)->checkState(), Qt::Checked);
        // Off and on again ends checked, while the second perimeter is switched off once. The
        // result therefore follows the last state and not the number of changes.
        grid->item(0, 2)->setCheckState(Qt::Unchecked);
        grid->item(0, 2)->setCheckState(Qt::Checked);
        grid->item(1, 2)->setCheckState(Qt::Unchecked);
        form.OKBtn->click();
    }));
    ASSERT_EQ(options.Perimeters.size(), 2u);
    EXPECT_TRUE(options.Perimeters[0].import);
    EXPECT_FALSE(options.Perimeters[1].import);
}

TEST_F(ImportP6FormTest, TheReadersMessagesAreListedUnderThePerimeters)
{
    const std::string path =
        WriteLines("odd.p611", {Identification, "Not a record", "HC,1,8,2,Transformation Method,x"});
    EXPECT_TRUE(Run(path, [&](Gui::TImportP6Form& form) {
        EXPECT_FALSE(form.MessagesList->isHidden());
        // At least the two rows looked for below have to be there; more are allowed, so the loop
        // searches all rows instead of fixed positions.
        ASSERT_GE(form.MessagesList->rowCount(), 2);
        EXPECT_EQ(form.MessagesList->horizontalHeaderItem(0)->text(), "Line");
        bool unrecognised = false;
        bool shortRecord = false;
        for (int row = 0; row < form.MessagesList->rowCount(); ++row) {
            const std::vector<std::string> texts = Row(form.MessagesList, row);
            // Each row's status in words, never a code.
            unrecognised = unrecognised || (texts[0] == "2" && texts[1].empty() && texts[2] == "Unrecognised");
            shortRecord = shortRecord || (texts[0] == "3" && texts[1] == "HC,1,8,2");
        }
        EXPECT_TRUE(unrecognised);
        EXPECT_TRUE(shortRecord);
        EXPECT_EQ(Row(form.MessagesList, 0),
                  (std::vector<std::string>{"1", "OGP", "Check failed", "Mandatory field 5 \"File Issue Number\" is blank"}));
        // Faulty records do not stop the dialog: it opens with an empty, disabled perimeter list
        // and can still be answered with OK.
        EXPECT_EQ(form.PerimetersList->rowCount(), 0);
        EXPECT_FALSE(form.PerimetersList->isEnabled());
        form.OKBtn->click();
    }));
}

TEST_F(ImportP6FormTest, AP698FileIsReadToo)
{
    // P6/98 records have fixed columns. The code is padded to 80 characters and each part
    // overwrites the blanks from its column, counted from 1: a ten-character part at column 57
    // fills columns 57 to 66 and the length stays 80.
    const auto line = [](const std::string& code, const std::vector<std::pair<int, std::string>>& texts) {
        std::string text = code + std::string(80 - code.size(), ' ');
        for (const auto& [column, part] : texts)
            text.replace(static_cast<std::size_t>(column - 1), part.size(), part);
        return text;
    };
    // The coordinates are passed with leading blanks to fill ten characters, which puts them at
    // columns 57 to 66 and 69 to 78.
    const auto point = [&](const std::string& e, const std::string& n) {
        return line("H2901", {{33, "      1.0"}, {45, "      1.0"}, {57, e}, {69, n}});
    };
    const std::string path = WriteLines("survey.p698", {line("H0100SURVEY NAME", {{33, "North Field 3D"}}),
                                                        point("  431000.0", " 6500000.0"),
                                                        point("  432000.0", " 6500000.0"),
                                                        point("  432000.0", " 6501000.0"),
                                                        point("  431000.0", " 6501000.0")});
    EXPECT_TRUE(Run(path, [&](Gui::TImportP6Form& form) {
        // The four corner records form a single perimeter, listed with its type and a number as
        // its name.
        ASSERT_EQ(form.PerimetersList->rowCount(), 1);
        EXPECT_EQ(Row(form.PerimetersList, 0), (std::vector<std::string>{"Total Coverage 1", "Total Coverage", ""}));
        form.OKBtn->click();
    }));
}

TEST_F(ImportP6FormTest, AFileOfNeitherFormatIsRefusedWithoutAForm)
{
    const std::string path = WriteLines("notes.txt", {"Just some notes", "on two lines"});
    const Gui::ImportP6Options before = options;
    // The action does nothing: should a form open after all, RunForm cancels it and the answer is
    // false as well, so formShown has to be tested separately.
    EXPECT_FALSE(Run(path, [](Gui::TImportP6Form&) {}));
    EXPECT_FALSE(formShown);
    EXPECT_EQ(prompter.MessageTexts(),
              (std::vector<std::string>{"Unable to read file, this must be in P6/98 or P6/11 format:\n\n" + path}));
    // The text comparison above proves that there is exactly one message, so its kind is read from
    // index 0.
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageWarning);
    EXPECT_FALSE(options.HasBinGridParameters);
    EXPECT_EQ(options.Perimeters.size(), before.Perimeters.size());

    // Cleared so that the next comparison sees only the second run's message. A missing file is
    // reported with the same text as a wrong format.
    prompter.messages.clear();
    EXPECT_FALSE(Run(PathOf("missing.p611"), [](Gui::TImportP6Form&) {}));
    EXPECT_EQ(prompter.MessageTexts(), (std::vector<std::string>{
                                           "Unable to read file, this must be in P6/98 or P6/11 format:\n\n" +
                                           PathOf("missing.p611")}));
}

TEST_F(ImportP6FormTest, CancellingTheReadingShowsNoFormAndChangesNothing)
{
    // The progress window shows at once; enough header lines keep the reader busy
    // until its Cancel is pressed.
    Gui::SetImportP6ProgressDelay(0);
    std::vector<std::string> lines = Concat({{Identification}, CrsLines(), ParameterLines(),
                                             {"H6,2,0,0,Survey Perimeter Definition,1,Outline,1,,2,Total,0,"}});
    // Each pass adds a point with its own number, while the E value repeats after 1000 points:
    // pass 1234 writes point 1235 at 501000 less 766, that is 500234.
    for (int comment = 0; comment < 400000; ++comment)
        lines.push_back(M6(1, comment + 1, std::to_string(500000 + comment % 1000), "6000000", "", ""));
    lines.insert(lines.end(), {"HC,1,4,0,CRS Number/EPSG Code/Type/Name,3,4326,3,geographic 2D,WGS 84"});
    const std::string path = WriteLines("long.p611", lines);

    bool progressShown = false;
    // Two timers, as two windows are watched for: this one stops at the progress window, while
    // formWatch goes on until the test ends.
    QTimer watch;
    WhenProgressShows(watch, [&](QProgressDialog& progress) {
        progressShown = true;
        EXPECT_EQ(progress.windowTitle(), "Import P6 File");
        PressCancel(progress);
    });
    bool formOpened = false;
    QTimer formWatch;
    QObject::connect(&formWatch, &QTimer::timeout, [&] {
        // Should the form open in spite of the cancelled reading, it is noted and closed here;
        // otherwise its modal loop would hold the test for good.
        if (auto* form = dynamic_cast<Gui::TImportP6Form*>(QApplication::activeModalWidget())) {
            formOpened = true;
            form->CancelBtn->click();
        }
    });
    formWatch.start(10);
    // Called directly instead of through Run, whose watch knows only the form and would leave the
    // progress window alone.
    EXPECT_FALSE(Gui::RunImportP6Dialog(options, path));
    // The delay is not tied to one dialog and would outlast this test, so the 0 is replaced before
    // the next test runs.
    Gui::SetImportP6ProgressDelay(400);
    EXPECT_TRUE(progressShown);
    EXPECT_FALSE(formOpened);
    // Cancelling is silent, unlike a refused file, which also answers false but gives a warning.
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_FALSE(options.HasBinGridParameters);
    // The file's parameter records precede the points and hold 500000.5 for this value; a reading
    // cancelled half-way must not pass it on.
    EXPECT_EQ(options.ImportedDefinition.parms.originE, 0.0);
}

// A FIFO would hold the reader in its opening until a writer came: what is not a
// regular file is refused before it is opened.
TEST_F(ImportP6FormTest, AFifoOrAFolderIsRefusedBeforeItIsOpened)
{
    const std::string fifo = PathOf("waiting.p611");
    // An ASSERT, because without the FIFO the first case would only test a missing file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folderPath = PathOf("folder.p611");
    std::filesystem::create_directory(folderPath);
    // Each case pairs a path with the full message expected for it; both names end like a P6/11
    // file, so the refusal cannot come from the extension.
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {fifo, "Cannot open file: " + fifo + ": not a regular file"},
        {folderPath, "Cannot open file: " + folderPath + ": Is a directory"},
    };
    for (const auto& c : cases) {
        // The recorder serves both cases, so the messages of the first are removed before the
        // second.
        prompter.messages.clear();
        EXPECT_FALSE(Run(c.path, [](Gui::TImportP6Form&) {}));
        EXPECT_FALSE(formShown);
        EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(prompter.messages[0].kind, Gui::MessageWarning);
        // The importer refuses it too, unopened.
        Domain::P6Importer importer(c.path);
        EXPECT_FALSE(importer.Import());
        // The importer gives the same text as the dialog's warning, and gives it as its only
        // error.
        EXPECT_EQ(importer.GetErrors(), App::StringList{c.message});
    }
}

// A reading held by its file (a share that stopped answering): neither Cancel
// nor the program's exit waits for it.
class HeldReading final : public App::ThreadableProcess {
public:
    explicit HeldReading(std::shared_future<void> release) : release_(std::move(release)) {}
    void Start() override {}
    void Step() override
    {
        // Blocks the thread that calls Step until the test fulfils its promise; only then does the
        // reading count as finished.
        release_.wait();
        SetFinished();
    }
    void Finish() override {}

private:
    // The future keeps the shared state alive, so a thread that still waits here does not depend
    // on the test's promise object.
    std::shared_future<void> release_;
};

TEST_F(ImportP6FormTest, NeitherCancelNorTheExitWaitsForAHeldReading)
{
    Gui::SetImportP6ProgressDelay(0);
    // Both ways out are tried, each with a promise and a reading of its own: first Cancel, then
    // the end of the program.
    for (const bool exitTheProgram : {false, true}) {
        std::promise<void> release;
        std::unique_ptr<App::ThreadableProcess> reading = std::make_unique<HeldReading>(release.get_future().share());
        QTimer watch;
        WhenProgressShows(watch, [&](QProgressDialog& progress) {
            // Ends the event loops of the main thread, the one inside ReadOnWorker as well as the
            // exec() below.
            if (exitTheProgram)
                QCoreApplication::exit(0);
            else
                PressCancel(progress);
        });
        // Starts as true, so a ReadOnWorker call that never ran or never returned its answer fails
        // the check below.
        bool read = true;
        if (exitTheProgram) {
            // The reading runs from the program's own event loop, which the exit ends.
            QTimer::singleShot(0, [&] { read = Gui::ReadOnWorker(reading, PathOf("held.p611"), nullptr); });
            // Returns only after the inner loop of ReadOnWorker has unwound, so read holds the
            // answer by then.
            QCoreApplication::exec();
        } else {
            read = Gui::ReadOnWorker(reading, PathOf("held.p611"), nullptr);
        }
        EXPECT_FALSE(read) << exitTheProgram;
        // ReadOnWorker takes the pointer by reference and empties it when it gives the reading
        // away; the caller must not use the reading afterwards.
        EXPECT_EQ(reading, nullptr) << "the held reading was left to a thread of its own";
        // Released only after the checks: had ReadOnWorker waited for the reading, the test would
        // not have come this far. Now the thread left behind can end.
        release.set_value();
    }
    // Replaces the 0 set at the start, which would otherwise hold for later tests too.
    Gui::SetImportP6ProgressDelay(400);
}

}  // namespace
