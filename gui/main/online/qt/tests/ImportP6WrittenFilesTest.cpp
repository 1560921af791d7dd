// "Import P6 File" over the files this system's P6/11 and P6/98 writers make for a
// 3D project: the file's bin grid and extent beside the project's, its perimeters,
// and no reader messages for the writers' own records.

#include "gui/main/online/qt/ImportP6Form.h"

#include "domain/preplot/formats/PreplotP611FileWriter.h"
#include "domain/preplot/formats/PreplotP698FileWriter.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/preplot/output/tests/OutputFixture.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/data/tests/ProjectFixture.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/main/online/ImportP6Options.h"
#include "gui/main/online/qt/tests/ImportP6FormRun.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each test starts from one 3D project and writer data built over the same survey square. A test
// writes its P6 file from that data, runs the import form on it, and then looks at what the form
// left in the options.
class ImportP6WrittenFiles : public ProjectFixture::ProjectTest {
protected:
    void SetUp() override
    {
        QtTestSupport::Application();
        ProjectTest::SetUp();
        MakeWorkingStore();
        // A skip or fatal failure inside a called helper only returns from that helper, so it is
        // asked for here; otherwise the set-up would go on without a working store.
        if (IsSkipped() || HasFatalFailure())
            return;
        project.geometry.polyfile_parms = PolygonFile("survey.csv", SurveySquare());
        project.geometry.line_direction = 300.0;
        project.bin_grid.bin_wid = 25.0;
        project.bin_grid.bin_len = 12.5;
        project.bin_grid.bin_wid_calc_mode = Domain::BinWidCalcMode::Manual;
        project.info.project_id = "S1";
        project.info.client = "Client";
        model = std::make_unique<Domain::ModuleData>(folder.string());
        model->SetProject(project);
        ASSERT_FALSE(model->HasErrors()) << model->GetErrorText();
        data = std::make_unique<Domain::PreplotFileWriterData>(model->project, folder.string());
        data->projectName = "Survey";
        // These pointers are borrowed from the model, which must therefore outlive the writer
        // data. The members are declared model first, so the data is destroyed before it.
        data->epsg = model->geodetics.get();
        data->binGridCRS = model->binGridCRS;
        data->binGridOperation = model->binGridTransformation;
        data->projectedToBinGrid = model->projectedToBinGrid.get();
        data->binGridToProjected = model->binGridToProjected.get();
        data->binGridExtent.i_min = 1;
        data->binGridExtent.i_max = 100;
        data->binGridExtent.j_min = 1;
        data->binGridExtent.j_max = 50;
        data->surveyPolygon = OutputFixture::Polygon(SurveySquare());
        data->fullFoldPolygon = OutputFixture::Polygon(SurveySquare());
        data->Prepare();
        options.ShowPerimeters = true;
        // The project's extent is 80 by 40 while the file's is 100 by 50, so the extent list's
        // project column and file column cannot be mistaken for each other.
        options.CurrentDefinition.maxI = 80.0;
        options.CurrentDefinition.maxJ = 40.0;
    }

    // Gives the form's answer, true when it was accepted. The act callback works on the form while
    // it is open and has to close it; the check on shown catches a run in which the form never
    // opened, where none of the callback's expectations would have been tried.
    bool Run(const std::string& path, const std::function<void(Gui::TImportP6Form&)>& act)
    {
        bool shown = false;
        const bool answer = ImportP6Test::RunForm(options, path, act, shown);
        EXPECT_TRUE(shown);
        return answer;
    }

    // A cell without an item reads as empty text, so a missing cell fails the comparison instead
    // of crashing the test.
    static std::string Cell(const QTableWidget* grid, int row, int column)
    {
        const QTableWidgetItem* item = grid->item(row, column);
        return item != nullptr ? item->text().toStdString() : std::string();
    }

    std::unique_ptr<Domain::ModuleData> model;
    std::unique_ptr<Domain::PreplotFileWriterData> data;
    Gui::ImportP6Options options;
    Gui::FakePrompterScope prompter;
};

TEST_F(ImportP6WrittenFiles, AP611FileOffersItsBinGridExtentAndPerimeters)
{
    Domain::PreplotP611FileWriter writer(*data, nullptr);
    // The path is given without an extension; the form below reads the file as survey.P611.
    writer.Write(PathOf("survey"));
    EXPECT_TRUE(Run(PathOf("survey.P611"), [&](Gui::TImportP6Form& form) {
        EXPECT_TRUE(form.ImportParmValsBinGrid->isChecked());
        EXPECT_TRUE(form.ImportBinGridExtents->isChecked());
        EXPECT_EQ(Cell(form.ParmValsBinGridList, 0, 0), "Transformation Method");
        EXPECT_EQ(Cell(form.ParmValsBinGridList, 9, 0), "Grid bearing J-axis");
        EXPECT_EQ(Cell(form.ParmValsBinGridList, 9, 2), "300");
        EXPECT_EQ(Cell(form.DataExtentsList, 0, 1), "80");
        EXPECT_EQ(Cell(form.DataExtentsList, 0, 2), "100");
        EXPECT_EQ(Cell(form.DataExtentsList, 1, 2), "50");
        EXPECT_GE(form.PerimetersList->rowCount(), 1);
        // The writer's records are sound: no messages to list.
        EXPECT_TRUE(form.MessagesList->isHidden());
        // Accepting the form is what makes Run answer true, and the options are read only after
        // that.
        form.OKBtn->click();
    }));
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_TRUE(options.ImportBinGridParameters);
    EXPECT_TRUE(options.ImportBinGridExtent);
    // The imported definition takes the file's 100, not the project's 80, and the J bearing is the
    // line direction of 300 set on the project.
    EXPECT_EQ(options.ImportedDefinition.maxI, 100.0);
    EXPECT_NEAR(options.ImportedDefinition.parms.bearingJ, 300.0, 1e-6);
}

TEST_F(ImportP6WrittenFiles, AP698FileOffersItsFullFoldPerimeter)
{
    Domain::PreplotP698FileWriter writer(*data, nullptr);
    writer.Write(PathOf("survey"));
    EXPECT_TRUE(Run(PathOf("survey.P698"), [&](Gui::TImportP6Form& form) {
        // Asserted, not just expected, because the check state below is read through the first
        // row's item without a null test.
        ASSERT_GE(form.PerimetersList->rowCount(), 1);
        EXPECT_EQ(Cell(form.PerimetersList, 0, 0), "Full Fold Coverage 1");
        EXPECT_EQ(Cell(form.PerimetersList, 0, 1), "Full Fold Coverage");
        EXPECT_EQ(form.PerimetersList->item(0, 2)->checkState(), Qt::Checked);
        form.OKBtn->click();
    }));
    EXPECT_TRUE(prompter.messages.empty());
    ASSERT_FALSE(options.Perimeters.empty());
    EXPECT_TRUE(options.Perimeters[0].import);
}

}  // namespace
