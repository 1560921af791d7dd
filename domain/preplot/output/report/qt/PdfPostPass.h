#pragma once
// The pass over a finished Qt PDF that adds what Qt's PDF writer cannot write:
// the outline (bookmarks) with its destinations, link annotations with URI
// actions, the viewer preferences and the whole document information. It can
// also drop the last page. The page content streams pass through untouched.

#include <cstddef>
#include <string>
#include <vector>

namespace App {

// One outline item; a parent of -1 puts it at the top level. Pages count from 0;
// top is inches below the page's top edge.
struct PdfOutlineItem {
    std::string title;
    int parent = -1;
    int pageIndex = 0;
    double top = 0.0;
};

// A clickable rectangle, inches from the page's top-left corner.
struct PdfLinkAnnotation {
    int pageIndex = 0;
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    std::string uri;
};

struct PdfDocumentInfo {
    std::string title;
    std::string author;
    std::string subject;
    std::string keywords;
    std::string creator;
};

struct PdfPostPassInput {
    PdfDocumentInfo info;
    std::vector<PdfOutlineItem> outline;
    std::vector<PdfLinkAnnotation> links;
    // PageMode UseOutlines: the viewer opens with the outline shown.
    bool showOutline = false;
    // FitWindow and a single-page layout.
    bool viewerPreferences = false;
    // Drops the last page when the document has more than one.
    bool dropLastPage = false;
};

// The finished document into `result`; false with the reason in `error` when the
// input does not parse or cannot be written.
bool RunPdfPostPass(const char* data, std::size_t size, const PdfPostPassInput& input, std::string& result,
                    std::string& error);

}  // namespace App
