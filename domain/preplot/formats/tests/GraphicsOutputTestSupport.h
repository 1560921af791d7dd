#pragma once
// Fixtures of the KML, shapefile and vessel-track writer tests: a 3D project
// with its geodetics from the reference store (tests that need it are skipped
// without it), lines built from grid vertices with their latitudes and
// longitudes, and a log that keeps its lines.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Logger.h"
#include "app/tests/TestSupport.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/preplot/output/tests/OutputFixture.h"

namespace GraphicsOutputTest {

constexpr double Pi = 3.141592653589793;

class KeptLines final : public LogStream {
public:
    explicit KeptLines(std::vector<std::string>& lines) : lines(lines) {}
    void WriteLine(const std::string& line) override { lines.push_back(line); }
    void Clear() override { lines.clear(); }
    void ReplaceLastLine(const std::string& line, int, int, bool) override { lines.push_back(line); }

private:
    std::vector<std::string>& lines;
};

class WriterFixture : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        TestSupport::FolderTest::SetUp();
        Domain::KorvatelProject project;
        project.general.survey_type = Domain::SurveyType::ThreeD;
        project.shot_points.first_num = 1001.0;
        project.shot_points.inc = 1.0;
        project.shot_points.interval = 12.5;
        project.shot_points.distance_mode = Domain::DistanceMode::Grid;
        project.shot_points.record_type = Domain::OutputRecordType::Source;
        data = std::make_unique<Domain::PreplotFileWriterData>(project, "");
        data->projectName = "North Sea 3D";
        logger.AddStream(new KeptLines(logLines));
    }

    // False, with the reason, when the CRS cannot be loaded from the reference store.
    bool OpenGeodetics(int crsCode)
    {
        if (!geodetics.Open(crsCode, skipReason))
            return false;
        data->epsg = geodetics.epsg.get();
        return true;
    }

    const Domain::EPSG::Projection& Projection() const { return *geodetics.epsg->GetProjection(); }

    // A line through the vertices, one segment between each two, a shot point
    // every 12.5 grid units from fsp.
    Domain::PreplotLine MakeLine(const std::string& name, double fsp, const std::vector<std::pair<double, double>>& vertices)
    {
        std::vector<Domain::PreplotLineSegment> segments;
        double sp = fsp;
        for (std::size_t k = 0; k + 1 < vertices.size(); ++k) {
            const auto [e1, n1] = vertices[k];
            const auto [e2, n2] = vertices[k + 1];
            const double length = std::hypot(e2 - e1, n2 - n1);
            Domain::PreplotLineSegment segment = OutputFixture::Segment(sp, sp + length / 12.5, e1, n1, e2, n2);
            segment.grid_az = std::atan2(e2 - e1, n2 - n1);
            segment.grid_len = length;
            segment.idx = static_cast<int>(k);
            if (data->epsg && data->epsg->GetProjection()) {
                Projection().GridToGeog(e1, n1, segment.lat1, segment.lon1);
                Projection().GridToGeog(e2, n2, segment.lat2, segment.lon2);
            }
            segments.push_back(segment);
            sp = segment.lsp;
        }
        return OutputFixture::Line(name, std::move(segments));
    }

    std::unique_ptr<Domain::PreplotFileWriterData> data;
    OutputFixture::ReferenceGeodetics geodetics;
    std::string skipReason;
    std::vector<std::string> logLines;
    Logger logger{false};
};

}  // namespace GraphicsOutputTest
