/*
 * Gives line-based back ends their common answers: fixed page measures, no graphics, and blank
 * lines where a picture would stand. Output goes through the WriteLine of the derived writer, and
 * lineComplete tells whether the last line is still open.
 */
#include "domain/preplot/output/report/LineReportWriter.h"

#include <vector>

#include "app/ListUtils.h"

namespace App {

namespace {

constexpr double PixelsPerInch = 96.0;
constexpr double PageWidth = 8.3;
constexpr double PageHeight = 11.7;

}  // namespace

void LineReportWriter::SetDocumentInfo(const std::string&, const std::string&, const std::string&,
                                       const std::string&)
{
}

// Cuts off the fraction: 8.3 inches are 796.8 pixels and give 796, so converting there and back
// can lose up to a pixel.
int LineReportWriter::InchesToPixels(double inches) const { return static_cast<int>(inches * PixelsPerInch); }

double LineReportWriter::PixelsToInches(int pixels) const { return pixels / PixelsPerInch; }

void LineReportWriter::SetLandscape(int) {}

double LineReportWriter::PageWidthInches() const { return PageWidth; }

double LineReportWriter::PageHeightInches() const { return PageHeight; }

void LineReportWriter::NewParagraph()
{
    // After a closed line this adds an empty one; an open line is merely ended.
    if (lineComplete)
        WriteLine("");
    lineComplete = true;
}

int LineReportWriter::LinesLeftOnPage() const { return 0; }

bool LineReportWriter::IncludeTextFile(const std::string& path)
{
    std::vector<std::string> fileLines;
    // The file is read whole first, so a failed read writes nothing.
    if (!Utils::ReadLinesFromFile(path, fileLines))
        return false;
    SetStyle(currentStyleName);
    for (const std::string& line : fileLines)
        WriteLine(line);
    return true;
}

bool LineReportWriter::SupportsGraphics() const { return false; }

void LineReportWriter::WritePictureGap()
{
    for (int i = 0; i < 3; ++i)
        WriteLine("");
}

void LineReportWriter::DrawPictureFile(const std::string&, double, int, bool) { WritePictureGap(); }

void LineReportWriter::DrawBitmap(const ReportBitmap&, double, int, bool) { WritePictureGap(); }

ReportCanvas* LineReportWriter::GetCanvas()
{
    // The gap is written even though no canvas exists; callers must test for null.
    WritePictureGap();
    return nullptr;
}

void LineReportWriter::AdvanceToPixelY(int) {}

}  // namespace App
