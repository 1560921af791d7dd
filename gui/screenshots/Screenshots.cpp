// Renders each window of the program into <folder>/<name>.png, as it looks on the
// X server it runs on (scripts/screenshots runs it under Xvfb). With --list it
// prints the names. Further arguments choose windows by name.

#include "app/AboutInfo.h"
#include "app/AppTypes.h"
#include "app/AppUtils.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/FormUtils.h"
#include "gui/common/qt/AboutBox.h"
#include "gui/common/qt/QtDateFormatter.h"
#include "gui/common/qt/QtPrompter.h"
#include "gui/common/qt/TDialog.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/EntityRecords.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/EntityFrames.h"
#include "gui/crs/qt/StoreMediators.h"
#include "gui/crs/qt/TCoordConvertForm.h"
#include "gui/crs/qt/TIntegrityCheckDetailsForm.h"
#include "gui/crs/qt/TCRSInspector.h"
#include "gui/crs/qt/TCRSManagerForm.h"
#include "gui/crs/qt/TCreateCRSPage.h"
#include "gui/crs/qt/TCreateTransformationPage.h"
#include "gui/crs/qt/ParmGridMediator.h"
#include "gui/crs/qt/TMultiCRSSelectionFrame.h"
#include "domain/epsg/crs/Importer.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/data/PreplotDB.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "domain/project/model/ProjectEnums.h"
#include "gui/main/admin/TemplateManager.h"
#include "gui/main/admin/qt/ChangeManagerForm.h"
#include "gui/main/admin/qt/TemplateManagerForm.h"
#include "gui/main/admin/qt/SettingsForm.h"
#include "gui/main/admin/qt/UserManagerForm.h"
#include "gui/main/admin/UserManager.h"
#include "domain/project/data/MultiuserRecords.h"
#include "gui/crs/EntitySearch.h"
#include "gui/crs/qt/TEntitySearchDialog.h"
#include "gui/crs/qt/DetailForms.h"
#include "gui/crs/qt/TCRSDetails.h"
#include "gui/crs/qt/TCoordOpDetails.h"
#include "gui/crs/qt/TDatumDetails.h"
#include "gui/crs/qt/TExtentDetailsForm.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/static/EPSG_DB_Populator.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/WGS84Records.h"
#include "domain/px11/records/import/P6Importer.h"
#include "gui/common/dialogs/qt/ListDialog.h"
#include "gui/main/online/ImportP6Options.h"
#include "gui/main/online/qt/ImportP6Form.h"
#include "gui/common/dialogs/qt/LogView.h"
#include "gui/main/online/qt/OnlineServicesDialog.h"
#include "gui/main/online/qt/WebUpdateForm.h"
#include "gui/main/setup/GraphicsFilesList.h"
#include "gui/main/setup/qt/TExternalDataForm.h"
#include "gui/main/setup/qt/TProjectSetupFrame.h"
#include "gui/main/setup/qt/TGraphicsFilesListFrame.h"
#include "gui/main/setup/qt/TPreviewEdit.h"
#include "gui/main/controller/MainFormController.h"
#include "gui/main/controller/MainFormDialogs.h"
#include "gui/main/window/TMainForm.h"
#include "gui/main/PreplotOutputInstall.h"
#include "domain/preplot/output/report/qt/QtReportWriterFactory.h"
#include "gui/common/qt/QtGuiDispatcher.h"
#include "domain/project/data/Settings.h"
#include "domain/project/model/ExdatParms.h"
#include "domain/project/model/ExternalData.h"
#include "gui/plot/CoastlinesPlotter.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/Plotter.h"
#include "gui/plot/preplot/PlotData.h"
#include "gui/plot/window/qt/QtPlotBookmarksFrame.h"
#include "gui/plot/window/qt/QtPlotCheckTree.h"
#include "gui/plot/window/qt/QtPlotImageFrame.h"
#include "gui/plot/window/qt/TPlotImageForm.h"
#include "gui/plot/window/qt/TPlotOptionsForm.h"
#include "app/AppTypes.h"
#include "domain/project/data/ModuleData.h"

#include <QTreeWidget>
#include <QApplication>
#include <QProgressDialog>
#include <QButtonGroup>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QSplitter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QDir>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QPlainTextEdit>
#include <QFontDatabase>
#include <QTextCursor>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Screenshot {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};

std::unique_ptr<QWidget> MessageBoxOf(int kind, int buttons, const char* text)
{
    std::unique_ptr<QMessageBox> box = Gui::CreateMessageBox(text, kind, buttons, nullptr);
    return box;
}

// The reference EPSG store for the detail forms: the one the test run built,
// else the installed one; it outlives every window.
Domain::EPSG::EPSG_DB* ReferenceStore()
{
    static const std::unique_ptr<Domain::EPSG::EPSG_DB> store = [] {
        const std::string built = KORVATEL_BINARY_DIR "/epsg/epsg_v10.db";
        // The installed databases folder beside it: its grids and its coastlines (the
        // extent form's world map).
        if (std::filesystem::exists(built))
            return Domain::EPSG::EPSG_DB::OpenReference(built, App::DefaultDatabasesFolder());
        return Domain::EPSG::EPSG_DB::OpenReferenceStore();
    }();
    return store.get();
}

// A detail form of the reference store, sized for its picture.
template <typename Form>
std::unique_ptr<QWidget> ReferenceForm(std::int32_t code, int width, int height)
{
    Gui::RegisterDetailForms();
    auto form = std::make_unique<Form>(nullptr, ReferenceStore(), 10, 10, code);
    form->resize(width, height);
    return form;
}

// The CRS inspector of the reference store on ED50 / UTM zone 31N, its CRS node shown.
std::unique_ptr<QWidget> CRSInspectorPicture()
{
    Gui::RegisterDetailForms();
    Domain::EPSG::EPSG_DB* store = ReferenceStore();
    auto inspector = std::make_unique<Gui::TCRSInspectorForm>(
        nullptr, 23031, "EPSG Database version " + store->GetVersionLabel(), store);
    inspector->GetFrame()->CRSTree->expandAll();
    inspector->GetFrame()->CRSTree->setCurrentItem(inspector->GetFrame()->FindItem(0));
    return inspector;
}

// The CRS manager on one of its pages, over the reference store and two
// populated stores in memory in the roles of the user and working stores.
std::unique_ptr<QWidget> CRSManagerPicture(int page)
{
    static const auto makeStore = [] {
        std::unique_ptr<Domain::EPSG::EPSG_DB> made = Domain::EPSG::EPSG_DB::CreateInMemory("");
        Domain::EPSG::EPSG_DB_Populator(*made).Run();
        return made;
    };
    static const std::unique_ptr<Domain::EPSG::EPSG_DB> user = makeStore();
    static const std::unique_ptr<Domain::EPSG::EPSG_DB> working = makeStore();
    auto form = std::make_unique<Gui::TCRSManagerForm>(nullptr, nullptr, ReferenceStore(), user.get(), working.get());
    form->ShowPage(page);
    return form;
}

// The Create CRS page making a projected CRS on WGS 84 of the reference store,
// on its details step or on the new projection's step: a Transverse Mercator
// projection holding the values of UTM zone 31N.
std::unique_ptr<QWidget> CreateProjectedCRSPicture(bool projectionStep)
{
    std::unique_ptr<QWidget> form = CRSManagerPicture(3);
    Gui::TCreateCRSPage* page = static_cast<Gui::TCRSManagerForm*>(form.get())->CreateCRSWizard;
    page->CRSName->setText("WGS 84 / My TM 3E");
    page->CRSType->setCurrentIndex(page->CRSType->findData(Gui::CRSTypeProjected));
    Gui::TCreateCRSPage::EntityList& base = page->List("BaseGeographicCRS");
    base.storeChoice->button(0)->click();
    base.mediator->SelectCode(4326);
    page->List("ProjectedCS").mediator->SelectCode(4400);
    if (!projectionStep)
        return form;
    page->CRSWizardNextButton->click();
    page->CRSProjectionName->setText("My TM 3E");
    page->List("CRSProjectionMethod").mediator->SelectCode(9807);
    QTableWidget* grid = page->CRSProjectionMethodParameters;
    const char* values[] = {"0", "3", "0.9996", "500000", "0"};
    for (int row = 1; row < grid->rowCount() && row <= 5; ++row)
        grid->item(row, Gui::ParmGridMediator::ValueColumn)->setText(values[row - 1]);
    return form;
}

// The new projection's step with a latitude typed with a decimal comma: the
// cell is marked as typed and the line under the grid says why.
std::unique_ptr<QWidget> CreateProjectionTypingPicture()
{
    std::unique_ptr<QWidget> form = CreateProjectedCRSPicture(true);
    Gui::TCreateCRSPage* page = static_cast<Gui::TCRSManagerForm*>(form.get())->CreateCRSWizard;
    page->CRSProjectionMethodParameters->item(1, Gui::ParmGridMediator::ValueColumn)->setText("12,5");
    return form;
}

// The Create Transformation page after a refused creation: the X-axis
// translation "12,5" is no number, its cell marked.
std::unique_ptr<QWidget> CreateTransformationRefusedPicture()
{
    std::unique_ptr<QWidget> form = CRSManagerPicture(4);
    Gui::TCreateTransformationPage* page = static_cast<Gui::TCRSManagerForm*>(form.get())->CreateTransformationWizard;
    page->TransformationName->setText("ED50 to WGS 84 (mine)");
    page->GetMethodMediator()->SelectCode(9603);
    QTableWidget* grid = page->TransformationMethodParameters;
    const char* values[] = {"12,5", "-98", "-121"};
    for (int row = 1; row < grid->rowCount() && row <= 3; ++row)
        grid->item(row, Gui::ParmGridMediator::ValueColumn)->setText(values[row - 1]);
    page->GetParmGrid()->MarkParameter(8605);
    return form;
}

// A store of a few CRSs for the search dialog; it outlives every window.
Domain::EPSG::EPSG_DB* SearchStore()
{
    static const std::unique_ptr<Domain::EPSG::EPSG_DB> store = [] {
        std::unique_ptr<Domain::EPSG::EPSG_DB> made = Domain::EPSG::EPSG_DB::CreateInMemory("");
        Domain::EPSG::EPSG_DB_Populator(*made).Run();
        Domain::EPSG::CreateWGS84CRS(*made, false);
        Domain::EPSG::CreateWGS84CRS(*made, true);
        const struct {
            std::int32_t code;
            const char* name;
            std::int32_t kind;
        } crss[] = {{4230, "ED50", 3},
                    {23031, "ED50 / UTM zone 31N", 6},
                    {32631, "WGS 84 / UTM zone 31N", 6},
                    {2154, "RGF93 v1 / Lambert-93", 6},
                    {5709, "NAP height", 7}};
        for (const auto& crs : crss) {
            auto record = std::make_unique<Domain::EPSG::CoordRefSys>();
            record->coord_ref_sys_code = crs.code;
            record->coord_ref_sys_name = crs.name;
            record->coord_ref_sys_kind = crs.kind;
            made->GetCoordRefSysDAO()->Create(record.release());
        }
        return made;
    }();
    return store.get();
}

// The user's copy of ellipsoid 7030 after an integrity check found it changed.
Domain::EPSG::Ellipsoid& CheckedEllipsoid()
{
    static Domain::EPSG::Ellipsoid ellipsoid = [] {
        Domain::EPSG::Ellipsoid record;
        record.SetCode(7030);
        record.SetName("WGS 84");
        record.SetIntegrityStatus(Domain::EPSG::IntegrityHasErrors);
        record.AddIntegrityMessage("Ellipsoid 7030 WGS 84: SMA:\n    expected: \"6378137\"\n    found:    \"6378388\"");
        record.AddIntegrityMessage("Ellipsoid 7030 WGS 84: Inverse flattening:\n    expected: \"298.257223563\"\n"
                                   "    found:    \"297\"");
        record.metadata.remarks = "Inverse flattening derived from four defining parameters.";
        record.metadata.informationSource = "DMA Technical Manual 8350.2-B";
        record.metadata.dataSource = "EPSG";
        record.metadata.changeId = "1998.320";
        return record;
    }();
    return ellipsoid;
}

Domain::EPSG::EntitySummary CRSSummary(std::int32_t code, const char* name, const char* kind, bool deprecated)
{
    Domain::EPSG::EntitySummary summary;
    summary.code = code;
    summary.name = name;
    summary.description = kind;
    summary.deprecated = deprecated;
    return summary;
}

// The example project: the copy scripts/screenshots makes, else the repository's.
Domain::KorvatelProject& ExampleProject()
{
    static Domain::KorvatelProject project = [] {
        const char* given = std::getenv("KORVATEL_SCREENSHOT_PROJECT");
        const std::string path =
            given != nullptr ? std::string(given) : std::string(KORVATEL_SOURCE_DIR) + "/examples/survey3d/survey3d.kvprj";
        Domain::KorvatelProject read;
        Domain::KorvatelProjectManager manager;
        manager.ReadProject(path, read);
        return read;
    }();
    return project;
}

// A scratch folder for the files the pictures need, removed at exit.
const QTemporaryDir& ScratchFolder()
{
    static const QTemporaryDir folder;
    return folder;
}

std::string ScratchPath(const std::string& name) { return ScratchFolder().filePath(QString::fromStdString(name)).toStdString(); }

// A few templates of the example project.
std::string ExampleTemplates()
{
    const std::string folder = ScratchPath("Templates");
    Domain::TemplateManager manager(ExampleProject(), folder, nullptr);
    const std::vector<std::pair<const char*, std::vector<Domain::ProjectSection>>> templates = {
        {"North Sea geodetics", {Domain::ProjectSection::Geodetic, Domain::ProjectSection::BinningGrid}},
        {"Streamer vessel", {Domain::ProjectSection::Vessel, Domain::ProjectSection::Geometry,
                             Domain::ProjectSection::ShotPoints, Domain::ProjectSection::LineName}},
        {"Client deliverables", {Domain::ProjectSection::PxHeader, Domain::ProjectSection::GeneralInfo,
                                 Domain::ProjectSection::Output}}};
    for (const auto& [name, sections] : templates) {
        Domain::ProjectTemplate projectTemplate;
        projectTemplate.name = name;
        for (Domain::ProjectSection section : sections)
            projectTemplate.sections[section] = true;
        manager.CreateTemplate(projectTemplate);
    }
    return folder;
}

// A multi-user database of two users, the first holding the example project's lock.
std::string ExampleMultiuserFolder()
{
    const std::string folder = ScratchPath("Shared");
    QDir().mkpath(QString::fromStdString(folder));
    Domain::UserManager users(folder);
    for (const char* name : {"Anna Nowak", "Bjorn Larsen"})
        users.CreateUser(Domain::User(name));
    users.LockFile(ExampleProject().path, "Anna Nowak");
    return folder;
}

// A preplot database whose change log holds a few saved edits of the example.
std::string ExampleChangeLog()
{
    const std::string path = ScratchPath("changes.db");
    DB::PreplotDB database(path);
    const struct {
        int version;
        Domain::ProjectSection section;
        const char* name;
        const char* oldValue;
        const char* newValue;
        const char* user;
        double time;
    } rows[] = {{3, Domain::ProjectSection::ShotPoints, "sp_interval", "25", "18.75", "anna.nowak", 45412.4375},
                {3, Domain::ProjectSection::Vessel, "streamer_sep", "100", "75", "anna.nowak", 45412.4375},
                {2, Domain::ProjectSection::BinningGrid, "grid_bearing", "30°", "32.5°", "bjorn.larsen", 45398.6},
                {2, Domain::ProjectSection::General, "version_description", "Initial version", "Tender design",
                 "bjorn.larsen", 45398.6}};
    for (const auto& row : rows) {
        Domain::ProjectParmChange change(row.name, row.oldValue, row.newValue);
        change.version = row.version;
        change.project_section = static_cast<int>(row.section);
        change.username = row.user;
        change.dt = row.time;
        if (database.projectParmChangeDao != nullptr)
            database.projectParmChangeDao->Insert(change);
    }
    return path;
}

// The example's own P6/11 file, written by the run scripts/screenshots makes; empty
// without one.
std::string ExampleP611()
{
    std::error_code error;
    const std::filesystem::path output = ExampleProject().GetOutputDir();
    for (auto entry = std::filesystem::recursive_directory_iterator(output, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
        if (entry->path().extension() == ".P611")
            return entry->path().string();
    return {};
}

// What the P6 import form offers for the example's own P6/11 file, beside the
// project's bin grid; a made-up file's items without one.
Gui::ImportP6Options& ExampleP6Options()
{
    static Gui::ImportP6Options options = [] {
        Gui::ImportP6Options filled;
        if (const std::string path = ExampleP611(); !path.empty()) {
            Domain::P6Importer importer(path);
            if (importer.Import()) {
                Gui::FillImportP6Options(filled, importer);
                filled.CurrentDefinition = filled.ImportedDefinition;
                return filled;
            }
        }
        filled.HasBinGridParameters = true;
        filled.HasBinGridExtent = true;
        filled.ImportedDefinition.parms.originE = 500000.0;
        filled.ImportedDefinition.parms.originN = 6000000.0;
        filled.ImportedDefinition.parms.bearingJ = 30.0;
        filled.ImportedDefinition.maxI = 240.0;
        filled.ImportedDefinition.maxJ = 180.0;
        Domain::SurveyPerimeter outline;
        outline.name = "Full Fold Coverage 1";
        outline.type = 3;
        filled.Perimeters = {outline};
        return filled;
    }();
    return options;
}

// The example's own P6/11 file with the easting of a Full Fold Perimeter node left
// blank and its bin width in a unit another program defined with a factor of letters:
// the form as it lists what it leaves out, each record's status in words.
std::unique_ptr<QWidget> SpoiledP6Form()
{
    static Gui::ImportP6Options options;
    static std::vector<Domain::P6ImportMessage> messages;
    if (const std::string path = ExampleP611(); !path.empty()) {
        std::ifstream in(path, std::ios::binary);
        const std::string spoiledPath = ScratchPath("spoiled.P611");
        std::ofstream out(spoiledPath, std::ios::binary);
        const auto replace = [](std::string& line, const std::string& from, const std::string& to) {
            if (const std::size_t at = line.find(from); at != std::string::npos)
                line.replace(at, from.size(), to);
        };
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with("M6,0,2,1,2,"))
                replace(line, ",490000.00,", ",,");
            if (line.starts_with("HC,1,1,0,") && line.find(",(bin),") != std::string::npos)
                line += "\r\nHC,1,1,0,Unit of Measure                                   ,6,US survey foot,length,2,1,0.0,"
                        "l2.0,3937,0.0,US survey foot,9003,EPSG,10.076,9003\r";
            if (line.starts_with("HC,1,8,4,Bin width on I-axis"))
                replace(line, ",25.0,1,metre,", ",82.02083333,6,US survey foot,");
            out << line << "\n";
        }
        out.close();
        Domain::P6Importer importer(spoiledPath);
        if (importer.Import()) {
            Gui::FillImportP6Options(options, importer);
            options.CurrentDefinition = ExampleP6Options().CurrentDefinition;
            messages = importer.GetMessages();
        }
    }
    auto form = std::make_unique<Gui::TImportP6Form>(nullptr, &options, messages);
    form->resize(820, 860);
    // The rows of what is left out come last.
    form->MessagesList->scrollToBottom();
    return form;
}

// A window holding what lives as long as it does.
class Holder : public QWidget {
public:
    std::vector<std::shared_ptr<void>> kept;
};

// The external data form on the survey polygon of the example project, the easting
// field highlighted, with its format description window beside it as the form
// places it. Both are laid side by side in one picture.
class ExternalDataWithDescription : public QWidget {
public:
    ExternalDataWithDescription()
    {
        setWindowTitle("External Data");
        const Domain::KorvatelProject& project = ExampleProject();
        const Domain::ExdatParms& parms = project.GetMainInputFileParms();
        form = std::make_unique<Gui::TExternalDataForm>(nullptr, project.GetInputDir(), parms, "Survey Polygon File",
                                                         project.GetProjectDir());
        form->setWindowFlags(Qt::Widget);
        form->setParent(this);
        form->Frame->Format->setCursorPosition(0);
        form->Frame->UpdateHighlight();
        description = new Gui::TLogView(this, std::string(), true);
        description->setWindowFlags(Qt::Widget);
        description->setWindowTitle("Format Description");
        description->AddLine(Domain::GetExternalDataFormatHelp(parms.Type));
        description->MoveCaretToStart();
        description->SetReadOnly(true);
        description->setFixedSize(450, form->height());
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(form.get());
        layout->addWidget(description);
    }

private:
    std::unique_ptr<Gui::TExternalDataForm> form;
    Gui::TLogView* description = nullptr;
};

// The model of the plot window's picture: the project a run left at the path the
// variable names (scripts/screenshots runs the examples first), else an empty 3D
// survey.
std::unique_ptr<Domain::ModuleData> PlotModel(const char* variable)
{
    auto model = std::make_unique<Domain::ModuleData>(App::DefaultDatabasesFolder());
    Domain::KorvatelProject project;
    project.general.survey_type = Domain::SurveyType::ThreeD;
    if (const char* path = std::getenv(variable)) {
        Domain::KorvatelProjectManager manager;
        if (!manager.ReadProject(path, project))
            std::fprintf(stderr, "%s\n", manager.GetErrorText().c_str());
    }
    model->SetProject(project);
    return model;
}

// The plot window over a model it keeps; its placement goes to a scratch settings file
// of this run, emptied for each picture: each opens at the plot window's own first
// placement, not at the size the picture before it left.
class PlotWindowHolder {
protected:
    explicit PlotWindowHolder(const char* variable) : model(PlotModel(variable))
    {
        QFile::remove(QString::fromStdString(PlacementFile()));
    }
    static std::string PlacementFile()
    {
        static const QTemporaryDir folder;
        return folder.filePath("plot-window.ini").toStdString();
    }
    std::unique_ptr<Domain::ModuleData> model;
};

PlotOptions PictureOptions()
{
    PlotOptions options;
    options.LayersPanelWidth = 233;
    return options;
}

class PlotWindowPicture : private PlotWindowHolder, public Gui::TPlotImageForm {
public:
    explicit PlotWindowPicture(const char* variable)
        : PlotWindowHolder(variable),
          Gui::TPlotImageForm(nullptr, nullptr, PictureOptions(), *model, PlacementFile())
    {
        Controller().ReloadAll();
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        Gui::TPlotImageForm::showEvent(event);
        // Drawn again once the window is laid out at the size it shows: the plot
        // redraws half a second after its last resize, after the picture is taken,
        // and the picture showed the drawing of the size before beside the scales of
        // the size shown (eastings a tenth off the survey).
        QTimer::singleShot(0, this, [this] { PlotFrame()->Frame().Redraw(); });
    }
};

// The plot window of the project the variable names (the 3D example, else its copy in
// US survey feet) at a size it takes: its first size beside the main window on a
// 1280 by 800 screen (380 by 520), and wider ones.
class SizedPlotWindowPicture : public PlotWindowPicture {
public:
    SizedPlotWindowPicture(int width, int height, const char* variable = "KORVATEL_SCREENSHOT_SURVEY3D")
        : PlotWindowPicture(variable), m_Size(width, height)
    {
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        // After the saved placement is put back.
        PlotWindowPicture::showEvent(event);
        setMinimumSize(minimumSize().boundedTo(m_Size));
        resize(m_Size);
        // Drawn at that size now rather than once the resize has settled.
        QTimer::singleShot(0, this, [this] { PlotFrame()->Frame().Redraw(); });
    }

private:
    QSize m_Size;
};

// The 3D plot window with "Move Node" down and node 1 of the survey polygon being
// dragged: the rubber band from its two neighbours to the cursor.
class PlotWindowMoveNodePicture : public PlotWindowPicture {
public:
    PlotWindowMoveNodePicture() : PlotWindowPicture("KORVATEL_SCREENSHOT_SURVEY3D") {}

protected:
    void showEvent(QShowEvent* event) override
    {
        PlotWindowPicture::showEvent(event);
        // Once the window is laid out and drawn.
        QTimer::singleShot(0, this, [this] {
            const Domain::ModuleData& data = *Controller().GetPlotData().Model;
            if (data.surveyPolygon.nodes.empty())
                return;
            Controller().ToolButtonMouseDown(Gui::PlotToolButton::NodeMove, false);
            ToolButton(Gui::PlotToolButton::NodeMove)->setChecked(true);
            Controller().ToolButtonClick(Gui::PlotToolButton::NodeMove, true);
            const poly_node_struct& node = data.surveyPolygon.nodes[0];
            const Gui::PlotCoord at = PlotFrame()->Frame().GetTransform().WorldToScreen(node.E, node.N);
            const int x = static_cast<int>(at.x);
            const int y = static_cast<int>(at.y);
            PlotFrame()->ImageMousePress(Gui::MouseButtonLeft, x, y);
            PlotFrame()->ImageMouseMove(x + 40, y - 30);
            PlotFrame()->ImageMouseMove(x + 90, y - 70);
        });
    }
};

// The 3D plot window with its "Coastlines" layer ticked, seen whole: the coasts within the
// automatic border of 5° round the survey (England, the Low Countries), the survey a dot
// in the middle.
class PlotWindowCoastlinesPicture : public PlotWindowPicture {
public:
    PlotWindowCoastlinesPicture() : PlotWindowPicture("KORVATEL_SCREENSHOT_SURVEY3D")
    {
        Controller().GetPlotData().Model->project.plot_layers.coastlines = true;
        Controller().ReloadAll();
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        PlotWindowPicture::showEvent(event);
        // Once the window has drawn, and so loaded, the coastlines.
        QTimer::singleShot(0, this, [this] {
            if (Gui::CoastlinesPlotter* coastlines = Controller().GetCoastlinePlotter(); coastlines && coastlines->HasReader()) {
                coastlines->ZoomToExtents();
                PlotFrame()->Frame().Redraw();
            }
        });
    }
};

// A window showing the picture whole, at its own size: a label shown as a window
// would take at most two thirds of the screen and crop a full-size window's picture
// at the top and the bottom.
std::unique_ptr<QWidget> PictureWindow(const QPixmap& pixmap, const QString& title)
{
    auto picture = std::make_unique<QLabel>();
    picture->setPixmap(pixmap);
    picture->setFixedSize(pixmap.deviceIndependentSize().toSize());
    picture->setWindowTitle(title);
    return picture;
}

// The Copy Data page with its entity list open on the reference store's CRSs: the
// form and, over it where it opens, the list's popup, names beside the codes.
std::unique_ptr<QWidget> CRSManagerOpenListPicture()
{
    std::unique_ptr<QWidget> form = CRSManagerPicture(1);
    auto* manager = static_cast<Gui::TCRSManagerForm*>(form.get());
    form->show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QComboBox* list = manager->CopyEntityList;
    list->setCurrentIndex(std::max(0, list->findText("ED50 / UTM zone 31N")));
    list->showPopup();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QPixmap shown = form->grab();
    if (QWidget* popup = list->view()->window(); popup != nullptr && popup->isVisible()) {
        QPainter painter(&shown);
        painter.drawPixmap(popup->mapToGlobal(QPoint(0, 0)) - form->mapToGlobal(QPoint(0, 0)), popup->grab());
    }
    list->hidePopup();
    form->hide();
    return PictureWindow(shown, form->windowTitle());
}

// The first page of the PDF file the variable names, as poppler's pdftoppm draws it (its
// longer side 1400 pixels); a window saying so when there is none.
std::unique_ptr<QWidget> PdfPagePicture(const char* variable)
{
    const char* pdf = std::getenv(variable);
    QTemporaryDir scratch;
    const QString stem = scratch.filePath("page");
    QPixmap page;
    if (pdf && QProcess::execute("pdftoppm", {"-png", "-scale-to", "1400", "-singlefile", QString::fromLocal8Bit(pdf), stem}) == 0)
        page.load(stem + ".png");
    if (page.isNull()) {
        auto missing = std::make_unique<QLabel>(QString("No PDF file to show (%1)").arg(pdf ? pdf : variable));
        missing->resize(400, 100);
        return missing;
    }
    return PictureWindow(page, QString::fromLocal8Bit(pdf));
}

// A modeless dialog of the plot window drawn centred over the window, as the window
// places it: the plot window of the project the variable names, the dialog opened
// by the given step once the window is drawn.
std::unique_ptr<QWidget> DialogOverPlotWindow(const char* variable, QWidget* (*open)(PlotWindowPicture&))
{
    PlotWindowPicture window(variable);
    window.show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QWidget* dialog = open(window);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QPixmap pixmap = window.grab();
    if (dialog) {
        const QPixmap top = dialog->grab();
        QPainter painter(&pixmap);
        painter.drawPixmap((pixmap.width() - top.width()) / 2, (pixmap.height() - top.height()) / 2, top);
    }
    return PictureWindow(pixmap, window.windowTitle());
}

// A few sail lines and a survey outline, for the plot frame's picture.
class SurveySketch : public Gui::Plotter {
public:
    void Draw() override
    {
        GetCanvas()->SetPenColor(0x00C0C0);
        for (int line = 0; line < 12; ++line) {
            MoveTo(100 + line * 70, 100);
            LineTo(100 + line * 70, 700);
        }
        GetCanvas()->SetPenColor(0x4040FF);
        const coord_struct outline[] = {{80, 80}, {900, 80}, {900, 720}, {80, 720}, {80, 80}};
        DrawPolyline(outline);
    }
};

// A pencil writing on a polygon's node.
QIcon EditNodesGlyph()
{
    QPixmap glyph(20, 20);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.2));
    painter.drawPolyline(QPolygonF({QPointF(2, 18), QPointF(5, 11), QPointF(11, 15)}));
    painter.setBrush(Qt::red);
    painter.drawRect(QRectF(3.5, 9.5, 3, 3));
    painter.setBrush(QColor(230, 180, 40));
    painter.drawPolygon(QPolygonF({QPointF(9, 11), QPointF(16, 2), QPointF(19, 5), QPointF(12, 14), QPointF(8, 15)}));
    return QIcon(glyph);
}

// The plot frame with its layers tree and bookmarks beside it, as the plot window
// arranges them.
class PlotFramePanels : public QWidget {
public:
    PlotFramePanels()
    {
        setWindowTitle("Plot");
        resize(900, 560);
        auto* layout = new QHBoxLayout(this);
        auto* side = new QSplitter(Qt::Vertical, this);
        side->setFixedWidth(220);
        layout->addWidget(side);
        Gui::PlotImageFrameOptions options;
        // A tool button shows what it does: a pencil over a node, not a letter.
        options.extraButton1 = {true, "Edit nodes", "Edit nodes", true, 0};
        plot = new Gui::QtPlotImageFrame(options, nullptr, nullptr, this, {EditNodesGlyph()});
        layout->addWidget(plot, 1);
        auto* tree = new Gui::QtPlotCheckTree(side);
        mediator = std::make_unique<Gui::PlotTreeViewMediator>(*tree);
        Gui::Plotter* sketch = plot->Frame().AddPlotter(std::make_unique<SurveySketch>());
        const char* groups[] = {"Lines", "Bin grid", "Polygons", "Coastlines", "Overlay files"};
        for (int index = 0; index < 5; ++index)
            mediator->AddParent(groups[index], index == 0 ? sketch : nullptr, index);
        mediator->AddChild("Lines", "SailLines", "Sail lines");
        mediator->AddChild("Lines", "CmpLines", "CMP lines");
        mediator->SetParentChecked("Lines", true);
        mediator->SetChildChecked("Lines", "SailLines", true);
        Domain::PlotBookmark north;
        north.name = "North block";
        north.extent = {0, 500, 400, 800};
        Domain::PlotBookmark whole = north;
        whole.name = "Whole survey";
        whole.extent = {0, 1000, 0, 800};
        side->addWidget(new Gui::QtPlotBookmarksFrame(plot->Frame(), {north, whole}, nullptr, side));
    }
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        plot->Frame().SetShown();
        plot->Frame().SetExtent({0, 1000, 0, 800});
    }

private:
    Gui::QtPlotImageFrame* plot = nullptr;
    std::unique_ptr<Gui::PlotTreeViewMediator> mediator;
};

// The CRS selection frame as the project setup shows it ("Primary CRS:",
// "Secondary CRS:", short names, Edit, import on save), over a copy of the 3D
// example's working store with ED50 / UTM zones 31N and 32N and
// transformations 1133 and 1134 brought in from the reference store of the
// default databases folder, and a user store of its own.
class CRSSelectionWindow : public QWidget {
public:
    CRSSelectionWindow(const std::string& name, Gui::MultiCRSSelectionFrameParms parms, bool editing)
    {
        const std::filesystem::path folder = ScratchPath("crs-" + name);
        const std::filesystem::path databases = folder / "Databases";
        std::filesystem::create_directories(databases / "EPSG");
        const std::filesystem::path reference =
            std::filesystem::path(App::DefaultDatabasesFolder()) / "EPSG/epsg_v10.db";
        if (std::filesystem::exists(reference))
            std::filesystem::create_symlink(reference, databases / "EPSG/epsg_v10.db");
        const std::filesystem::path store = folder / "survey3d.gpf";
        std::filesystem::copy_file(std::filesystem::path(KORVATEL_SOURCE_DIR) / "examples/survey3d/survey3d.gpf", store);
        working = Domain::EPSG::EPSG_DB::OpenWorking(store.string(), databases.string(), false);
        {
            const auto source = Domain::EPSG::EPSG_DB::OpenReferenceStore(databases.string());
            Domain::EPSG::Importer importer(source.get(), working.get());
            for (std::int32_t code : {23031, 23032, 27700})
                importer.Import(code, Domain::EPSG::EntityType::CoordRefSys);
            for (std::int32_t code : {1133, 1134, 1311, 1314})
                importer.Import(code, Domain::EPSG::EntityType::CoordOp);
        }
        setWindowTitle("CRS selection");
        resize(860, 430);
        frame = new Gui::TMultiCRSSelectionFrame(this, nullptr, nullptr, databases.string(),
                                                 Gui::TProjectSetupFrame::CRSFrameConfig());
        frame->SetParms(parms, working.get());
        if (editing)
            frame->EditButton->click();
    }
    ~CRSSelectionWindow() override
    {
        // The frame leaves the working store's observers before the store closes.
        delete frame;
    }

private:
    std::unique_ptr<Domain::EPSG::EPSG_DB> working;
    Gui::TMultiCRSSelectionFrame* frame = nullptr;
};

Gui::MultiCRSSelectionFrameParms CRSChoice(std::int32_t input, std::int32_t output, const char* inputName,
                                           const char* outputName)
{
    Gui::MultiCRSSelectionFrameParms parms;
    parms.InputCRSCode = input;
    parms.OutputCRSCode = output;
    parms.InputCRSShortName = inputName;
    parms.OutputCRSShortName = outputName;
    return parms;
}

// The project setup frame on one of its pages, over a copy of the 3D example
// with two exclusion polygon files (or of the OBN example).
class SetupFramePage : public QWidget {
public:
    // On the copy of the example the variable names, when given (the 3D example
    // in US survey feet: KORVATEL_SCREENSHOT_TX2278), changed by edit.
    SetupFramePage(Gui::SetupPage page, const char* name, bool obn = false, const char* variable = nullptr,
                   const std::function<void(Domain::KorvatelProject&)>& edit = {})
    {
        const std::string example = obn ? "obn" : "survey3d";
        const char* given =
            std::getenv(variable != nullptr ? variable : obn ? "KORVATEL_SCREENSHOT_OBN" : "KORVATEL_SCREENSHOT_PROJECT");
        const std::filesystem::path source = given != nullptr
            ? std::filesystem::path(given).parent_path()
            : std::filesystem::path(KORVATEL_SOURCE_DIR) / "examples" / example;
        const std::filesystem::path folder = ScratchPath(std::string(name) + "/" + example);
        std::filesystem::create_directories(folder.parent_path());
        std::filesystem::copy(source, folder, std::filesystem::copy_options::recursive);
        Domain::KorvatelProject project;
        Domain::KorvatelProjectManager manager;
        manager.ReadProject((folder / (example + ".kvprj")).string(), project);
        std::vector<std::pair<const char*, const char*>> files = {
            {"platform_a.csv", "490400,5730400\n490700,5730400\n490700,5730650\n490400,5730650\n"},
            {"wellhead_b.csv", "491300,5731200\n491600,5731250\n491500,5731550\n"}};
        if (obn)
            files.clear();
        for (const auto& [name, bytes] : files) {
            std::ofstream(folder / "Input" / name) << bytes;
            Domain::ExdatParms parms = project.geometry.polyfile_parms;
            parms.data_file_path = std::string("Input/") + name;
            project.geometry.excl_polyfile_parms.push_back(parms);
        }
        if (edit)
            edit(project);
        model = std::make_unique<Domain::ModuleData>(App::DefaultDatabasesFolder());
        model->SetProject(project);
        resize(869, 600);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* panel = new QWidget(this);
        layout->addWidget(panel);
        frame = new Gui::TProjectSetupFrame(this, nullptr, App::DefaultDatabasesFolder(), model.get(), panel);
        frame->PageControl->setCurrentIndex(static_cast<int>(page));
    }
    // The frame goes before the model it shows.
    ~SetupFramePage() override { delete frame; }

private:
    std::unique_ptr<Domain::ModuleData> model;
    Gui::TProjectSetupFrame* frame = nullptr;
};

// The coordinate conversion form on a copy of the 3D example's working store,
// shown in DMSH after converting three points from WGS 84 to UTM zone 31N.
Gui::TCoordConvertForm* ConvertedForm(const char* name)
{
    const std::filesystem::path folder = ScratchPath(name);
    std::filesystem::create_directories(folder / "Reports");
    const std::filesystem::path store = folder / "survey3d.gpf";
    const char* given = std::getenv("KORVATEL_SCREENSHOT_SURVEY3D");
    const std::filesystem::path source = given != nullptr
        ? std::filesystem::path(given).parent_path() / "survey3d.gpf"
        : std::filesystem::path(KORVATEL_SOURCE_DIR) / "examples/survey3d/survey3d.gpf";
    std::filesystem::copy_file(source, store, std::filesystem::copy_options::overwrite_existing);
    auto* form = new Gui::TCoordConvertForm(nullptr, "survey3d", (folder / "Reports").string(), store.string(),
                                            App::DefaultDatabasesFolder());
    form->show();
    const std::vector<std::pair<const char*, const char*>> points = {{"52.0", "3.0"}, {"51.75", "2.5"}, {"52.125", "3.4"}};
    for (std::size_t row = 0; row < points.size(); ++row) {
        form->Grid1->item(static_cast<int>(row), 0)->setText(points[row].first);
        form->Grid1->item(static_cast<int>(row), 1)->setText(points[row].second);
    }
    form->DegreeFormatOption->setCurrentIndex(1);
    form->DegreeFormatOptionChange();
    form->Convert12Btn->click();
    form->Grid2->setCurrentCell(2, 2);
    return form;
}

// The report viewer of that conversion, on its own once the form is gone.
std::unique_ptr<QWidget> CoordConvertReport()
{
    std::unique_ptr<Gui::TCoordConvertForm> form(ConvertedForm("coord-convert-report"));
    form->MainMenuFileReportClick();
    std::unique_ptr<QWidget> view(form->GetReportView());
    view->setParent(nullptr, Qt::Window);
    return view;
}

// The 3D example's text report as a plain Linux text widget shows it: the bytes read
// as UTF-8 (what is not UTF-8 shows as a replacement character), a fixed-pitch font.
std::unique_ptr<QWidget> TextReport3D()
{
    auto view = std::make_unique<QPlainTextEdit>();
    view->setWindowTitle("Text report (UTF-8)");
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view->resize(1100, 760);
    const char* given = std::getenv("KORVATEL_SCREENSHOT_SURVEY3D");
    if (given == nullptr) {
        view->setPlainText("Run scripts/screenshots: it runs a copy of the 3D example first.");
        return view;
    }
    const std::filesystem::path output = std::filesystem::path(given).parent_path() / "Output/Version_1";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(output, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".txt" || name.find("seisintel") != std::string::npos)
            continue;
        QFile file(QString::fromStdString(entry.path().string()));
        if (file.open(QIODevice::ReadOnly)) {
            view->setWindowTitle(QString::fromStdString(name));
            view->setPlainText(QString::fromUtf8(file.readAll()).remove(QChar('\r')));
            // From the geodetic parameters, where the degree signs are.
            const int at = view->toPlainText().indexOf("Latitude");
            QTextCursor cursor = view->textCursor();
            cursor.setPosition(std::max(0, at));
            view->setTextCursor(cursor);
            view->centerCursor();
        }
        break;
    }
    return view;
}

// The online services dialog after packing a copy of the 3D example.
std::unique_ptr<QWidget> PackedOnlineServices()
{
    const char* given = std::getenv("KORVATEL_SCREENSHOT_PROJECT");
    const std::filesystem::path source = given != nullptr
        ? std::filesystem::path(given).parent_path()
        : std::filesystem::path(KORVATEL_SOURCE_DIR) / "examples/survey3d";
    const std::filesystem::path project = ScratchPath("online/survey3d");
    std::filesystem::create_directories(project.parent_path());
    std::filesystem::copy(source, project, std::filesystem::copy_options::recursive);
    Gui::OnlineServicesDialogParms parms;
    parms.ProjectName = "survey3d";
    parms.ProjectFileList = {(project / "survey3d.kvprj").string(), (project / "survey3d.gpf").string()};
    parms.InputFileList = {"Input/survey_polygon.csv"};
    parms.CompanyName = "Vorn";
    parms.UploadFolder = (project / "Upload").string();
    parms.ProjectsFolder = ScratchPath("online");
    auto dialog = std::make_unique<Gui::TOnlineServicesDialog>(nullptr, parms);
    dialog->CompressProjectButtonClick();
    return dialog;
}

// A scratch settings file for a main window picture: the installed databases, the
// log and (when asked) the plot window shown; its path.
std::string MainWindowSettings(const std::string& name, bool plotShowing)
{
    const std::string path = ScratchPath("main-" + name + ".ini");
    App::Settings settings(path);
    settings.settings.DatabasesPath = App::DefaultDatabasesFolder();
    settings.settings.MasterProjectsDir = ScratchPath("main-" + name);
    settings.settings.TemplatesDir = ScratchPath("main-" + name);
    settings.settings.LogShowing = true;
    settings.settings.PlotShowing = plotShowing;
    settings.Save();
    return path;
}

// The forms of the program, but for the ones that would ask over the network.
Gui::MainFormForms MainWindowForms()
{
    Gui::MainFormForms forms = Gui::DefaultMainFormForms();
    forms.PeriodicUpdateCheck = nullptr;
    return forms;
}

// Answers Yes where it is asked: the copy scripts/screenshots ran is the final
// version with its output files, and Run asks before it writes them again.
class RunAgainPrompter : public Gui::DecliningPrompter {
public:
    RunAgainPrompter() : Gui::DecliningPrompter(std::cerr) {}
    int ShowMessageBox(const std::string& text, int kind, int buttons) override
    {
        return buttons == Gui::ButtonsYesNo ? Gui::ResultYes : Gui::DecliningPrompter::ShowMessageBox(text, kind, buttons);
    }
};

// The main window on a fresh copy of the 3D example (the copy scripts/screenshots
// ran, else the repository's) after Run, on a scratch settings file; the forms
// that would ask over the network are left out. Its log and plot windows are
// pictured from the same session.
class MainWindowPicture : public Gui::TMainForm {
public:
    // On the 3D example, or on another (its copy named by `variable`, else the repository's).
    explicit MainWindowPicture(const std::string& name, const std::string& example = "survey3d",
                               const char* variable = "KORVATEL_SCREENSHOT_SURVEY3D")
        : Gui::TMainForm(MainWindowSettings(name, true), MainWindowForms())
    {
        RunAgainPrompter runAgain;
        const Gui::ScopedPrompter prompterScope(runAgain);
        const char* given = std::getenv(variable);
        const std::filesystem::path source = given != nullptr
                                                 ? std::filesystem::path(given).parent_path()
                                                 : std::filesystem::path(KORVATEL_SOURCE_DIR) / "examples" / example;
        const std::filesystem::path folder = ScratchPath("main-" + name + "/" + example);
        std::filesystem::create_directories(folder.parent_path());
        std::filesystem::copy(source, folder, std::filesystem::copy_options::recursive);
        SetStartUpArguments({(folder / (example + ".kvprj")).string()});
        StartupTimerTimer();
        RunButtonClick();
        QElapsedTimer clock;
        clock.start();
        while (Controller().IsProcessRunning() && clock.elapsed() < 120000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

private:
    Gui::QtGuiDispatcher dispatcher;
};

// The main window at a first start: no project open (the setup frame disabled,
// the title the program's), on a scratch settings file naming no project.
class FirstStartPicture : public Gui::TMainForm {
public:
    FirstStartPicture() : Gui::TMainForm(MainWindowSettings("no-project", false), MainWindowForms())
    {
        StartupTimerTimer();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

private:
    Gui::QtGuiDispatcher dispatcher;
};

// The whole screen at a first start, as the program places its windows on it: each
// visible window drawn where its frame stands (outlined, its title above), on the
// screen's size. scripts/screenshots draws it on a 1280 by 800 screen.
// With restart, the desktop of the start after it: the placements the first start
// saved, put back (on a screen without a window manager, scripts/screenshots' own).
std::unique_ptr<QWidget> StartDesktop(bool restart)
{
    const std::string name = restart ? "restart-desktop" : "first-start-desktop";
    // A placement saved by an earlier picture would not be a first start.
    std::filesystem::remove(ScratchPath("main-" + name + ".ini"));
    auto window = std::make_unique<Gui::TMainForm>(MainWindowSettings(name, true), MainWindowForms());
    window->show();
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    if (restart) {
        window->close();
        window.reset();
        QApplication::processEvents();
        window = std::make_unique<Gui::TMainForm>(ScratchPath("main-" + name + ".ini"), MainWindowForms());
        window->show();
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    QPixmap desktop(screen->geometry().size());
    desktop.fill(QColor(58, 110, 165));
    QPainter painter(&desktop);
    for (QWidget* shown : QApplication::topLevelWidgets()) {
        if (!shown->isVisible() || shown->windowType() == Qt::Popup || shown->windowType() == Qt::ToolTip)
            continue;
        const QRect frame = shown->frameGeometry();
        painter.fillRect(frame, QColor(220, 220, 220));
        painter.drawPixmap(shown->geometry().topLeft(), shown->grab());
        painter.setPen(QPen(Qt::black, 2));
        painter.drawRect(frame.adjusted(1, 1, -1, -1));
    }
    painter.end();
    window->close();
    return PictureWindow(desktop, restart ? "Restart" : "First start");
}

// The progress window of the reference store's build at the first start.
std::unique_ptr<QWidget> FirstStartProgress()
{
    std::unique_ptr<QProgressDialog> progress =
        Gui::CreateProgressWindow(nullptr, "Korvatel", Gui::ReferenceStoreProgressText);
    progress->setWindowModality(Qt::NonModal);
    return progress;
}

// A picture of one of the main window's other windows.
std::unique_ptr<QWidget> MainWindowPart(const std::string& name, QWidget* (*part)(MainWindowPicture&))
{
    MainWindowPicture window(name);
    window.show();
    QWidget* shown = part(window);
    shown->show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    return PictureWindow(shown->grab(), shown->windowTitle());
}

const std::vector<Screenshot>& Screenshots()
{
    static const std::vector<Screenshot> screenshots = {
        {"about-box",
         [] {
             App::AboutInfo info;
             info.TitleText = "Korvatel";
             info.BuildDay = 44971;
             // As Help > About shows it without configured addresses: the publisher's.
             info.WebAddress = App::Publisher::WebAddress;
             info.SupportEmail = App::Publisher::SupportEmail;
             return std::make_unique<Gui::TAboutBox>(Utils::GetApplicationTitle(), info);
         }},
        {"message-information",
         [] { return MessageBoxOf(Gui::MessageInformation, Gui::ButtonsOk, "Processing finished."); }},
        {"message-warning",
         [] {
             return MessageBoxOf(Gui::MessageWarning, Gui::ButtonsYesNoCancel,
                                 "Save changes to the project?\n\n/data/projects/North Sea <2023>.kvprj");
         }},
        {"message-error",
         [] {
             return MessageBoxOf(Gui::MessageError, Gui::ButtonsOk,
                                 "Unable to find project file:\n\n    /data/projects/missing.kvprj");
         }},
        {"dialog-select-user",
         [] {
             Gui::DialogParms parms;
             parms.Caption = "Select User";
             parms.ComboPrompt = "User: ";
             parms.ComboItems = {"Anna Nowak", "Bjorn Larsen"};
             parms.ComboIndex = 1;
             return std::make_unique<Gui::TDialog>(Gui::DialogKind::Choice, parms);
         }},
        {"dialog-parameter-changes",
         [] {
             Gui::DialogParms parms;
             parms.Caption = "Parameter Changes";
             parms.Prompt1 = "Any parameter changes made when the project is in read only mode will not be saved.";
             parms.CheckBoxCaption = "Do not show this again";
             parms.OkOnly = true;
             return std::make_unique<Gui::TDialog>(Gui::DialogKind::MessageWithCheckBox, parms);
         }},
        {"message-save-before-run",
         [] { return MessageBoxOf(Gui::MessageWarning, Gui::ButtonsOkCancel, Gui::SaveBeforeRunText); }},
        {"message-save-lines-before-run",
         [] { return MessageBoxOf(Gui::MessageWarning, Gui::ButtonsYesNoCancel, Gui::SaveLinesBeforeRunText); }},
        {"dialog-save-project-as",
         [] {
             Gui::DialogParms parms;
             parms.Caption = "Save Korvatel Project As";
             parms.Prompt1 = "Project name:";
             parms.Text1 = "North Sea 2023 copy";
             parms.Prompt2 = "Project folder";
             parms.Text2 = "/data/projects/North Sea 2023 copy";
             parms.BrowseFolders = true;
             return std::make_unique<Gui::TDialog>(Gui::DialogKind::TwoTextsWithPath, parms);
         }},
        {"dialog-new-project",
         [] {
             Gui::DialogParms parms;
             parms.Caption = "New Korvatel Project";
             parms.Prompt1 = "Project name:";
             parms.Text1 = "North Sea 2023";
             parms.Prompt2 = "Project folder";
             parms.Text2 = "/data/projects/North Sea 2023";
             parms.BrowseFolders = true;
             return std::make_unique<Gui::TDialog>(Gui::DialogKind::TwoTextsWithPath, parms);
         }},
        {"log-view",
         [] {
             auto view = std::make_unique<Gui::TLogView>();
             view->setWindowTitle("Log");
             // scripts/screenshots hands over the log of a real run; without it, a few lines.
             if (const char* log = std::getenv("KORVATEL_SCREENSHOT_LOG")) {
                 QFile file(log);
                 if (file.open(QIODevice::ReadOnly)) {
                     for (QByteArray line : file.readAll().split('\n')) {
                         if (line.endsWith('\r'))
                             line.chop(1);
                         view->AddLine(line.toStdString());
                     }
                     view->Text();
                     return view;
                 }
             }
             for (const char* line :
                  {"Checking project survey3d ...", "Processing version 1", "  Sail lines: 20, 100 m apart",
                   "  CMP lines: 80", "  Full-fold polygon: 1 polygon, 4 nodes", "Writing P1/11 file ...",
                   "Writing P6/11 file ...", "Writing text report ...", "Processing finished."})
                 view->AddLine(line);
             view->Text();
             return view;
         }},
        {"integrity-details",
         [] {
             return std::make_unique<Gui::TIntegrityCheckDetailsForm>(nullptr, nullptr, &CheckedEllipsoid());
         }},
        {"entity-id-frame",
         [] {
             auto panel = std::make_unique<QWidget>();
             panel->setWindowTitle("Ellipsoid");
             panel->resize(520, 80);
             new Gui::TEntityIDFrame(panel.get(), true, &CheckedEllipsoid());
             return panel;
         }},
        {"entity-meta-frame",
         [] {
             auto panel = std::make_unique<QWidget>();
             panel->setWindowTitle("Ellipsoid");
             panel->resize(520, 300);
             auto* frame = new Gui::TEntityMetaFrame(panel.get(), false, &CheckedEllipsoid());
             frame->SetExpanded(true);
             return panel;
         }},
        {"crs-lists",
         [] {
             auto window = std::make_unique<Holder>();
             window->setWindowTitle("CRS lists");
             window->resize(420, 260);
             auto* legend = new QWidget(window.get());
             legend->setFixedSize(80, 16);
             window->kept.push_back(std::make_shared<Gui::DBImageMediator>(legend));
             auto* stores = new QWidget(window.get());
             auto* group = new QButtonGroup(stores);
             auto* storeRow = new QHBoxLayout(stores);
             int id = 0;
             for (const char* text : {"EPSG DB", "User DB", "Working DB"}) {
                 auto* button = new QRadioButton(text, stores);
                 group->addButton(button, id++);
                 storeRow->addWidget(button);
             }
             window->kept.push_back(std::make_shared<Gui::DBSelectionMediator>(group, nullptr, nullptr, nullptr));
             group->button(0)->setEnabled(true);
             group->button(1)->setEnabled(true);
             group->button(1)->setChecked(true);
             auto* table = new QTableView(window.get());
             table->resize(400, 160);
             auto list = std::make_shared<Gui::CRS_ColumnListBoxMediator>(table);
             list->Fill({CRSSummary(4326, "WGS 84", "geographic 2D", false),
                         CRSSummary(4230, "ED50", "geographic 2D", false),
                         CRSSummary(23031, "ED50 / UTM zone 31N", "projected", false),
                         CRSSummary(32631, "WGS 84 / UTM zone 31N", "projected", false),
                         CRSSummary(2154, "RGF93 v1 / Lambert-93", "projected", false),
                         CRSSummary(27572, "NTF (Paris) / Lambert zone II", "projected", true),
                         CRSSummary(5709, "NAP height", "vertical", false)});
             list->SelectCode(32631);
             window->kept.push_back(list);
             auto* layout = new QVBoxLayout(window.get());
             layout->addWidget(legend);
             layout->addWidget(stores);
             layout->addWidget(table, 1);
             return window;
         }},
        {"entity-search",
         [] {
             std::unique_ptr<Gui::TEntitySearchDialog> dialog =
                 Gui::TEntitySearchDialog::ForCRS(false, SearchStore(), 0, "Select Coordinate Reference System");
             dialog->GetSelectionList()->setCurrentRow(dialog->GetSearch().GetAllIndex());
             dialog->GetEntityMediator().SelectCode(32631);
             return std::unique_ptr<QWidget>(dialog.release());
         }},
        {"crs-details", [] { return ReferenceForm<Gui::TCRSDetails>(23031, 640, 640); }},
        {"coord-op-details", [] { return ReferenceForm<Gui::TCoordOpDetails>(1133, 660, 760); }},
        {"datum-details", [] { return ReferenceForm<Gui::TDatumDetails>(6230, 600, 560); }},
        {"extent-details", [] { return ReferenceForm<Gui::TExtentDetailsForm>(1296, 1100, 560); }},
        // EPSG's extent of ETRS89, "Europe - ETRF by country".
        {"extent-details-europe", [] { return ReferenceForm<Gui::TExtentDetailsForm>(1298, 1100, 560); }},
        {"list-dialog",
         [] {
             auto dialog = std::make_unique<Gui::TListDialog>();
             dialog->setWindowTitle("Select Operation");
             for (const char* name : {"Amersfoort to WGS 84 (1)", "Amersfoort to WGS 84 (2)", "Amersfoort to WGS 84 (3)"})
                 dialog->ListBox->addItem(name);
             dialog->ListBox->setCurrentRow(1);
             return dialog;
         }},
        {"external-data-form", [] { return std::make_unique<ExternalDataWithDescription>(); }},
        {"graphics-files-list",
         [] {
             auto panel = std::make_unique<QWidget>();
             panel->setWindowTitle("Import");
             panel->resize(560, 220);
             Gui::GraphicsFilesListFrameOptions options;
             options.ShowCheckColumn = true;
             options.CheckColumnTitle = "Output";
             options.CheckUsesSecondFlag = true;
             auto* frame = new Gui::TGraphicsFilesListFrame(panel.get(), nullptr, options, panel.get());
             std::vector<App::GraphicsFileAttributes> files = {
                 Gui::NewGraphicsFile("/data/overlays/coastline.shp"),
                 Gui::NewGraphicsFile("/data/overlays/platforms.dxf"),
                 Gui::NewGraphicsFile("/data/overlays/wells.csv")};
             files[1].colour = 0x0000FF;
             files[2].colour = 0x008000;
             files[2].reportPlot = false;
             frame->SetFiles(files);
             return panel;
         }},
        {"plot-frame", [] { return std::make_unique<PlotFramePanels>(); }},
        {"template-manager",
         [] {
             return std::unique_ptr<QWidget>(
                 Gui::ShowTemplateManager(nullptr, ExampleProject(), ExampleTemplates(), nullptr));
         }},
        {"import-p6",
         [] { return std::make_unique<Gui::TImportP6Form>(nullptr, &ExampleP6Options()); }},
        {"import-p6-messages", [] { return SpoiledP6Form(); }},
        {"settings-form",
         [] {
             KorvatelSettings settings;
             settings.DatabasesPath = "/home/anna/.local/share/korvatel/Databases";
             settings.MasterProjectsDir = "/home/anna/.local/share/korvatel/Projects";
             settings.TemplatesDir = "/home/anna/.local/share/korvatel/Templates";
             settings.MultiuserMode = true;
             settings.MultiuserDBDir = "/srv/surveys/shared";
             return std::make_unique<Gui::TSettingsForm>(nullptr, true, settings);
         }},
        {"user-manager",
         [] { return std::make_unique<Gui::TUserManagerForm>(nullptr, ExampleMultiuserFolder()); }},
        {"change-log",
         [] {
             auto form = std::unique_ptr<Gui::TChangeManagerForm>(
                 Gui::ShowChangeLog(nullptr, {3, 2, 1}, ScratchPath("Reports"), ExampleChangeLog(),
                                    ExampleProject().GetProjectName()));
             form->ShowVersion2->click();
             form->Version2->setCurrentIndex(1);
             return std::unique_ptr<QWidget>(std::move(form));
         }},
        {"web-update",
         [] {
             App::UpdateSiteConfig config;
             config.ProductName = "Korvatel";
             config.RunningVersion = "1.15";
             auto form = std::make_unique<Gui::TWebUpdateForm>(nullptr, config);
             App::UpdateQuery query;
             query.NewVersion = true;
             query.Control.Version = "1.16";
             query.WhatsNew = {"Version: 1.16 (March 2027)",
                               "- The update check asks the update site named in the settings file and shows "
                               "what is new since the running version.",
                               "- Downloads are checked against the SHA-256 the update site gives.",
                               "- P6/11 positions keep the decimals they were rounded to.",
                               "Version: 1.15 (December 2026)", "- First release on Linux."};
             form->ShowCheckResult(query);
             return std::unique_ptr<QWidget>(std::move(form));
         }},
        {"main-window", [] { return std::make_unique<MainWindowPicture>("window"); }},
        {"main-window-no-project", [] { return std::make_unique<FirstStartPicture>(); }},
        {"first-start-progress", [] { return FirstStartProgress(); }},
        {"first-start-desktop", [] { return StartDesktop(false); }},
        {"restart-desktop", [] { return StartDesktop(true); }},
        {"main-window-pages",
         [] {
             // An OBN project shows all fourteen pages: the list beside them, the last one open.
             auto window = std::make_unique<MainWindowPicture>("pages", "obn", "KORVATEL_SCREENSHOT_OBN");
             window->SetupFrame()->PageControl->setCurrentIndex(static_cast<int>(Gui::SetupPage::Map));
             return window;
         }},
        {"main-window-log",
         [] { return MainWindowPart("log", [](MainWindowPicture& w) -> QWidget* { return w.LogWindow(); }); }},
        {"main-window-plot",
         [] { return MainWindowPart("plot", [](MainWindowPicture& w) -> QWidget* { return w.PlotWindow(); }); }},
        {"plot-window-3d", [] { return std::make_unique<PlotWindowPicture>("KORVATEL_SCREENSHOT_SURVEY3D"); }},
        {"plot-window-380x520", [] { return std::make_unique<SizedPlotWindowPicture>(380, 520); }},
        {"plot-window-870x600", [] { return std::make_unique<SizedPlotWindowPicture>(870, 600); }},
        {"plot-window-700x600", [] { return std::make_unique<SizedPlotWindowPicture>(700, 600); }},
        {"plot-window-2278-1000x650",
         [] { return std::make_unique<SizedPlotWindowPicture>(1000, 650, "KORVATEL_SCREENSHOT_TX2278"); }},
        {"plot-window-2278-380x520",
         [] { return std::make_unique<SizedPlotWindowPicture>(380, 520, "KORVATEL_SCREENSHOT_TX2278"); }},
        {"plot-window-2278-870x600",
         [] { return std::make_unique<SizedPlotWindowPicture>(870, 600, "KORVATEL_SCREENSHOT_TX2278"); }},
        {"plot-window-obn", [] { return std::make_unique<PlotWindowPicture>("KORVATEL_SCREENSHOT_OBN"); }},
        {"plot-window-move-node", [] { return std::make_unique<PlotWindowMoveNodePicture>(); }},
        {"plot-window-3d-coastlines", [] { return std::make_unique<PlotWindowCoastlinesPicture>(); }},
        {"pdf-map-coastline", [] { return PdfPagePicture("KORVATEL_SCREENSHOT_PDF_MAP"); }},
        {"plot-segment-direction",
         [] {
             return DialogOverPlotWindow("KORVATEL_SCREENSHOT_CORRIDOR", [](PlotWindowPicture& w) -> QWidget* {
                 w.Controller().SetDefiningSegmentDirectionNodes(true);
                 return w.SegmentDirectionDialog();
             });
         }},
        {"plot-trim-to-contour",
         [] {
             return DialogOverPlotWindow("KORVATEL_SCREENSHOT_LINES2D", [](PlotWindowPicture& w) -> QWidget* {
                 w.Controller().ToolButtonClick(Gui::PlotToolButton::TrimToContour, true);
                 return w.TrimToContourDialog();
             });
         }},
        {"plot-options", [] { return std::make_unique<Gui::TPlotOptionsForm>(nullptr, PlotOptions()); }},
        {"plot-pdf-file",
         [] {
             Gui::FileChooserParms parms;
             parms.Title = "PDF File";
             parms.Filters = {"PDF files (*.pdf)", "All files (*)"};
             parms.DefaultFolder = QDir::tempPath().toStdString();
             std::unique_ptr<QFileDialog> dialog = Gui::CreateFileDialog(parms, true, nullptr);
             // The widget dialog, so that the picture is the program's own window.
             dialog->setOption(QFileDialog::DontUseNativeDialog, true);
             return std::unique_ptr<QWidget>(std::move(dialog));
         }},
        {"online-services", [] { return PackedOnlineServices(); }},
        {"setup-general", [] { return std::make_unique<SetupFramePage>(Gui::SetupPage::General, "setup-general"); }},
        {"setup-geodetic", [] { return std::make_unique<SetupFramePage>(Gui::SetupPage::Geodetic, "setup-geodetic"); }},
        {"setup-bin-grid", [] { return std::make_unique<SetupFramePage>(Gui::SetupPage::BinGrid, "setup-bin-grid"); }},
        {"setup-vessel", [] { return std::make_unique<SetupFramePage>(Gui::SetupPage::Vessel, "setup-vessel"); }},
        {"setup-obn", [] { return std::make_unique<SetupFramePage>(Gui::SetupPage::OBN, "setup-obn", true); }},
        {"setup-survey-offset",
         [] { return std::make_unique<SetupFramePage>(Gui::SetupPage::SurveyOffset, "setup-survey-offset"); }},
        {"coord-convert", [] { return std::unique_ptr<QWidget>(ConvertedForm("coord-convert")); }},
        {"coord-convert-report", [] { return CoordConvertReport(); }},
        {"text-report-3d", [] { return TextReport3D(); }},
        {"setup-geometry", [] { return std::make_unique<SetupFramePage>(Gui::SetupPage::Geometry, "setup-geometry"); }},
        {"setup-shotpoints",
         [] { return std::make_unique<SetupFramePage>(Gui::SetupPage::ShotPoints, "setup-shotpoints"); }},
        {"setup-line-naming",
         [] { return std::make_unique<SetupFramePage>(Gui::SetupPage::LineNaming, "setup-line-naming"); }},
        {"setup-px-header",
         [] { return std::make_unique<SetupFramePage>(Gui::SetupPage::PxHeader, "setup-px-header"); }},
        {"setup-general-information",
         [] {
             return std::make_unique<SetupFramePage>(Gui::SetupPage::GeneralInformation, "setup-general-information");
         }},
        {"setup-import", [] { return std::make_unique<SetupFramePage>(Gui::SetupPage::Import, "setup-import"); }},
        {"setup-output", [] { return std::make_unique<SetupFramePage>(Gui::SetupPage::Output, "setup-output"); }},
        {"setup-map", [] { return std::make_unique<SetupFramePage>(Gui::SetupPage::Map, "setup-map"); }},
        {"setup-map-2278",
         [] {
             // Every box of the page showing: both intervals and the manual coastline limits.
             return std::make_unique<SetupFramePage>(Gui::SetupPage::Map, "setup-map-2278", false,
                                                     "KORVATEL_SCREENSHOT_TX2278", [](Domain::KorvatelProject& project) {
                                                         project.map.sp = true;
                                                         project.map.tick = true;
                                                         project.map.coastline_limits_mode =
                                                             Domain::CoastlineLimitsMode::Manual;
                                                     });
         }},
        {"crs-inspector", [] { return CRSInspectorPicture(); }},
        {"crs-manager-view-databases", [] { return CRSManagerPicture(0); }},
        {"crs-manager-copy", [] { return CRSManagerPicture(1); }},
        {"crs-manager-copy-open-list", [] { return CRSManagerOpenListPicture(); }},
        {"message-delete-survey-crs",
         [] {
             return MessageBoxOf(
                 Gui::MessageWarning, Gui::ButtonsYesNo,
                 "The Coordinate Reference System with code 40002 will be deleted, are you sure?\n\n"
                 "Deleted with it:\n\nCoordinate Operation: 35003 - bin grid transformation\n\n"
                 "The open project uses:\n\nCoordinate Reference System: 40002 - My ED50 / UTM 31N (Primary CRS)\n\n"
                 "Without it the project cannot run, nor show its coordinates, until another choice is saved on "
                 "its Geodetic page.\n");
         }},
        {"crs-manager-delete", [] { return CRSManagerPicture(2); }},
        {"crs-manager-create-crs", [] { return CRSManagerPicture(3); }},
        {"crs-manager-create-transformation", [] { return CRSManagerPicture(4); }},
        {"crs-manager-create-crs-projected", [] { return CreateProjectedCRSPicture(false); }},
        {"crs-manager-create-crs-projection", [] { return CreateProjectedCRSPicture(true); }},
        {"crs-manager-create-transformation-refused", [] { return CreateTransformationRefusedPicture(); }},
        {"crs-manager-create-crs-projection-refused", [] { return CreateProjectionTypingPicture(); }},
        {"crs-manager-import", [] { return CRSManagerPicture(5); }},
        {"crs-selection-read-only",
         [] {
             Gui::MultiCRSSelectionFrameParms parms = CRSChoice(23031, 32631, "ED50 31N", "WGS84 31N");
             parms.TransformationCode = 1133;
             return std::make_unique<CRSSelectionWindow>("read-only", parms, false);
         }},
        {"crs-selection-transformation",
         [] {
             Gui::MultiCRSSelectionFrameParms parms = CRSChoice(23031, 32631, "ED50 31N", "WGS84 31N");
             parms.TransformationCode = 1133;
             return std::make_unique<CRSSelectionWindow>("transformation", parms, true);
         }},
        {"crs-selection-wgs84",
         [] {
             Gui::MultiCRSSelectionFrameParms parms = CRSChoice(23031, 23032, "ED50 31N", "ED50 32N");
             parms.ViaWGS84 = true;
             parms.InputWGS84TransformationCode = 1133;
             parms.OutputWGS84TransformationCode = 1134;
             return std::make_unique<CRSSelectionWindow>("wgs84", parms, true);
         }},
        // Two datums joined through WGS 84: ED50 to WGS 84 (18), OSGB36 to WGS 84 (6).
        {"crs-selection-wgs84-two-datums",
         [] {
             Gui::MultiCRSSelectionFrameParms parms = CRSChoice(23031, 27700, "ED50 31N", "BNG");
             parms.ViaWGS84 = true;
             parms.InputWGS84TransformationCode = 1311;
             parms.OutputWGS84TransformationCode = 1314;
             return std::make_unique<CRSSelectionWindow>("wgs84-two-datums", parms, true);
         }},
    };
    return screenshots;
}

bool Render(const Screenshot& screenshot, const QDir& folder)
{
    std::unique_ptr<QWidget> window = screenshot.make();
    window->show();
    // Let the window be laid out and drawn once.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const QString path = folder.filePath(QString(screenshot.name) + ".png");
    const bool saved = window->grab().save(path, "PNG");
    std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "Wrote" : "Cannot write file:", qPrintable(path));
    window->hide();
    return saved;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc >= 2 && std::string(argv[1]) == "--list") {
        for (const Screenshot& screenshot : Screenshots())
            std::printf("%s\n", screenshot.name);
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: korvatel-screenshots <folder> [name...] | --list\n");
        return 2;
    }
    QApplication application(argc, argv);
    // The windows run projects with the program's own writers, as main installs them.
    Gui::InstallPreplotOutput();
    App::ReportWriterFactory::InstallQtReportBackEnds();
    const Gui::QtDateFormatter dates;
    Gui::SetDateFormatter(&dates);
    // Every window kept on the screen, as the program keeps them.
    Gui::KeepWindowsOnScreen();
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(".")) {
        std::fprintf(stderr, "Cannot create folder: %s\n", argv[1]);
        return 1;
    }
    const std::vector<std::string> chosen(argv + 2, argv + argc);
    bool allSaved = true;
    for (const Screenshot& screenshot : Screenshots()) {
        if (!chosen.empty() && std::find(chosen.begin(), chosen.end(), screenshot.name) == chosen.end())
            continue;
        allSaved = Render(screenshot, folder) && allSaved;
    }
    Gui::SetDateFormatter(nullptr);
    return allSaved ? 0 : 1;
}
