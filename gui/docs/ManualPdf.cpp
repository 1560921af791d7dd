#include "gui/docs/ManualPdf.h"

#include "domain/preplot/output/report/qt/PdfPostPass.h"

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

constexpr const char* BodyFamily = "DejaVu Sans";
constexpr const char* CodeFamily = "DejaVu Sans Mono";
constexpr double BodyPoints = 10.0;

// The page's text area, millimetres from the paper's edges (A4).
constexpr double LeftMargin = 22.0;
constexpr double RightMargin = 22.0;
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
    bool LoadPictures(std::string& error);
    void KeepHeadingsWithText();
    double LineTop(const QTextBlock& block) const;
    int PageOf(double y) const { return static_cast<int>(std::floor(y / contentHeight)); }
    void BuildContents(QTextDocument& contents, int firstBodyPage) const;
    void PaintTitlePage(QPainter& painter) const;
    void PaintFrame(QPainter& painter, int pageNumber, int pageCount) const;
    static void PaintText(QPainter& painter, QTextDocument& text, int page, double left, double top, double width,
                          double height);

    struct Heading {
        QTextBlock block;
        int level;
        std::string number;
        std::string title;
    };

    const ManualPdfInput& input;
    QPdfWriter& writer;
    std::string title;
    QTextDocument body;
    std::vector<Heading> headings;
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
            // Cells keep the body's font size (the importer's default is the application's).
            QTextCursor all = table->firstCursorPosition();
            all.setPosition(table->lastCursorPosition().position(), QTextCursor::KeepAnchor);
            QTextCharFormat size;
            size.setFontPointSize(BodyPoints - 1.0);
            all.mergeCharFormat(size);
        }
        StyleTables(child);
    }
}

// Every picture from the picture folder, as wide as the text at most and never
// higher than a share of the page, centred on its line.
bool ManualWriter::LoadPictures(std::string& error)
{
    struct Picture {
        int position;
        int length;
        QTextImageFormat format;
    };
    std::vector<Picture> pictures;
    for (QTextBlock block = body.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().isImageFormat())
                pictures.push_back({fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
        }
    }
    const double maximumHeight = contentHeight * PictureHeightShare;
    for (Picture& picture : pictures) {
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
    }
    return true;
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

void ManualWriter::KeepHeadingsWithText()
{
    for (int pass = 0; pass < KeepWithNextPasses; ++pass) {
        bool moved = false;
        for (const Heading& heading : headings) {
            const QTextBlock next = heading.block.next();
            if (!next.isValid() ||
                heading.block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                continue;
            if (PageOf(LineTop(next)) > PageOf(LineTop(heading.block))) {
                QTextBlockFormat format = heading.block.blockFormat();
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                QTextCursor(heading.block).setBlockFormat(format);
                moved = true;
            }
        }
        if (!moved)
            return;
        body.documentLayout()->documentSize();  // lays the rest of the text out again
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
    const QRectF clip(0.0, page * height, width, height);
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
    const QRectF titleBox(Device(LeftMargin), page.height() * 0.3, contentWidth, DevicePoints(80.0));
    painter.drawText(titleBox, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, QString::fromStdString(title));
    painter.setPen(QPen(QColor(0x1f, 0x3a, 0x5f), DevicePoints(1.5)));
    const double rule = titleBox.bottom() + DevicePoints(14.0);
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
    KeepHeadingsWithText();
    const int bodyPages = std::max(1, body.pageCount());

    // The contents first with the pages they will have once their own length is
    // known: the numbers do not change the number of lines.
    QTextDocument contents;
    Prepare(contents);
    BuildContents(contents, 0);
    LayOut(contents);
    const int contentsPages = std::max(1, contents.pageCount());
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
