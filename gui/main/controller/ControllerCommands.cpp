// The main window controller's commands: the project's folders and reports, the
// survey's input file, and the forms opened from the menus.

#include "gui/main/controller/MainFormController.h"

#include "app/AboutInfo.h"
#include "app/AppTypes.h"
#include "app/AppUtils.h"
#include "app/DateTime.h"
#include "app/FileUtils.h"
#include "app/Logger.h"
#include "app/StringUtils.h"
#include "domain/project/data/CoordsFiles.h"
#include "domain/project/data/LindrelProjectImporter.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/data/ModuleDataSupport.h"
#include "domain/project/data/Settings.h"
#include "domain/project/model/InputPaths.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "domain/project/model/ProjectEnums.h"
#include "gui/common/Prompter.h"
#include "gui/main/controller/MainFormDialogs.h"
#include "gui/main/controller/MainFormView.h"
#include "gui/main/online/ImportP6Options.h"

#include <cmath>
#include <filesystem>

namespace Gui {

namespace {

constexpr const char* ProductName = "Korvatel";
// 14 February 2023.
constexpr int ReleaseDay = 44971;
// Suggested for an OBN survey's moved source polygon when the project has no file for it.
constexpr const char* SourcePolygonFileName = "source_polygon.csv";

// With the error_code overload a path that cannot be examined counts as absent instead of
// throwing.
bool Exists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
}

// DXF files and shapefiles hold drawings, not text lines: their nodes are
// saved as a CSV file of the same name instead.
bool IsDrawingFile(const std::string& path) { return App::IsDxfPath(path) || App::IsShapefilePath(path); }

std::string ChangedToCSVText(const std::string& path)
{
    return "The file:\n\n " + path + "\n\nwill be changed to CSV format. The original file will not be changed";
}

// The writer's own reasons (a value too wide for its fixed-width field, named
// with its columns), else the file named.
std::string WriteFailureText(const App::ModuleErrorHandler& writer, const std::string& path)
{
    return writer.HasErrors() ? Utils::Join(writer.GetErrors(), "\n") : "Cannot write file: " + path;
}

// fmod keeps the sign of its first argument, so the remainder lies between -360 and 360 and a
// negative one is moved up by a full turn: -60 gives 300, 440 gives 80.
double NormalisedDegrees(double degrees)
{
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0.0 ? degrees + 360.0 : degrees;
}

}  // namespace

// The counterpart of StoredInputPath in AskInputSaveName: a path is kept in the project as stored
// text and read against the project's folder before it is shown, compared or named in a message.
std::string MainFormController::ResolveInputFile(const std::string& storedPath) const
{
    return Domain::ResolveInputPath(model->project.GetProjectDir(), storedPath);
}

// ---------------------------------------------------------------------------
// Folders and reports

void MainFormController::OpenWithDesktop(const std::string& path, const std::string& kind)
{
    // Without a file manager or a PDF viewer the desktop opens nothing: say so rather
    // than leave the click unanswered.
    if (Utils::ShellOpen(path, {}) <= Utils::ShellLastError)
        ShowError("Unable to open " + kind + ":\n\n" + path + "\n\nThe desktop has no application for this kind of " +
                  kind + ".");
}

// Without an open project this does nothing and says nothing. Callers work out the folder before
// this test, so the project's getters are called even when its path is empty.
void MainFormController::OpenFolder(const std::string& folder)
{
    if (!model->project.path.empty())
        OpenWithDesktop(folder, "folder");
}

void MainFormController::OpenProjectFolder() { OpenFolder(model->project.GetProjectDir()); }

void MainFormController::OpenInputFolder() { OpenFolder(model->project.GetInputDir()); }

void MainFormController::OpenOutputFolder()
{
    // The version's own folder may not be there, for which the general output folder stands in.
    const std::string versionFolder = model->project.GetVersionOutputDir();
    OpenFolder(Exists(versionFolder) ? versionFolder : model->project.GetOutputDir());
}

void MainFormController::OpenReportsFolder() { OpenFolder(model->project.GetReportsDir()); }

void MainFormController::OpenPDFReport()
{
    if (model->project.path.empty())
        return;
    // Looked for before the desktop is asked, so that an absent report gets its own message and
    // not the one about a missing application.
    const std::string path = model->project.GetOutputBaseName() + ".pdf";
    if (Exists(path))
        OpenWithDesktop(path, "file");
    else
        ShowError("Unable to find report file: " + path);
}

void MainFormController::OpenTextReport()
{
    // Unlike the PDF report, the text goes to the program's own viewer and needs no desktop
    // application.
    if (!model->project.path.empty())
        ShowTextFile("report file", model->project.GetOutputBaseName() + ".txt");
}

void MainFormController::ShowTextFile(const std::string& description, const std::string& path)
{
    // The message about an absent file appears even when there are no dialogs to show a text with.
    if (!Exists(path)) {
        ShowError("Unable to find " + description + ": \n\n" + path);
        return;
    }
    if (dialogs != nullptr)
        dialogs->ShowTextFile(path, path);
}

// ---------------------------------------------------------------------------
// The survey's input file

void MainFormController::EditInputFile()
{
    // The kind of survey decides which stored path is meant: the line file, the survey polygon or
    // the source polygon of a node survey. Another kind leaves the path empty and ends the method
    // just as a project without a file does.
    Domain::KorvatelProject& project = model->project;
    std::string path;
    if (project.Is2D())
        path = project.geometry.linefile_parms.data_file_path;
    else if (project.IsStreamer3D())
        path = project.geometry.polyfile_parms.data_file_path;
    else if (project.IsNodeSurvey())
        path = project.obn.poly_file;
    if (path.empty())
        return;
    // Every answer but Yes leaves the drawing alone. After Yes, SaveInputFile puts the name it
    // really wrote into path, which can differ from the suggested one because the user chooses it.
    if (IsDrawingFile(path)) {
        if (ShowInformation("Cannot edit graphics file formats\n\nSave file as CSV?", ButtonsYesNo) != ResultYes)
            return;
        // The viewer opens the CSV file that was written.
        if (!SaveInputFile(&path))
            return;
    }
    if (dialogs != nullptr) {
        const std::string resolved = ResolveInputFile(path);
        dialogs->ShowTextFile(resolved, resolved);
    }
}

// Works on the caller's copy of the parameters, so a cancelled question changes nothing in the
// project. When the conversion returns false its message is shown and the name is asked for all
// the same.
bool MainFormController::AskInputFileName(Domain::ExdatParms& parms)
{
    // Kept before the conversion, which may put another name into the parameters: the chosen file
    // has to be compared with the one the project names.
    const std::string stored = parms.data_file_path;
    if (IsDrawingFile(parms.data_file_path)) {
        Domain::ModuleCoordsFiles files(*model);
        std::string message;
        if (!files.files.ConvertPolygonFileToCSV(parms, message))
            ShowWarning(message);
    }
    return AskInputSaveName(parms.data_file_path, stored);
}

// False when there is no view or the user cancels, and path is then as it was. On true it holds
// the form to store in the project, which need not be the text the user picked.
bool MainFormController::AskInputSaveName(std::string& path, const std::string& storedPath)
{
    std::string fileName = path;
    if (view == nullptr || !view->AskSaveFileName(fileName))
        return false;
    // The file the project names already keeps its path as the user gave it.
    if (!storedPath.empty() && Utils::IsSameFile(ResolveInputFile(storedPath), ResolveInputFile(fileName))) {
        // Both names are resolved before they are compared, so picking the same file by its full
        // path does not replace a shorter stored form.
        path = storedPath;
        return true;
    }
    // A copy of the project's folder then reads and writes its own files.
    path = Domain::StoredInputPath(model->project.GetProjectDir(), fileName);
    return true;
}

bool MainFormController::AskSourcePolygonFileName(std::string& path)
{
    // A local name takes the suggestion, so cancelling leaves the caller's path at the drawing.
    // For a drawing area.dxf the suggestion is area.csv.
    std::string fileName = path;
    if (IsDrawingFile(path)) {
        ShowWarning(ChangedToCSVText(path));
        fileName = Utils::ChangeExtension(path, "csv");
    }
    // Compared with the polygon file the project names at present, so choosing that one again
    // keeps its stored text.
    if (!AskInputSaveName(fileName, model->project.obn.poly_file))
        return false;
    path = fileName;
    return true;
}

bool MainFormController::WriteSourcePolygonFile(const std::string& path)
{
    // The writer is given no path and takes it from the project, so the new name is put there
    // first. If the write fails the former name goes back, and the project never keeps the name of
    // a file that was not written.
    std::string& stored = model->project.obn.poly_file;
    const std::string before = stored;
    stored = path;
    Domain::ModuleCoordsFiles files(*model);
    if (files.files.WriteSurveyPolygonFile())
        return true;
    stored = before;
    ShowError("Cannot write file: " + ResolveInputFile(path));
    return false;
}

bool MainFormController::SaveEditedSourcePolygon(bool& settingsChanged)
{
    // A computed source polygon is computed anew at every load: the file that
    // holds the moved nodes becomes the one the project reads its polygon from.
    Domain::OBNParms& obn = model->project.obn;
    // Copied before anything is changed, to tell at the end whether the project's settings differ.
    const Domain::OBNParms before = obn;
    // A polygon that was only computed has no file yet, so a name in the input folder is
    // suggested; the user can still change it.
    std::string path = obn.poly_file.empty() ? Utils::CombinePath(model->project.GetInputDir(), SourcePolygonFileName)
                                             : obn.poly_file;
    // The name is asked for first and the file written only after an answer. If either fails, the
    // polygon settings are as before and settingsChanged is not touched.
    if (!AskSourcePolygonFileName(path) || !WriteSourcePolygonFile(path))
        return false;
    obn.source_polygon = Domain::SourcePolygonMode::FromFile;
    // False when the project already read its polygon from this very file: then only the file's
    // content is new. The change date below is set in that case too, since the nodes differ all
    // the same.
    settingsChanged = obn.source_polygon != before.source_polygon || obn.poly_file != before.poly_file;
    // The project now reads another source polygon than the last run did.
    model->project.parms_changed_date = App::Now();
    return true;
}

// stored is the project's own entry and parms the caller's edited copy. The entry is replaced only
// after the write succeeds, so after a failure the project still names its former file. As the
// entry comes by reference, the method serves the survey polygon and each exclusion polygon alike.
bool MainFormController::WritePolygonFile(Domain::ExdatParms& stored, const Domain::ExdatParms& parms,
                                          Domain::PreplotPolygon& polygon)
{
    Domain::ModuleCoordsFiles files(*model);
    if (!files.files.WritePolygonFile(parms, polygon)) {
        ShowError(WriteFailureText(files.files, ResolveInputFile(parms.data_file_path)));
        return false;
    }
    stored = parms;
    return true;
}

// Writes the one main input file of the current survey kind. writtenPath may be null and is set
// only on success. False covers a cancelled question, a failed write, a node survey without a
// polygon file and a kind that none of the branches handles.
bool MainFormController::SaveInputFile(std::string* writtenPath)
{
    Domain::KorvatelProject& project = model->project;
    if (project.IsNodeSurvey()) {
        // Never over a drawing: its nodes go to a CSV file the user confirms.
        std::string path = project.obn.poly_file;
        // The question comes only for a drawing; another file is written under its stored name
        // without asking. A yes to the question has already put the chosen name into path.
        if (path.empty() || (IsDrawingFile(path) && !AskSourcePolygonFileName(path)))
            return false;
        if (!WriteSourcePolygonFile(path))
            return false;
        if (writtenPath != nullptr)
            *writtenPath = path;
        return true;
    }
    if (project.IsStreamer3D()) {
        // A copy takes the new name and reaches the project only through WritePolygonFile, after
        // the file is written.
        Domain::ExdatParms parms = project.geometry.polyfile_parms;
        if (!AskInputFileName(parms) || !WritePolygonFile(project.geometry.polyfile_parms, parms, model->surveyPolygon))
            return false;
        if (writtenPath != nullptr)
            *writtenPath = parms.data_file_path;
        return true;
    }
    if (project.Is2D()) {
        Domain::ExdatParms parms = project.geometry.linefile_parms;
        if (!AskInputFileName(parms))
            return false;
        Domain::ModuleCoordsFiles files(*model);
        // The edits are marked saved only once the file holds them.
        if (!files.files.WriteLineFile(parms)) {
            ShowError(WriteFailureText(files.files, ResolveInputFile(parms.data_file_path)));
            return false;
        }
        // The parameters follow the successful write as well, so a failure leaves both the stored
        // name and the edits as they were.
        project.geometry.linefile_parms = parms;
        model->SaveEdits();
        if (writtenPath != nullptr)
            *writtenPath = parms.data_file_path;
        return true;
    }
    return false;
}

// Asks for and writes each changed input file in turn. One that is cancelled or fails makes the
// result false but does not keep the later ones from being saved, so false does not mean that
// nothing was written.
bool MainFormController::SaveInputFiles()
{
    Domain::KorvatelProject& project = model->project;
    // With no project there is nothing to save, which counts as success so that the caller can go
    // on.
    if (project.path.empty())
        return true;
    bool written = true;
    if (model->IsPolygonChanged(model->surveyPolygon)) {
        if (project.IsNodeSurvey()) {
            // Settings it changes are saved with the project, as a chosen polygon file's name is.
            bool settingsChanged = false;
            written = SaveEditedSourcePolygon(settingsChanged);
        } else {
            Domain::ExdatParms parms = project.geometry.polyfile_parms;
            written = AskInputFileName(parms) &&
                      WritePolygonFile(project.geometry.polyfile_parms, parms, model->surveyPolygon);
        }
    }
    // A reference to the project's list, so that a successful WritePolygonFile updates the entry
    // itself. With two changed exclusion polygons and the first one cancelled, the second is still
    // asked about and written, and the result is false.
    std::vector<Domain::ExdatParms>& exclusionFiles = project.geometry.excl_polyfile_parms;
    for (Domain::PreplotPolygon& polygon : model->exclusionPolygons) {
        // Each polygon knows its file's place in the list.
        if (polygon.idx < 0 || polygon.idx >= static_cast<int>(exclusionFiles.size()) ||
            !model->IsPolygonChanged(polygon))
            continue;
        // Reached only with an index inside the list; a polygon with a negative index, or one past
        // the end, has no file here and is passed over.
        Domain::ExdatParms parms = exclusionFiles[polygon.idx];
        if (!AskInputFileName(parms) || !WritePolygonFile(exclusionFiles[polygon.idx], parms, polygon))
            written = false;
    }
    // The edit test stands before the call, so no file name is asked for when the lines are
    // unchanged. The written name is of no use here, hence the null pointer.
    if (project.Is2DGeometry() && model->IsEdited() && !SaveInputFile(nullptr))
        written = false;
    return written;
}

// ---------------------------------------------------------------------------
// Forms

void MainFormController::OpenChangeLog()
{
    const Domain::KorvatelProject& project = model->project;
    if (dialogs == nullptr || project.path.empty())
        return;
    ChangeLogFormParms parms;
    parms.Versions = GetVersions();
    parms.ReportsFolder = project.GetReportsDir();
    // The same path as the preplot database with its extension changed to db.
    parms.DatabasePath = Utils::ChangeExtension(project.GetPreplotDBPath(), "db");
    parms.ProjectName = project.GetProjectName();
    dialogs->ShowChangeLog(parms);
}

void MainFormController::OpenTemplateManager()
{
    if (dialogs == nullptr || model->project.path.empty())
        return;
    // Only the folder name outlives the inner block: the settings object is released before the
    // form opens.
    std::string templatesFolder;
    {
        const std::unique_ptr<App::Settings> settings = OpenSettings();
        templatesFolder = settings->settings.TemplatesDir;
    }
    dialogs->ShowTemplateManager(model->project, templatesFolder, *this);
}

// Called when the form is prepared and again from PrepareProject, because saving may change which
// files the project names.
void MainFormController::FillProjectFileLists(OnlineServicesDialogParms& parms) const
{
    const Domain::ProjectFiles files = model->project.GetProjectFiles();
    parms.ProjectName = files.name;
    parms.ProjectFileList = files.project_files;
    parms.InputFileList = files.input_files;
    parms.OutputFileList = files.output_files;
    parms.DatabasePath = files.db_path;
}

void MainFormController::OpenOnlineServices()
{
    if (dialogs == nullptr)
        return;
    const Domain::KorvatelProject& project = model->project;
    OnlineServicesDialogParms parms;
    {
        const std::unique_ptr<App::Settings> settings = OpenSettings();
        parms.CompanyName = settings->settings.CompanyName;
        parms.ProjectsFolder = settings->settings.MasterProjectsDir;
    }
    // Without an open project the form still opens, with the company name and the projects folder
    // but with empty file lists and no PrepareProject.
    if (!project.path.empty()) {
        FillProjectFileLists(parms);
        parms.UploadFolder = project.GetUploadDir();
        Domain::KorvatelProjectManager manager;
        parms.OutputFolders = manager.GetVersionOutputDirs(project);
        // The archive holds the files: edits not in them are asked about first, as closing asks.
        parms.PrepareProject = [this](OnlineServicesDialogParms& packed) {
            // Unedited projects are packed at once, and a stopped question cancels the packing. If
            // edits are still there after the question, the result says that the files as saved
            // are what gets packed.
            if (!IsProjectEdited())
                return CompressPreparation::Pack;
            if (!QuerySaveProject(true))
                return CompressPreparation::Cancel;
            // Saving may have given the project other file names, for instance a CSV file in place
            // of a drawing, so the lists made before the form opened could be out of date.
            FillProjectFileLists(packed);
            return IsProjectEdited() ? CompressPreparation::PackSavedFiles : CompressPreparation::Pack;
        };
    }
    const OnlineServicesDialogResult result = dialogs->ShowOnlineServices(parms);
    {
        // Opened anew after the form, so that saving starts from the settings as they are now and
        // not from those read before it was shown.
        const std::unique_ptr<App::Settings> settings = OpenSettings();
        // The name is stored in a form that can be part of a file name, so the stored text may
        // differ from what was typed.
        settings->settings.CompanyName = Utils::MakeValidFileName(result.CompanyName);
        settings->Save();
    }
    // Done last, when the form has closed and its settings are saved, as this replaces the project
    // all the code above refers to.
    if (!result.ProjectToOpen.empty())
        OpenProject(result.ProjectToOpen);
}

void MainFormController::ShowAbout()
{
    if (dialogs == nullptr)
        return;
    App::AboutInfo info;
    info.TitleText = ProductName;
    info.BuildDay = ReleaseDay;
    {
        const std::unique_ptr<App::Settings> settings = OpenSettings();
        // The installation's addresses, else the publisher's: the box always has its
        // "Website:" and "Technical support:" rows.
        const auto& configured = settings->settings;
        // Each address falls back by itself, so one may be the installation's and the other the
        // publisher's. An entry of blanks counts as missing, though one in use is passed on
        // untrimmed.
        info.WebAddress = Utils::Trim(configured.WebAddress).empty() ? App::Publisher::WebAddress : configured.WebAddress;
        info.SupportEmail =
            Utils::Trim(configured.SupportEmail).empty() ? App::Publisher::SupportEmail : configured.SupportEmail;
    }
    dialogs->ShowAbout(Utils::GetApplicationTitle(), info);
}

void MainFormController::CheckForUpdatesAtStartUp()
{
    if (dialogs == nullptr)
        return;
    const std::unique_ptr<App::Settings> settings = OpenSettings();
    // Handed over as variables that the check may change; both are written back and saved whether
    // or not a check took place.
    int frequency = settings->settings.UpdateCheckFrequency;
    App::TDateTime lastCheck = settings->settings.LastUpdateCheck;
    dialogs->CheckForUpdatesPeriodically(ProductName, frequency, lastCheck);
    settings->settings.UpdateCheckFrequency = frequency;
    settings->settings.LastUpdateCheck = lastCheck;
    settings->Save();
}

void MainFormController::CheckForUpdates()
{
    if (dialogs == nullptr)
        return;
    dialogs->CheckForUpdatesNow(ProductName);
    // Opened only after the check has returned, so that the save does not put back values read
    // before it. The time is recorded whatever the check found.
    const std::unique_ptr<App::Settings> settings = OpenSettings();
    settings->settings.LastUpdateCheck = App::Now();
    settings->Save();
}

// Writes one entry for an import attempt, whether it is carried out or not. ImportP6File calls it
// before changing the project, so the lines about imported items tell what is about to be applied.
void MainFormController::LogP6Import(const std::string& path, const ImportP6Options& options, bool accepted)
{
    if (!logger)
        return;
    logger->Write("Import P6 File: " + path);
    std::vector<std::string> taken;
    // An item is listed only if the import was accepted, the file has the item and the user chose
    // it.
    if (accepted && options.HasBinGridParameters && options.ImportBinGridParameters)
        taken.push_back("Bin grid transformation parameters imported");
    if (accepted && options.HasBinGridExtent && options.ImportBinGridExtent)
        taken.push_back("Bin grid extent imported: Max I " + Utils::FloatToStr(options.ImportedDefinition.maxI) +
                        ", Max J " + Utils::FloatToStr(options.ImportedDefinition.maxJ));
    // A refusal comes first, whatever accepted says, then a cancelled import, then one with no
    // item chosen. One of these fills the list whenever it is still empty, so the entry always
    // gives an outcome.
    if (!options.Refusal.empty()) {
        // The warning's lines as one.
        std::vector<std::string> lines = Utils::Split(options.Refusal, '\n', true);
        // Empty lines go before the join, so a text of A, an empty line and B becomes "A B" with a
        // single space.
        std::erase_if(lines, [](const std::string& line) { return line.empty(); });
        taken.push_back("Nothing imported: " + Utils::Join(lines, " "));
    }
    else if (!accepted)
        taken.push_back("Nothing imported: the import was cancelled");
    else if (taken.empty())
        taken.push_back("Nothing imported: no item was chosen");
    logger->WriteLines(taken, 4);
    logger->WriteLines(options.Outcome, 4);
}

void MainFormController::ImportP6File(const std::string& path)
{
    // Needs an open project, as the imported values are written straight into its settings.
    if (dialogs == nullptr || model->project.path.empty())
        return;
    Domain::KorvatelProject& project = model->project;
    ImportP6Options options;
    options.ShowPerimeters = false;
    // The "Current Value" column: the grid the Bin Grid page shows and the files carry.
    options.CurrentDefinition.parms = model->GetProjectBinGridParms();
    options.CurrentDefinition.methodCode = project.bin_grid.method == Domain::BinGridMethod::JMinus90
                                               ? Domain::BinGridMethodJMinus90
                                               : Domain::BinGridMethodJPlus90;
    options.CurrentDefinition.maxI = model->binGridExtent.i_max;
    options.CurrentDefinition.maxJ = model->binGridExtent.j_max;
    // The file's origin and bin widths are taken into the project grid's unit.
    if (const std::string unit = model->GetGridUnitName(); !unit.empty())
        options.GridUnit = {unit, model->GetGridUnitFactor()};
    // What it imports reads the whole project again, in place of the edits on the plot.
    const bool accepted = dialogs->RunImportP6Dialog(options, path) && QuerySavePlotEdits(true);
    // accepted is false when the dialog was cancelled and also when the question about plot edits
    // was; that question is asked only after the dialog was accepted. Logging before the return
    // leaves a trace of a stopped import too.
    LogP6Import(path, options, accepted);
    if (!accepted)
        return;

    const Domain::BinGridDefinition& imported = options.ImportedDefinition;
    // The grid and the extent are taken independently: each needs to be in the file and to be
    // chosen, so either can be imported without the other.
    if (options.HasBinGridParameters && options.ImportBinGridParameters) {
        ::BinGridParms& binGrid = project.bin_grid;
        binGrid.definition_source = Domain::BinGridDefinitionSource::Manual;
        binGrid.bin_wid_calc_mode = Domain::BinWidCalcMode::Manual;
        // The file's method: the same parameters under the other method are another grid.
        const bool jMinus90 = imported.methodCode == Domain::BinGridMethodJMinus90;
        binGrid.method = jMinus90 ? Domain::BinGridMethod::JMinus90 : Domain::BinGridMethod::JPlus90;
        // The sail lines run along J, or along I when the I axis is in line.
        double lineDirection = imported.parms.bearingJ;
        if (binGrid.iaxis_inline)
            lineDirection += jMinus90 ? -90.0 : 90.0;
        project.geometry.line_direction = NormalisedDegrees(lineDirection);
        // A different type from the project's bin grid settings above, which have the same name in
        // the global namespace: these are the parameters the file brought.
        const Domain::BinGridParms& parms = imported.parms;
        model->SetBinGridDefinition(parms);
        model->UpdateBinGridTransformation(parms);
        // Sent after the grid is in place, so that the reload sees it. When the extent is imported
        // too, a second reload follows below.
        ProjectChanged(ProjectChangeKind::Reload);
    }
    if (options.HasBinGridExtent && options.ImportBinGridExtent) {
        // The mode goes to manual together with the two limits, and the reload comes after all
        // three are set.
        project.bin_grid.extent_mode = Domain::BinGridExtentMode::Manual;
        project.bin_grid.i_max = imported.maxI;
        project.bin_grid.j_max = imported.maxJ;
        ProjectChanged(ProjectChangeKind::Reload);
    }
}

void MainFormController::ImportLindrelProject(const std::string& newProjectPath, const std::string& path)
{
    // Only into the project just made: when New stopped (the save or overwrite
    // question, a failed write), the project that stayed open is left alone.
    if (!NewProject(newProjectPath))
        return;
    App::LindrelProjectImporter importer;
    // The importer fills the project that is already open in the model. If it returns false, that
    // new project stays open and only the warning tells of it.
    if (!importer.Import(path, model->project)) {
        ShowWarning("Unable to import the Lindrel Preplot project file:\n\n" + path +
                    "\n\nPlease check the file path and permissions.");
        return;
    }
    // The importer has written to the project directly, so the project is reloaded before the user
    // is told of the success.
    ReloadProject(true, true);
    ShowInformation("The Lindrel Preplot project file was successfully imported:\n\n" + path +
                    "\n\nPlease check all project settings as some Korvatel settings are not defined in Lindrel "
                    "Preplot projects.");
}

void MainFormController::OpenCoordinateConversions()
{
    if (dialogs == nullptr)
        return;
    const Domain::KorvatelProject& project = model->project;
    CoordinateConversionsParms parms;
    {
        const std::unique_ptr<App::Settings> settings = OpenSettings();
        parms.DatabasesFolder = settings->settings.DatabasesPath;
    }
    // An override that is not empty wins over the folder from the settings.
    if (!databasesFolderOverride.empty())
        parms.DatabasesFolder = databasesFolderOverride;
    // The form can be used without a project; the geodetic file, reports folder and project name
    // are then left at their defaults.
    if (!project.path.empty()) {
        parms.GeodeticFilePath = project.GetGeodeticFilePath();
        parms.ReportsFolder = project.GetReportsDir();
        parms.ProjectName = project.GetProjectName();
    }
    // Creating and showing are separate steps: the form is shown only if it could be created, and
    // is otherwise closed.
    if (dialogs->CreateCoordinateConversions(parms))
        dialogs->ShowCoordinateConversions();
    else
        dialogs->CloseCoordinateConversions();
}

}  // namespace Gui
