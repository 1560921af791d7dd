#pragma once
// The output stage of a preplot run: writes every output file the project's
// output options select, in a fixed order, once per output pass. It owns the
// pass's writer data bundle; each writer is made on the bundle for one file and
// its errors and warnings are appended here in writing order. A failing file
// never stops the next one; only Abort does.
//
// The files written shot point by shot point (P1/90, P1/11, SPS, KML, point-M
// shapefiles) of one list of lines are written together, a line at a time: the
// line's shot points are stepped and converted once for all of them, each file
// by its writer on a thread of its own. The sail lines' files are written while
// the CMP lines' are (but for an OBN survey); the messages keep the fixed order.

#include "domain/preplot/compute/PreplotOutputStage.h"

#include <cstddef>
#include <functional>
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
    // The shot points stepped (and converted) by the files written so far.
    std::size_t GetSteppedShotPointCount() const { return steppedShotPoints; }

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
    // The writer's errors and warnings appended, naming its files where they end up.
    void AddWriterMessages(const App::ModuleErrorHandler& writer);

    // The per-shot-point files of one list of lines: their writers in writing
    // order, those whose file began given the lines.
    struct LinePass;
    // Makes the writer and begins its file with begin (false: no lines for it).
    template <class Writer, class Begin>
    void AddToPass(LinePass& pass, Begin&& begin);
    // The lines to every begun writer (from any thread); the shot points stepped.
    std::size_t WritePass(LinePass& pass, const std::vector<PreplotLine>& lines) const;
    // Every writer's messages appended.
    void AddPassMessages(const LinePass& pass);

    // One log line when the shapefiles are asked for and the set's transformation
    // to WGS 84 has no seven parameters their .prj could give.
    void TellShiftLeftOutOfPrj() const;
    void WriteReport(const std::string& baseName, bool pdf);
    void WriteP190Polygons(const std::string& baseName, bool receiver);
    // The P1/90 and P1/11 files of the lines the flags select.
    void AddP1Lines(LinePass& pass, const std::string& name, const std::vector<PreplotLine>& lines, int kind,
                    bool p190, bool p111);
    void AddSPSLines(LinePass& pass, const std::string& baseName, const std::vector<PreplotLine>& lines,
                     char recordLetter, int kind);
    void WriteSPSPolygons(const std::string& baseName, bool receiver);
    void WriteP698(const std::string& baseName);
    void WriteP611(const std::string& baseName);
    void WritePDFMap(const std::string& baseName);
    void WriteDXF(const std::string& baseName);
    void WriteSeisintel(const std::string& baseName);
    void WriteShapePolylines(const std::string& baseName, bool legs, const std::vector<PreplotLine>& lines);
    void WriteShapePoints(const std::string& baseName, const std::vector<PreplotLine>& lines);
    void WriteShapePolygon(const std::string& baseName);
    void WriteShapeFullFoldPolygon(const std::string& baseName);

    // The files of the sail lines begun: P1/90, P1/11 or SPS, KML and point-M.
    void BeginSailLines(const std::string& baseName, const std::string& sailName, LinePass& pass);
    // An SPS pair's receiver line file begun.
    void BeginReceiverLines(const std::string& baseName, LinePass& pass);
    // CMP lines: P1/90, P1/11 or SPS, and point-M; beforeMessages is called
    // once they are written, before their messages are appended.
    void WriteCMPLines(const std::string& cmpName, const std::function<void()>& beforeMessages);
    void WriteLineShapefiles(const std::string& baseName, const std::string& cmpName);

    std::unique_ptr<PreplotFileWriterData> data;
    Logger* logger;
    std::size_t steppedShotPoints = 0;
};

}  // namespace Domain
