#pragma once
// A 3D project in a scratch folder ready for a preplot run: CRS 32631 in its
// geodetic file, a square survey polygon file, two sources, two streamers and
// a bin grid; the strip processor stands in for the 3D processor.

#include "app/db/SQLite.h"
#include "domain/preplot/compute/PreplotData.h"
#include "domain/preplot/compute/PreplotThreadProcess.h"
#include "domain/preplot/compute/tests/StripProcessor.h"
#include "domain/project/data/PreplotDB.h"
#include "domain/project/data/tests/ProjectFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace RunFixture {

class RunTest : public ProjectFixture::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        MakeWorkingStore();
        if (IsSkipped() || HasFatalFailure())
            return;
        project.geometry.polyfile_parms = PolygonFile("survey.csv", SurveySquare());
        project.bin_grid.bin_wid = 25.0;
        project.bin_grid.bin_len = 12.5;
        project.bin_grid.bin_wid_calc_mode = Domain::BinWidCalcMode::Manual;
        project.bin_grid.i_0 = 1.0;
        project.bin_grid.j_0 = 1.0;
        project.shot_points.interval = 25.0;
        project.vessel.sources = {{1, -12.5, 0.0}, {2, 12.5, 0.0}};
        project.vessel.SetDefaultStreamers(2, 1, 240, 100.0, 0.0);
        RegisterStripProcessor();
    }
    void TearDown() override
    {
        UnregisterStripProcessor();
        ProjectTest::TearDown();
    }

    Domain::PreplotThreadProcessParms Parms() const
    {
        Domain::PreplotThreadProcessParms parms;
        parms.databasesFolder = folder.string();
        parms.preplotDBPath = project.GetPreplotDBPath();
        return parms;
    }

    // The run driven on the calling thread, as the worker would drive it.
    std::unique_ptr<Domain::PreplotThreadProcess> RunDirectly(Domain::PreplotThreadProcessParms parms)
    {
        auto run = std::make_unique<Domain::PreplotThreadProcess>(project, parms, nullptr);
        if (run->HasErrors())
            return run;
        run->Start();
        if (!run->IsFinished())
            run->Step();
        run->Finish();
        return run;
    }
    std::unique_ptr<Domain::PreplotThreadProcess> RunDirectly() { return RunDirectly(Parms()); }

    // One number from the project's preplot database; 0 when there is none (a
    // run that failed puts the project back as it was, without a database).
    int Scalar(const std::string& sql) const
    {
        if (!std::filesystem::exists(project.GetPreplotDBPath()))
            return 0;
        DB::SQLite connection(project.GetPreplotDBPath(), DB::SQLite::ModeReadOnly);
        return connection.ExecuteScalar(sql);
    }
    int LineCount(int version, int type) const
    {
        return Scalar("select count(*) from preplot_line where version=" + std::to_string(version) +
                      " and type=" + std::to_string(type));
    }
    int PolygonCount(int version, int type) const
    {
        return Scalar("select count(*) from preplot_polygon where version=" + std::to_string(version) +
                      " and type=" + std::to_string(type));
    }
    // Every stored row of the run's tables, ids left out, as one text.
    std::string StoredRows() const
    {
        DB::SQLite connection(project.GetPreplotDBPath(), DB::SQLite::ModeReadOnly);
        std::string text;
        const std::pair<int, const char*> queries[] = {
             {12, "select l.version, l.type, l.num, l.name, s.idx, s.E1, s.N1, s.E2, s.N2, s.fsp, s.lsp, s.ellip_len "
              "from preplot_line l join preplot_line_segment s on s.preplot_line_id = l.id "
              "order by l.version, l.type, l.num, s.idx"},
             {5, "select p.version, p.type, n.idx, n.E, n.N from preplot_polygon p "
              "join preplot_polygon_node n on n.preplot_polygon_id = p.id order by p.version, p.type, n.idx"}};
        for (const auto& [columns, sql] : queries) {
            auto rows = connection.Select(sql);
            if (!rows)
                continue;
            do {
                for (int column = 0; column < columns; ++column)
                    text += rows->GetText(column) + ",";
                text += "\n";
            } while (rows->Next());
        }
        return text;
    }
};

}  // namespace RunFixture
