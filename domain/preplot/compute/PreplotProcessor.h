#pragma once
// The base of every survey-type processor, and the factory that picks the
// processor for a project's survey type.
//
// A processor reads the processing data (Domain::PreplotData), fills its
// result lists (lines of types 0 to 6, the full-fold polygons) and reports
// problems in its own error and warning lists. The preplot process creates
// one per run, runs it once on the worker thread and deletes it.
//
// To plug a processor in: derive from PreplotProcessor, implement Run (test
// IsAborted() in every long loop and return early), call
// ComputeLineGeographics() once the lines are laid out, and return it from
// CreatePreplotProcessor for its survey type (or register a maker).

#include "app/GeometryUtils.h"
#include "app/ModuleErrorHandler.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Logger;

namespace Utils {
class NodesSnapshot;
class PolygonEdgeIndex;
}

namespace Domain {

class PreplotData;
struct PreplotLine;

// A message for the user from a running processor; the main window shows it.
class PreplotProcessObserver {
public:
    virtual void ShowMessage(const std::string& text) = 0;

protected:
    ~PreplotProcessObserver() = default;
};

class PreplotProcessor : public App::ModuleErrorHandler {
public:
    PreplotProcessor();
    virtual ~PreplotProcessor();
    PreplotProcessor(const PreplotProcessor&) = delete;
    PreplotProcessor& operator=(const PreplotProcessor&) = delete;

    // The processing data is borrowed; the logger may be null (nothing is logged).
    void SetData(PreplotData* data, Logger* logger);
    void SetObserver(PreplotProcessObserver* observer) { this->observer = observer; }

    // Computes the preplot of the survey type into the processing data. True
    // when the computation completed; after an abort the result is never
    // stored or written, whatever it is.
    virtual bool Run() = 0;

    // From the GUI thread while Run runs: a single flag the loops poll.
    void Abort() { aborted = true; }
    // Off: every polygon edge is tried for every test of a line and every swath side against
    // every other swath, as before the edges and swaths were filed by place (for the tests
    // that compare the two).
    void IndexPolygonEdges(bool on) { indexEdges = on; }
    bool IndexesPolygonEdges() const { return indexEdges; }
    bool IsAborted() const { return aborted.load(); }
    // The long loops read the abort flag once per this many steps, so that
    // Stop, Ctrl+C and SIGTERM end any of them at once.
    static constexpr int AbortTestInterval = 4096;

    void Log(const std::string& text);
    // One progress text, the label and the line's number counted from 1 (the
    // counter is the line's index, from 0): a log view replaces its last line when that is one of the label's.
    void LogProgress(const std::string& label, int counter);

    // Ellipsoidal distance in metres between two grid points of the survey
    // CRS, with the azimuths in radians; 0 when a point cannot be converted.
    double GeodesicDistance(double E1, double N1, double E2, double N2, double& forwardAzimuth,
                            double& backAzimuth) const;
    double GeodesicLength(double E1, double N1, double E2, double N2) const;

    // The geographic end positions, ellipsoidal lengths and azimuths of the
    // sail and CMP lines (and of the receiver lines for SPS pair output), then
    // the total line lengths.
    void ComputeLineGeographics();
    void ComputeSegmentGeographics(std::vector<PreplotLine>& lines);
    // A 4D base survey: the forward and reversed lists made anew from the
    // complete sail and CMP lines, so that they carry everything those carry.
    void SplitLinesByDirection();

protected:
    // For the survey types whose lines take no run-in and run-out (all but 3D
    // and OBN): one warning when the project sets them for SPS shot output,
    // where they would otherwise be ignored without a word.
    void WarnRunOutsNotApplied();

    // The polygon's edges filed by place for the tests of lines against it, made at the first
    // call for these nodes (the survey and exclusion polygons stay as they are during a run).
    const Utils::PolygonEdgeIndex& EdgeIndex(const NodeVec& polygon) const;

    PreplotData* data = nullptr;
    PreplotProcessObserver* observer = nullptr;
    Logger* logger = nullptr;

private:
    std::atomic<bool> aborted{false};
    struct IndexedPolygon {
        const NodeVec* polygon;
        std::unique_ptr<Utils::NodesSnapshot> snapshot;  // the nodes indexed
        std::unique_ptr<Utils::PolygonEdgeIndex> index;
    };
    mutable std::vector<IndexedPolygon> edgeIndexes;
    bool indexEdges = true;
};

// Makes a new processor for one survey type.
using PreplotProcessorMaker = std::function<std::unique_ptr<PreplotProcessor>()>;

// A maker registered for a survey type is used in place of the built-in
// processor of that type (tests, processors of another library); an empty
// maker removes the registration.
void RegisterPreplotProcessor(int surveyType, PreplotProcessorMaker maker);

// The processor for the data's survey type, given the data and the logger;
// null when the type has no processor. Writes no message.
std::unique_ptr<PreplotProcessor> CreatePreplotProcessor(PreplotData& data, Logger* logger);

}  // namespace Domain
