/*
 * Draws report pages with one QPainter into a PDF held in memory, turning inches into device
 * pixels at 1200 to the inch. Font and colour changes are noted first and reach the painter when
 * the next engine drawing asks for it, while text can be measured before a page has begun. The
 * page canvas shares that painter, so its drawing is ended before the engine draws, turns a page
 * or finishes. Begin or NewPage starts the document, and Finish closes the painter, passes the
 * bytes with the recorded links and outline to the post pass and writes its result to disk.
 */
#include "domain/preplot/output/report/qt/PdfPageEngine.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <optional>

#include "app/AppTypes.h"
#include "domain/preplot/output/report/qt/ReportPageCanvas.h"
#include "domain/preplot/output/report/qt/ReportQtSupport.h"

namespace App {

namespace {

// Device pixels per inch of the PDF writer: positions keep a 1/1200 inch grid
// before they become PDF points.
constexpr int DeviceResolution = 1200;
constexpr double PointsPerInch = 72.0;

QPageSize::PageSizeId PaperSizeId(int index)
{
    switch (index) {
        case 0: return QPageSize::A0;
        case 1: return QPageSize::A1;
        case 2: return QPageSize::A2;
        case 3: return QPageSize::A3;
        default: return QPageSize::A4;
    }
}

}  // namespace

// Member order matters: the writer is built on the buffer, and destruction runs in reverse, so
// canvas and painter go before the writer, and the writer before its buffer.
struct PdfPageEngine::Device {
    QBuffer buffer;
    QPdfWriter writer{&buffer};
    QPainter painter;
    QPageSize::PageSizeId paper = QPageSize::A4;
    bool landscape = false;
    QFont font;
    QColor colour = Qt::black;
    // Measured against the writer, so in device pixels. It is optional because it can be built
    // only once the resolution is set, and it is rebuilt for each new font.
    std::optional<QFontMetricsF> metrics;
    std::unique_ptr<ReportPageCanvas> canvas;
    // The dirty flags mean that the painter does not yet have the stored font or colour; Painter()
    // clears them.
    bool fontDirty = true;
    bool penDirty = true;

    QPageLayout Layout() const
    {
        return QPageLayout(QPageSize(paper), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    }
};

PdfPageEngine::PdfPageEngine() : device(std::make_unique<Device>())
{
    postPass.info.creator = Publisher::CompanyName;
    device->buffer.open(QIODevice::WriteOnly);
    device->writer.setResolution(DeviceResolution);
    device->writer.setPageLayout(device->Layout());
    device->writer.setCreator(QString());
    device->metrics.emplace(device->font, &device->writer);
}

PdfPageEngine::~PdfPageEngine()
{
    if (device->canvas)
        device->canvas->EndDrawing();
    if (device->painter.isActive())
        device->painter.end();
}

double PdfPageEngine::DeviceScale() const { return DeviceResolution; }

void PdfPageEngine::SetPaperSize(int index) { device->paper = PaperSizeId(index); }

void PdfPageEngine::SetLandscape(bool landscape) { device->landscape = landscape; }

// The PDF page box is whole points, so the page is measured in them.
double PdfPageEngine::PageWidth() const { return device->Layout().fullRectPoints().width() / PointsPerInch; }

// A4 upright is 842 points high, which gives 842 / 72 = 11.69 inches; landscape swaps the sides
// and gives 595 / 72 = 8.26.
double PdfPageEngine::PageHeight() const { return device->Layout().fullRectPoints().height() / PointsPerInch; }

bool PdfPageEngine::Begin()
{
    // Calling this again on a running document is harmless and returns true. After Finish it
    // returns false, because the buffer already holds a complete PDF.
    if (IsActive() || finished)
        return IsActive();
    // The paper or orientation may have changed since construction, and the first page takes its
    // size when the painter begins.
    device->writer.setPageLayout(device->Layout());
    if (!device->painter.begin(&device->writer))
        return false;
    device->canvas = std::make_unique<ReportPageCanvas>(device->painter,
                                                        double(DeviceResolution) / CanvasPixelsPerInch,
                                                        CanvasPixelsPerInch);
    // A freshly begun painter has default settings, so both must be sent again.
    device->fontDirty = device->penDirty = true;
    pageCount = 1;
    pageUsed = false;
    return true;
}

bool PdfPageEngine::IsActive() const { return device->painter.isActive(); }

void PdfPageEngine::NewPage()
{
    if (!IsActive()) {
        Begin();
        return;
    }
    device->canvas->EndDrawing();
    // The layout set while painting takes effect from the page that follows.
    device->writer.setPageLayout(device->Layout());
    device->writer.newPage();
    ++pageCount;
    pageUsed = false;
}

// The engine's drawing methods get the painter here and not from the device, since this ends any
// canvas drawing and applies a pending font and colour first.
QPainter& PdfPageEngine::Painter()
{
    if (device->canvas)
        device->canvas->EndDrawing();
    if (device->fontDirty) {
        device->painter.setFont(device->font);
        device->fontDirty = false;
    }
    if (device->penDirty) {
        device->painter.setPen(device->colour);
        device->penDirty = false;
    }
    return device->painter;
}

// The metrics change at once, so that TextWidth and TextHeight fit the new font even when no page
// is active.
void PdfPageEngine::SetFont(const QFont& font, const QColor& colour)
{
    if (!(font == device->font)) {
        device->font = font;
        device->metrics.emplace(font, &device->writer);
        device->fontDirty = true;
    }
    SetColour(colour);
}

const QFont& PdfPageEngine::Font() const { return device->font; }

QColor PdfPageEngine::Colour() const { return device->colour; }

void PdfPageEngine::SetColour(const QColor& colour)
{
    if (colour != device->colour) {
        device->colour = colour;
        device->penDirty = true;
    }
}

double PdfPageEngine::TextWidth(const QString& text) const
{
    return device->metrics->horizontalAdvance(text) / DeviceScale();
}

double PdfPageEngine::TextHeight() const { return device->metrics->height() / DeviceScale(); }

void PdfPageEngine::DrawText(double x, double y, const QString& text)
{
    if (!IsActive())
        return;
    // QPainter places text by its baseline, so the ascent is added to the top: y = 1 with an
    // ascent of 150 pixels draws at 1200 + 150 = 1350.
    Painter().drawText(QPointF(x * DeviceScale(), y * DeviceScale() + device->metrics->ascent()), text);
}

void PdfPageEngine::LayoutParagraph(const QString& text, double width, int alignment, QTextLayout& layout) const
{
    layout.setText(text);
    // The font resolved for the PDF device, not for the screen.
    layout.setFont(QFont(device->font, &device->writer));
    QTextOption option;
    // Breaks fall between words, and inside a word only when it is wider than the line by itself.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(alignment == 1 ? Qt::AlignHCenter : alignment == 2 ? Qt::AlignRight : Qt::AlignLeft);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    const double lineWidth = std::max(width, 0.0) * DeviceScale();
    layout.beginLayout();
    // createLine gives an invalid line once the text is used up. No line is given a position, so
    // the caller chooses the y of each in DrawTextLine.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(lineWidth);
    layout.endLayout();
}

void PdfPageEngine::DrawTextLine(const QTextLayout& layout, int line, double x, double y)
{
    if (!IsActive())
        return;
    const QTextLine textLine = layout.lineAt(line);
    // A line draws from its own position, which the layout left at the top.
    textLine.draw(&Painter(), QPointF(x * DeviceScale(), y * DeviceScale()) - textLine.position());
}

void PdfPageEngine::DrawHtml(double x, double y, const QString& html)
{
    DrawDocument(html, x, y, 0.0, 0.0);
}

void PdfPageEngine::DrawRichText(double x, double y, double width, double height, const QString& html)
{
    // A width of 0 would mean unwrapped and unclipped to DrawDocument, so an empty area must stop
    // here.
    if (width > 0 && height > 0)
        DrawDocument(html, x, y, width, height);
}

// Laid out for the PDF device in the current font and colour; with a size, wrapped
// to its width, drawn on white and cut at its height.
void PdfPageEngine::DrawDocument(const QString& html, double x, double y, double width, double height)
{
    if (!IsActive())
        return;
    QTextDocument document;
    // Set before the HTML is loaded, so that font sizes are resolved at the PDF resolution and not
    // the screen's.
    document.documentLayout()->setPaintDevice(&device->writer);
    document.setDefaultFont(device->font);
    document.setDocumentMargin(0);
    document.setHtml(html);
    QAbstractTextDocumentLayout::PaintContext context;
    // Colours text for which the HTML gives no colour of its own.
    context.palette.setColor(QPalette::Text, device->colour);
    QPainter& painter = Painter();
    // The shift and the clip below must not carry over to later drawing on the shared painter.
    painter.save();
    painter.translate(x * DeviceScale(), y * DeviceScale());
    if (width > 0) {
        document.setTextWidth(width * DeviceScale());
        const QRectF area(0, 0, width * DeviceScale(), height * DeviceScale());
        painter.fillRect(area, Qt::white);
        painter.setClipRect(area);
        context.clip = area;
    }
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

void PdfPageEngine::DrawImage(const QImage& image, double left, double top, double right, double bottom)
{
    if (!IsActive() || image.isNull())
        return;
    const double scale = DeviceScale();
    Painter().drawImage(QRectF(QPointF(left * scale, top * scale), QPointF(right * scale, bottom * scale)), image);
}

void PdfPageEngine::DrawImageInBox(const QImage& image, double left, double top, double right, double bottom)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return;
    const double boxWidth = right - left;
    const double boxHeight = bottom - top;
    // The tighter side decides: an image of 400 by 200 pixels in a box of 4 by 4 inches gets
    // min(0.01, 0.02) = 0.01, so it is 4 by 2 inches with 1 inch free above and below.
    const double fit = std::min(boxWidth / image.width(), boxHeight / image.height());
    const double width = image.width() * fit;
    const double height = image.height() * fit;
    const double x = left + (boxWidth - width) / 2;
    const double y = top + (boxHeight - height) / 2;
    DrawImage(image, x, y, x + width, y + height);
}

void PdfPageEngine::DrawRectangle(double left, double top, double right, double bottom)
{
    if (!IsActive())
        return;
    const double scale = DeviceScale();
    QPainter& painter = Painter();
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(QPointF(left * scale, top * scale), QPointF(right * scale, bottom * scale)));
    painter.restore();
}

ReportPageCanvas* PdfPageEngine::Canvas() { return IsActive() ? device->canvas.get() : nullptr; }

int PdfPageEngine::AddOutlineItem(const std::string& title, int parent, double top)
{
    // Page indexes count from 0, so an item added on page 3 stores 2; before the first page it
    // stores 0. The returned index can serve as the parent of later items.
    postPass.outline.push_back({title, parent, std::max(pageCount - 1, 0), top});
    return static_cast<int>(postPass.outline.size()) - 1;
}

void PdfPageEngine::AddLink(double left, double top, double right, double bottom, const std::string& uri)
{
    postPass.links.push_back({std::max(pageCount - 1, 0), left, top, right, bottom, uri});
}

void PdfPageEngine::SetDocumentInfo(const std::string& author, const std::string& keywords,
                                    const std::string& subject, const std::string& title)
{
    // The struct starts with the title, unlike the parameters, so the order here must follow the
    // struct.
    postPass.info = PdfDocumentInfo{title, author, subject, keywords, Publisher::CompanyName};
}

bool PdfPageEngine::Finish(const std::string& path, std::string& error)
{
    // The drawing methods here do not set pageUsed; callers must use MarkPageUsed, or a last page
    // they drew on is dropped. A document of one page keeps it even when blank.
    const bool dropLastPage = pageCount > 1 && !pageUsed;
    // A second call skips the ending and builds the file again from the buffer, for instance after
    // a failed write.
    if (!finished) {
        if (!IsActive() && !Begin()) {
            error = "the PDF writer could not start";
            return false;
        }
        device->canvas->EndDrawing();
        device->canvas.reset();
        const bool ended = device->painter.end();
        finished = true;
        if (!ended) {
            error = "the PDF writer could not finish";
            return false;
        }
    }
    // Work on a copy, so the recorded input stays as it was for another call.
    PdfPostPassInput input = postPass;
    input.dropLastPage = dropLastPage;
    const QByteArray& written = device->buffer.data();
    std::string document;
    if (!RunPdfPostPass(written.constData(), static_cast<std::size_t>(written.size()), input, document, error))
        return false;
    return WriteWholeFile(path, document, error);
}

}  // namespace App
