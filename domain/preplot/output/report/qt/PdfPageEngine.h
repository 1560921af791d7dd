#pragma once
// The page engine under both PDF back ends of the report writer: Qt's PDF writer
// with one QPainter, writing into memory. Positions are inches from the page's
// top-left corner (page margins are 0, so the drawing starts at the paper's
// corner); text is placed by the top of its line. Outline items, links and the
// document information are recorded here and written by the libqpdf pass when the
// document is finished.

#include <memory>
#include <string>

#include "domain/preplot/output/report/qt/PdfPostPass.h"

class QColor;
class QFont;
class QImage;
class QPaintDevice;
class QPainter;
class QString;
class QTextLayout;

namespace App {

class ReportPageCanvas;

class PdfPageEngine {
public:
    // The pixels of a page canvas.
    static constexpr int CanvasPixelsPerInch = 96;

    PdfPageEngine();
    ~PdfPageEngine();
    PdfPageEngine(const PdfPageEngine&) = delete;
    PdfPageEngine& operator=(const PdfPageEngine&) = delete;

    // ---- Page set-up: used by the next page begun ---------------------------
    // 0 A0, 1 A1, 2 A2, 3 A3, any other value A4.
    void SetPaperSize(int index);
    void SetLandscape(bool landscape);
    // Inches, of the set-up as it stands.
    double PageWidth() const;
    double PageHeight() const;

    // ---- Pages -------------------------------------------------------------
    // Starts the document with its first page; false when Qt cannot start it.
    bool Begin();
    bool IsActive() const;
    // Finishes the current page and begins the next (Begin when none has begun).
    void NewPage();
    // Pages begun so far; the number of the current page.
    int PageCount() const { return pageCount; }
    // Something visible was written or drawn on the current page.
    void MarkPageUsed() { pageUsed = true; }
    void ClearPageUsed() { pageUsed = false; }
    bool IsPageUsed() const { return pageUsed; }

    // ---- Text --------------------------------------------------------------
    void SetFont(const QFont& font, const QColor& colour);
    const QFont& Font() const;
    QColor Colour() const;
    void SetColour(const QColor& colour);
    double TextWidth(const QString& text) const;
    // The height of a line of the current font ("X"), inches.
    double TextHeight() const;
    void DrawText(double x, double y, const QString& text);
    // The text laid out in lines of the width (inches) in the current font and
    // the alignment (0 left, 1 centre, 2 right); draw each with DrawTextLine.
    void LayoutParagraph(const QString& text, double width, int alignment, QTextLayout& layout) const;
    void DrawTextLine(const QTextLayout& layout, int line, double x, double y);
    // Inline HTML in the current font and colour, the first line's top at y.
    void DrawHtml(double x, double y, const QString& html);
    // The rich text, wrapped to the width and cut at the height, on white.
    void DrawRichText(double x, double y, double width, double height, const QString& html);

    // ---- Graphics ----------------------------------------------------------
    // Stretched into the rectangle.
    void DrawImage(const QImage& image, double left, double top, double right, double bottom);
    // Centred in the box, keeping its aspect ratio.
    void DrawImageInBox(const QImage& image, double left, double top, double right, double bottom);
    // Outline only.
    void DrawRectangle(double left, double top, double right, double bottom);
    // The current page's canvas; null before the document began.
    ReportPageCanvas* Canvas();

    // ---- Recorded for the finishing pass -----------------------------------
    // On the current page; returns the item's index.
    int AddOutlineItem(const std::string& title, int parent, double top);
    void AddLink(double left, double top, double right, double bottom, const std::string& uri);
    // The creator is always the publisher.
    void SetDocumentInfo(const std::string& author, const std::string& keywords, const std::string& subject,
                         const std::string& title);
    void SetShowOutline(bool value) { postPass.showOutline = value; }
    void SetViewerPreferences(bool value) { postPass.viewerPreferences = value; }

    // Ends the document (begun first when it was not), runs the finishing pass and
    // replaces the file at the path through a temporary file in its folder, so that
    // a failure leaves an earlier file whole. A last page that a break began and
    // that nothing was put on is left out.
    bool Finish(const std::string& path, std::string& error);

private:
    struct Device;
    QPainter& Painter();
    double DeviceScale() const;
    void DrawDocument(const QString& html, double x, double y, double width, double height);

    std::unique_ptr<Device> device;
    PdfPostPassInput postPass;
    int pageCount = 0;
    bool pageUsed = false;
    bool finished = false;
};

}  // namespace App
