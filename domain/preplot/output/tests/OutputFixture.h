#pragma once
// Small bundles and lines for the output tests, and the reference EPSG store
// the set-up built (tests that need it are skipped without it).

#include "app/AppTypes.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/preplot/output/PreplotFileWriter.h"
#include "domain/preplot/output/PreplotFileWriterData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace OutputFixture {

inline Domain::PreplotLineSegment Segment(double fsp, double lsp, double E1, double N1, double E2, double N2)
{
    Domain::PreplotLineSegment segment;
    segment.fsp = fsp;
    segment.lsp = lsp;
    segment.num_sp = static_cast<int>(lsp - fsp) + 1;
    segment.E1 = E1;
    segment.N1 = N1;
    segment.E2 = E2;
    segment.N2 = N2;
    return segment;
}

inline Domain::PreplotLine Line(const std::string& name, std::vector<Domain::PreplotLineSegment> segments)
{
    Domain::PreplotLine line;
    line.name = name;
    line.segments = std::move(segments);
    return line;
}

inline Domain::PreplotPolygon Polygon(const std::vector<std::pair<double, double>>& points)
{
    Domain::PreplotPolygon polygon;
    for (const auto& [e, n] : points)
        polygon.nodes.push_back(poly_node_struct::Make(e, n));
    return polygon;
}

inline std::string ReferenceStorePath() { return App::DefaultDatabasesFolder() + "/EPSG/epsg_v10.db"; }

// The project CRS of the given code loaded from the reference store.
class ReferenceGeodetics {
public:
    // False (with the reason) when there is no reference store or the CRS does not load.
    bool Open(int crsCode, std::string& reason)
    {
        if (!std::filesystem::exists(ReferenceStorePath())) {
            reason = "no reference store at " + ReferenceStorePath();
            return false;
        }
        store = Domain::EPSG::EPSG_DB::OpenReference(ReferenceStorePath(), App::DefaultDatabasesFolder());
        if (store->HasError()) {
            reason = store->GetErrorText();
            return false;
        }
        epsg = std::make_unique<Domain::EPSG::EPSG_ModuleData>(crsCode, App::DefaultDatabasesFolder());
        if (!epsg->SetWorkingDB(store.get()) || !epsg->InitialiseCRS()) {
            reason = epsg->GetErrorText();
            return false;
        }
        return true;
    }

    std::unique_ptr<Domain::EPSG::EPSG_DB> store;
    std::unique_ptr<Domain::EPSG::EPSG_ModuleData> epsg;
};

// A line writer that asks for the run's abort once it has been given a line:
// after the last line, before the writers end.
class AbortAfterLines : public Domain::LineWriter {
public:
    explicit AbortAfterLines(Domain::PreplotFileWriterData& data) : data(data) {}
    std::vector<int> StepCounts() const override { return {}; }
    void WriteLine(std::size_t, const Domain::PreplotLine&, Domain::LinePointsByCount&) override
    {
        data.abortRequested = true;
    }
    void EndLines() override {}

private:
    Domain::PreplotFileWriterData& data;
};

}  // namespace OutputFixture
