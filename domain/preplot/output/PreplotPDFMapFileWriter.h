#pragma once
// The PDF map of a run: one page, "<base>_map.pdf", holding the survey sketch
// under the standard report header and footer, on the paper size of the
// project's map section. Nothing is written when no map layer is selected.

#include "domain/preplot/output/PreplotFileWriter.h"

#include <string>

namespace App {
class ReportWriter;
}

namespace Domain {

class PreplotPDFMapFileWriter : public PreplotFileWriter {
public:
    PreplotPDFMapFileWriter(const PreplotFileWriterData& data, Logger* logger);

    void Write(const std::string& baseName);
    // The map onto a writer made by the caller (used by Write).
    void WriteMap(App::ReportWriter& writer);

    static constexpr const char* NoLayersText = "PDF map file not written: no layers selected";
    static constexpr const char* NoSketchText = "PDF map file not written: no plot drawing available";
};

}  // namespace Domain
