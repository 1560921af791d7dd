// The PDF report writer against its bare-Qt baseline in the same run: a 300-page
// line list in the fixed-pitch style written through App::GnosticePDFWriter
// (header and footer bands, flowing lines, the libqpdf pass, the file written
// through a temporary file), against QPainter::drawText of the same lines, in the
// same font and with the same lines to a page, on a bare QPdfWriter writing its
// file. The writer should run at half the baseline's rate or better.

#include <benchmark/benchmark.h>

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "domain/preplot/output/report/ReportWriter.h"
#include "domain/preplot/output/report/qt/GnosticePDFWriter.h"
#include "domain/preplot/output/report/qt/ReportQtSupport.h"

namespace {

constexpr int PageCount = 300;

std::string TempPath(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

// Line-list rows as the preplot report writes them.
std::vector<std::string> MakeLines(int count)
{
    std::vector<std::string> result;
    result.reserve(static_cast<std::size_t>(count));
    char text[128];
    for (int i = 0; i < count; ++i) {
        std::snprintf(text, sizeof text, "%-12d%8d%8d%14.2f%14.2f%12.3f km", 1000 + i, 1001, 1001 + i % 800,
                      500000.0 + i * 12.5, 6000000.0 + i * 25.0, 10.0 + (i % 97) * 0.125);
        result.emplace_back(text);
    }
    return result;
}

// As many lines as fill the pages of the writer, and the number on one page.
struct Report {
    int linesPerPage = 0;
    std::vector<std::string> lines;
};

const Report& TheReport()
{
    static const Report report = [] {
        App::GnosticePDFWriter probe(TempPath("korvatel-bench-pdf-probe.pdf"));
        probe.BeginDocument();
        probe.SetStyle("NormalFixed");
        Report result;
        result.linesPerPage = probe.LinesLeftOnPage();
        result.lines = MakeLines(result.linesPerPage * PageCount);
        return result;
    }();
    return report;
}

bool WriteReport(const std::string& path, const std::vector<std::string>& lines)
{
    App::GnosticePDFWriter writer(path);
    writer.SetHeaderTitle("HeaderLarge", "Preplot Report");
    writer.BeginDocument();
    writer.SetStyle("NormalFixed");
    for (const std::string& line : lines)
        writer.WriteLine(line);
    return writer.EndDocument();
}

void BM_QPdfWriterDrawText(benchmark::State& state)
{
    const Report& report = TheReport();
    std::vector<QString> texts;
    for (const std::string& line : report.lines)
        texts.push_back(QString::fromStdString(line));
    const std::string path = TempPath("korvatel-bench-pdf-bare.pdf");
    for (auto _ : state) {
        QPdfWriter device(QString::fromStdString(path));
        device.setResolution(1200);
        device.setPageSize(QPageSize(QPageSize::A4));
        device.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&device);
        const QFont font = App::ReportFont(App::Style{"Consolas", 10, false, false, 0, 0});
        painter.setFont(font);
        const QFontMetricsF metrics(font, &device);
        int onPage = 0;
        double y = 1200;
        for (const QString& text : texts) {
            if (onPage == report.linesPerPage) {
                device.newPage();
                onPage = 0;
                y = 1200;
            }
            painter.drawText(QPointF(1200, y + metrics.ascent()), text);
            y += metrics.height();
            ++onPage;
        }
        if (!painter.end())
            state.SkipWithError("baseline not written");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(report.lines.size()));
    std::filesystem::remove(path);
}
BENCHMARK(BM_QPdfWriterDrawText)->Unit(benchmark::kMillisecond);

void BM_GnosticePDFWriter(benchmark::State& state)
{
    const Report& report = TheReport();
    const std::string path = TempPath("korvatel-bench-pdf-writer.pdf");
    for (auto _ : state) {
        if (!WriteReport(path, report.lines))
            state.SkipWithError("report not written");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(report.lines.size()));
    std::filesystem::remove(path);
}
BENCHMARK(BM_GnosticePDFWriter)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
