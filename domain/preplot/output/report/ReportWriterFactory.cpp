/*
 * Makes the text and RTF writers directly, and the PDF writers and pictures through two functions
 * the program installs. Both functions sit in one object guarded by one mutex. Until one is
 * installed its callers get null, so they must test the result.
 */
#include "domain/preplot/output/report/ReportWriterFactory.h"

#include "domain/preplot/output/report/RTFWriter.h"
#include "domain/preplot/output/report/TextReportWriter.h"

#include <mutex>
#include <utility>
#include "domain/preplot/output/report/ReportBitmap.h"

namespace App::ReportWriterFactory {

std::unique_ptr<ReportWriter> CreateTextReportWriter(const std::string& outputPath)
{
    return std::make_unique<TextReportWriter>(outputPath);
}

std::unique_ptr<ReportWriter> CreateRTFWriter(RichTextDocument* document, const std::string& outputPath)
{
    return std::make_unique<RTFWriter>(document, outputPath);
}

namespace {

// Installed once at start-up, before any worker thread makes a report.
struct InstalledBackEnds {
    std::mutex mutex;
    PdfWriterMaker pdfWriterMaker;
    PictureLoader pictureLoader;
};

InstalledBackEnds& BackEnds()
{
    // Built on the first call, so a setter may run even during the static initialisation of
    // another source file.
    static InstalledBackEnds backEnds;
    return backEnds;
}

}  // namespace

void SetPdfWriterMaker(PdfWriterMaker maker)
{
    const std::lock_guard<std::mutex> lock(BackEnds().mutex);
    BackEnds().pdfWriterMaker = std::move(maker);
}

void SetPictureLoader(PictureLoader loader)
{
    const std::lock_guard<std::mutex> lock(BackEnds().mutex);
    BackEnds().pictureLoader = std::move(loader);
}

std::unique_ptr<ReportWriter> CreatePdfReportWriter(const std::string& outputPath)
{
    PdfWriterMaker maker;
    {
        const std::lock_guard<std::mutex> lock(BackEnds().mutex);
        // Only the copy is taken under the lock; the maker runs after its release, so a slow maker
        // blocks nobody and one that calls back into this namespace does not deadlock.
        maker = BackEnds().pdfWriterMaker;
    }
    return maker ? maker(outputPath) : nullptr;
}

std::unique_ptr<ReportBitmap> LoadPicture(const std::string& path, int height)
{
    PictureLoader loader;
    {
        const std::lock_guard<std::mutex> lock(BackEnds().mutex);
        loader = BackEnds().pictureLoader;
    }
    return loader ? loader(path, height) : nullptr;
}

}  // namespace App::ReportWriterFactory
