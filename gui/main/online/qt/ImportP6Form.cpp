/*
 * Reads a P6 file on a worker thread and lets the person choose which of its parts to import.
 * RunImportP6Dialog drives it: ReadOnWorker runs the importer while a nested event loop keeps the
 * window alive, FillImportP6Options copies the results, and TImportP6Form shows them beside the
 * current values. The form works directly on the caller's ImportP6Options: perimeter ticks are
 * written as they change, the two bin grid ticks when the form closes. A refused file sets
 * options.Refusal, a cancelled reading does not.
 */
#include "gui/main/online/qt/ImportP6Form.h"

#include "app/FileUtils.h"
#include "app/StringUtils.h"
#include "app/ThreadedProcessThread.h"
#include "domain/px11/records/import/P6Importer.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/AdvStringGridMediator.h"
#include "gui/common/qt/FormUtils.h"
#include "gui/main/online/ImportP6Options.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <thread>
#include <utility>

namespace Gui {

namespace {

constexpr int ValueColumnWidth = 100;
// The heading row, the transformation method and the ten parameters: 1 + 1 + 10.
constexpr int ParameterRows = 12;
constexpr int ExtentRows = 3;
constexpr int TypeColumnWidth = 120;
constexpr int ImportColumnWidth = 80;
// Counted from 0, alike in the mediator and in the table widget; rows differ between the two.
constexpr int ImportColumn = 2;
// Wide enough for the longest status, "Too many fields".
constexpr int StatusColumnWidth = 110;
// A file read faster than this shows no progress window.
constexpr int DefaultProgressDelayMilliseconds = 400;
// Not a constant, because SetImportP6ProgressDelay changes it.
int progressDelayMilliseconds = DefaultProgressDelayMilliseconds;
// The longest a finished reading normally waits before the loop notices it.
constexpr int PollMilliseconds = 20;

// Sets up a read-only grid of three columns whose first takes the spare width. The rows include
// the heading row, so data starts at row 1.
std::unique_ptr<AdvStringGridMediator> ValueGrid(QTableWidget* grid, int rows)
{
    auto mediator = std::make_unique<AdvStringGridMediator>(grid, 3);
    mediator->AddColumn("Parameter Name", ValueColumnWidth);
    mediator->AddColumn("Current Value", ValueColumnWidth);
    mediator->AddColumn("New Value", ValueColumnWidth);
    mediator->SetStretchColumn(0);
    mediator->DisableEditing();
    mediator->SetRowCount(rows);
    return mediator;
}

// The ten parameters as the form lists them, after the method.
std::vector<std::pair<const char*, double>> ParameterValues(const Domain::BinGridDefinition& definition)
{
    const Domain::BinGridParms& p = definition.parms;
    // The order here is the order of the rows. Current and imported values both come through this
    // function, so equal indexes mean the same parameter.
    return {{"Origin I", p.originI},         {"Origin J", p.originJ},         {"Origin E", p.originE},
            {"Origin N", p.originN},         {"Increment I", p.incrementI},   {"Increment J", p.incrementJ},
            {"Bin width I", p.binWidthI},    {"Bin width J", p.binWidthJ},    {"Grid bearing J-axis", p.bearingJ},
            {"Scale factor", p.scaleFactor}};
}

// A reading and the worker that runs it. The worker goes first: the reading
// outlives it.
struct ReadingJob {
    explicit ReadingJob(std::unique_ptr<App::ThreadableProcess> reading)
        : process(std::move(reading)), thread(process.get(), false)
    {
    }
    // Declared before thread, which is constructed with a pointer to it; swapping the two would
    // also reverse their destruction.
    std::unique_ptr<App::ThreadableProcess> process;
    App::ThreadedProcessThread thread;
};

}  // namespace

// Takes the reading over and blocks in a nested event loop until it ends or is cancelled. True
// means it ran to its end and is back in the caller's pointer. After false the pointer may be
// null, because a worker still busy keeps its reading; the caller must then not touch the object.
bool ReadOnWorker(std::unique_ptr<App::ThreadableProcess>& reading, const std::string& fileName, QWidget* owner)
{
    // On the heap, so that a reading that does not stop can be handed to another thread as a
    // whole.
    auto job = std::make_unique<ReadingJob>(std::move(reading));
    App::ThreadedProcessThread& thread = job->thread;
    thread.Run();
    QProgressDialog progress(QString::fromStdString("Reading " + Utils::GetFileName(fileName) + " ..."), "Cancel", 0,
                             0, owner);
    progress.setWindowTitle("Import P6 File");
    progress.setWindowModality(Qt::ApplicationModal);
    // The range 0 to 0 shows a busy bar without a percentage. With reset and close switched off,
    // the window does not go away by itself.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setMinimumDuration(progressDelayMilliseconds);
    QEventLoop loop;
    // Cancel, the close box and Escape all stop the reading, and nothing waits for it any longer.
    const auto cancel = [&thread, &loop] {
        thread.Cancel();
        loop.quit();
    };
    QObject::connect(&progress, &QProgressDialog::canceled, cancel);
    QObject::connect(&progress, &QDialog::rejected, cancel);
    QTimer poll;
    // The worker's end is found by polling, and the loop is left from the GUI thread.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!thread.IsActive())
            loop.quit();
    });
    // Bound to progress, so a shot still pending when the function returns is dropped along with
    // the locals it refers to. The test keeps the window away from a reading that has ended or
    // been cancelled.
    QTimer::singleShot(progressDelayMilliseconds, &progress, [&] {
        if (thread.IsActive() && !thread.WasCancelled())
            progress.show();
    });
    poll.start(PollMilliseconds);
    // The program's exit ends this loop too.
    if (thread.IsActive())
        loop.exec();
    poll.stop();
    progress.hide();
    // Asked again after the loop, since a cancelled worker may have stopped by now. The reading
    // then goes back to the caller, but the result is still false.
    if (!thread.IsActive()) {
        const bool completed = !thread.WasCancelled();
        reading = std::move(job->process);
        return completed;
    }
    // A reading held by its file (a share that stopped answering) ends on a thread of its own.
    thread.Cancel();
    // The job moves into the detached thread, which destroys it. The reference thread points into
    // the job, so nothing may use it after this.
    std::thread([abandoned = std::move(job)]() mutable { abandoned.reset(); }).detach();
    return false;
}

TImportP6Form::TImportP6Form(QWidget* owner, ImportP6Options* options,
                             const std::vector<Domain::P6ImportMessage>& messages)
    : QDialog(owner), options(options)
{
    setWindowTitle("Import P6 File");
    resize(560, 720);

    ItemsBox = new QGroupBox("Select Items to Import", this);
    ImportParmValsBinGrid = new QCheckBox("Bin grid transformation parameters", ItemsBox);
    ParmValsBinGridList = new QTableWidget(ItemsBox);
    ParmValsBinGridList->setObjectName("ParmValsBinGridList");
    ImportBinGridExtents = new QCheckBox("Data extents (bin grid)", ItemsBox);
    DataExtentsList = new QTableWidget(ItemsBox);
    DataExtentsList->setObjectName("DataExtentsList");
    PerimetersLabel = new QLabel("Perimeters:", ItemsBox);
    PerimetersList = new QTableWidget(ItemsBox);
    PerimetersList->setObjectName("PerimetersList");
    MessagesLabel = new QLabel("Messages:", ItemsBox);
    MessagesList = new QTableWidget(ItemsBox);
    MessagesList->setObjectName("MessagesList");
    OKBtn = new QPushButton("OK", this);
    CancelBtn = new QPushButton("Cancel", this);
    OKBtn->setDefault(true);

    auto* items = new QVBoxLayout(ItemsBox);
    items->addWidget(ImportParmValsBinGrid);
    // The last argument shares out the spare height: with all four lists shown, the parameters get
    // 4 parts of 9.
    items->addWidget(ParmValsBinGridList, 4);
    items->addWidget(ImportBinGridExtents);
    items->addWidget(DataExtentsList, 1);
    items->addWidget(PerimetersLabel);
    items->addWidget(PerimetersList, 2);
    items->addWidget(MessagesLabel);
    items->addWidget(MessagesList, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(OKBtn);
    bottom->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ItemsBox, 1);
    layout->addLayout(bottom);

    // Rows as high as a line of text, so that the eleven parameters show whole.
    const int rowHeight = fontMetrics().height() + 8;
    for (QTableWidget* grid : {ParmValsBinGridList, DataExtentsList, PerimetersList, MessagesList})
        grid->verticalHeader()->setDefaultSectionSize(rowHeight);

    // What the file does not hold is unticked and cannot be ticked, so FormClose reports it as not
    // wanted.
    const bool parameters = options->HasBinGridParameters;
    const bool extent = options->HasBinGridExtent;
    ImportParmValsBinGrid->setChecked(parameters);
    ImportParmValsBinGrid->setEnabled(parameters);
    ParmValsBinGridList->setEnabled(parameters);
    ImportBinGridExtents->setChecked(extent);
    ImportBinGridExtents->setEnabled(extent);
    DataExtentsList->setEnabled(extent);
    PerimetersList->setEnabled(!options->Perimeters.empty());

    // Both mediators must exist before the Fill methods, which use them without a test.
    parametersMediator = ValueGrid(ParmValsBinGridList, ParameterRows);
    extentMediator = ValueGrid(DataExtentsList, ExtentRows);
    FillParameters();
    FillExtent();
    FillPerimeters();
    FillMessages(messages);

    // Connected after the filling, so the handlers see changes made in the open form only.
    connect(ImportParmValsBinGrid, &QCheckBox::clicked, this, [this] { ImportParmValsBinGridClick(); });
    connect(ImportBinGridExtents, &QCheckBox::clicked, this, [this] { ImportBinGridExtentsClick(); });
    connect(PerimetersList, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // The widget does not count the heading as a row but the mediator does: widget row 0 is
        // mediator row 1.
        if (item->column() == ImportColumn)
            PerimetersListCheckBoxClick(item->row() + 1);
    });
    connect(OKBtn, &QPushButton::clicked, this, [this] { accept(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });

    if (owner != nullptr)
        CentreFormOver(this, owner, 0, 0);
}

TImportP6Form::~TImportP6Form() = default;

// Without parameters in the file the grid keeps its headings and empty rows, and the constructor
// has disabled it.
void TImportP6Form::FillParameters()
{
    if (!options->HasBinGridParameters)
        return;
    parametersMediator->SetRowTexts(1, {"Transformation Method", options->CurrentDefinition.GetMethodText(),
                                        options->ImportedDefinition.GetMethodText()});
    const auto current = ParameterValues(options->CurrentDefinition);
    const auto imported = ParameterValues(options->ImportedDefinition);
    // Row 0 is the heading and row 1 the method, so index 0 (Origin I) goes to row 2 and index 9
    // (Scale factor) to row 11, the last of the twelve.
    for (std::size_t index = 0; index < current.size(); ++index)
        parametersMediator->SetRowTexts(static_cast<int>(index) + 2,
                                        {current[index].first, Utils::FloatToStr(current[index].second),
                                         Utils::FloatToStr(imported[index].second)});
}

void TImportP6Form::FillExtent()
{
    if (!options->HasBinGridExtent)
        return;
    extentMediator->SetRowTexts(1, {"Max I", Utils::FloatToStr(options->CurrentDefinition.maxI),
                                    Utils::FloatToStr(options->ImportedDefinition.maxI)});
    extentMediator->SetRowTexts(2, {"Max J", Utils::FloatToStr(options->CurrentDefinition.maxJ),
                                    Utils::FloatToStr(options->ImportedDefinition.maxJ)});
}

void TImportP6Form::FillPerimeters()
{
    // Returns before the mediator is made, so perimetersMediator stays null;
    // PerimetersListCheckBoxClick tests for that.
    if (!options->ShowPerimeters) {
        PerimetersLabel->hide();
        PerimetersList->hide();
        return;
    }
    perimetersMediator = std::make_unique<AdvStringGridMediator>(PerimetersList, 3);
    perimetersMediator->SetFixedColsRows(0, 1);
    perimetersMediator->AddColumn("Name", 100);
    perimetersMediator->AddColumn("Type", TypeColumnWidth);
    perimetersMediator->AddColumn("Import", ImportColumnWidth);
    perimetersMediator->SetStretchColumn(0);
    perimetersMediator->DisableEditing();
    perimetersMediator->SetShowSelection(false);
    perimetersMediator->HideFocusRect();
    PerimetersList->setSelectionMode(QAbstractItemView::NoSelection);
    // The table sends no signals while it is filled, so setting the boxes cannot be mistaken for a
    // click.
    const QSignalBlocker quiet(PerimetersList);
    // One row more than there are perimeters, for the heading: three perimeters need 4 rows and
    // fill rows 1 to 3.
    perimetersMediator->SetRowCount(static_cast<int>(options->Perimeters.size()) + 1);
    for (std::size_t index = 0; index < options->Perimeters.size(); ++index) {
        const Domain::SurveyPerimeter& perimeter = options->Perimeters[index];
        const int row = static_cast<int>(index) + 1;
        perimetersMediator->SetRowTexts(row, {perimeter.name, Domain::SurveyPerimeter::GetTypeName(perimeter.type)});
        // The box starts from the perimeter's own import flag, and later changes go back into that
        // same flag.
        perimetersMediator->AddCheckBox(ImportColumn, row, perimeter.import);
    }
}

void TImportP6Form::FillMessages(const std::vector<Domain::P6ImportMessage>& messages)
{
    // With nothing to report, the label goes as well and the other lists get the height.
    if (messages.empty()) {
        MessagesLabel->hide();
        MessagesList->hide();
        return;
    }
    messagesMediator = std::make_unique<AdvStringGridMediator>(MessagesList, 4);
    messagesMediator->AddColumn("Line", 60);
    messagesMediator->AddColumn("Record", 60);
    messagesMediator->AddColumn("Status", StatusColumnWidth);
    messagesMediator->AddColumn("Text", 100);
    messagesMediator->SetStretchColumn(3);
    messagesMediator->DisableEditing();
    messagesMediator->SetRowCount(static_cast<int>(messages.size()) + 1);
    for (std::size_t index = 0; index < messages.size(); ++index) {
        const Domain::P6ImportMessage& message = messages[index];
        // One message takes one row, its texts joined: "a" and "b" show as "a; b".
        messagesMediator->SetRowTexts(static_cast<int>(index) + 1,
                                      {std::to_string(message.lineNumber), message.recordCode, message.statusText,
                                       Utils::Join(message.texts, "; ")});
    }
}

// Only greys the list out or back in; the choice itself is read from the check box when the form
// closes.
void TImportP6Form::ImportParmValsBinGridClick() { ParmValsBinGridList->setEnabled(ImportParmValsBinGrid->isChecked()); }

void TImportP6Form::ImportBinGridExtentsClick() { DataExtentsList->setEnabled(ImportBinGridExtents->isChecked()); }

// Takes the row as the mediator counts it, so row 3 changes Perimeters[2]. The heading row and
// rows past the end are ignored.
void TImportP6Form::PerimetersListCheckBoxClick(int row)
{
    const int index = row - 1;
    if (perimetersMediator == nullptr || index < 0 || index >= static_cast<int>(options->Perimeters.size()))
        return;
    options->Perimeters[static_cast<std::size_t>(index)].import = perimetersMediator->GetCheckBoxState(ImportColumn, row);
}

// A perimeter's tick is already in the options by now; only these two choices are still to be
// copied.
void TImportP6Form::FormClose()
{
    options->ImportBinGridParameters = ImportParmValsBinGrid->isChecked();
    options->ImportBinGridExtent = ImportBinGridExtents->isChecked();
}

// accept and reject both end here, so the ticks are written after Cancel too. The caller must go
// by the dialog's result, not by the flags.
void TImportP6Form::done(int result)
{
    FormClose();
    QDialog::done(result);
}

// Negative values become 0. With 0 the window appears as soon as the loop runs, for a reading
// still under way. The value holds for later readings until it is set again.
void SetImportP6ProgressDelay(int milliseconds) { progressDelayMilliseconds = std::max(milliseconds, 0); }

// Copies method, parameters and extent whether or not the file held them; the form reads them only
// under the two Has flags. CurrentDefinition is left as the caller set it.
void FillImportP6Options(ImportP6Options& options, const Domain::P6Importer& importer)
{
    options.HasBinGridParameters = importer.HasBinGridParameters();
    options.HasBinGridExtent = importer.HasBinGridExtent();
    options.ImportedDefinition.methodCode = importer.GetBinGridMethod();
    options.ImportedDefinition.parms = importer.GetBinGridParameters();
    options.ImportedDefinition.maxI = importer.GetBinGridExtent().IMax;
    options.ImportedDefinition.maxJ = importer.GetBinGridExtent().JMax;
    options.Perimeters = importer.GetSurveyPerimeters();
}

// True only when the form was closed with OK. The importer must have finished before its results
// are read, so the order is path check, reading, refusals, options, form.
bool RunImportP6Dialog(ImportP6Options& options, const std::string& fileName)
{
    QWidget* owner = GetMainForm();
    // The warning shown, kept for the log.
    const auto refuse = [&options](const std::string& text) {
        options.Refusal = text;
        ShowWarning(text);
        return false;
    };
    // Tested before a worker is started; an empty text means that the reading may go on.
    if (const std::string fault = Utils::NonRegularFileFault("Cannot open file", fileName); !fault.empty())
        return refuse(fault);
    auto made = std::make_unique<Domain::P6Importer>(fileName);
    made->SetProjectGridUnit(options.GridUnit);
    // Stays valid while the ownership goes to the worker and back, since only the pointer moves
    // and not the object. After a false from ReadOnWorker the object may be gone, so the function
    // returns without using it.
    const Domain::P6Importer& importer = *made;
    std::unique_ptr<App::ThreadableProcess> reading = std::move(made);
    if (!ReadOnWorker(reading, fileName, owner))
        return false;
    // Recorded before the refusals below, so the caller has the outcome of a refused file as well.
    options.Outcome = importer.GetOutcome();
    const std::string nothing = "Nothing can be imported from file:\n\n" + fileName + "\n\n";
    // A refusal with a reason comes before the general one about the format, which would otherwise
    // hide it.
    if (!importer.Succeeded() && !importer.GetRefusal().empty())
        return refuse(nothing + "The file was recognised, but " + importer.GetRefusal() + ".");
    if (!importer.Succeeded())
        return refuse("Unable to read file, this must be in P6/98 or P6/11 format:\n\n" + fileName);
    // The bin grid import asks for the grid alone: a file without one, and without a
    // refusal that says why, has nothing for it.
    if (!options.ShowPerimeters && !importer.HasBinGridParameters() && !importer.HasBinGridExtent() &&
        !importer.TellsWhatIsNotImported())
        return refuse(nothing + "The file holds no bin grid definition or bin grid extent that could be read.");
    FillImportP6Options(options, importer);
    // The form keeps the address of options and changes it while open, so options must outlive the
    // form.
    TImportP6Form form(owner, &options, importer.GetMessages());
    return form.exec() == QDialog::Accepted;
}

}  // namespace Gui
