/*
 * Reopens a finished PDF from memory with libqpdf, adds what was recorded while drawing, and
 * returns the new file as a string. A blank last page is removed first, because links and outline
 * items refer to pages by index in the list that remains. Positions arrive as inches down from the
 * page's top and become points measured upwards. An exception from any step ends the pass with
 * false and its message, and the result is assigned only after writing has succeeded.
 */
#include "domain/preplot/output/report/qt/PdfPostPass.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <map>

namespace App {

namespace {

constexpr double PointsPerInch = 72.0;

QPDFObjectHandle Name(const char* name) { return QPDFObjectHandle::newName(name); }

// The page's top edge and left edge in PDF user space.
struct PageFrame {
    double left = 0.0;
    double top = 0.0;
};

// getMediaBox also finds a box inherited from the page tree. Without a usable box both edges are
// 0.
PageFrame FrameOf(QPDFObjectHandle page)
{
    QPDFObjectHandle box = QPDFPageObjectHelper(page).getMediaBox();
    if (!box.isRectangle())
        return {};
    const QPDFObjectHandle::Rectangle rect = box.getArrayAsRectangle();
    return {rect.llx, rect.ury};
}

void AddLinks(QPDF& pdf, const std::vector<QPDFObjectHandle>& pages, const std::vector<PdfLinkAnnotation>& links)
{
    for (const PdfLinkAnnotation& link : links) {
        // An index outside the list, such as that of a removed last page, drops the link.
        if (link.pageIndex < 0 || link.pageIndex >= static_cast<int>(pages.size()))
            continue;
        QPDFObjectHandle page = pages[static_cast<std::size_t>(link.pageIndex)];
        const PageFrame frame = FrameOf(page);
        QPDFObjectHandle action = QPDFObjectHandle::newDictionary();
        action.replaceKey("/S", Name("/URI"));
        action.replaceKey("/URI", QPDFObjectHandle::newString(link.uri));
        QPDFObjectHandle border = QPDFObjectHandle::newArray();
        // Three zeros, for the corner radii and the line width, keep viewers from drawing a frame
        // round the link.
        for (int i = 0; i < 3; ++i)
            border.appendItem(QPDFObjectHandle::newInteger(0));
        QPDFObjectHandle annotation = QPDFObjectHandle::newDictionary();
        annotation.replaceKey("/Type", Name("/Annot"));
        annotation.replaceKey("/Subtype", Name("/Link"));
        // The rectangle runs from lower left to upper right, so the link's bottom comes first. On
        // a page 842 points high, a link from 1 to 1.25 inches down spans 752 to 770.
        annotation.replaceKey(
            "/Rect", QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(
                         frame.left + link.left * PointsPerInch, frame.top - link.bottom * PointsPerInch,
                         frame.left + link.right * PointsPerInch, frame.top - link.top * PointsPerInch)));
        annotation.replaceKey("/Border", border);
        annotation.replaceKey("/A", action);
        // The first link on a page without annotations creates the array; later ones join it.
        QPDFObjectHandle annotations = page.getKey("/Annots");
        if (!annotations.isArray()) {
            annotations = QPDFObjectHandle::newArray();
            page.replaceKey("/Annots", annotations);
        }
        annotations.appendItem(pdf.makeIndirectObject(annotation));
    }
}

// Siblings are linked by /Prev and /Next under their parent's /First and /Last;
// every item is open, so /Count is the number of items below.
void AddOutline(QPDF& pdf, const std::vector<QPDFObjectHandle>& pages, const std::vector<PdfOutlineItem>& outline)
{
    QPDFObjectHandle root = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    root.replaceKey("/Type", Name("/Outlines"));
    std::vector<QPDFObjectHandle> items;
    std::map<int, std::vector<std::size_t>> children;  // parent index (-1 the root) -> items
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const PdfOutlineItem& entry = outline[i];
        if (entry.pageIndex < 0 || entry.pageIndex >= static_cast<int>(pages.size()))
            continue;
        // A parent must come earlier in the list, otherwise the item moves to the top level. This
        // rules out cycles, and the counting below relies on it.
        const int parent = entry.parent >= 0 && static_cast<std::size_t>(entry.parent) < i ? entry.parent : -1;
        QPDFObjectHandle page = pages[static_cast<std::size_t>(entry.pageIndex)];
        QPDFObjectHandle destination = QPDFObjectHandle::newArray();
        destination.appendItem(page);
        destination.appendItem(Name("/XYZ"));
        // The nulls leave the reader's horizontal position and zoom unchanged. For an entry 2.5
        // inches down a page of 842 points, the height is 842 - 180 = 662.
        destination.appendItem(QPDFObjectHandle::newNull());
        destination.appendItem(QPDFObjectHandle::newReal(FrameOf(page).top - entry.top * PointsPerInch, 2));
        destination.appendItem(QPDFObjectHandle::newNull());
        QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(entry.title));
        item.replaceKey("/Dest", destination);
        // Keeps items indexed like the outline even when entries were skipped, since parent
        // numbers refer to the outline.
        items.resize(i + 1);
        items[i] = item;
        children[parent].push_back(i);
    }
    std::map<int, int> counts;
    // Parents have lower indexes than their children, so going from the highest key down finds
    // each child's count complete. With 1 and 2 under 0, and 3 under 1, item 1 counts 1, item 0
    // counts 2 + 1 = 3 and the root 4.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        int count = 0;
        for (std::size_t child : it->second)
            count += 1 + counts[static_cast<int>(child)];
        counts[it->first] = count;
    }
    for (const auto& [parent, list] : children) {
        // Handles share the object they refer to, so keys set through these copies reach the real
        // items.
        QPDFObjectHandle owner = parent < 0 ? root : items[static_cast<std::size_t>(parent)];
        owner.replaceKey("/First", items[list.front()]);
        owner.replaceKey("/Last", items[list.back()]);
        owner.replaceKey("/Count", QPDFObjectHandle::newInteger(counts[parent]));
        for (std::size_t k = 0; k < list.size(); ++k) {
            QPDFObjectHandle item = items[list[k]];
            item.replaceKey("/Parent", owner);
            if (k > 0)
                item.replaceKey("/Prev", items[list[k - 1]]);
            if (k + 1 < list.size())
                item.replaceKey("/Next", items[list[k + 1]]);
        }
    }
    if (children.empty())
        root.replaceKey("/Count", QPDFObjectHandle::newInteger(0));
    pdf.getRoot().replaceKey("/Outlines", root);
}

// Builds the information anew, so that from the written dictionary only the producer and creation
// date survive. Empty texts get no key.
void ReplaceInfo(QPDF& pdf, const PdfDocumentInfo& info)
{
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle written = trailer.getKey("/Info");
    QPDFObjectHandle replacement = QPDFObjectHandle::newDictionary();
    if (written.isDictionary()) {
        for (const char* key : {"/Producer", "/CreationDate"})
            if (written.hasKey(key))
                replacement.replaceKey(key, written.getKey(key));
    }
    const std::pair<const char*, const std::string*> texts[] = {
        {"/Title", &info.title}, {"/Author", &info.author}, {"/Subject", &info.subject},
        {"/Keywords", &info.keywords}, {"/Creator", &info.creator}};
    for (const auto& [key, text] : texts)
        if (!text->empty())
            replacement.replaceKey(key, QPDFObjectHandle::newUnicodeString(*text));
    trailer.replaceKey("/Info", pdf.makeIndirectObject(replacement));
}

}  // namespace

bool RunPdfPostPass(const char* data, std::size_t size, const PdfPostPassInput& input, std::string& result,
                    std::string& error)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // The bytes are not copied and are read as needed, so the caller must keep them unchanged
        // until the pass returns. The name serves only in messages.
        pdf.processMemoryFile("report.pdf", data, size);
        std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
        if (input.dropLastPage && pages.size() > 1) {
            QPDFPageDocumentHelper(pdf).removePage(QPDFPageObjectHelper(pages.back()));
            // This list is a copy, so it must be shortened along with the document.
            pages.pop_back();
        }
        AddLinks(pdf, pages, input.links);
        if (!input.outline.empty())
            AddOutline(pdf, pages, input.outline);
        QPDFObjectHandle catalog = pdf.getRoot();
        if (input.showOutline)
            catalog.replaceKey("/PageMode", Name("/UseOutlines"));
        if (input.viewerPreferences) {
            QPDFObjectHandle preferences = QPDFObjectHandle::newDictionary();
            preferences.replaceKey("/FitWindow", QPDFObjectHandle::newBool(true));
            catalog.replaceKey("/ViewerPreferences", preferences);
            catalog.replaceKey("/PageLayout", Name("/SinglePage"));
        }
        ReplaceInfo(pdf, input.info);

        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        // Qt has compressed the page contents already: pass every stream through.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setObjectStreamMode(qpdf_o_preserve);
        writer.write();
        auto buffer = writer.getBufferSharedPointer();
        // The length is given because PDF data may contain zero bytes.
        result.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
        return true;
    } catch (const std::exception& failure) {
        error = failure.what();
        return false;
    }
}

}  // namespace App
