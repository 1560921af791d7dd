// The coordinate conversion form on a copy of the 3D example's working store
// (WGS 84, WGS 84 / UTM zone 31N and the bin grid CRS) and on the reference
// store the test run builds (skipped when absent), with a fake prompter.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "domain/epsg/operations/CoordConverter.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/crs/CoordConvertGrids.h"
#include "gui/crs/qt/TCoordConvertForm.h"
#include "gui/crs/tests/BuiltReferenceStore.h"
#include "gui/common/dialogs/qt/LogView.h"

namespace {

// Chooses the row of the combo's list that shows the code in one of its columns.
void SelectCRS(QComboBox* combo, int code)
{
    // Searches what the list displays instead of relying on row order. The code must equal the
    // whole cell text, so 4326 does not match 43260, and the first match wins. Callers follow it
    // with CRS1Change or CRS2Change so that the form takes up the choice.
    const QAbstractItemModel* model = combo->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->index(row, column).data().toString() == QString::number(code)) {
                combo->setCurrentIndex(row);
                return;
            }
        }
    }
    // A non-fatal failure: the combo keeps its old selection and the calling test runs on.
    ADD_FAILURE() << "no CRS " << code << " in the list";
}

namespace fs = std::filesystem;
using Gui::TCoordConvertForm;
using Texts = std::vector<std::string>;

// A plain char pointer, so an expected text has to begin with a std::string before Degree can be
// joined to it with +.
constexpr const char* Degree = "\u00b0";

// SetUp makes the folder and the store copy, but no form: each test opens its own, because some
// need a path that cannot be read or a parent widget.
class CoordConvertFormTest : public QtTestSupport::ApplicationTest {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side out of each other's folder.
        // Tests within one process reuse the same name, one after the other.
        folder = fs::temp_directory_path() / ("korvatel-convert-form-" + std::to_string(::getpid()));
        fs::create_directories(folder / "Reports");
        store = (folder / "survey3d.gpf").string();
        // The tests work on a copy, so the example in the source tree is left alone. Overwriting
        // copes with a file left behind by a run that never reached TearDown.
        fs::copy_file(KORVATEL_SOURCE_DIR "/examples/survey3d/survey3d.gpf", store,
                      fs::copy_options::overwrite_existing);
    }
    void TearDown() override
    {
        // The form goes before the folder that holds its store. If the form has already deleted
        // itself, the QPointer is null and the delete does nothing.
        delete form.data();
        fs::remove_all(folder);
    }

    // The form has no parent, so the fixture owns it. A second Open merely overwrites the pointer;
    // a test that opens twice must delete the first form itself.
    TCoordConvertForm* Open(const std::string& path)
    {
        form = new TCoordConvertForm(nullptr, "survey3d", (folder / "Reports").string(), path, folder.string());
        // Shown so that the grids have real viewport sizes, which the column width and mouse click
        // checks depend on.
        form->show();
        return form.data();
    }
    // Types a text into a cell of a grid widget, as the editor leaves it.
    static void Type(QTableWidget* grid, int row, int column, const std::string& text)
    {
        // Setting the item's text makes the table emit its change signals, so the form reacts as
        // it does to an edit. The cell must already have an item.
        grid->item(row, column)->setText(QString::fromStdString(text));
    }
    // Reads the cells from left to right and expects an item in each of them; a blank cell has an
    // item with empty text.
    static Texts Row(QTableWidget* grid, int row)
    {
        Texts texts;
        for (int column = 0; column < grid->columnCount(); ++column)
            texts.push_back(grid->item(row, column)->text().toStdString());
        return texts;
    }
    static Texts Headers(QTableWidget* grid)
    {
        Texts texts;
        for (int column = 0; column < grid->columnCount(); ++column)
            texts.push_back(grid->horizontalHeaderItem(column)->text().toStdString());
        return texts;
    }
    // Red marks a direction whose input has changed since it was last converted.
    static bool IsRed(QPushButton* button) { return button->palette().color(QPalette::ButtonText) == QColor(Qt::red); }
    static bool IsGreen(QPushButton* button)
    {
        // The dark green 0, 128, 0, which is not Qt::green (0, 255, 0). A button in some third
        // colour fails both checks.
        return button->palette().color(QPalette::ButtonText) == QColor(0, 128, 0);
    }
    static void SelectCells(QTableWidget* grid, int top, int left, int bottom, int right)
    {
        // setRangeSelected adds to what is already selected, so the old selection has to go first.
        grid->clearSelection();
        grid->setRangeSelected(QTableWidgetSelectionRange(top, left, bottom, right), true);
    }

    // Constructed before SetUp runs and destroyed after TearDown, so messages from the form's
    // constructor and destructor meet the fake as well.
    Gui::FakePrompterScope prompter;
    fs::path folder;
    std::string store;
    // Becomes null when the form is destroyed, which is how the closing tests see that it is
    // really gone.
    QPointer<TCoordConvertForm> form;
};

// Both kinds of bad path, no file and a file that is no database, must give the same single error
// message and leave a form with an empty CRS list and the geographic headers.
TEST_F(CoordConvertFormTest, UnreadableStoreIsToldAndInitFails)
{
    const std::string missing = (folder / "missing.gpf").string();
    const std::string notDatabase = (folder / "text.gpf").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // form tries to read it.
    std::ofstream(notDatabase) << "This is no database, only text.\n";
    for (const std::string& path : {missing, notDatabase}) {
        SCOPED_TRACE(path);
        // Messages add up over the loop, and the comparison below expects exactly one.
        prompter.messages.clear();
        delete form.data();
        Open(path);
        EXPECT_TRUE(form->InitFailed());
        ASSERT_EQ(prompter.MessageTexts(), Texts{"Unable to read EPSG at :\n\n" + path});
        EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
        EXPECT_EQ(form->CRS1->count(), 0);
        EXPECT_EQ(Headers(form->Grid1), (Texts{"Latitude", "Longitude"}));
    }
}

TEST_F(CoordConvertFormTest, CreatedForTheHostItAnswersWhetherItReadTheStore)
{
    QWidget owner;
    bool ok = true;
    // The factory hands back a form even when the store cannot be read. ok starts as true, so the
    // false checked below must come from the call.
    QPointer<TCoordConvertForm> failed = Gui::CreateCoordConvertForm(
        &owner, folder.string(), (folder / "missing.gpf").string(), (folder / "Reports").string(), "survey3d", ok);
    EXPECT_FALSE(ok);
    ASSERT_FALSE(failed.isNull());
    EXPECT_EQ(failed->parentWidget(), &owner);
    // It has a parent and is still a window of its own. Showing it is left to the host.
    EXPECT_TRUE(failed->isWindow());
    EXPECT_FALSE(failed->isVisible());
    EXPECT_EQ(prompter.MessageTexts(), Texts{"Unable to read EPSG at :\n\n" + (folder / "missing.gpf").string()});
    // The host closes it at once.
    delete failed.data();

    // ok is false at this point, so the call has to set it in the good case too. Should a check
    // fail early, the local owner deletes the form as its child and the fixture's pointer turns
    // null.
    form = Gui::CreateCoordConvertForm(&owner, folder.string(), store, (folder / "Reports").string(), "survey3d", ok);
    EXPECT_TRUE(ok);
    form->show();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Coordinate Conversions");
    EXPECT_TRUE(form->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(form->CRS1->count(), 3);
    // Still the one message from the failed attempt; the good store adds none.
    EXPECT_EQ(prompter.MessageTexts().size(), 1u);
    form->close();
    // Closing with WA_DeleteOnClose only posts the deletion, and no event loop runs here to
    // deliver it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST_F(CoordConvertFormTest, ColumnsFollowTheCRSAndMetricChangesOnlyHeaders)
{
    Open(store);
    EXPECT_FALSE(form->InitFailed());
    EXPECT_EQ(form->CRS1->count(), 3);
    // The form starts with WGS 84 as its source without any choice being made.
    EXPECT_EQ(form->GetConverter().GetSourceCode(), 4326);
    EXPECT_EQ(form->Grid1->rowCount(), 32);
    EXPECT_EQ(Headers(form->Grid1), (Texts{"Latitude", "Longitude"}));
    // A projected CRS shows its geographic columns as well, so it has four columns where a
    // geographic one has two.
    EXPECT_EQ(Headers(form->Grid2), (Texts{"Latitude", "Longitude", "Easting (m)", "Northing (m)"}));
    // The columns share the viewport equally, less one pixel each. With integer division a
    // viewport of 402 pixels gives 402 / 4 - 1 = 99.
    EXPECT_EQ(form->Grid2->columnWidth(0), form->Grid2->viewport()->width() / 4 - 1);
    EXPECT_EQ(form->Grid1->columnWidth(1), form->Grid1->viewport()->width() / 2 - 1);
    EXPECT_EQ(form->StatusText->text(), "Row 1");

    Type(form->Grid2, 0, 2, "500000");
    // The switch takes the unit out of the headers and must not convert: 500000 stays 500000.
    form->Metric->click();
    EXPECT_EQ(Headers(form->Grid2), (Texts{"Latitude", "Longitude", "Easting", "Northing"}));
    EXPECT_EQ(Row(form->Grid2, 0)[2], "500000");

    // The status text counts rows from one, so row index 4 reads as Row 5.
    form->Grid2->setCurrentCell(4, 1);
    EXPECT_EQ(form->StatusText->text(), "Row 5");
    // Scrolling one grid carries the other along, which keeps a point's two rows side by side.
    form->Grid2->verticalScrollBar()->setValue(3);
    EXPECT_EQ(form->Grid1->verticalScrollBar()->value(), form->Grid2->verticalScrollBar()->value());
}

TEST_F(CoordConvertFormTest, DMSHReadsTheOldFormatAndMasksTheAngleColumns)
{
    Open(store);
    // Typed as decimal degrees before the format changes. The switch must read them by the old
    // format and then write them in the new one.
    Type(form->Grid1, 0, 0, "50.5");
    Type(form->Grid1, 0, 1, "3");
    form->DegreeFormatOption->setCurrentIndex(1);
    // The tests call the change handler themselves after setting the index.
    form->DegreeFormatOptionChange();
    // The half degree becomes 30 minutes. Positive values get N and E, and the degrees are padded
    // to three digits for latitude and longitude alike.
    EXPECT_EQ(Row(form->Grid1, 0), (Texts{std::string("050") + Degree + " 30' 00.000\"N",
                                          std::string("003") + Degree + " 00' 00.000\"E"}));
    EXPECT_TRUE(prompter.messages.empty());

    EXPECT_EQ(Gui::QtInputMask(Gui::CoordConvertGrids::DMSHEditMask), QString("999\u00b0 99' 99.999\"A"));
    form->Grid1->setCurrentCell(1, 0);
    // Opens the cell's editor, which then exists as a line edit below the grid and can be found
    // there.
    form->Grid1->editItem(form->Grid1->item(1, 0));
    auto* editor = form->Grid1->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Compares the beginning only, since Qt can append a semicolon and the blank character to a
    // mask.
    EXPECT_TRUE(editor->inputMask().startsWith("999\u00b0 99' 99.999\"A"));
    // Leaving the masked editor without typing stores nothing.
    QTest::keyClick(editor, Qt::Key_Return);
    // The mask's own signs, such as the degree sign and the point, must not end up in the cell as
    // text.
    EXPECT_EQ(form->Grid1->item(1, 0)->text(), "");
}

TEST_F(CoordConvertFormTest, SameCRSOnBothSidesIsRefused)
{
    Open(store);
    // The source is 4326 from the start, so this choice makes the two sides equal.
    SelectCRS(form->CRS2, 4326);
    form->CRS2Change();
    // A text that cannot be read. As the only message is the one about equal systems, that check
    // comes before the rows are read.
    Type(form->Grid1, 0, 0, "abc");
    form->Convert12Btn->click();
    EXPECT_EQ(prompter.MessageTexts(), Texts{"From and To coordinate systems are the same"});
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageInformation);
    EXPECT_TRUE(form->GetConverter().GetSourcePoints().empty());
    // A refused conversion does not count as done, so the button stays red.
    EXPECT_TRUE(IsRed(form->Convert12Btn));
}

TEST_F(CoordConvertFormTest, ConvertsAsTheConverterDirectlyAndTurnsBothButtonsGreen)
{
    Open(store);
    // An untouched form has nothing to convert, and both directions start green.
    EXPECT_TRUE(IsGreen(form->Convert12Btn));
    Type(form->Grid1, 0, 0, "52");
    Type(form->Grid1, 0, 1, "3");
    // Row 1 is left empty between two points, to see that a blank row keeps its place in the
    // result.
    Type(form->Grid1, 2, 0, "51.25");
    Type(form->Grid1, 2, 1, "2.5");
    EXPECT_TRUE(IsRed(form->Convert12Btn));
    EXPECT_TRUE(IsGreen(form->Convert21Btn));
    form->Convert12Btn->click();
    EXPECT_TRUE(prompter.messages.empty()) << prompter.MessageTexts()[0];
    EXPECT_TRUE(IsGreen(form->Convert12Btn));
    EXPECT_TRUE(IsGreen(form->Convert21Btn));

    // A second converter on the same store with its default CRSs, as in the form. The grid has to
    // show the same texts that this one formats.
    Domain::CoordConverter direct(store, folder.string());
    // As many rows as the grid has, so that the indexes of both agree.
    std::vector<Domain::CoordStr> rows(32);
    rows[0] = {"52", "3", "", ""};
    rows[2] = {"51.25", "2.5", "", ""};
    std::string error;
    ASSERT_TRUE(direct.ParseSourceCoords(rows, error));
    ASSERT_TRUE(direct.ConvertSourceToTarget(error)) << error;
    direct.FormatTargetCoords(rows);
    for (int row : {0, 1, 2})
        EXPECT_EQ(Row(form->Grid2, row),
                  (Texts{rows[row].latitude, rows[row].longitude, rows[row].easting, rows[row].northing}));
    // 3 degrees east is the central meridian of UTM zone 31, where the easting equals the false
    // easting of 500000 metres.
    EXPECT_EQ(Row(form->Grid2, 0)[2], "500000.000");

    // And back: the projected side converts to the geographic one.
    Type(form->Grid1, 0, 0, "");
    // The latitude was emptied first, so the 52.0000000 below is computed from the projected side
    // and is no leftover.
    form->Convert21Btn->click();
    EXPECT_EQ(Row(form->Grid1, 0), (Texts{"52.0000000", "3.0000000"}));
}

TEST_F(CoordConvertFormTest, FailedConversionIsToldAndTheGridsRefilled)
{
    Open(store);
    SelectCRS(form->CRS1, 32631);
    form->CRS1Change();
    SelectCRS(form->CRS2, 4326);
    form->CRS2Change();
    // Fatal, because the typing below needs the easting and northing cells of columns 2 and 3 to
    // exist.
    ASSERT_EQ(form->Grid1->columnCount(), 4);
    // 1e300 reads as a number, so the row passes the parser and the failure comes from the
    // transformation itself.
    Type(form->Grid1, 0, 2, "1e300");
    Type(form->Grid1, 0, 3, "1e300");
    form->Convert12Btn->click();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text,
              "Unable to perform coordinate conversion:\n\nUnable to compute coordinate transformation");
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
    // The grids show the converter's list again: the value as it formats it.
    const std::string easting = Row(form->Grid1, 0)[2];
    // Written out in full, 1e300 has 301 digits, and the nearest double is not an exact power of
    // ten. The check therefore takes just the first four characters and the decimals.
    EXPECT_EQ(easting.substr(0, 4), "1000");
    EXPECT_EQ(easting.substr(easting.size() - 4), ".000");
}

TEST_F(CoordConvertFormTest, UnreadableRowKeepsItsTextAndIsMarkedAndNamed)
{
    Open(store);
    Type(form->Grid1, 0, 0, "52");
    Type(form->Grid1, 0, 1, "3");
    // A decimal comma is refused, not taken as 12 or as 12.5.
    Type(form->Grid1, 2, 0, "12,5");
    Type(form->Grid1, 2, 1, "3");
    form->Convert12Btn->click();
    // The message counts rows from one: index 2 is row 3. It is a warning, since the readable rows
    // are still converted.
    EXPECT_EQ(prompter.MessageTexts(), Texts{"Row 3: latitude \"12,5\" is not a number"});
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageWarning);
    EXPECT_EQ(Row(form->Grid1, 2), (Texts{"12,5", "3"}));
    EXPECT_EQ(form->Grid1->item(2, 0)->background().color(), QColor(0xff, 0xd6, 0xd6));
    EXPECT_EQ(form->Grid1->item(0, 0)->background().style(), Qt::NoBrush);
    EXPECT_EQ(Row(form->Grid2, 0)[2], "500000.000");
    // The target of the refused row stays blank, so no result stands beside a text that was not
    // read.
    EXPECT_EQ(Row(form->Grid2, 2), (Texts{"", "", "", ""}));

    Type(form->Grid1, 2, 0, "12.5");
    // The mark belongs to the row: correcting the latitude in column 0 also clears the longitude
    // cell in column 1.
    EXPECT_EQ(form->Grid1->item(2, 1)->background().style(), Qt::NoBrush);
}

TEST_F(CoordConvertFormTest, DMSHTextReadInPartIsNamedNotConverted)
{
    Open(store);
    form->DegreeFormatOption->setCurrentIndex(1);
    form->DegreeFormatOptionChange();
    // Begins like a good angle and breaks off at the x. Taking the readable part would give a
    // point at 51 degrees 3 minutes that nobody typed.
    Type(form->Grid1, 0, 0, std::string("051") + Degree + " 3x'");
    Type(form->Grid1, 0, 1, std::string("003") + Degree + " 00' 00.000\"E");
    form->Convert12Btn->click();
    EXPECT_EQ(prompter.MessageTexts(),
              Texts{std::string("Row 1: latitude \"051") + Degree + " 3x'\" is not a DMSH angle such as 052" + Degree +
                    " 30' 00.000\"N"});
    EXPECT_EQ(Row(form->Grid1, 0)[0], std::string("051") + Degree + " 3x'");
    EXPECT_EQ(Row(form->Grid2, 0), (Texts{"", "", "", ""}));
}

// The masked editor's text drops the places left unfilled, so the letter
// leaves its column; the angle still reads whole, with its hemisphere.
TEST_F(CoordConvertFormTest, PartlyFilledDMSHMaskReadsAsTyped)
{
    Open(store);
    form->DegreeFormatOption->setCurrentIndex(1);
    form->DegreeFormatOptionChange();
    form->Grid1->setCurrentCell(0, 0);
    form->Grid1->editItem(form->Grid1->item(0, 0));
    auto* editor = form->Grid1->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setCursorPosition(0);
    // The line edit steps over the mask's fixed signs, so these five digits land as 051 degrees
    // and 30 minutes.
    QTest::keyClicks(editor, "05130");
    // Place 16 is the mask's letter: three digits, degree sign, blank, two digits, minute sign,
    // blank, two digits, point, three digits and second sign fill places 0 to 15.
    editor->setCursorPosition(16);
    QTest::keyClicks(editor, "S");
    const std::string typed = editor->text().toStdString();
    EXPECT_EQ(typed, std::string("051") + Degree + " 30' .\"S");
    Type(form->Grid1, 0, 0, typed);
    Type(form->Grid1, 0, 1, std::string("003") + Degree + " 00' 00.000\"E");
    form->Convert12Btn->click();
    EXPECT_TRUE(prompter.messages.empty()) << prompter.MessageTexts()[0];
    // Missing seconds count as zero, and the S survives although it was not in its column.
    EXPECT_EQ(Row(form->Grid1, 0)[0], std::string("051") + Degree + " 30' 00.000\"S");
}

TEST_F(CoordConvertFormTest, PasteAtRow31GrowsBothGridsAndSelectsTheBlock)
{
    Open(store);
    // Fields may be parted by blanks or tabs, and the lines differ in length: five, two and two
    // fields.
    QApplication::clipboard()->setText("1 2 3 4 5\r\n6\t7\r\n8 9\r\n");
    form->Grid2->setCurrentCell(30, 0);
    SelectCells(form->Grid2, 30, 0, 30, 0);
    QTest::keyClick(form->Grid2, Qt::Key_V, Qt::ControlModifier);
    // Three lines from row 30 need rows 30 to 32, so 33 in all. The other grid grows as well,
    // keeping the rows paired.
    EXPECT_EQ(form->Grid1->rowCount(), 33);
    EXPECT_EQ(form->Grid2->rowCount(), 33);
    // The fifth field has no column and is dropped.
    EXPECT_EQ(Row(form->Grid2, 30), (Texts{"1", "2", "3", "4"}));
    EXPECT_EQ(Row(form->Grid2, 32), (Texts{"8", "9", "", ""}));
    const QList<QTableWidgetSelectionRange> ranges = form->Grid2->selectedRanges();
    ASSERT_EQ(ranges.size(), 1);
    EXPECT_EQ(ranges[0].topRow(), 30);
    EXPECT_EQ(ranges[0].bottomRow(), 32);
    EXPECT_EQ(ranges[0].leftColumn(), 0);
    // The selection ends at column 1, the width of the last two lines, although the first line
    // filled four columns.
    EXPECT_EQ(ranges[0].rightColumn(), 1);
    // The paste starts in a geographic column, so the direction from geographic to projected is
    // now out of date.
    EXPECT_TRUE(IsRed(form->Convert12Btn));
    EXPECT_TRUE(IsGreen(form->Convert21Btn));
}

TEST_F(CoordConvertFormTest, ButtonColoursFollowTheColumnNotTheGrid)
{
    Open(store);
    SelectCRS(form->CRS1, 32631);
    form->CRS1Change();
    SelectCRS(form->CRS2, 4326);
    form->CRS2Change();
    // Gives both buttons a known green state after the change of CRSs.
    form->Convert12Btn->click();
    ASSERT_TRUE(IsGreen(form->Convert12Btn));
    ASSERT_TRUE(IsGreen(form->Convert21Btn));

    QApplication::clipboard()->setText("5761038");
    // Column 3 of Grid1 is now the northing. Changing it makes Convert21Btn red although the
    // change is in the first grid: the kind of column decides.
    SelectCells(form->Grid1, 0, 3, 0, 3);
    QTest::keyClick(form->Grid1, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_TRUE(IsGreen(form->Convert12Btn));
    EXPECT_TRUE(IsRed(form->Convert21Btn));

    form->Convert21Btn->click();
    EXPECT_TRUE(IsGreen(form->Convert21Btn));
    SelectCells(form->Grid2, 0, 0, 0, 0);
    form->PopupMenuPasteClick();  // the popup's grid is Grid1 before any popup
    form->PasteGrid(Gui::CoordConvertGrids::Grid2);
    // One paste went into the northing in Grid1 and one into the latitude in Grid2, so both
    // directions are out of date.
    EXPECT_TRUE(IsRed(form->Convert12Btn));
    EXPECT_TRUE(IsRed(form->Convert21Btn));
}

TEST_F(CoordConvertFormTest, ClipboardWithoutTextPastesNothing)
{
    Open(store);
    auto* data = new QMimeData;
    // The bytes would make two good coordinates if they were taken for text, so an untouched row
    // shows that the data type was respected.
    data->setData("application/octet-stream", QByteArray("52 3"));
    // The clipboard takes ownership of the data object.
    QApplication::clipboard()->setMimeData(data);
    SelectCells(form->Grid1, 0, 0, 0, 0);
    form->PasteGrid(Gui::CoordConvertGrids::Grid1);
    EXPECT_EQ(Row(form->Grid1, 0), (Texts{"", ""}));
    EXPECT_TRUE(IsGreen(form->Convert12Btn));
}

TEST_F(CoordConvertFormTest, CopyJoinsTheSelectionByTabsAndCRLF)
{
    Open(store);
    Type(form->Grid2, 1, 0, "a");
    Type(form->Grid2, 1, 1, "b");
    Type(form->Grid2, 2, 1, "d");
    SelectCells(form->Grid2, 1, 0, 2, 1);
    QTest::keyClick(form->Grid2, Qt::Key_C, Qt::ControlModifier);
    // The empty cell at row 2, column 0 still gets its tab, so the d stays in the second column.
    // The last line ends in CRLF too, as does a single cell below.
    EXPECT_EQ(QApplication::clipboard()->text(), "a\tb\r\n\td\r\n");
    SelectCells(form->Grid2, 2, 1, 2, 1);
    QTest::keyClick(form->Grid2, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "d\r\n");
}

TEST_F(CoordConvertFormTest, HeaderClickSelectsTheColumnAndShiftClickExtendsFromTheAnchor)
{
    Open(store);
    QHeaderView* header = form->Grid2->horizontalHeader();
    // The click point is in the header viewport's coordinates, five pixels to the right of the
    // section's left edge.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    QList<QTableWidgetSelectionRange> ranges = form->Grid2->selectedRanges();
    ASSERT_EQ(ranges.size(), 1);
    EXPECT_EQ(ranges[0].leftColumn(), 2);
    EXPECT_EQ(ranges[0].rightColumn(), 2);
    EXPECT_EQ(ranges[0].topRow(), 0);
    EXPECT_EQ(ranges[0].bottomRow(), 31);

    // visualItemRect answers in viewport coordinates, which is why the clicks below go to the
    // viewport and not to the grid.
    const auto centre = [this](int row, int column) {
        return form->Grid2->visualItemRect(form->Grid2->item(row, column)).center();
    };
    QTest::mouseClick(form->Grid2->viewport(), Qt::LeftButton, {}, centre(4, 2));
    // The second click lies above and to the left of the first, so the block has to grow
    // backwards: from (4, 2) to rows 2 to 4 and columns 1 to 2.
    QTest::mouseClick(form->Grid2->viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(2, 1));
    ranges = form->Grid2->selectedRanges();
    ASSERT_EQ(ranges.size(), 1);
    EXPECT_EQ(ranges[0].topRow(), 2);
    EXPECT_EQ(ranges[0].leftColumn(), 1);
    EXPECT_EQ(ranges[0].bottomRow(), 4);
    EXPECT_EQ(ranges[0].rightColumn(), 2);
    // The cell clicked last has row index 2 and column index 1. The anchor gives 3 and 1, so it
    // counts rows from one and columns from zero.
    EXPECT_EQ(form->GetGrids().AnchorRow(), 3);
    EXPECT_EQ(form->GetGrids().AnchorColumn(), 1);
}

TEST_F(CoordConvertFormTest, ReportShowsAViewerOnlyAfterAConversion)
{
    Open(store);
    // Without a converted point there is nothing to report, and no viewer is made.
    form->MainMenuFileReportClick();
    EXPECT_EQ(form->GetReportView(), nullptr);

    Type(form->Grid1, 0, 0, "52");
    Type(form->Grid1, 0, 1, "3");
    form->Convert12Btn->click();
    form->MainMenuFileReportClick();
    Gui::TLogView* view = form->GetReportView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), "Coordinate Conversion");
    // 900 by 700, wider where a line needs it: the point table's Northing column is
    // in view without scrolling.
    EXPECT_GE(view->width(), 900);
    EXPECT_EQ(view->height(), 700);
    // Lets the pending layout work finish before the widths are measured.
    QApplication::processEvents();
    EXPECT_LE(view->Memo->document()->idealWidth(), view->Memo->viewport()->width());
    EXPECT_EQ(view->Memo->horizontalScrollBar()->maximum(), 0);
    EXPECT_TRUE(view->IsRichMode());
    EXPECT_EQ(view->GetFolder(), (folder / "Reports").string());
    EXPECT_NE(view->Text().find("Project: survey3d"), std::string::npos);
    // The northing of 52 degrees north on the zone's central meridian, in metres.
    EXPECT_NE(view->Text().find("5761038.213"), std::string::npos) << view->Text();
}

TEST_F(CoordConvertFormTest, ExitClosesAndFreesTheForm)
{
    Open(store);
    form->MainMenuFileExitClick();
    // The exit only posts the deletion, so it has to be delivered by hand here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

// Uses no fixture, as the reference store is opened where it lies and no copy is needed.
TEST(CoordConvertFormReferenceStore, ConvertsAsTheConverterDirectly)
{
    SKIP_WITHOUT_BUILT_REFERENCE_STORE();
    // The application object must exist before the first widget is made.
    QtTestSupport::Application();
    Gui::FakePrompterScope prompter;
    const std::string databases = fs::temp_directory_path().string();
    auto* form = new TCoordConvertForm(nullptr, "Reference", "", BuiltReferenceStore::Path(), databases);
    QPointer<TCoordConvertForm> guard = form;
    form->show();
    ASSERT_FALSE(form->InitFailed());
    EXPECT_GT(form->CRS1->count(), 1000);
    SelectCRS(form->CRS1, 4326);
    form->CRS1Change();
    SelectCRS(form->CRS2, 32631);
    form->CRS2Change();
    // Makes sure that both choices reached the converter before any results are compared.
    ASSERT_EQ(form->GetConverter().GetSourceCode(), 4326);
    ASSERT_EQ(form->GetConverter().GetTargetCode(), 32631);
    form->Grid1->item(0, 0)->setText("52");
    form->Grid1->item(0, 1)->setText("3");
    form->Convert12Btn->click();
    EXPECT_TRUE(prompter.messages.empty());

    Domain::CoordConverter direct(BuiltReferenceStore::Path(), databases);
    // This store's defaults are not relied on: the codes are set on both sides of the comparison.
    direct.SetSourceCRS(4326);
    direct.SetTargetCRS(32631);
    std::vector<Domain::CoordStr> rows(32);
    rows[0] = {"52", "3", "", ""};
    std::string error;
    ASSERT_TRUE(direct.ParseSourceCoords(rows, error));
    ASSERT_TRUE(direct.ConvertSourceToTarget(error)) << error;
    direct.FormatTargetCoords(rows);
    EXPECT_EQ(form->Grid2->item(0, 2)->text().toStdString(), rows[0].easting);
    EXPECT_EQ(form->Grid2->item(0, 3)->text().toStdString(), rows[0].northing);
    // A fixed value, so that two equally empty or equally wrong texts cannot pass as agreement.
    EXPECT_EQ(rows[0].easting, "500000.000");
    delete guard.data();
}

}  // namespace
