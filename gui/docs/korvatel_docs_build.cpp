// korvatel-docs-build: the program's documents from their Markdown sources into the
// PDFs the Help menu opens. Run by the build:
//     korvatel-docs-build SOURCE.md OUTPUT.pdf [SOURCE.md OUTPUT.pdf ...]
// "{{version}}" and "{{product}}" in a source become the program's version and name;
// pictures are read beside the source. Without a display it draws offscreen.

#include "app/AppTypes.h"
#include "gui/docs/ManualMarkdown.h"
#include "gui/docs/ManualPdf.h"
#include "korvatel/Version.h"

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

constexpr const char* Usage = "Usage: korvatel-docs-build SOURCE.md OUTPUT.pdf [SOURCE.md OUTPUT.pdf ...]\n";

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || (argc - 1) % 2 != 0) {
        std::cerr << Usage;
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    const std::map<std::string, std::string> values = {{"version", Korvatel::VersionText},
                                                       {"product", Korvatel::ProductName}};
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::filesystem::path source(argv[i]);
        std::ifstream in(source, std::ios::binary);
        if (!in) {
            std::cerr << "Cannot open file: " << source.string() << "\n";
            return 1;
        }
        Gui::ManualPdfInput input;
        input.markdown =
            Gui::ExpandManualText(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), values);
        input.pictureFolder = source.parent_path().string();
        input.subtitle = std::string(Korvatel::ProductName) + " " + Korvatel::VersionText;
        input.author = App::Publisher::CompanyName;
        Gui::ManualDocument document;
        std::string error;
        if (!Gui::WriteManualPdf(input, argv[i + 1], document, error)) {
            std::cerr << source.string() << ": " << error << "\n";
            return 1;
        }
        std::cout << argv[i + 1] << ": " << document.title << ", " << document.pageCount << " pages\n";
    }
    return 0;
}
