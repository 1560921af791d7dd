/*
 * Drives the external data dialog through its own widgets, as a user would, and checks what it
 * shows, returns and refuses. A test usually writes a small file with Write, builds the form from
 * an ExdatParms with Make, then sets texts, clicks or releases keys. Results are read from the
 * widgets, from GetParms and from the messages and file choosers that the fake prompter records.
 * Relative paths such as Input/poly.csv work because the fixture's temporary folder is passed to
 * the form as its project folder.
 */
#include "gui/main/setup/qt/TExternalDataForm.h"

#include "domain/project/model/ExternalData.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/NumberFields.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/common/dialogs/qt/LogView.h"
#include "gui/main/setup/qt/TPreviewEdit.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using Gui::TExternalDataForm;

// Gives each test its own folder, an owner widget and a fake prompter. The form is a local of the
// test body, so it is destroyed before these members.
class TExternalDataFormTest : public QtTestSupport::ApplicationTest {
protected:
    TExternalDataFormTest()
    {
        // The test's name is part of the path, so tests of this fixture do not share files even
        // when they run side by side.
        folder = std::filesystem::temp_directory_path() /
                 ("korvatel-exdat-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Input must exist before Write is called, since an ofstream does not create folders.
        std::filesystem::create_directories(folder / "Input");
    }
    ~TExternalDataFormTest() override { std::filesystem::remove_all(folder); }

    // The name is relative to the test's folder, and the full path is returned. Binary mode keeps
    // line ends and zero bytes as given. The temporary stream closes at the end of its statement,
    // so the file is complete before a form reads it.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Input is the folder where the file chooser starts, and the last argument is the project
    // folder that relative data paths are resolved against. An empty caption leaves the form its
    // default title.
    std::unique_ptr<TExternalDataForm> Make(const Domain::ExdatParms& parms, const std::string& caption = {})
    {
        return std::make_unique<TExternalDataForm>(&owner, (folder / "Input").string(), parms, caption,
                                                   folder.string());
    }

    // The user's key release in a box of the format options.
    static void ReleaseKey(QWidget* box) { QTest::keyRelease(box, Qt::Key_Right); }

    // Lines count from 0, so 1 is the second line of the file.
    static void PutCaretOnLine(Gui::TPreviewEdit* preview, int line)
    {
        QTextCursor cursor(preview->document()->findBlockByNumber(line));
        preview->setTextCursor(cursor);
    }

    std::filesystem::path folder;
    QWidget owner;
    // Records messages and answers file choosers, so no test waits on a modal box.
    Gui::FakePrompterScope prompter;
};

TEST_F(TExternalDataFormTest, CaptionSizeAndControls)
{
    const auto form = Make({});
    EXPECT_EQ(form->windowTitle(), "External Data");
    EXPECT_EQ(form->size(), QSize(684, 611));
    EXPECT_EQ(form->ButtonsPanel->height(), 41);
    EXPECT_EQ(form->OkButton->text(), "OK");
    EXPECT_EQ(form->CancelButton->text(), "Cancel");
    const Gui::TExternalDataFrame& frame = *form->Frame;
    EXPECT_EQ(frame.DataFileLabel->text(), "File:");
    EXPECT_EQ(frame.BrowseButton->text(), "Browse");
    EXPECT_EQ(frame.DataLabel->text(), "Data:");
    EXPECT_EQ(frame.FormatTypeFixedWidth->text(), "Fixed width");
    EXPECT_EQ(frame.FormatTypeDelimited->text(), "Delimited");
    EXPECT_EQ(frame.FormatLabel->text(), "Format:");
    EXPECT_EQ(frame.DelimiterLabel->text(), "Field delimiter:");
    EXPECT_EQ(frame.ColonAsDelimiter->text(), "Treat colon as delimiter");
    EXPECT_EQ(frame.StartRecordLabel->text(), "Start at record:");
    EXPECT_EQ(frame.FormatDescriptionButton->text(), "Format Description");
    EXPECT_EQ(frame.ShapeFilePanel->title(), "Shapefile Options");
    EXPECT_EQ(frame.PolylineEndpointsOnly->text(), "Import polyline endpoints only");
    EXPECT_EQ(frame.Format->maxLength(), 255);
    EXPECT_EQ(frame.Delimiter->maxLength(), 8);
    EXPECT_EQ(frame.Data->GutterWidth, 60);
    EXPECT_TRUE(frame.Data->isReadOnly());
    // A caption passed by the caller replaces the default "External Data".
    EXPECT_EQ(Make({}, "Exclusion Polygon Data")->windowTitle(), "Exclusion Polygon Data");
}

TEST_F(TExternalDataFormTest, ShownCentredOnItsOwnerWithBrowseFocused)
{
    owner.setGeometry(200, 150, 1000, 800);
    owner.show();
    const auto form = Make({});
    form->show();
    // Lets the show events run first, so that focus and window geometry are settled when they are
    // read.
    QApplication::processEvents();
    EXPECT_EQ(form->focusWidget(), form->Frame->BrowseButton);
    const QPoint offset = form->frameGeometry().center() - owner.frameGeometry().center();
    // Centres are whole pixels, so halving an odd size can put each axis off by one; the sum of
    // both may reach 2.
    EXPECT_LE(offset.manhattanLength(), 2);
    form->reject();
}

TEST_F(TExternalDataFormTest, EmptyDelimiterShowsAndReturnsAComma)
{
    Domain::ExdatParms parms;
    parms.delimited = true;
    // The comma must appear in the box as well as in the result, so the user sees the delimiter
    // that will be used.
    parms.delimiter = "";
    const auto form = Make(parms);
    EXPECT_EQ(form->Frame->Delimiter->text(), ",");
    EXPECT_EQ(form->GetParms().delimiter, ",");
}

TEST_F(TExternalDataFormTest, ParametersComeBackWithTypeAndDecimalsUnchanged)
{
    // Each field set here is read back after a round trip without edits. One that the form failed
    // to copy would come back with its default, which matters most for values such as Type that
    // the user does not edit here.
    Domain::ExdatParms parms;
    parms.Type = Domain::ExdatType::Reduced;
    parms.decimals = 4;
    parms.data_file_path = "Input/tide.txt";
    parms.format = "XYZ";
    parms.delimited = true;
    parms.delimiter = ";";
    parms.start_record = 3;
    parms.ColonAsDelimiter = true;
    parms.PolylineEndpointsOnly = true;
    parms.shpdb_line_name_field = "LINE";
    parms.shpdb_fsp_field = "FSP";
    parms.shpdb_lsp_field = "LSP";
    const auto form = Make(parms);
    const Domain::ExdatParms back = form->GetParms();
    EXPECT_EQ(back.Type, Domain::ExdatType::Reduced);
    EXPECT_EQ(back.decimals, 4);
    EXPECT_EQ(back.data_file_path, "Input/tide.txt");
    EXPECT_EQ(back.format, "XYZ");
    EXPECT_TRUE(back.delimited);
    EXPECT_EQ(back.delimiter, ";");
    EXPECT_EQ(back.start_record, 3);
    EXPECT_TRUE(back.ColonAsDelimiter);
    EXPECT_TRUE(back.PolylineEndpointsOnly);
    EXPECT_EQ(back.shpdb_line_name_field, "LINE");
    EXPECT_EQ(back.shpdb_fsp_field, "FSP");
    EXPECT_EQ(back.shpdb_lsp_field, "LSP");
    // An emptied start record is the first record.
    form->Frame->StartRecord->clear();
    EXPECT_EQ(form->GetParms().start_record, 1);
}

TEST_F(TExternalDataFormTest, StartRecordThatIsNotANumberIsRefusedOnOk)
{
    // The file exists and "xy" suits this type, as the second OK proves, so the refusal can only
    // come from the start record.
    Write("Input/poly.csv", "1,2\n");
    Domain::ExdatParms parms;
    parms.Type = Domain::ExdatType::Coords;
    parms.data_file_path = "Input/poly.csv";
    parms.format = "xy";
    parms.delimited = true;
    const auto form = Make(parms);
    form->show();
    form->Frame->StartRecord->setText("abc");
    form->OkButton->click();
    EXPECT_TRUE(form->isVisible());
    // Rejected is also the result of a dialog that was never closed, so the visibility check above
    // is the one that proves the refusal.
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{"Start at record \"abc\" is not a number"});
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
    EXPECT_TRUE(Gui::IsFieldMarked(form->Frame->StartRecord));
    // The refused text stays in the box for the user to correct.
    EXPECT_EQ(form->Frame->StartRecord->text(), "abc");
    form->Frame->StartRecord->setText("2");
    form->OkButton->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->GetParms().start_record, 2);
}

TEST_F(TExternalDataFormTest, FormatWithoutARequiredFieldIsRefusedOnceAndTheFormStaysOpen)
{
    Domain::ExdatParms parms;
    parms.Type = Domain::ExdatType::Lines;
    // Lines needs an n in the format, and "xy" has none.
    parms.format = "xy";
    const auto form = Make(parms);
    form->show();
    form->OkButton->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(prompter.MessageTexts(),
              std::vector<std::string>{"Format must contain line name <n>.\n\nSee format description for details."});
    form->Frame->Format->setText("nxy");
    form->OkButton->click();
    EXPECT_FALSE(form->isVisible());
    // Still the one message from the first OK: the corrected format adds no second one.
    EXPECT_EQ(prompter.messages.size(), 1u);
}

TEST_F(TExternalDataFormTest, ShapefileHidesThePreviewAndFormatOptionsAndOkSkipsTheCheck)
{
    // The length is given because the bytes begin with zeros; without it the string would end at
    // the first one and the file would be empty. The upper case extension checks that case does
    // not matter.
    Write("Input/coast.SHP", std::string("\x00\x00\x27\x0a", 4));
    const auto form = Make({});
    Gui::TExternalDataFrame& frame = *form->Frame;
    // isHidden is used because the form is not shown yet: isVisible would be false for every
    // child, whatever its own state.
    EXPECT_FALSE(frame.Data->isHidden());
    EXPECT_FALSE(frame.FormatOptionsPanel->isHidden());
    EXPECT_TRUE(frame.ShapeFilePanel->isHidden());
    form->show();
    // Setting the text is enough to switch the panels; neither Browse nor a focus change is
    // needed.
    frame.DataFile->setText("Input/coast.SHP");
    EXPECT_TRUE(frame.Data->isHidden());
    EXPECT_TRUE(frame.DataLabel->isHidden());
    EXPECT_TRUE(frame.FormatOptionsPanel->isHidden());
    EXPECT_FALSE(frame.ShapeFilePanel->isHidden());
    // This text is refused for a text file, so acceptance here shows that the check was skipped.
    frame.StartRecord->setText("abc");
    form->OkButton->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(TExternalDataFormTest, DxfHidesTheShapefileOptionsToo)
{
    Write("Input/coast.dxf", "0\nEOF\n");
    const auto form = Make({});
    form->Frame->DataFile->setText("Input/coast.dxf");
    EXPECT_TRUE(form->Frame->FormatOptionsPanel->isHidden());
    EXPECT_TRUE(form->Frame->ShapeFilePanel->isHidden());
    // A missing text file changes nothing else.
    form->Frame->DataFile->setText("Input/missing.csv");
    // The options stay hidden as the DXF file left them: the new path ends in .csv but names no
    // existing file, so the form does not switch back.
    EXPECT_TRUE(form->Frame->FormatOptionsPanel->isHidden());
}

TEST_F(TExternalDataFormTest, DelimiterAndColonBoxOnlyForDelimited)
{
    const auto form = Make({});
    Gui::TExternalDataFrame& frame = *form->Frame;
    // Default parameters mean fixed width, so the delimiter controls start disabled.
    EXPECT_TRUE(frame.FormatTypeFixedWidth->isChecked());
    EXPECT_FALSE(frame.Delimiter->isEnabled());
    EXPECT_FALSE(frame.ColonAsDelimiter->isEnabled());
    frame.FormatTypeDelimited->click();
    EXPECT_TRUE(frame.Delimiter->isEnabled());
    EXPECT_TRUE(frame.ColonAsDelimiter->isEnabled());
    EXPECT_TRUE(form->GetParms().delimited);
    // Going back checks that the boxes are disabled again, not just enabled once.
    frame.FormatTypeFixedWidth->click();
    EXPECT_FALSE(frame.Delimiter->isEnabled());
}

TEST_F(TExternalDataFormTest, PreviewShowsTheFileThePathNamesThroughTheProjectFolder)
{
    Write("Input/poly.csv", "490000.00,5730000.00\r\n492000.00,5730000.00\r\n");
    Domain::ExdatParms parms;
    parms.data_file_path = "Input/poly.csv";
    const auto form = Make(parms);
    // The preview drops the carriage returns but keeps the last line end, so the text still ends
    // with a newline.
    EXPECT_EQ(form->Frame->Data->toPlainText(), "490000.00,5730000.00\n492000.00,5730000.00\n");
    // Line counts from 0 and gives the text without its line end.
    EXPECT_EQ(*form->Frame->Data->Line(1), "492000.00,5730000.00");
}

TEST_F(TExternalDataFormTest, FixedWidthSelectionHighlightsItsColumnsOnTheCaretLine)
{
    // Both records follow the format's columns: n in 0 to 3, p in 5 to 9, x in 11 to 17 and y in
    // 19 to 25.
    Write("Input/lines.txt", "1001   200 12345.6 34567.8\n1002   300 22345.6 44567.8\n");
    Domain::ExdatParms parms;
    parms.Type = Domain::ExdatType::Lines;
    parms.data_file_path = "Input/lines.txt";
    parms.format = "nnnn ppppp xxxxxxx yyyyyyy";
    const auto form = Make(parms);
    Gui::TExternalDataFrame& frame = *form->Frame;
    PutCaretOnLine(frame.Data, 1);
    // The selection starts at index 4, the blank between n and p, and covers indexes 4 to 8. On
    // the second line those columns hold three blanks and "30".
    frame.Format->setSelection(4, 5);  // format characters 5 to 9
    ReleaseKey(frame.Format);
    EXPECT_EQ(frame.Data->GetHighlightLine(), 1);
    EXPECT_EQ(frame.Data->HighlightedText(), std::string("1002   300").substr(4, 5));
    // No selection: one character, after a click as after a key.
    frame.Format->setCursorPosition(11);
    QTest::mouseRelease(frame.Format, Qt::LeftButton, {}, QPoint(2, 2));
    frame.Format->setCursorPosition(11);
    QTest::mouseRelease(frame.Format, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(frame.Data->HighlightedText(), "2");
    // A start record that names no line highlights nothing.
    frame.StartRecord->setText("9");
    ReleaseKey(frame.Format);
    EXPECT_EQ(frame.Data->HighlightedText(), "");
}

TEST_F(TExternalDataFormTest, DelimitedCaretBeforeXHighlightsTheEasting)
{
    // The second record has an empty second field, which must still be counted.
    Write("Input/lines.csv", "1001,200,12345.6,34567.8\n1001,,22345.6,44567.8\n");
    Domain::ExdatParms parms;
    parms.Type = Domain::ExdatType::Lines;
    parms.data_file_path = "Input/lines.csv";
    parms.format = "npxy";
    parms.delimited = true;
    parms.delimiter = ",";
    const auto form = Make(parms);
    Gui::TExternalDataFrame& frame = *form->Frame;
    // The caret stands before the third format character, x, so the third field is highlighted:
    // 12345.6 on the first line.
    frame.Format->setCursorPosition(2);
    ReleaseKey(frame.Format);
    EXPECT_EQ(frame.Data->HighlightedText(), "12345.6");
    PutCaretOnLine(frame.Data, 1);
    // A key release in the delimiter box refreshes the highlight too, still using the caret in
    // Format. The fields are 1001, an empty one and 22345.6, so the third is 22345.6.
    ReleaseKey(frame.Delimiter);
    EXPECT_EQ(frame.Data->HighlightedText(), "22345.6");
}

TEST_F(TExternalDataFormTest, BrowseUsesTheChooserAndShowsTheChosenFile)
{
    const std::string chosen = Write("Input/poly.txt", "1 2\n");
    Domain::ExdatParms parms;
    parms.data_file_path = "Input/old.csv";
    const auto form = Make(parms);
    // One answer is queued for two clicks: the first Browse uses it, and the second finds none and
    // counts as cancelled.
    prompter.openAnswers.push_back({chosen});
    form->Frame->BrowseButton->click();
    // Stops the test here if no chooser was opened, since the next line reads the first one.
    ASSERT_EQ(prompter.openChoosers.size(), 1u);
    const Gui::FileChooserParms& chooser = prompter.openChoosers[0];
    EXPECT_EQ(chooser.Filters, (std::vector<std::string>{"User defined (*)", "Shapefile (*.shp *.SHP)",
                                                         "DXF (*.dxf *.DXF)"}));
    // The chooser gets the path as it stands in the box, relative and with no such file on disk.
    EXPECT_EQ(chooser.Path, "Input/old.csv");
    EXPECT_EQ(chooser.DefaultFolder, (folder / "Input").string());
    EXPECT_FALSE(chooser.MultiSelect);
    // The chosen path is shown in full, not shortened to the project folder.
    EXPECT_EQ(form->Frame->DataFile->text().toStdString(), chosen);
    EXPECT_EQ(form->Frame->Data->toPlainText(), "1 2\n");
    // Cancelled: nothing changes.
    form->Frame->BrowseButton->click();
    EXPECT_EQ(form->Frame->DataFile->text().toStdString(), chosen);
}

TEST_F(TExternalDataFormTest, FormatDescriptionOpensBesideTheFormEachTime)
{
    Domain::ExdatParms parms;
    parms.Type = Domain::ExdatType::Lines;
    const auto form = Make(parms);
    form->show();
    form->move(100, 80);
    // The view is placed from the form's frame, so the move must have taken effect before the
    // clicks.
    QApplication::processEvents();
    form->Frame->FormatDescriptionButton->click();
    form->Frame->FormatDescriptionButton->click();
    const std::vector<Gui::TLogView*> windows = form->Frame->DescriptionWindows();
    // Two clicks open two windows; the second does not reuse the first.
    ASSERT_EQ(windows.size(), 2u);
    Gui::TLogView* view = windows[0];
    EXPECT_EQ(view->windowTitle(), "Format Description");
    EXPECT_EQ(view->Text(), Domain::GetExternalDataFormatHelp(Domain::ExdatType::Lines));
    EXPECT_FALSE(view->IsRichMode());
    EXPECT_TRUE(view->Memo->isReadOnly());
    // The caret is at the start, so the help opens at its top.
    EXPECT_EQ(view->Memo->textCursor().position(), 0);
    EXPECT_EQ(view->width(), 450);
    EXPECT_EQ(view->height(), form->height());
    const QRect frame = form->frameGeometry();
    // The view begins just past the form's right edge: for a frame at 100 that is 684 wide, x is
    // 784, while QRect::right() would give 783.
    EXPECT_EQ(view->pos(), QPoint(frame.left() + frame.width(), frame.top()));
    // They close with the form.
    form->reject();
    QApplication::processEvents();
    EXPECT_TRUE(form->Frame->DescriptionWindows().empty());
}

TEST_F(TExternalDataFormTest, AnyBytesInThePreviewShowWithoutFailure)
{
    std::string bytes;
    // Every byte value occurs, including zero, control characters and bytes that are not valid
    // text on their own.
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    Write("Input/binary.dat", bytes + "\n" + bytes);
    Domain::ExdatParms parms;
    parms.data_file_path = "Input/binary.dat";
    // Byte 10 is a line feed, so the first line holds bytes 0 to 9: ten columns, as many as the x
    // characters here.
    parms.format = "xxxxxxxxxx";
    const auto form = Make(parms);
    EXPECT_FALSE(form->Frame->Data->toPlainText().isEmpty());
    form->Frame->Format->selectAll();
    ReleaseKey(form->Frame->Format);
    // Only asks that something is highlighted; how unprintable bytes are drawn is left open.
    EXPECT_EQ(form->Frame->Data->HighlightedText().empty(), false);
}

}  // namespace
