#include "gui/docs/ManualPdf.h"

#include "domain/preplot/output/report/qt/PdfPostPass.h"
#include "gui/docs/ManualMarkdown.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <system_error>

namespace Gui {

namespace {

// Device pixels per inch of the PDF: fine enough that text and rules are placed
// to a few hundredths of a millimetre.
constexpr int Resolution = 600;
constexpr double MillimetresPerInch = 25.4;
constexpr double PointsPerInch = 72.0;
// Pictures are screen pictures, 96 pixels per inch at their natural size.
constexpr double PicturePixelsPerInch = 96.0;
// A picture takes at most this share of the text's height.
constexpr double PictureHeightShare = 0.6;
// A picture that does not fit the rest of its page is made smaller to fit there,
// down to this share of its size, rather than leave the rest of the page empty.
constexpr double PictureShrinkShare = 0.6;
constexpr double CaptionPoints = 9.0;

constexpr const char* BodyFamily = "DejaVu Sans";
constexpr const char* CodeFamily = "DejaVu Sans Mono";
constexpr double BodyPoints = 10.0;
// Tables are set a point smaller than the text; one too wide for the text is set
// smaller, a step at a time, down to the smallest size (FitTablesToWidth).
constexpr double TablePoints = BodyPoints - 1.0;
constexpr double SmallestTablePoints = 7.0;
constexpr double TablePointsStep = 0.5;
// A table's longest words take at most this share of its width once it is set
// smaller, leaving the rest to the columns whose text wraps.
constexpr double WordsWidthShare = 0.9;
// The layout gives a table that fits the text's width exactly that width, within a
// device pixel.
constexpr double TableWidthTolerance = 1.0;

// The page's text area, millimetres from the paper's edges (A4).
constexpr double LeftMargin = ManualLeftMargin;
constexpr double RightMargin = ManualRightMargin;
constexpr double TopMargin = 25.0;
constexpr double BottomMargin = 22.0;
// The running header's and the page number's base lines, millimetres from the top.
constexpr double HeaderLine = 15.0;
constexpr double FooterLine = 287.0;

// A heading that the layout left at the foot of a page is moved to the next; each
// move can push later headings, so the pass is repeated, a few times at most.
constexpr int KeepWithNextPasses = 8;

// The text layout takes the lengths of its formats (margins, paddings, borders, tab
// stops, picture sizes) in pixels of a 96 dpi screen and scales them to the device;
// page sizes and painting are in device pixels.
constexpr double LayoutPixelsPerInch = 96.0;

double Device(double millimetres) { return millimetres / MillimetresPerInch * Resolution; }
double DevicePoints(double points) { return points / PointsPerInch * Resolution; }
double FormatPoints(double points) { return points / PointsPerInch * LayoutPixelsPerInch; }
double FormatLength(double devicePixels) { return devicePixels / Resolution * LayoutPixelsPerInch; }

// Without ligatures: text copied or searched in the PDF reads "file", not "\ufb01le".
QFont FontOf(const char* family, double points, bool bold = false)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

struct HeadingStyle {
    double points;
    double spaceAbove;  // points
    double spaceBelow;
};

HeadingStyle StyleOf(int level)
{
    switch (level) {
    case 2:
        return {17.0, 0.0, 10.0};
    case 3:
        return {13.0, 12.0, 5.0};
    default:
        return {11.0, 9.0, 3.0};
    }
}

// The title is the first "# " line; the rest is the text.
void SplitTitle(const std::string& markdown, std::string& title, std::string& text)
{
    std::size_t at = 0;
    while (at < markdown.size()) {
        const std::size_t end = markdown.find('\n', at);
        const std::string line = markdown.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.rfind("# ", 0) == 0) {
            title = line.substr(2);
            while (!title.empty() && (title.back() == '\r' || title.back() == ' '))
                title.pop_back();
            text = markdown.substr(0, at) + (end == std::string::npos ? std::string() : markdown.substr(end + 1));
            return;
        }
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    text = markdown;
}

void SetTablePoints(QTextTable* table, double points)
{
    QTextCursor all = table->firstCursorPosition();
    all.setPosition(table->lastCursorPosition().position(), QTextCursor::KeepAnchor);
    QTextCharFormat size;
    size.setFontPointSize(points);
    all.mergeCharFormat(size);
}

// The widths a table's columns need, in device pixels without the cells' padding: the
// longest word of each, and its longest text on one line.
struct TableColumns {
    std::vector<double> minimum;
    std::vector<double> natural;
};

double WordsWidth(const TableColumns& columns)
{
    return std::accumulate(columns.minimum.begin(), columns.minimum.end(), 0.0);
}

// A zero-width space: a line may break there, nothing shows where it does not, and
// the text read from the PDF keeps the word whole.
constexpr char16_t BreakPoint = 0x200B;

// A character of a word: not a blank, not a break point, not a picture's place.
bool IsWordCharacter(QChar c)
{
    return c.isPrint() && !c.isSpace() && c != QChar(BreakPoint) && c != QChar::ObjectReplacementCharacter;
}

// Where a word a table cannot hold whole may break: after the separators within it, as
// a key ("coastlines_auto_limit_border_deg"), a path or a number reads in parts; or,
// when that is not enough, after any of its characters.
enum class BreakPoints { AfterSeparators, Anywhere };

bool BreaksAfter(QChar c, BreakPoints where)
{
    return where == BreakPoints::Anywhere || c == '_' || c == '/' || c == '\\' || c == '.' || c == ',' || c == '-';
}

void AddBreakPoints(QTextTable* table, BreakPoints where)
{
    QTextDocument* document = table->document();
    // From the end, so that a break point put in moves nothing still to come.
    for (int position = table->lastPosition() - 1; position > table->firstPosition(); --position) {
        // Within a word only: never after its last character, nor after its first
        // (a number's sign stays with it).
        const QChar c = document->characterAt(position);
        const QChar before = document->characterAt(position - 1);
        if (!IsWordCharacter(c) || !(IsWordCharacter(before) || before == QChar(BreakPoint)) ||
            !IsWordCharacter(document->characterAt(position + 1)) || !BreaksAfter(c, where))
            continue;
        QTextCursor cursor(document);
        cursor.setPosition(position + 1);
        cursor.insertText(QString(QChar(BreakPoint)));
    }
}

class ManualWriter {
public:
    ManualWriter(const ManualPdfInput& input, QPdfWriter& writer) : input(input), writer(writer)
    {
        contentWidth = writer.width() - Device(LeftMargin) - Device(RightMargin);
        contentHeight = writer.height() - Device(TopMargin) - Device(BottomMargin);
    }

    bool Write(ManualDocument& document, std::vector<App::PdfOutlineItem>& outline, std::string& error);

private:
    static void Prepare(QTextDocument& text);
    void LayOut(QTextDocument& text) const;
    bool StyleText(std::string& error);
    void StyleHeading(QTextBlock block, int level, const std::string& number);
    void StyleTables(QTextFrame* frame);
    void FitTablesToWidth();
    bool TableFits(QTextTable* table) const;
    TableColumns MeasureColumns(QTextTable* table) const;
    double ColumnRoom(QTextTable* table) const;
    bool LoadPictures(std::string& error);
    void AddCaptions();
    bool FitPicturesToPages();
    double BottomBefore(const QTextBlock& block) const;
    void KeepTogether();
    double LineTop(const QTextBlock& block) const;
    // The layout places a line it moved to the next page at that page's top within a
    // rounding: a device pixel of tolerance counts it there.
    int PageOf(double y) const { return static_cast<int>(std::floor((y + 1.0) / contentHeight)); }
    void BuildContents(QTextDocument& contents, int firstBodyPage) const;
    void PaintTitlePage(QPainter& painter) const;
    // The title page's title box and rule; below them the subtitle, then room for
    // short contents, then the author at the foot.
    double TitleBoxTop() const { return writer.height() * 0.3; }
    double TitleRule() const { return TitleBoxTop() + DevicePoints(80.0) + DevicePoints(14.0); }
    double TitleContentsTop() const { return TitleRule() + DevicePoints(70.0); }
    double TitleContentsHeight() const
    {
        return writer.height() - Device(BottomMargin) - DevicePoints(60.0) - TitleContentsTop();
    }
    void PaintFrame(QPainter& painter, int pageNumber, int pageCount) const;
    static void PaintText(QPainter& painter, QTextDocument& text, int page, double left, double top, double width,
                          double height);

    struct Heading {
        QTextBlock block;
        int level;
        std::string number;
        std::string title;
    };
    // A picture's block, the caption under it (invalid without one) and the size the
    // picture has before it is fitted to a page, in the layout's units.
    struct Picture {
        QTextBlock block;
        QTextBlock caption;
        std::string text;
        double width;
        double height;
    };
    void ResizePicture(const Picture& picture, double scale);

    const ManualPdfInput& input;
    QPdfWriter& writer;
    std::string title;
    QTextDocument body;
    std::vector<Heading> headings;
    // Headings of level 4 and below: kept with their text, neither numbered nor listed.
    std::vector<QTextBlock> minorHeadings;
    std::vector<Picture> pictures;
    std::vector<QTextTable*> tables;
    double contentWidth = 0.0;
    double contentHeight = 0.0;
};

// Before the text goes in: no layout exists yet, so filling and styling the text lays
// nothing out (a layout would follow every change, which takes minutes for a manual).
void ManualWriter::Prepare(QTextDocument& text)
{
    text.setUndoRedoEnabled(false);
    text.setDefaultFont(FontOf(BodyFamily, BodyPoints));
    text.setDocumentMargin(0);
    // Lines break between words only: a table's column is then at least as wide
    // as its longest word, and a key ("sail_line_separation") is cut in two only in
    // a table that cannot hold it whole at its smallest size.
    QTextOption option = text.defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);
    text.setDefaultTextOption(option);
}

// Once the text is whole: its layout on the PDF's pages.
void ManualWriter::LayOut(QTextDocument& text) const
{
    text.documentLayout()->setPaintDevice(&writer);
    text.setPageSize(QSizeF(contentWidth, contentHeight));
    text.documentLayout()->documentSize();
}

void ManualWriter::StyleHeading(QTextBlock block, int level, const std::string& number)
{
    const HeadingStyle style = StyleOf(level);
    QTextCursor cursor(block);
    QTextBlockFormat format = block.blockFormat();
    format.setTopMargin(FormatPoints(style.spaceAbove));
    format.setBottomMargin(FormatPoints(style.spaceBelow));
    // Chapters begin on a page of their own (the first is at the top of one anyway).
    if (level == 2 && !headings.empty())
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.setBlockFormat(format);
    if (!number.empty())
        cursor.insertText(QString::fromStdString(number + "  "));
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat characters;
    characters.setFont(FontOf(BodyFamily, style.points, true));
    if (level == 2)
        characters.setForeground(QColor(0x1f, 0x3a, 0x5f));
    cursor.mergeCharFormat(characters);
}

void ManualWriter::StyleTables(QTextFrame* frame)
{
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child)) {
            QTextTableFormat format = table->format();
            format.setBorder(FormatPoints(0.5));
            format.setBorderBrush(QColor(0xa0, 0xa0, 0xa0));
            format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            // One line between every two cells, also where a cell is empty or the
            // table runs over a page: without spacing the borders are the cells' own.
            format.setBorderCollapse(true);
            format.setCellSpacing(0);
            format.setCellPadding(FormatPoints(3.0));
            format.setTopMargin(FormatPoints(4.0));
            format.setBottomMargin(FormatPoints(8.0));
            format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
            // The header row is repeated on every page the table runs over.
            format.setHeaderRowCount(1);
            table->setFormat(format);
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(0, column);
                QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
                cellFormat.setBackground(QColor(0xe4, 0xe9, 0xf0));
                cell.setFormat(cellFormat);
                QTextCursor cursor = cell.firstCursorPosition();
                cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                QTextCharFormat bold;
                bold.setFontWeight(QFont::Bold);
                cursor.mergeCharFormat(bold);
            }
            // Every cell reads from the left, headings included.
            for (int row = 0; row < table->rows(); ++row) {
                for (int column = 0; column < table->columns(); ++column) {
                    QTextCursor cell = table->cellAt(row, column).firstCursorPosition();
                    QTextBlockFormat left = cell.blockFormat();
                    left.setAlignment(Qt::AlignLeft);
                    cell.setBlockFormat(left);
                }
            }
            // Cells take their size from the body's (the importer's default is the application's).
            SetTablePoints(table, TablePoints);
            tables.push_back(table);
        }
        StyleTables(child);
    }
}

bool ManualWriter::TableFits(QTextTable* table) const
{
    return body.documentLayout()->frameBoundingRect(table).width() <= contentWidth + TableWidthTolerance;
}

// From the cells' laid-out text.
TableColumns ManualWriter::MeasureColumns(QTextTable* table) const
{
    TableColumns columns;
    columns.minimum.assign(static_cast<std::size_t>(table->columns()), 0.0);
    columns.natural.assign(static_cast<std::size_t>(table->columns()), 0.0);
    for (int row = 0; row < table->rows(); ++row) {
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            // A cell that spans columns is left to the layout: it sets no column's width.
            if (cell.row() != row || cell.column() != column || cell.columnSpan() != 1)
                continue;
            for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                const QTextBlock block = it.currentBlock();
                if (!block.isValid() || block.layout() == nullptr)
                    continue;
                const auto at = static_cast<std::size_t>(column);
                columns.minimum[at] = std::max(columns.minimum[at], block.layout()->minimumWidth());
                columns.natural[at] = std::max(columns.natural[at], block.layout()->maximumWidth());
            }
        }
    }
    return columns;
}

// The width the columns' text has between the table's borders and the cells' padding.
double ManualWriter::ColumnRoom(QTextTable* table) const
{
    const QTextTableFormat format = table->format();
    const double padding = format.cellPadding() / LayoutPixelsPerInch * Resolution;
    const double border = format.border() / LayoutPixelsPerInch * Resolution;
    const int count = table->columns();
    // A device pixel a column for the layout's rounding.
    return contentWidth - count * (2.0 * padding + 1.0) - (count + 1) * border;
}

// Each column its longest word, and the room left shared in proportion to how much more
// each column's longest text wants: a column of short words stays narrow, one of
// sentences takes the rest.
void SetColumnWidths(QTextTable* table, const TableColumns& columns, double room)
{
    const double padding = 2.0 * table->format().cellPadding() / LayoutPixelsPerInch * Resolution;
    double wanted = 0.0;
    for (std::size_t i = 0; i < columns.minimum.size(); ++i)
        wanted += columns.natural[i] - columns.minimum[i];
    const double spare = std::max(0.0, room - WordsWidth(columns));
    std::vector<double> widths;
    for (std::size_t i = 0; i < columns.minimum.size(); ++i) {
        const double share = wanted > 0.0 ? spare * (columns.natural[i] - columns.minimum[i]) / wanted
                                          : spare / static_cast<double>(columns.minimum.size());
        widths.push_back(columns.minimum[i] + share + padding);
    }
    const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
    QList<QTextLength> constraints;
    for (const double width : widths)
        constraints.append(QTextLength(QTextLength::PercentageLength, 100.0 * width / total));
    QTextTableFormat format = table->format();
    format.setColumnWidthConstraints(constraints);
    table->setFormat(format);
}

// Once the text is laid out: a table wider than the text is set smaller until its
// longest words take at most a share of the width, so that its columns of running
// text keep room; at the smallest size its words that still do not fit get break
// points; then its columns are given their widths. Each step is laid out again.
void ManualWriter::FitTablesToWidth()
{
    for (QTextTable* table : tables) {
        if (TableFits(table))
            continue;
        const double room = ColumnRoom(table);
        TableColumns columns = MeasureColumns(table);
        for (double points = TablePoints - TablePointsStep;
             WordsWidth(columns) > WordsWidthShare * room && points >= SmallestTablePoints;
             points -= TablePointsStep) {
            SetTablePoints(table, points);
            body.documentLayout()->documentSize();
            columns = MeasureColumns(table);
        }
        for (const BreakPoints where : {BreakPoints::AfterSeparators, BreakPoints::Anywhere}) {
            if (WordsWidth(columns) <= room)
                break;
            AddBreakPoints(table, where);
            body.documentLayout()->documentSize();
            columns = MeasureColumns(table);
        }
        SetColumnWidths(table, columns, room);
        body.documentLayout()->documentSize();
    }
}

// Every picture from the picture folder, as wide as the text at most and never
// higher than a share of the page, centred on its line.
bool ManualWriter::LoadPictures(std::string& error)
{
    struct Found {
        int position;
        int length;
        QTextImageFormat format;
    };
    std::vector<Found> found;
    for (QTextBlock block = body.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().isImageFormat())
                found.push_back({fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
        }
    }
    // The source's pictures in the same order give the captions.
    const std::vector<ManualPicture> sourcePictures = ReadManualPictures(input.markdown);
    const double maximumHeight = contentHeight * PictureHeightShare;
    for (std::size_t index = 0; index < found.size(); ++index) {
        Found& picture = found[index];
        const QString name = picture.format.name();
        const QString file =
            QFileInfo(name).isAbsolute()
                ? name
                : QString::fromStdString((std::filesystem::path(input.pictureFolder) / name.toStdString()).string());
        const QImage image(file);
        if (image.isNull()) {
            error = "Cannot read picture: " + file.toStdString();
            return false;
        }
        body.addResource(QTextDocument::ImageResource, QUrl(name), image);
        double width = image.width() / PicturePixelsPerInch * LayoutPixelsPerInch;
        double height = image.height() / PicturePixelsPerInch * LayoutPixelsPerInch;
        const double scale = std::min({1.0, FormatLength(contentWidth) / width, FormatLength(maximumHeight) / height});
        picture.format.setWidth(width * scale);
        picture.format.setHeight(height * scale);
        QTextCursor cursor(&body);
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + picture.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
        QTextBlockFormat centred = cursor.blockFormat();
        centred.setAlignment(Qt::AlignHCenter);
        centred.setTopMargin(FormatPoints(4.0));
        centred.setBottomMargin(FormatPoints(4.0));
        cursor.setBlockFormat(centred);
        std::string text;
        if (index < sourcePictures.size() && sourcePictures[index].target == name.toStdString())
            text = sourcePictures[index].text;
        pictures.push_back({cursor.block(), QTextBlock(), text, width * scale, height * scale});
    }
    AddCaptions();
    return true;
}

// Under each picture with a text, that text as its caption, centred and in italics.
void ManualWriter::AddCaptions()
{
    for (Picture& picture : pictures) {
        if (picture.text.empty())
            continue;
        QTextCursor cursor(picture.block);
        cursor.movePosition(QTextCursor::EndOfBlock);
        QTextBlockFormat format;
        format.setAlignment(Qt::AlignHCenter);
        format.setTopMargin(0.0);
        format.setBottomMargin(FormatPoints(10.0));
        QTextCharFormat characters;
        characters.setFont(FontOf(BodyFamily, CaptionPoints));
        characters.setFontItalic(true);
        characters.setForeground(QColor(0x40, 0x40, 0x40));
        cursor.insertBlock(format, characters);
        cursor.insertText(QString::fromStdString(picture.text), characters);
        picture.caption = cursor.block();
    }
}

void ManualWriter::ResizePicture(const Picture& picture, double scale)
{
    for (QTextBlock::iterator it = picture.block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
            continue;
        QTextImageFormat format = fragment.charFormat().toImageFormat();
        format.setWidth(picture.width * scale);
        format.setHeight(picture.height * scale);
        QTextCursor cursor(&body);
        cursor.setPosition(fragment.position());
        cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
        return;
    }
}

bool ManualWriter::StyleText(std::string& error)
{
    int chapter = 0;
    int section = 0;
    for (QTextBlock block = body.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level < 2) {
            if (level == 0 && !block.blockFormat().hasProperty(QTextFormat::BlockCodeFence)) {
                QTextBlockFormat format = block.blockFormat();
                format.setBottomMargin(FormatPoints(5.0));
                QTextCursor(block).setBlockFormat(format);
            }
            continue;
        }
        std::string number;
        if (level == 2) {
            number = std::to_string(++chapter);
            section = 0;
        } else if (level == 3) {
            number = std::to_string(chapter) + "." + std::to_string(++section);
        }
        const std::string heading = block.text().toStdString();
        StyleHeading(block, level, number);
        if (level <= 3)
            headings.push_back({block, level, number, heading});
        else
            minorHeadings.push_back(block);
    }
    // Code, in blocks and within lines, in the monospaced face of the body's family.
    std::vector<std::pair<int, int>> code;  // position and length
    for (QTextBlock block = body.begin(); block.isValid(); block = block.next()) {
        const bool codeBlock = block.blockFormat().hasProperty(QTextFormat::BlockCodeFence) ||
                               block.blockFormat().nonBreakableLines();
        if (codeBlock) {
            QTextBlockFormat format = block.blockFormat();
            format.setBackground(QColor(0xf2, 0xf2, 0xf2));
            format.setLeftMargin(FormatPoints(8.0));
            QTextCursor(block).setBlockFormat(format);
            code.emplace_back(block.position(), block.length() - 1);
            continue;
        }
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().fontFixedPitch())
                code.emplace_back(fragment.position(), fragment.length());
        }
    }
    QTextCharFormat codeFormat;
    codeFormat.setFontFamilies({QString(CodeFamily)});
    codeFormat.setFontFixedPitch(true);
    codeFormat.setFontPointSize(BodyPoints - 1.0);
    for (const auto& [position, length] : code) {
        QTextCursor cursor(&body);
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(codeFormat);
    }
    StyleTables(body.rootFrame());
    return LoadPictures(error);
}

// The top of the block's first line in the paginated layout.
double ManualWriter::LineTop(const QTextBlock& block) const
{
    const QRectF rect = body.documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.layout();
    if (layout == nullptr || layout->lineCount() == 0)
        return rect.top();
    return rect.top() + layout->lineAt(0).y();
}

// A picture the layout moved to the next page, leaving the rest of its page empty,
// is made smaller to fit there with its caption when it keeps enough of its size.
// True when one changed.
bool ManualWriter::FitPicturesToPages()
{
    bool changed = false;
    for (const Picture& picture : pictures) {
        // Where the text before the picture ends: the picture would follow it there.
        const double end = BottomBefore(picture.block);
        const int page = PageOf(std::max(0.0, end - 1.0));
        if (PageOf(LineTop(picture.block)) == page)
            continue;
        const double top = end + picture.block.blockFormat().topMargin() / LayoutPixelsPerInch * Resolution;
        double captionHeight = 0.0;
        if (picture.caption.isValid())
            captionHeight = body.documentLayout()->blockBoundingRect(picture.caption).height();
        const double bottomMargin = picture.block.blockFormat().bottomMargin() / LayoutPixelsPerInch * Resolution;
        // A little room for the line's own spacing.
        const double room = (page + 1) * contentHeight - top - bottomMargin - captionHeight - DevicePoints(6.0);
        const double height = picture.height / LayoutPixelsPerInch * Resolution;
        const double scale = room / height;
        if (scale < PictureShrinkShare || scale >= 1.0)
            continue;
        ResizePicture(picture, scale);
        changed = true;
    }
    if (changed)
        body.documentLayout()->documentSize();
    return changed;
}

// The bottom of what comes before the block: the previous paragraph, or the whole
// table the previous block is a cell of.
double ManualWriter::BottomBefore(const QTextBlock& block) const
{
    const QTextBlock previous = block.previous();
    if (!previous.isValid())
        return 0.0;
    if (QTextTable* table = QTextCursor(previous).currentTable())
        return body.documentLayout()->frameBoundingRect(table).bottom();
    return body.documentLayout()->blockBoundingRect(previous).bottom();
}

// Headings stay with the text after them and captions with their pictures: what the
// layout left at the foot of a page is moved to the next.
void ManualWriter::KeepTogether()
{
    FitPicturesToPages();
    for (int pass = 0; pass < KeepWithNextPasses; ++pass) {
        bool moved = false;
        for (const Picture& picture : pictures) {
            if (!picture.caption.isValid() ||
                picture.block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                continue;
            if (PageOf(LineTop(picture.caption)) > PageOf(LineTop(picture.block))) {
                QTextBlockFormat format = picture.block.blockFormat();
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                QTextCursor(picture.block).setBlockFormat(format);
                moved = true;
            }
        }
        // A heading and the block after it, or the first row of the table its
        // one-paragraph introduction leads to.
        std::vector<std::pair<QTextBlock, QTextBlock>> kept;
        std::vector<QTextBlock> all = minorHeadings;
        for (const Heading& heading : headings)
            all.push_back(heading.block);
        for (const QTextBlock& block : all) {
            QTextBlock next = block.next();
            if (next.isValid() && QTextCursor(next).currentTable() == nullptr && next.next().isValid() &&
                QTextCursor(next.next()).currentTable() != nullptr)
                next = next.next();
            kept.emplace_back(block, next);
        }
        for (const auto& [block, next] : kept) {
            if (!next.isValid() || block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                continue;
            if (PageOf(LineTop(next)) > PageOf(LineTop(block))) {
                QTextBlockFormat format = block.blockFormat();
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                QTextCursor(block).setBlockFormat(format);
                moved = true;
            }
        }
        if (!moved)
            return;
        body.documentLayout()->documentSize();  // lays the rest of the text out again
        FitPicturesToPages();
    }
}

void ManualWriter::BuildContents(QTextDocument& contents, int firstBodyPage) const
{
    QTextCursor cursor(&contents);
    QTextBlockFormat titleFormat;
    titleFormat.setBottomMargin(FormatPoints(12.0));
    cursor.setBlockFormat(titleFormat);
    QTextCharFormat titleCharacters;
    titleCharacters.setFont(FontOf(BodyFamily, StyleOf(2).points, true));
    titleCharacters.setForeground(QColor(0x1f, 0x3a, 0x5f));
    cursor.insertText("Contents", titleCharacters);
    for (const Heading& heading : headings) {
        const int page = firstBodyPage + PageOf(LineTop(heading.block));
        // Sections are indented by a left tab stop, page numbers end at a right one; both
        // stops are measured the same way, so the numbers line up at the text's right edge.
        QTextBlockFormat format;
        format.setTabPositions({QTextOption::Tab(FormatPoints(18.0), QTextOption::LeftTab),
                                QTextOption::Tab(FormatLength(contentWidth) - 1.0, QTextOption::RightTab)});
        format.setTopMargin(heading.level == 2 ? FormatPoints(6.0) : 0.0);
        format.setBottomMargin(FormatPoints(2.0));
        cursor.insertBlock(format);
        QTextCharFormat characters;
        characters.setFont(FontOf(BodyFamily, heading.level == 2 ? BodyPoints + 1.0 : BodyPoints, heading.level == 2));
        const std::string indent = heading.level == 2 ? "" : "\t";
        cursor.insertText(
            QString::fromStdString(indent + heading.number + "  " + heading.title + "\t" + std::to_string(page)),
            characters);
    }
}

void ManualWriter::PaintText(QPainter& painter, QTextDocument& text, int page, double left, double top, double width,
                             double height)
{
    painter.save();
    painter.translate(left, top - page * height);
    // A device pixel higher, as PageOf counts: a line the layout moved to the next
    // page's top within a rounding is drawn there only.
    const QRectF clip(0.0, page * height - 1.0, width, height);
    painter.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    context.palette.setColor(QPalette::Text, Qt::black);
    text.documentLayout()->draw(&painter, context);
    painter.restore();
}

void ManualWriter::PaintTitlePage(QPainter& painter) const
{
    const QRectF page(0.0, 0.0, writer.width(), writer.height());
    painter.setPen(QColor(0x1f, 0x3a, 0x5f));
    painter.setFont(FontOf(BodyFamily, 28.0, true));
    const QRectF titleBox(Device(LeftMargin), TitleBoxTop(), contentWidth, DevicePoints(80.0));
    painter.drawText(titleBox, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, QString::fromStdString(title));
    painter.setPen(QPen(QColor(0x1f, 0x3a, 0x5f), DevicePoints(1.5)));
    const double rule = TitleRule();
    painter.drawLine(QPointF(Device(LeftMargin), rule), QPointF(Device(LeftMargin) + contentWidth, rule));
    painter.setPen(Qt::black);
    painter.setFont(FontOf(BodyFamily, 16.0));
    painter.drawText(QRectF(Device(LeftMargin), rule + DevicePoints(10.0), contentWidth, DevicePoints(30.0)),
                     Qt::AlignHCenter | Qt::AlignTop, QString::fromStdString(input.subtitle));
    painter.setFont(FontOf(BodyFamily, 11.0));
    painter.drawText(QRectF(Device(LeftMargin), page.height() - Device(BottomMargin) - DevicePoints(30.0),
                            contentWidth, DevicePoints(30.0)),
                     Qt::AlignHCenter | Qt::AlignBottom, QString::fromStdString(input.author));
}

void ManualWriter::PaintFrame(QPainter& painter, int pageNumber, int pageCount) const
{
    const double left = Device(LeftMargin);
    const double right = left + contentWidth;
    painter.save();
    painter.setPen(QColor(0x50, 0x50, 0x50));
    painter.setFont(FontOf(BodyFamily, 8.5));
    const double header = Device(HeaderLine);
    const double lineHeight = DevicePoints(12.0);
    painter.drawText(QRectF(left, header - lineHeight, contentWidth / 2.0, lineHeight), Qt::AlignLeft | Qt::AlignBottom,
                     QString::fromStdString(title));
    painter.drawText(QRectF(left + contentWidth / 2.0, header - lineHeight, contentWidth / 2.0, lineHeight),
                     Qt::AlignRight | Qt::AlignBottom, QString::fromStdString(input.subtitle));
    painter.setPen(QPen(QColor(0xa0, 0xa0, 0xa0), DevicePoints(0.5)));
    painter.drawLine(QPointF(left, header + DevicePoints(2.0)), QPointF(right, header + DevicePoints(2.0)));
    painter.setPen(QColor(0x50, 0x50, 0x50));
    painter.drawText(QRectF(left, Device(FooterLine) - lineHeight, contentWidth, lineHeight),
                     Qt::AlignHCenter | Qt::AlignBottom,
                     QString("Page %1 of %2").arg(pageNumber).arg(pageCount));
    painter.restore();
}

bool ManualWriter::Write(ManualDocument& document, std::vector<App::PdfOutlineItem>& outline, std::string& error)
{
    std::string text;
    SplitTitle(input.markdown, title, text);
    Prepare(body);
    body.setMarkdown(QString::fromStdString(text), QTextDocument::MarkdownDialectGitHub);
    if (!StyleText(error))
        return false;
    LayOut(body);
    FitTablesToWidth();
    KeepTogether();
    const int bodyPages = std::max(1, body.pageCount());

    // The contents first with the pages they will have once their own length is
    // known: the numbers do not change the number of lines.
    QTextDocument contents;
    Prepare(contents);
    BuildContents(contents, 0);
    LayOut(contents);
    // A document of one chapter lists its few headings on the title page, under the
    // title, rather than on a page of their own.
    const bool contentsOnTitlePage =
        std::count_if(headings.begin(), headings.end(), [](const Heading& heading) { return heading.level == 2; }) <= 1 &&
        contents.pageCount() <= 1 &&
        contents.documentLayout()->blockBoundingRect(contents.lastBlock()).bottom() <= TitleContentsHeight();
    const int contentsPages = contentsOnTitlePage ? 0 : std::max(1, contents.pageCount());
    const int firstBodyPage = 1 + contentsPages + 1;
    QTextDocument numbered;
    Prepare(numbered);
    BuildContents(numbered, firstBodyPage);
    LayOut(numbered);
    const int pageCount = 1 + contentsPages + bodyPages;

    QPainter painter;
    if (!painter.begin(&writer)) {
        error = "Cannot start the PDF document";
        return false;
    }
    PaintTitlePage(painter);
    if (contentsOnTitlePage)
        PaintText(painter, numbered, 0, Device(LeftMargin), TitleContentsTop(), contentWidth, contentHeight);
    for (int page = 0; page < contentsPages; ++page) {
        writer.newPage();
        PaintFrame(painter, 2 + page, pageCount);
        PaintText(painter, numbered, page, Device(LeftMargin), Device(TopMargin), contentWidth, contentHeight);
    }
    for (int page = 0; page < bodyPages; ++page) {
        writer.newPage();
        PaintFrame(painter, firstBodyPage + page, pageCount);
        PaintText(painter, body, page, Device(LeftMargin), Device(TopMargin), contentWidth, contentHeight);
    }
    painter.end();

    document.title = title;
    document.pageCount = pageCount;
    document.contents.clear();
    if (contentsOnTitlePage)
        outline.push_back({"Contents", -1, 0, TitleContentsTop() / Resolution});
    else
        outline.push_back({"Contents", -1, 1, TopMargin / MillimetresPerInch});
    int chapterItem = -1;
    for (const Heading& heading : headings) {
        const double y = LineTop(heading.block);
        const int page = PageOf(y);
        document.contents.push_back({heading.level, heading.number, heading.title, firstBodyPage + page});
        const double top = (Device(TopMargin) + y - page * contentHeight) / Resolution;
        const std::string label = heading.number + " " + heading.title;
        if (heading.level == 2) {
            chapterItem = static_cast<int>(outline.size());
            outline.push_back({label, -1, firstBodyPage - 1 + page, top});
        } else {
            outline.push_back({label, chapterItem, firstBodyPage - 1 + page, top});
        }
    }
    return true;
}

bool WriteWhole(const std::string& path, const std::string& bytes, std::string& error)
{
    const std::filesystem::path target(path);
    std::error_code code;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), code);
    const std::filesystem::path temporary = target.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, code);
            error = "Cannot write file: " + path;
            return false;
        }
    }
    std::filesystem::rename(temporary, target, code);
    if (code) {
        std::filesystem::remove(temporary, code);
        error = "Cannot write file: " + path;
        return false;
    }
    return true;
}

}  // namespace

bool WriteManualPdf(const ManualPdfInput& input, const std::string& path, ManualDocument& document,
                    std::string& error)
{
    QByteArray written;
    std::vector<App::PdfOutlineItem> outline;
    {
        QBuffer buffer(&written);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(Resolution);
        writer.setCreator(QString::fromStdString(input.author));
        ManualWriter manual(input, writer);
        if (!manual.Write(document, outline, error))
            return false;
    }
    App::PdfPostPassInput post;
    post.info.title = document.title;
    post.info.author = input.author;
    post.info.subject = input.subtitle;
    post.info.creator = input.author;
    post.outline = outline;
    post.showOutline = true;
    std::string finished;
    if (!App::RunPdfPostPass(written.constData(), static_cast<std::size_t>(written.size()), post, finished, error))
        return false;
    return WriteWhole(path, finished, error);
}

}  // namespace Gui
