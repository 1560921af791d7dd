/*
 * A log view that queues new lines, writes them to the document in batches and can filter them
 * without losing the hidden ones. AddLine fills m_Pending and Flush empties it, so code that needs
 * the complete text flushes first. m_Plain copies the document's text while m_PlainValid holds:
 * the control's own writes run under m_OwnEdit and update the copy themselves, other changes make
 * it stale. Under a filter m_Unfiltered holds all lines, and m_FullDocument keeps the document
 * from before the filter so that RemoveFilter can put it back.
 */
#include "gui/common/dialogs/qt/LogTextEdit.h"

#include "domain/preplot/output/report/RTFReader.h"
#include "domain/preplot/output/report/RTFWriter.h"
#include "domain/preplot/output/report/RichTextDocument.h"
#include "domain/preplot/output/report/qt/ReportQtSupport.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/Printer.h"
#include "gui/common/dialogs/qt/FindReplaceDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>

namespace Gui {

namespace {

App::RichTextFormat FormatOf(const QTextCharFormat& format)
{
    App::RichTextFormat rich;
    const QFont font = format.font();
    rich.fontName = font.family().toStdString();
    // The point size is -1 for a font set in pixels; 3/4 converts at 96 dots per inch, so 16
    // pixels give 12 points.
    rich.size = font.pointSize() > 0 ? font.pointSize() : std::max(1, font.pixelSize() * 3 / 4);
    rich.bold = font.bold();
    rich.italic = font.italic();
    rich.underline = font.underline();
    const QColor colour = format.foreground().color();
    // Red goes in the lowest byte: red 255, green 128, blue 0 gives 0x0080FF.
    rich.colour = colour.red() | (colour.green() << 8) | (colour.blue() << 16);
    return rich;
}

// The shown document's runs as the report core's document, for writing RTF.
App::RichTextDocument RichDocumentOf(const QTextDocument& document)
{
    App::RichTextDocument rich;
    // Each text block makes one paragraph, and a blank line adds one without runs, so the line
    // count is kept.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        App::RichTextParagraph paragraph;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                paragraph.runs.push_back({fragment.text().toStdString(), FormatOf(fragment.charFormat())});
        }
        rich.AddParagraph(std::move(paragraph));
    }
    return rich;
}

bool IsRtfFile(const std::string& path) { return FilterEntryForFile({"rtf"}, path) == 0; }

}  // namespace

TLogTextEdit::TLogTextEdit(QWidget* parent) : QTextEdit(parent)
{
    // Pasted text comes in without its formatting until SetRichMode turns this on.
    setAcceptRichText(false);
    WatchDocument(document());
}

TLogTextEdit::~TLogTextEdit() = default;

// The connection belongs to the document, so a newly made one needs this call. The full document
// keeps its connection while set aside, which is why RemoveFilter does not call it again.
void TLogTextEdit::WatchDocument(QTextDocument* text)
{
    // Any change but the control's own writes (a user's edit, a paste) makes the copy stale.
    connect(text, &QTextDocument::contentsChange, this, [this] {
        if (!m_OwnEdit)
            m_PlainValid = false;
    });
}

void TLogTextEdit::ShowFilteredDocument(const QString& text)
{
    QTextDocument* full = document();
    auto* filtered = new QTextDocument(this);
    // The settings are copied so that the filtered text looks and behaves like the full one.
    filtered->setDefaultFont(full->defaultFont());
    filtered->setDefaultTextOption(full->defaultTextOption());
    filtered->setDocumentMargin(full->documentMargin());
    filtered->setUndoRedoEnabled(full->isUndoRedoEnabled());
    filtered->setPlainText(text);
    filtered->setModified(full->isModified());
    WatchDocument(filtered);
    // Without a Qt parent the document has m_FullDocument as its one owner. This has to come
    // before setDocument, which may delete a document that the editor owns.
    full->setParent(nullptr);
    m_FullDocument.reset(full);
    m_FullDocumentCurrent = true;
    m_Pending.clear();
    setDocument(filtered);
    m_Plain = text;
    m_PlainValid = true;
    m_HasLines = !text.isEmpty();
}

// Reads the whole document only when the copy is stale. The result refers to m_Plain and so
// changes with later writes.
const QString& TLogTextEdit::PlainText()
{
    Flush();
    if (!m_PlainValid) {
        m_Plain = toPlainText();
        m_PlainValid = true;
    }
    return m_Plain;
}

void TLogTextEdit::InsertPending()
{
    QTextDocument* text = document();
    const bool modified = text->isModified();
    // A separate cursor leaves the user's caret and selection alone.
    QTextCursor cursor(text);
    cursor.movePosition(QTextCursor::End);
    // The line end goes before the new lines, not after them, so no empty line trails: with "a"
    // shown and "b" and "c" waiting, "\nb\nc" is added. m_HasLines is needed because a document
    // holding one empty line has no characters either.
    const QString added = (m_HasLines ? QStringLiteral("\n") : QString()) + m_Pending.join('\n');
    m_OwnEdit = true;
    cursor.insertText(added);
    m_OwnEdit = false;
    if (m_PlainValid)
        m_Plain += added;
    // Inserting marks the document as modified; the old flag is put back so that logging does not
    // pass for a user's edit.
    text->setModified(modified);
    m_HasLines = true;
    m_Pending.clear();
}

void TLogTextEdit::Flush()
{
    if (m_Pending.isEmpty())
        return;
    InsertPending();
    // Called when the queue is already empty, so a Flush from inside the callback returns at once.
    if (OnLinesInserted)
        OnLinesInserted();
}

std::string TLogTextEdit::Text()
{
    Flush();
    return PlainText().toStdString();
}

void TLogTextEdit::SetText(const QString& text)
{
    // Lines still waiting belong to the old text and go with it.
    m_Pending.clear();
    const bool modified = document()->isModified();
    m_OwnEdit = true;
    setPlainText(text);
    m_OwnEdit = false;
    m_Plain = text;
    m_PlainValid = true;
    document()->setModified(modified);
    // An empty text counts as no line, so the next line is added without a line end before it.
    m_HasLines = !text.isEmpty();
}

void TLogTextEdit::SetRichMode(bool rich)
{
    m_PlainText = !rich;
    setAcceptRichText(rich);
}

void TLogTextEdit::SetRichContent(const App::RichTextDocument& content)
{
    m_Pending.clear();
    SetRichMode(true);
    // Runs without m_OwnEdit, so the change makes the plain copy stale and PlainText reads it
    // anew.
    setHtml(App::RichTextToHtml(content));
    m_HasLines = !content.IsEmpty();
}

// A line must hold the phrase of every filter, as filters applied in turn narrow each other. The
// characters are viewed in place, without a copy, since QChar is one UTF-16 unit.
bool TLogTextEdit::MatchesFilters(const QString& line) const
{
    const std::u16string_view text(reinterpret_cast<const char16_t*>(line.constData()),
                                   static_cast<std::size_t>(line.size()));
    return std::all_of(m_Filters.begin(), m_Filters.end(),
                       [text](const FilterPhrase& filter) { return filter.test.HeldBy(text); });
}

void TLogTextEdit::AddLine(const QString& line)
{
    if (m_Filtered) {
        // Kept for when the filter is removed, and shown now when it matches.
        UnfilteredChanged();
        // The flag is tested rather than the string, which is also empty after a single empty
        // line.
        if (m_UnfilteredHasLines)
            m_Unfiltered += u'\n';
        m_Unfiltered += line;
        m_UnfilteredHasLines = true;
        if (!MatchesFilters(line))
            return;
    }
    m_Pending.append(line);
    // The first line of a batch starts a zero timer and later ones just join the queue, so a
    // hundred lines added before the event loop runs again cost one insertion.
    if (!m_FlushQueued) {
        m_FlushQueued = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before Flush, so a line added from OnLinesInserted starts a timer of its
            // own.
            m_FlushQueued = false;
            Flush();
        });
    }
}

void TLogTextEdit::UpdateLastLine(const QString& line, int matchLength, int start)
{
    if (m_Filtered) {
        // Under a filter the true last line may be hidden, so it is taken from m_Unfiltered.
        // "a\nbc" gives start 2; with no line end, -1 + 1 gives 0, the whole text.
        const qsizetype lastStart = m_Unfiltered.lastIndexOf(u'\n') + 1;
        const QString last = m_Unfiltered.mid(lastStart);
        if (!m_UnfilteredHasLines ||
            !ReplacesLastLine(last.toStdU16String(), line.toStdU16String(), matchLength, start)) {
            AddLine(line);
            return;
        }
        const bool wasShown = MatchesFilters(last);
        UnfilteredChanged();
        m_Unfiltered.truncate(lastStart);
        m_Unfiltered += line;
        if (!MatchesFilters(line))
            return;
        // The replaced line was hidden, so the view has nothing to overwrite and the new line is
        // added. It goes straight to the queue because AddLine would put it into m_Unfiltered a
        // second time.
        if (!wasShown) {
            m_Pending.append(line);
            Flush();
            return;
        }
    }
    // The line to replace may still be in the queue.
    Flush();
    if (!m_HasLines) {
        AddLine(line);
        return;
    }
    const QTextBlock last = document()->lastBlock();
    // Under a filter the match was already decided above, on the unfiltered text.
    if (!m_Filtered && !ReplacesLastLine(last.text().toStdU16String(), line.toStdU16String(), matchLength, start)) {
        AddLine(line);
        return;
    }
    // Through a cursor of its own, so the view does not move.
    const bool modified = document()->isModified();
    QTextCursor cursor(last);
    // Selects the whole last line, so that insertText overwrites it.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    m_OwnEdit = true;
    cursor.insertText(line);
    m_OwnEdit = false;
    if (m_PlainValid) {
        // Makes the same change in the copy: "a\nb" is cut to "a\n" before the new line is added.
        m_Plain.truncate(m_Plain.lastIndexOf(u'\n') + 1);
        m_Plain += line;
    }
    document()->setModified(modified);
}

void TLogTextEdit::ClearLines()
{
    UnfilteredChanged();
    // Emptied along with the view, as RemoveFilter would otherwise bring the old text back.
    m_Unfiltered.clear();
    m_UnfilteredHasLines = false;
    SetText({});
}

bool TLogTextEdit::ReadFile(const std::string& path, std::string& error)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString().toStdString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    const std::string_view content(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // Reached only when the file could be opened; a failure before this leaves the text and its
    // filters as they were.
    m_Filtered = false;
    m_Filters.clear();
    m_Unfiltered.clear();
    m_UnfilteredHasLines = false;
    m_FullDocument.reset();
    if (IsRtfFile(path)) {
        // Through the report core's bounded reader only; embedded objects are never read.
        App::RichTextDocument rich;
        if (!App::ReadRTF(content, rich, &error))
            return false;
        SetRichContent(rich);
        return true;
    }
    TextFileContent text = DecodeTextFile(content);
    // The final line end closes the last line and starts no new one: "a\nb\n" is shown as two
    // lines. WriteFile adds it again.
    if (!text.text.empty() && text.text.back() == '\n')
        text.text.pop_back();
    m_Encoding = text.encoding;
    m_LineEnd = text.lineEnd;
    SetText(QString::fromStdString(text.text));
    return true;
}

// Writes what is shown, so lines hidden by a filter are left out. Plain text goes out in the
// encoding and line end stored by ReadFile, the other form as RTF with its formatting.
bool TLogTextEdit::WriteFile(const std::string& path, bool plain, std::string& error)
{
    if (path.empty()) {
        error = "No file name";
        return false;
    }
    Flush();
    std::string bytes;
    if (plain) {
        const std::string text = PlainText().toStdString();
        // Two lines "a" and "b" are written as "a\nb\n", while a log without lines gives an empty
        // file.
        bytes = EncodeTextFile(m_HasLines ? text + "\n" : text, m_Encoding, m_LineEnd);
    } else {
        bytes = App::RTFWriter::ToRTF(RichDocumentOf(*document()));
    }
    return App::WriteWholeFile(path, bytes, error);
}

void TLogTextEdit::ApplyFilter(const std::u16string& phrase, bool caseSensitive, QWidget* waitPanel)
{
    Flush();
    // Taken from the shown text, so a second filter narrows the result of the first. It is a copy
    // in its own right: lines arriving while events run change m_Plain but not the characters
    // being searched.
    const QString all = m_HasLines ? PlainText() : QString();
    // Saved for the first filter only; a later one would overwrite the full text with lines
    // already filtered.
    if (!m_Filtered) {
        m_Unfiltered = all;
        m_UnfilteredHasLines = m_HasLines;
    }
    m_Filtered = true;
    m_Filters.push_back({LinePhrase(phrase, caseSensitive)});
    // Refers into m_Filters, so that list must not change until the search is over. m_Filtering
    // keeps FilterCommand from starting another one in the meantime.
    const LinePhrase& test = m_Filters.back().test;

    m_Filtering = true;
    // Both loops below look at this flag. When it turns true they stop, and the lines kept so far
    // become the result.
    m_CancelFilter = false;
    hide();
    if (waitPanel != nullptr)
        waitPanel->show();
    // Events are processed every 50 ms so that Esc can stop it; the kept lines are set
    // in one step.
    QString kept;
    bool keptAny = false;
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    // Takes the line from start up to, not including, end. The separate flag is needed because a
    // kept empty line leaves the string empty.
    const auto keepLine = [&](qsizetype start, qsizetype end) {
        if (keptAny)
            kept += u'\n';
        kept += QStringView(all).mid(start, end - start);
        keptAny = true;
    };
    const auto eventsDue = [&] {
        if (sinceEvents.elapsed() >= 50) {
            QApplication::processEvents();
            sinceEvents.restart();
        }
    };
    const QString exact = QString::fromStdU16String(phrase);
    // An empty phrase has no first character to search for and takes the other branch, where it
    // matches every line.
    if (caseSensitive && !exact.isEmpty()) {
        // The phrase's first character is searched through the whole text, a window at
        // a time, and each line holding the phrase is taken whole: the lines without it
        // are never gone through one by one.
        constexpr qsizetype Window = 1 << 20;
        const QStringView text(all);
        const QChar first = exact.front();
        int candidatesSinceCheck = 0;
        for (qsizetype from = 0; m_HasLines && from < text.size() && !m_CancelFilter;) {
            // The window limits a search without a hit to 1,048,576 characters before events get
            // their turn.
            const qsizetype windowEnd = std::min(text.size(), from + Window);
            const qsizetype hit = text.mid(from, windowEnd - from).indexOf(first);
            if (hit < 0) {
                from = windowEnd;
                eventsDue();
                continue;
            }
            const qsizetype at = from + hit;
            // Counted so that the clock is read once in 4096 candidates, not for each one.
            if (++candidatesSinceCheck == 4096) {
                candidatesSinceCheck = 0;
                eventsDue();
            }
            if (!text.mid(at).startsWith(exact)) {
                from = at + 1;
                continue;
            }
            // Position 0 is handled apart because a start of -1 makes lastIndexOf search from the
            // text's end. For "cx" in "ab\nxcx\ny" the hit at 4 gives start 3 and end 6, so "xcx"
            // is kept.
            const qsizetype start = at == 0 ? 0 : text.lastIndexOf(u'\n', at - 1) + 1;
            qsizetype end = text.indexOf(u'\n', at + exact.size());
            if (end < 0)
                end = text.size();
            keepLine(start, end);
            // Going on behind the line keeps it from being taken twice when it holds the phrase
            // twice.
            from = end + 1;
        }
    } else {
        // The lines are gone through in place.
        const auto* characters = reinterpret_cast<const char16_t*>(all.constData());
        int linesSinceCheck = 0;
        // Start may equal the size, so that a last empty line is tested too: "a\n" has lines at 0
        // and at 2.
        for (qsizetype start = 0; m_HasLines && start <= all.size() && !m_CancelFilter;) {
            qsizetype end = all.indexOf(u'\n', start);
            if (end < 0)
                end = all.size();
            if (test.HeldBy(std::u16string_view(characters + start, static_cast<std::size_t>(end - start))))
                keepLine(start, end);
            start = end + 1;
            if (++linesSinceCheck == 4096) {
                linesSinceCheck = 0;
                eventsDue();
            }
        }
    }
    // The first filter sets the full document aside; later ones only change the text of the
    // filtered document.
    if (m_FullDocument == nullptr)
        ShowFilteredDocument(keptAny ? kept : QString());
    else
        SetText(kept);
    // Set again because both calls above judge by the text being empty, and one kept empty line
    // looks the same as none.
    m_HasLines = keptAny;
    if (waitPanel != nullptr)
        waitPanel->hide();
    show();
    MoveCaretToStart();
    m_Filtering = false;
}

void TLogTextEdit::RemoveFilter()
{
    if (!m_Filtered)
        return;
    // Putting the old document back avoids laying out the whole text again and keeps its
    // formatting. Otherwise the text is rebuilt from m_Unfiltered.
    if (m_FullDocument != nullptr && m_FullDocumentCurrent) {
        QTextDocument* full = m_FullDocument.release();
        full->setModified(document()->isModified());
        full->setParent(this);
        m_Pending.clear();
        // Changing documents may already delete the filtered one. The QPointer is then null, and
        // the delete below does nothing.
        const QPointer<QTextDocument> filtered = document();
        setDocument(full);
        delete filtered.data();
        m_Plain = m_Unfiltered;
        m_PlainValid = true;
    } else {
        m_FullDocument.reset();
        // Drops the queue without loss, as AddLine has put those lines into m_Unfiltered as well.
        SetText(m_Unfiltered);
    }
    m_FullDocumentCurrent = false;
    // Comes after SetText, which cannot tell a single empty line from no line.
    m_HasLines = m_UnfilteredHasLines;
    MoveCaretToStart();
    m_Unfiltered.clear();
    m_UnfilteredHasLines = false;
    m_Filters.clear();
    m_Filtered = false;
}

bool TLogTextEdit::FindNext(const std::u16string& find, bool down, const FindOptions& options)
{
    Flush();
    const std::u16string text = PlainText().toStdU16String();
    QTextCursor cursor = textCursor();
    // Down starts at the selection's end and up at its start, so repeating the search leaves the
    // hit that is selected.
    const std::optional<int> hit = down ? FindDown(text, find, cursor.selectionEnd(), options)
                                        : FindUp(text, find, cursor.selectionStart(), options);
    if (!hit)
        return false;
    // Positions in the plain text serve as cursor positions because a block's end takes one
    // position, just as "\n" does. The second call keeps the anchor and so selects the hit.
    cursor.setPosition(*hit);
    cursor.setPosition(*hit + static_cast<int>(find.size()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    setFocus();
    return true;
}

void TLogTextEdit::ReplaceSelection(const std::u16string& find, const std::u16string& replacement)
{
    QTextCursor cursor = textCursor();
    // Nothing happens unless the selection equals the find text exactly, letter case included.
    if (cursor.hasSelection() && cursor.selectedText().toStdU16String() == find)
        cursor.insertText(QString::fromStdU16String(replacement));
}

ReplaceAllResult TLogTextEdit::ReplaceAllText(const std::u16string& find, const std::u16string& replacement,
                                              const FindOptions& options)
{
    Flush();
    const QTextCursor cursor = textCursor();
    ReplaceAllResult result = ReplaceAll(PlainText().toStdU16String(), find, replacement, cursor.selectionStart(),
                                         cursor.selectionEnd() - cursor.selectionStart(), options);
    // Without a hit the document is not touched. Otherwise the text is exchanged in one insertion,
    // and since m_OwnEdit is not set, the plain copy is read again afterwards.
    if (result.count > 0) {
        QTextCursor all(document());
        all.select(QTextCursor::Document);
        all.insertText(QString::fromStdU16String(result.text));
    }
    return result;
}

void TLogTextEdit::MoveCaretToStart()
{
    Flush();
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
}

void TLogTextEdit::MoveCaretToEnd()
{
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

QString TLogTextEdit::StatusText() const
{
    const QTextCursor cursor = textCursor();
    // Both numbers count from 0 in Qt and are shown from 1. A wrapped line counts as one, as
    // blocks are counted.
    return QString("Line: %1  Col: %2").arg(cursor.blockNumber() + 1).arg(cursor.positionInBlock() + 1);
}

void TLogTextEdit::ToggleBold()
{
    QTextCharFormat format;
    // The format at the cursor decides for the whole selection. Merging changes only the property
    // set here, so font and colour stay.
    format.setFontWeight(textCursor().charFormat().fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
    textCursor().mergeCharFormat(format);
}

void TLogTextEdit::ToggleItalic()
{
    QTextCharFormat format;
    format.setFontItalic(!textCursor().charFormat().fontItalic());
    textCursor().mergeCharFormat(format);
}

void TLogTextEdit::ToggleUnderline()
{
    QTextCharFormat format;
    format.setFontUnderline(!textCursor().charFormat().fontUnderline());
    textCursor().mergeCharFormat(format);
}

void TLogTextEdit::AttachFindDialog(TFindReplaceDialog& dialog)
{
    // The callbacks are stored in the dialog and hold this control's address, so the control must
    // still exist whenever a button is clicked.
    dialog.OnFind = [this, &dialog] { FindAgain(dialog); };
    dialog.OnReplace = [this, &dialog] { ReplaceSelection(dialog.FindText(), dialog.ReplaceText()); };
    dialog.OnReplaceAll = [this, &dialog] {
        ShowInformation(ReplaceAllMessage(ReplaceAllText(dialog.FindText(), dialog.ReplaceText(), dialog.Options())));
    };
}

bool TLogTextEdit::FindAgain(const TFindReplaceDialog& dialog)
{
    return FindNext(dialog.FindText(), dialog.SearchDown(), dialog.Options());
}

void TLogTextEdit::FilterCommand(QWidget* waitPanel)
{
    // ApplyFilter processes events while it runs, so the command can arrive again before it is
    // done.
    if (m_Filtering)
        return;
    Flush();
    const DialogResult answer =
        ShowTextAndCheckBoxDialog("Filter", "Type filter phrase (cancel to remove filter):", "", "Case sensitive");
    // Cancelling is how the user removes the filter, as the prompt says.
    if (!answer.Ok) {
        RemoveFilter();
        return;
    }
    TWaitCursor wait;
    ApplyFilter(QString::fromStdString(answer.Text1).toStdU16String(), answer.Checked, waitPanel);
}

void TLogTextEdit::Print(const std::string& jobName)
{
    if (!CheckPrinterInstalled())
        return;
    Flush();
    QPrinter& printer = GetPrinter();
    printer.setDocName(QString::fromStdString(jobName));
    // The full page is measured, so margins already set on the printer do not count. A page of 595
    // by 842 points gets 59.5 at the sides and 84.2 at top and bottom.
    const QSizeF page = printer.pageLayout().fullRect(QPageLayout::Point).size();
    printer.setPageMargins(QMarginsF(page.width() * 0.1, page.height() * 0.1, page.width() * 0.1, page.height() * 0.1),
                           QPageLayout::Point);
    document()->print(&printer);
}

// Fills a menu owned by the owner widget and hands back its Replace and Paste actions, so that the
// caller can adjust them.
TLogTextEdit::PopupItems TLogTextEdit::CreatePopupMenu(QWidget* owner, const std::function<void()>& find,
                                                       const std::function<void()>& replace,
                                                       const std::function<void()>& filter)
{
    PopupItems items;
    items.menu = new QMenu(owner);
    items.menu->addAction("Find", owner, find);
    items.replace = items.menu->addAction("Replace", owner, replace);
    items.menu->addAction("Filter", owner, filter);
    items.menu->addSeparator();
    items.menu->addAction("Select All", this, &QTextEdit::selectAll);
    items.menu->addAction("Copy", this, &QTextEdit::copy);
    items.paste = items.menu->addAction("Paste", this, &QTextEdit::paste);
    items.menu->addSeparator();
    // Turns off the built-in menu of QTextEdit and sends the signal connected below instead.
    setContextMenuPolicy(Qt::CustomContextMenu);
    QMenu* menu = items.menu;
    // With the menu as context, the connection ends when the menu is deleted. A scroll area
    // reports the position relative to its viewport, hence the mapping from there.
    connect(this, &QWidget::customContextMenuRequested, menu, [this, menu](const QPoint& position) {
        if (!m_Filtering)
            menu->popup(viewport()->mapToGlobal(position));
    });
    return items;
}

}  // namespace Gui
