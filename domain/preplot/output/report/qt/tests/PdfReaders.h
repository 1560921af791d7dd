#pragma once
// Readers of written PDFs for the tests: pdftotext for the text and the word boxes,
// pdftoppm for a page's picture, libqpdf for the structure. Apart from the offscreen
// application of PdfTestSupport.h, so that a widget test program can use them too.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QImage>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace PdfTest {

inline std::string RunCommand(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return output;
    std::array<char, 4096> buffer;
    std::size_t count;
    while ((count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), count);
    ::pclose(pipe);
    return output;
}

// The text of the document (or of one page), laid out as on the page.
inline std::string PdfText(const std::string& path, int page = 0)
{
    std::string range = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
    return RunCommand("pdftotext -layout" + range + " '" + path + "' - 2>/dev/null");
}

inline std::vector<std::string> PdfLines(const std::string& path, int page = 0)
{
    std::vector<std::string> lines;
    std::string text = PdfText(path, page);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\f')
            line.pop_back();
        if (!line.empty() && line.front() == '\f')
            line.erase(0, 1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The lines with text, their blanks at both ends removed.
inline std::vector<std::string> PdfTextLines(const std::string& path, int page = 0)
{
    std::vector<std::string> result;
    for (const std::string& line : PdfLines(path, page)) {
        const auto first = line.find_first_not_of(' ');
        if (first == std::string::npos)
            continue;
        result.push_back(line.substr(first, line.find_last_not_of(' ') - first + 1));
    }
    return result;
}

inline bool Contains(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// The page as poppler renders it, at 72 pixels per inch (one pixel a point).
inline QImage RenderPage(const std::string& path, int page)
{
    const std::string stem = path + ".page" + std::to_string(page);
    RunCommand("pdftoppm -r 72 -png -singlefile -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
               path + "' '" + stem + "' 2>/dev/null");
    return QImage(QString::fromStdString(stem + ".png"));
}

inline bool IsRed(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60; }

// One word's box in points from the page's top-left corner.
struct WordBox {
    int page = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string text;
};

inline std::vector<WordBox> PdfWords(const std::string& path)
{
    const std::string html = RunCommand("pdftotext -bbox '" + path + "' - 2>/dev/null");
    std::vector<WordBox> words;
    int page = 0;
    const std::regex pattern(
        R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), pattern); it != std::sregex_iterator(); ++it) {
        const std::smatch& match = *it;
        if (match.str(0) == "<page ") {
            ++page;
            continue;
        }
        words.push_back({page, std::stod(match.str(1)), std::stod(match.str(2)), std::stod(match.str(3)),
                         std::stod(match.str(4)), match.str(5)});
    }
    return words;
}

inline const WordBox* FindWord(const std::vector<WordBox>& words, const std::string& text, int page = 0)
{
    for (const WordBox& word : words)
        if (word.text == text && (page == 0 || word.page == page))
            return &word;
    return nullptr;
}

// The document read by libqpdf.
class PdfDocument {
public:
    explicit PdfDocument(const std::string& path)
    {
        pdf.processFile(path.c_str());
        pages = pdf.getAllPages();
    }
    int PageCount() const { return static_cast<int>(pages.size()); }
    QPDFObjectHandle Page(int index) const { return pages.at(static_cast<std::size_t>(index)); }
    QPDFObjectHandle::Rectangle MediaBox(int index) const
    {
        return QPDFPageObjectHelper(Page(index)).getMediaBox().getArrayAsRectangle();
    }
    double Width(int index) const { return MediaBox(index).urx - MediaBox(index).llx; }
    double Height(int index) const { return MediaBox(index).ury - MediaBox(index).lly; }
    int Rotation(int index) const
    {
        QPDFObjectHandle rotate = Page(index).getKey("/Rotate");
        return rotate.isInteger() ? rotate.getIntValueAsInt() : 0;
    }
    // The index of a page object, -1 when it is none of the document's pages.
    int PageIndexOf(QPDFObjectHandle page) const
    {
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (pages[i].getObjGen() == page.getObjGen())
                return static_cast<int>(i);
        return -1;
    }
    std::string Info(const char* key)
    {
        QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
        if (!info.isDictionary() || !info.getKey(key).isString())
            return {};
        return info.getKey(key).getUTF8Value();
    }
    int ImageCount(int index) const
    {
        return static_cast<int>(QPDFPageObjectHelper(Page(index)).getImages().size());
    }
    QPDFObjectHandle Root() { return pdf.getRoot(); }
    QPDF& Pdf() { return pdf; }

private:
    QPDF pdf;
    std::vector<QPDFObjectHandle> pages;
};

}  // namespace PdfTest
