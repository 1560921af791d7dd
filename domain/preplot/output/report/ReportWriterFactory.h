#pragma once
// The ways to make a report writer. Each function returns a new writer that the
// caller owns. The back ends that need the GUI toolkit (PDF, printer) add their
// functions to this namespace from their own library and header.

#include <functional>
#include <memory>
#include <string>

namespace App {

class ReportBitmap;
class ReportWriter;
class RichTextDocument;

namespace ReportWriterFactory {

std::unique_ptr<ReportWriter> CreateTextReportWriter(const std::string& outputPath);
// A null document: the writer keeps its own, so only a saved file remains.
std::unique_ptr<ReportWriter> CreateRTFWriter(RichTextDocument* document, const std::string& outputPath);

// The PDF back end and the picture decoder live in a Qt-linked library; the
// program installs them, so the output writers of the domain never link Qt.
using PdfWriterMaker = std::function<std::unique_ptr<ReportWriter>(const std::string& outputPath)>;
using PictureLoader = std::function<std::unique_ptr<ReportBitmap>(const std::string& path, int height)>;
void SetPdfWriterMaker(PdfWriterMaker maker);
void SetPictureLoader(PictureLoader loader);
// The error of a PDF file asked for without an installed PDF back end; the path follows.
constexpr const char* NoPdfBackEndText = "No PDF writer is installed, file not written: ";
// Null when no PDF back end is installed.
std::unique_ptr<ReportWriter> CreatePdfReportWriter(const std::string& outputPath);
// Null when no decoder is installed or the picture does not decode.
std::unique_ptr<ReportBitmap> LoadPicture(const std::string& path, int height);

}  // namespace ReportWriterFactory
}  // namespace App
