#pragma once
// A document of the program (the user manual, the CRS manual, the release notes)
// from its Markdown source into a PDF: a title page, a table of contents with page
// numbers, then the text with numbered chapters and sections, tables and pictures,
// a running header and page numbers, and an outline of the chapters for the viewer.
// Made with Qt's Markdown reader and PDF writer; libqpdf adds the outline.

#include <string>
#include <vector>

namespace Gui {

// The text's side margins on the A4 page, in millimetres: nothing is printed beyond
// them, a table that is wider set smaller or its words broken to fit.
constexpr double ManualLeftMargin = 22.0;
constexpr double ManualRightMargin = 22.0;

struct ManualHeading {
    bool operator==(const ManualHeading&) const = default;

    int level = 2;       // 2 a chapter ("## "), 3 a section ("### ")
    std::string number;  // "2", "2.3"
    std::string title;
    int page = 0;        // the printed page number; the title page is page 1
};

struct ManualDocument {
    std::string title;                    // the source's "# " heading
    std::vector<ManualHeading> contents;  // the table of contents
    int pageCount = 0;
};

struct ManualPdfInput {
    // Its first "# " line is the document's title; "## " starts a chapter on a new
    // page, "### " a section; both are numbered and listed in the contents.
    std::string markdown;
    // Relative picture targets are read from here.
    std::string pictureFolder;
    // Beside the title on the title page and in every page header ("Korvatel 1.15").
    std::string subtitle;
    std::string author;
};

// Writes the PDF under a temporary name in its folder and renames it into place
// when it is whole. False with the reason (an unreadable picture names its path).
// Needs a QGuiApplication.
bool WriteManualPdf(const ManualPdfInput& input, const std::string& path, ManualDocument& document,
                    std::string& error);

}  // namespace Gui
