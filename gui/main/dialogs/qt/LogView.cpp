/*
 * Keeps a growing log or a loaded file in one QTextEdit and routes commands from the popup menu,
 * the keyboard and the find dialog to it. AddLine only queues text in m_Pending; Flush moves the
 * queue into the document, so methods that read or change the document as a whole flush first.
 * m_HasLines tells an empty text from one that holds a single blank line, since a Qt document has
 * at least one block either way. Filter narrows what is shown while m_Unfiltered keeps the whole
 * text for the way back. Its scan lets events run, and m_Filtering keeps commands from starting in
 * the middle of it.
 */
#include "gui/main/dialogs/qt/LogView.h"

#include "app/FileUtils.h"
#include "domain/preplot/output/report/RTFReader.h"
#include "domain/preplot/output/report/RTFWriter.h"
#include "domain/preplot/output/report/RichTextDocument.h"
#include "domain/preplot/output/report/qt/ReportQtSupport.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/Printer.h"
#include "gui/main/dialogs/qt/FindReplaceDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QSaveFile>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace Gui {

namespace {

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

// Same entries in the same order as FileFilter: SaveAs looks up an index in the extensions taken
// from FileFilter and passes it as the selected entry of this list. An entry added to one must be
// added to the other at the same place.
const std::vector<std::string> ChooserFilters = {"Text Files (*.txt)", "Log Files (*.log)",
                                                 "Rich Text Files (*.rtf)", "All Files (*)"};

bool HasExtension(const std::string& path, const char* extension)
{
    // The list has one entry, so index 0 is the only possible match.
    return FilterEntryForFile({extension}, path) == 0;
}

App::RichTextFormat FormatOf(const QTextCharFormat& format)
{
    App::RichTextFormat rich;
    const QFont font = format.font();
    rich.fontName = font.family().toStdString();
    // A QFont sized in pixels reports -1 points, so the size is then worked out at 3/4 point per
    // pixel: the viewer's own 12 pixel font gives 9. The lower bound keeps a 1 pixel font, 3/4
    // rounded down to 0, from getting size 0.
    rich.size = font.pointSize() > 0 ? font.pointSize() : std::max(1, font.pixelSize() * 3 / 4);
    rich.bold = font.bold();
    rich.italic = font.italic();
    const QColor colour = format.foreground().color();
    // Red goes in the lowest byte and blue in the third: red 255, green 128, blue 0 gives 255 +
    // 128 * 256 = 33023.
    rich.colour = colour.red() | (colour.green() << 8) | (colour.blue() << 16);
    return rich;
}

// The shown document's runs as the report core's document, for writing RTF.
App::RichTextDocument RichDocumentOf(const QTextDocument& document)
{
    App::RichTextDocument rich;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        App::RichTextParagraph paragraph;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                paragraph.runs.push_back({fragment.text().toStdString(), FormatOf(fragment.charFormat())});
        }
        // Added even when the block had no fragments, so blank lines survive as empty paragraphs.
        rich.AddParagraph(std::move(paragraph));
    }
    return rich;
}

}  // namespace

const char* const TLogView::FileFilter =
    "Text Files (*.txt)|*.txt|Log Files (*.log)|*.LOG|Rich Text Files (*.rtf)|*.rtf|All Files (*.*)|*.*";

TLogView::TLogView(QWidget* owner) : QWidget(owner, Qt::Window) { Build(); }

// The delegated constructor has already run Build, so Memo exists when it is set up here.
TLogView::TLogView(QWidget* owner, const std::string& fileName, bool plainText) : TLogView(owner)
{
    SetFileName(fileName);
    m_PlainText = plainText;
    Memo->setAcceptRichText(!plainText);
}

TLogView::TLogView(QWidget* owner, const std::string& fileName, bool load, bool askToSave, bool plainText)
    : TLogView(owner)
{
    SetFileName(fileName);
    LoadFile(load);
    m_AskToSave = askToSave;
    m_PlainText = plainText;
    Memo->setAcceptRichText(!plainText);
}

// The body runs before QWidget's destructor deletes the child widgets, so Memo still exists while
// the observers are told.
TLogView::~TLogView()
{
    // Copied first: an observer may remove itself while told.
    const std::vector<App::LogViewObserver*> observers = m_Observers;
    for (App::LogViewObserver* observer : observers)
        observer->LogViewDestroyed();
}

void TLogView::Build()
{
    setWindowTitle("LogView");
    resize(760, 310);
    Memo = new QTextEdit(this);
    Memo->setAcceptRichText(false);
    Memo->setLineWrapMode(QTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setTabChangesFocus(false);
    QFont font("DejaVu Sans Mono");
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(12);
    Memo->setFont(font);
    // Makes Memo emit customContextMenuRequested instead of opening its standard menu; the
    // connection below shows PopupMenu in its place.
    Memo->setContextMenuPolicy(Qt::CustomContextMenu);
    WaitPanel = new QLabel("Please wait", this);
    WaitPanel->setAlignment(Qt::AlignCenter);
    WaitPanel->setAutoFillBackground(true);
    WaitPanel->setStyleSheet("background: white");
    WaitPanel->hide();
    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Memo, 1);
    // Shares the layout with Memo at the same stretch. A hidden widget takes no room, so Filter
    // swaps the two by hiding one and showing the other.
    layout->addWidget(WaitPanel, 1);
    layout->addWidget(StatusBar);

    PopupMenu = new QMenu(this);
    PopupMenu->addAction("Find", this, [this] { ShowFind(); });
    PopupMenu->addAction("Replace", this, [this] { ShowReplace(); });
    PopupMenu->addAction("Filter", this, [this] { Filter(); });
    PopupMenu->addSeparator();
    PopupMenu->addAction("Select All", Memo, &QTextEdit::selectAll);
    PopupMenu->addAction("Copy", Memo, &QTextEdit::copy);
    PopupMenu->addAction("Paste", Memo, &QTextEdit::paste);
    PopupMenu->addSeparator();
    PopupMenu->addAction("Print", this, [this] { Print(); });
    PopupMenu->addAction("Save As", this, [this] { SaveAs(); });
    PopupMenu->addAction("Open", this, [this] { Open(); });
    PopupMenu->addSeparator();
    PopupMenu->addAction("Close", this, [this] { close(); });
    connect(Memo, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        if (!m_Filtering)
            PopupMenu->popup(Memo->viewport()->mapToGlobal(position));
    });

    FindDialog = new TFindReplaceDialog(this);
    FindDialog->OnFind = [this] { FindNext(FindDialog->SearchDown()); };
    FindDialog->OnReplace = [this] { ReplaceSelection(); };
    FindDialog->OnReplaceAll = [this] { ReplaceAllInText(); };

    connect(Memo, &QTextEdit::cursorPositionChanged, this, [this] { ShowStatus(); });
    // Both Memo and the window are watched, because Memo is hidden during a filter run and the Esc
    // that stops it may then arrive at the window.
    Memo->installEventFilter(this);
    installEventFilter(this);
    // No cursor move has happened yet, so the first "Line: 1  Col: 1" has to be set by hand.
    ShowStatus();
}

// The folder follows the name, so the next file chooser starts beside this file. Neither the text
// nor the window title changes here.
void TLogView::SetFileName(const std::string& fileName)
{
    m_FileName = fileName;
    m_Folder = Utils::GetDirectoryName(fileName);
}

// Reads the whole file before touching the view: on false, the text shown, the encoding and the
// line end are as they were. The extension alone chooses between RTF and text.
bool TLogView::ReadFileInto(const std::string& path, std::string& error)
{
    QFile file(ToQString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString().toStdString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (HasExtension(path, "rtf")) {
        // Through the report core's bounded reader only; embedded objects are never read.
        App::RichTextDocument document;
        if (!App::ReadRTF(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), document,
                          &error))
            return false;
        SetRichContent(document);
        return true;
    }
    TextFileContent content = DecodeTextFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // The last line's end would show as an extra empty line, so it is dropped: "a\nb\n" becomes
    // two blocks, not three. WriteFile puts one back when there are lines.
    if (!content.text.empty() && content.text.back() == '\n')
        content.text.pop_back();
    // Remembered so that WriteFile can encode the text in the form it was read in.
    m_Encoding = content.encoding;
    m_LineEnd = content.lineEnd;
    SetText(ToQString(content.text));
    return true;
}

void TLogView::LoadFile(bool load)
{
    if (!load)
        return;
    TWaitCursor wait;
    std::string error;
    if (!QFileInfo::exists(ToQString(m_FileName))) {
        ShowError("Unable to find file: " + m_FileName);
    } else if (!ReadFileInto(m_FileName, error)) {
        ShowError("Unable to open file:\n\n" + m_FileName);
    } else {
        setWindowTitle(ToQString(m_FileName));
    }
    // Reached after a failed load too, so a viewer told to load starts out unmodified whatever
    // happened.
    Memo->document()->setModified(false);
}

// Replaces the whole text and drops queued lines, which would otherwise be appended to the new
// text. The modified flag is carried over, so that showing or removing a filter neither marks the
// text as changed nor hides that the user changed it. A caller that starts a new file clears the
// flag itself.
void TLogView::SetText(const QString& text)
{
    m_Pending.clear();
    const bool modified = Memo->document()->isModified();
    Memo->setPlainText(text);
    Memo->document()->setModified(modified);
    m_HasLines = !text.isEmpty();
}

void TLogView::SetRichContent(const App::RichTextDocument& document)
{
    m_Pending.clear();
    m_PlainText = false;
    Memo->setAcceptRichText(true);
    Memo->setHtml(App::RichTextToHtml(document));
    m_HasLines = !document.IsEmpty();
}

// Inserts the queued lines at the end in one edit, through a cursor of its own so that a selection
// elsewhere stays. The modified flag is restored because log lines are not the user's changes and
// must not bring up the save question.
void TLogView::Flush()
{
    if (m_Pending.isEmpty())
        return;
    QTextDocument* document = Memo->document();
    const bool modified = document->isModified();
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    // The separator goes before the new lines, not after: "b" and "c" added to "a" insert
    // "\nb\nc", while on an empty view they insert "b\nc" with no blank line on top.
    cursor.insertText((m_HasLines ? QStringLiteral("\n") : QString()) + m_Pending.join('\n'));
    document->setModified(modified);
    // Set even when the queue held just one empty line. Nothing visible was inserted then, but the
    // next line "x" goes in as "\nx" and the blank line keeps its place.
    m_HasLines = true;
    m_Pending.clear();
}

// A line must pass every filter, since each one was applied to the result of those before it. It
// goes through FilterLines, as in Filter, so added lines are judged by the same rule as existing
// ones.
bool TLogView::MatchesFilters(const QString& line) const
{
    std::vector<std::u16string> lines{line.toStdU16String()};
    for (const FilterPhrase& filter : m_Filters) {
        if (FilterLines(lines, filter.phrase, filter.caseSensitive).empty())
            return false;
    }
    return true;
}

void TLogView::AddLine(const std::string& text)
{
    const QString line = ToQString(text);
    if (m_Filtered) {
        // Kept for when the filter is removed, and shown now when it matches.
        m_Unfiltered.append(line);
        if (!MatchesFilters(line))
            return;
    }
    m_Pending.append(line);
    // One zero timer serves all lines of the turn: a thousand calls in a row cause one Flush, once
    // control is back in the event loop. With this as its context, the timer does not fire on a
    // destroyed viewer.
    if (!m_FlushQueued) {
        m_FlushQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_FlushQueued = false;
            Flush();
        });
    }
}

// Rewrites the last line in place when ReplacesLastLine accepts the new text as its successor, as
// for a progress line; otherwise the text is added as a new line. While filtered, the comparison
// uses the last line of m_Unfiltered, because the last line shown may be an older one.
void TLogView::UpdateLastLine(const std::string& text, int matchLength, int start)
{
    const QString line = ToQString(text);
    if (m_Filtered) {
        if (m_Unfiltered.isEmpty() ||
            !ReplacesLastLine(m_Unfiltered.back().toStdU16String(), line.toStdU16String(), matchLength, start)) {
            AddLine(text);
            return;
        }
        const bool wasShown = MatchesFilters(m_Unfiltered.back());
        m_Unfiltered.back() = line;
        if (!MatchesFilters(line))
            return;
        // The old form was hidden and the new one matches, so there is no shown line to replace.
        // It is appended, but not through AddLine, which would store it in m_Unfiltered a second
        // time.
        if (!wasShown) {
            m_Pending.append(line);
            Flush();
            return;
        }
    }
    // The line to replace may still be in the queue; without this, lastBlock would be an older
    // line.
    Flush();
    if (!m_HasLines) {
        AddLine(text);
        return;
    }
    QTextBlock last = Memo->document()->lastBlock();
    if (!m_Filtered && !ReplacesLastLine(last.text().toStdU16String(), line.toStdU16String(), matchLength, start)) {
        AddLine(text);
        return;
    }
    const bool modified = Memo->document()->isModified();
    QTextCursor cursor(last);
    // Selects up to the end of the block without its separator, so insertText swaps the text and
    // the number of lines stays the same.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(line);
    Memo->document()->setModified(modified);
}

// Active filters stay on: lines added later are still tested, and removing the filter shows just
// the lines added since the clearing.
void TLogView::ClearLog()
{
    m_Unfiltered.clear();
    SetText({});
}

void TLogView::AddObserver(App::LogViewObserver* observer) { m_Observers.push_back(observer); }

// Takes out one registration, so an observer added twice is still told once. An unknown observer
// is ignored.
void TLogView::RemoveObserver(App::LogViewObserver* observer)
{
    const auto found = std::find(m_Observers.begin(), m_Observers.end(), observer);
    if (found != m_Observers.end())
        m_Observers.erase(found);
}

// Top comes first here, whereas QWidget::move takes x first.
void TLogView::SetPosition(int top, int left) { move(left, top); }

void TLogView::SetReadOnly(bool readOnly) { Memo->setReadOnly(readOnly); }

void TLogView::MoveCaretToStart()
{
    Flush();
    // textCursor returns a copy, so the moved cursor has to be set back to have an effect.
    QTextCursor cursor = Memo->textCursor();
    cursor.movePosition(QTextCursor::Start);
    Memo->setTextCursor(cursor);
}

std::string TLogView::Text()
{
    Flush();
    return Memo->toPlainText().toStdString();
}

void TLogView::ShowStatus()
{
    const QTextCursor cursor = Memo->textCursor();
    StatusBar->showMessage(
        QString("Line: %1  Col: %2").arg(cursor.blockNumber() + 1).arg(cursor.positionInBlock() + 1));
}

void TLogView::ShowFind()
{
    Flush();
    FindDialog->ShowFor(false);
}

void TLogView::ShowReplace()
{
    Flush();
    FindDialog->ShowFor(true);
}

void TLogView::FindAgain() { FindNext(FindDialog->SearchDown()); }

// Searches down from the end of the selection and up from its start, so the hit just selected is
// not found again. String offsets serve as cursor positions: with a find text of 3 characters, a
// hit at 10 selects 10 to 13. Without a hit the selection stays as it is.
bool TLogView::FindNext(bool down)
{
    Flush();
    TWaitCursor wait;
    const std::u16string find = FindDialog->FindText();
    const std::u16string text = Memo->toPlainText().toStdU16String();
    QTextCursor cursor = Memo->textCursor();
    const std::optional<int> hit = down ? FindDown(text, find, cursor.selectionEnd(), FindDialog->Options())
                                        : FindUp(text, find, cursor.selectionStart(), FindDialog->Options());
    if (hit) {
        cursor.setPosition(*hit);
        cursor.setPosition(*hit + static_cast<int>(find.size()), QTextCursor::KeepAnchor);
        Memo->setTextCursor(cursor);
        Memo->setFocus();
    }
    ShowStatus();
    return hit.has_value();
}

void TLogView::ReplaceSelection()
{
    QTextCursor cursor = Memo->textCursor();
    const std::u16string find = FindDialog->FindText();
    // Replaces only a selection that is exactly the find text, so other text the user has selected
    // is not overwritten.
    if (cursor.hasSelection() && cursor.selectedText().toStdU16String() == find)
        cursor.insertText(QString::fromStdU16String(FindDialog->ReplaceText()));
}

void TLogView::ReplaceAllInText()
{
    Flush();
    const QTextCursor cursor = Memo->textCursor();
    const ReplaceAllResult result =
        ReplaceAll(Memo->toPlainText().toStdU16String(), FindDialog->FindText(), FindDialog->ReplaceText(),
                   cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), FindDialog->Options());
    // With no replacement the document is left alone, and so are its modified flag and undo
    // history. Otherwise the text goes in through a cursor rather than setPlainText, which would
    // clear the undo history.
    if (result.count > 0) {
        QTextCursor all(Memo->document());
        all.select(QTextCursor::Document);
        all.insertText(QString::fromStdU16String(result.text));
    }
    ShowInformation(ReplaceAllMessage(result));
}

// Each accepted phrase narrows the lines already shown; cancelling the dialog removes all filters
// at once and brings the whole text back.
void TLogView::Filter()
{
    if (m_Filtering)
        return;
    Flush();
    const DialogResult answer =
        ShowTextAndCheckBoxDialog("Filter", "Type filter phrase (cancel to remove filter):", "", "Case sensitive");
    if (!answer.Ok) {
        if (m_Filtered) {
            SetText(m_Unfiltered.join('\n'));
            MoveCaretToStart();
            m_Unfiltered.clear();
            m_Filters.clear();
            m_Filtered = false;
        }
        return;
    }
    TWaitCursor wait;
    const QString shown = Memo->toPlainText();
    // Splitting an empty string gives one empty item, which would count as a line; m_HasLines
    // avoids that.
    const QStringList lines = m_HasLines ? shown.split('\n') : QStringList();
    // Taken at the first filter only. At a second one the view holds just the lines that passed,
    // and storing those would lose the rest.
    if (!m_Filtered)
        m_Unfiltered = lines;
    m_Filtered = true;
    const FilterPhrase filter{QString::fromStdString(answer.Text1).toStdU16String(), answer.Checked};
    m_Filters.push_back(filter);

    // The control is hidden while the lines are gone through; pending events are
    // processed every 50 ms so that Esc can stop it, and the kept lines are set in one step.
    m_Filtering = true;
    // eventFilter sets this at any release of Esc, also with no filter running, so an old one must
    // be cleared or the loop would end at once.
    m_CancelFilter = false;
    Memo->hide();
    WaitPanel->show();
    QStringList kept;
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    constexpr int ChunkLines = 4096;
    // Works in blocks of 4096: 10000 lines are done as 0 to 4095, 4096 to 8191 and 8192 to 9999.
    // Esc takes effect between blocks; the matches found so far are then shown, and the lines not
    // reached are still in m_Unfiltered.
    for (int first = 0; first < lines.size() && !m_CancelFilter; first += ChunkLines) {
        std::vector<std::u16string> chunk;
        for (int i = first; i < std::min<int>(first + ChunkLines, lines.size()); ++i)
            chunk.push_back(lines[i].toStdU16String());
        for (const std::u16string& line : FilterLines(chunk, filter.phrase, filter.caseSensitive))
            kept.append(QString::fromStdU16String(line));
        if (sinceEvents.elapsed() >= 50) {
            QApplication::processEvents();
            sinceEvents.restart();
        }
    }
    SetText(kept.join('\n'));
    WaitPanel->hide();
    Memo->show();
    MoveCaretToStart();
    m_Filtering = false;
}

// An empty path is a failure, which makes Save on an unnamed viewer go on to SaveAs.
bool TLogView::WriteFile(const std::string& path, bool plain)
{
    if (path.empty())
        return false;
    Flush();
    std::string bytes;
    if (plain) {
        const std::string text = Memo->toPlainText().toStdString();
        // Adds the end of the last line, which the document does not hold; a view without lines
        // gives an empty text.
        bytes = EncodeTextFile(m_HasLines ? text + "\n" : text, m_Encoding, m_LineEnd);
    } else {
        bytes = App::RTFWriter::ToRTF(RichDocumentOf(*Memo->document()));
    }
    QSaveFile file(ToQString(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool TLogView::Save()
{
    if (WriteFile(m_FileName, m_PlainText)) {
        Memo->document()->setModified(false);
        return true;
    }
    return SaveAs();
}

// False means that nothing was saved, whether the user cancelled or the write failed; closeEvent
// then keeps the window open.
bool TLogView::SaveAs()
{
    if (FindDialog->IsReplacing())
        FindDialog->close();
    const std::vector<std::string> extensions = ExtensionsFromFilter(FileFilter);
    // Negative when no entry fits the current name; the uses of entry as an index below are
    // guarded for that.
    const int entry = FilterEntryForFile(extensions, m_FileName);
    FileChooserParms parms;
    parms.Title = "Save File";
    parms.Filters = ChooserFilters;
    parms.SelectedFilter = entry;
    if (entry >= 0)
        parms.DefaultSuffix = extensions[static_cast<std::size_t>(entry)];
    parms.Path = m_FileName;
    parms.DefaultFolder = m_Folder;
    parms.PresetFileName = true;
    const std::optional<std::string> chosen = ChooseSaveFile(parms);
    if (!chosen)
        return false;
    // A name typed without extension takes the entry's; one with an extension keeps it.
    const bool typedExtension = !Utils::GetExtension(*chosen).empty() && chosen->back() != '*';
    const std::string name =
        SavedFileName(*chosen, typedExtension || entry < 0 ? std::string() : extensions[static_cast<std::size_t>(entry)]);
    SetFileName(name);
    if (QFileInfo::exists(ToQString(name)) &&
        ShowWarning(name + "\n\nOverwrite existing file?", ButtonsYesNo) != ResultYes)
        return false;
    // A .txt name is written as plain text and an .rtf name as RTF, whatever the mode. Other names
    // follow the viewer: "a.log" is plain text from a plain viewer and RTF from a rich one.
    const bool plain = HasExtension(name, "txt") || (!HasExtension(name, "rtf") && m_PlainText);
    if (!WriteFile(name, plain)) {
        ShowError("Unable to save file:\n\n    " + name);
        return false;
    }
    Memo->document()->setModified(false);
    setWindowTitle(ToQString(m_FileName));
    return true;
}

void TLogView::Open()
{
    if (m_Filtering)
        return;
    if (FindDialog->IsReplacing())
        FindDialog->close();
    FileChooserParms parms;
    parms.Title = "Open File";
    parms.Filters = ChooserFilters;
    parms.Path = m_Folder;
    const std::optional<std::string> chosen = ChooseOpenFile(parms);
    if (!chosen)
        return;
    TWaitCursor wait;
    std::string error;
    if (!ReadFileInto(*chosen, error)) {
        ShowError("Unable to open file:\n\n" + *chosen);
        return;
    }
    // The opened file is the one Save writes from now on.
    SetFileName(*chosen);
    // The filters and kept lines belong to the former text; if they stayed, cancelling the filter
    // dialog would bring that text back over the opened file.
    m_Filtered = false;
    m_Filters.clear();
    m_Unfiltered.clear();
    setWindowTitle(ToQString(*chosen));
    // Needed because SetText carries over the flag of the text it replaced.
    Memo->document()->setModified(false);
}

void TLogView::Print()
{
    if (FindDialog->IsReplacing())
        FindDialog->close();
    if (!CheckPrinterInstalled())
        return;
    Flush();
    QPrinter& printer = GetPrinter();
    printer.setDocName(ToQString(m_FileName));
    const QSizeF page = printer.pageLayout().fullRect(QPageLayout::Point).size();
    // A tenth of the page on each side: a page of 600 by 800 points gets 60 left and right, 80 at
    // top and bottom.
    printer.setPageMargins(QMarginsF(page.width() * 0.1, page.height() * 0.1, page.width() * 0.1, page.height() * 0.1),
                           QPageLayout::Point);
    Memo->document()->print(&printer);
}

// Ends in one of three ways: refused, hidden with the text kept, or closed for good. In the last
// case the observers hear LogViewClosed here and LogViewDestroyed later from the destructor.
void TLogView::closeEvent(QCloseEvent* event)
{
    if (m_Filtering) {
        // Closing waits until the running filter ends.
        event->ignore();
        return;
    }
    Flush();
    const std::vector<App::LogViewObserver*> observers = m_Observers;
    if (!AllowClose) {
        event->ignore();
        hide();
        for (App::LogViewObserver* observer : observers)
            observer->LogViewClosed();
        return;
    }
    if (m_AskToSave && Memo->document()->isModified()) {
        raise();
        const int answer = ShowWarning("Save changes?", ButtonsYesNoCancel);
        // Cancel, or a Yes whose save did not succeed, stops the close before any observer is
        // told; No goes on and drops the changes.
        if (answer == ResultCancel || (answer == ResultYes && !Save())) {
            event->ignore();
            return;
        }
    }
    for (App::LogViewObserver* observer : observers)
        observer->LogViewClosed();
    FindDialog->close();
    event->accept();
    // Deletion waits for the event loop, as this object is still handling its own event. A viewer
    // with AllowClose true must therefore be created with new.
    deleteLater();
}

bool TLogView::eventFilter(QObject* watched, QEvent* event)
{
    // Takes the release from either watched object and does not consume it. Filter reads the flag
    // between its blocks of lines.
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        m_CancelFilter = true;
    } else if (event->type() == QEvent::KeyPress && watched == Memo) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            FindDialog->close();
        } else if (key->key() == Qt::Key_F3) {
            FindAgain();
            // True consumes the key, so Memo does not handle it as well; Esc above is passed on
            // after closing the dialog.
            return true;
        } else if (key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier) {
            ShowFind();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace Gui
