#pragma once
// The output stage of a preplot run: writes every output file the project's
// output options select, in a fixed order, once per output pass. It owns the
// pass's writer data bundle; each writer is made on the bundle for one file and
// its errors and warnings are appended here in writing order. A failing file
// never stops the next one; only Abort does.

#include "domain/preplot/compute/PreplotOutputStage.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class Logger;

namespace Domain {

class PreplotFileWriterData;
struct PreplotLine;

class PreplotOutputFiles : public PreplotOutputStage {
public:
    // Takes the prepared bundle; the logger (may be null) stays the caller's.
    PreplotOutputFiles(std::unique_ptr<PreplotFileWriterData> data, Logger* logger);
    ~PreplotOutputFiles() override;
    PreplotOutputFiles(const PreplotOutputFiles&) = delete;
    PreplotOutputFiles& operator=(const PreplotOutputFiles&) = delete;

    void WriteFiles() override;
    // Any thread: no file is started after it; writers stop at their next check.
    void Abort() override;

    const PreplotFileWriterData& GetData() const { return *data; }

    // "_045_": a whole number of degrees, three digits between underscores.
    static std::string FormatDirectionSuffix(int degrees);
    // The file name suffixes of a 4D base survey's two line directions: the
    // line direction cut to whole degrees, and its reverse.
    static std::pair<std::string, std::string> DirectionSuffixes(double lineDirectionDegrees);

private:
    // One step of the family: nothing after an abort; otherwise the writer is
    // made on the bundle, called, and its messages appended.
    template <class Writer, class Call>
    void RunWriter(Call&& call);

    void WriteReport(const std::string& baseName, bool pdf);
    void WriteP190Lines(const std::string& baseName, bool sail);
    void WriteP190Polygons(const std::string& baseName, bool receiver);
    void WriteP111Lines(const std::string& baseName, bool sail);
    void WriteSPSLines(const std::string& baseName, int lineType, char recordLetter, int kind);
    void WriteSPSPolygons(const std::string& baseName, bool receiver);
    void WriteP698(const std::string& baseName);
    void WriteP611(const std::string& baseName);
    void WritePDFMap(const std::string& baseName);
    void WriteDXF(const std::string& baseName);
    void WriteSeisintel(const std::string& baseName);
    void WriteKML(const std::string& baseName);
    void WriteShapePolylines(const std::string& baseName, bool legs, const std::vector<PreplotLine>& lines);
    void WriteShapePoints(const std::string& baseName, const std::vector<PreplotLine>& lines);
    void WriteShapePolygon(const std::string& baseName);
    void WriteShapeFullFoldPolygon(const std::string& baseName);

    void WriteSailLines(const std::string& baseName, const std::string& sailName);
    void WriteCMPLines(const std::string& cmpName);
    void WriteLineShapefiles(const std::string& baseName, const std::string& cmpName);

    std::unique_ptr<PreplotFileWriterData> data;
    Logger* logger;
};

}  // namespace Domain
