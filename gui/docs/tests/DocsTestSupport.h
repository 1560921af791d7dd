#pragma once
// Readers of the PDFs the document tests write and the build makes, on top of the
// report tests' readers: the text as one flow, the outline and the pictures.

#include "domain/preplot/output/report/qt/tests/PdfReaders.h"
#include "gui/docs/ManualPdf.h"

#include <qpdf/QPDFOutlineDocumentHelper.hh>

#include <set>
#include <string>
#include <vector>

namespace DocsTest {

using PdfTest::PdfDocument;

// The text lines of the document, or of one page (from 1), without blank lines and
// without the blanks at both ends of a line; pdftotext's reading order.
inline std::vector<std::string> PdfLines(const std::string& path, int page = 0)
{
    return PdfTest::PdfTextLines(path, page);
}

inline bool HasLine(const std::vector<std::string>& lines, const std::string& text)
{
    return PdfTest::Contains(lines, text);
}

// The whole text with every run of blanks and line ends made one blank, so that a
// sentence reads as one however the page broke its lines.
inline std::string PdfFlowText(const std::string& path)
{
    const std::string text = PdfTest::RunCommand("pdftotext '" + path + "' - 2>/dev/null");
    std::string flow;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\f' || c == '\r' || c == '\t';
        if (!blank)
            flow += c;
        else if (!flow.empty() && flow.back() != ' ')
            flow += ' ';
    }
    return flow;
}

// The words printed beyond the sides of the page's text area, left of its left
// margin or right of its right one (a rounding of the glyph boxes allowed).
inline std::vector<PdfTest::WordBox> WordsPastTheTextEdges(const std::string& path)
{
    constexpr double PointsPerMillimetre = 72.0 / 25.4;
    constexpr double Rounding = 0.5;
    PdfDocument pdf(path);
    const double left = Gui::ManualLeftMargin * PointsPerMillimetre - Rounding;
    std::vector<PdfTest::WordBox> past;
    for (const PdfTest::WordBox& word : PdfTest::PdfWords(path)) {
        const double right = pdf.Width(word.page - 1) - Gui::ManualRightMargin * PointsPerMillimetre + Rounding;
        if (word.xMin < left || word.xMax > right)
            past.push_back(word);
    }
    return past;
}

inline std::string Describe(const std::vector<PdfTest::WordBox>& words)
{
    std::string text;
    for (const PdfTest::WordBox& word : words)
        text += "page " + std::to_string(word.page) + " \"" + word.text + "\" " + std::to_string(word.xMin) + " to " +
                std::to_string(word.xMax) + "\n";
    return text;
}

inline std::string Title(PdfDocument& pdf) { return pdf.Info("/Title"); }

struct OutlineEntry {
    bool operator==(const OutlineEntry&) const = default;

    std::string title;
    int page = 0;  // from 1
    int depth = 0;
};

inline void AddOutline(PdfDocument& pdf, std::vector<QPDFOutlineObjectHelper> items, int depth,
                       std::vector<OutlineEntry>& entries)
{
    for (QPDFOutlineObjectHelper& item : items) {
        QPDFObjectHandle target = item.getDestPage();
        const int index = target.isDictionary() ? pdf.PageIndexOf(target) : -1;
        entries.push_back({item.getTitle(), index + 1, depth});
        AddOutline(pdf, item.getKids(), depth + 1, entries);
    }
}

inline std::vector<OutlineEntry> Outline(PdfDocument& pdf)
{
    std::vector<OutlineEntry> entries;
    QPDFOutlineDocumentHelper outlines(pdf.Pdf());
    AddOutline(pdf, outlines.getTopLevelOutlines(), 0, entries);
    return entries;
}

// The pictures the document embeds, each counted once however many pages name it.
inline int PictureCount(PdfDocument& pdf)
{
    std::set<QPDFObjGen> pictures;
    for (int index = 0; index < pdf.PageCount(); ++index)
        for (const auto& [name, image] : QPDFPageObjectHelper(pdf.Page(index)).getImages())
            pictures.insert(image.getObjGen());
    return static_cast<int>(pictures.size());
}

}  // namespace DocsTest
