#pragma once
// "Import P6 File": what a P6/11 or P6/98 file offers the open project beside the
// project's own values (the bin grid transformation parameters, the data extents,
// the survey perimeters) and the user's choice of them. RunImportP6Dialog reads the
// file on a worker thread behind a progress window with Cancel, then shows the form
// modally, centred on the main window.

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace App {
class ThreadableProcess;
}

namespace Domain {
class P6Importer;
struct P6ImportMessage;
}  // namespace Domain

namespace Gui {

class AdvStringGridMediator;
struct ImportP6Options;

class TImportP6Form : public QDialog {
public:
    // The options are not owned; the form writes the choices into them when it
    // closes. The reader's record and integrity messages, when there are any, are
    // listed under the perimeters.
    TImportP6Form(QWidget* owner, ImportP6Options* options,
                  const std::vector<Domain::P6ImportMessage>& messages = {});
    ~TImportP6Form() override;

    void ImportParmValsBinGridClick();
    void ImportBinGridExtentsClick();
    // Whatever the button: the two choices from the check boxes.
    void FormClose();

    void done(int result) override;

    QGroupBox* ItemsBox = nullptr;
    QCheckBox* ImportParmValsBinGrid = nullptr;
    QTableWidget* ParmValsBinGridList = nullptr;
    QCheckBox* ImportBinGridExtents = nullptr;
    QTableWidget* DataExtentsList = nullptr;
    QLabel* PerimetersLabel = nullptr;
    QTableWidget* PerimetersList = nullptr;
    QLabel* MessagesLabel = nullptr;
    QTableWidget* MessagesList = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    void FillParameters();
    void FillExtent();
    void FillPerimeters();
    void FillMessages(const std::vector<Domain::P6ImportMessage>& messages);
    // Toggling the check box of data row r sets perimeter r - 1's import flag.
    void PerimetersListCheckBoxClick(int row);

    ImportP6Options* options;
    std::unique_ptr<AdvStringGridMediator> parametersMediator;
    std::unique_ptr<AdvStringGridMediator> extentMediator;
    std::unique_ptr<AdvStringGridMediator> perimetersMediator;
    std::unique_ptr<AdvStringGridMediator> messagesMediator;
};

// Reads the file and runs the form; true when the user closed it with OK. The
// caller sets ShowPerimeters and CurrentDefinition first. A cancelled reading
// answers false and changes nothing, without waiting for a reader held by its
// file; what is not a regular file (a FIFO, a device, a folder) is refused with a
// warning before it is opened, and a file that is neither format with another.
bool RunImportP6Dialog(ImportP6Options& options, const std::string& fileName);

// What the importer read into the options: whether the file had the bin grid
// parameters and extent, the method, the ten parameters, the extent's maximum I
// and J, and the perimeters.
void FillImportP6Options(ImportP6Options& options, const Domain::P6Importer& importer);

// Runs the reading of the file on a worker thread behind the progress window
// "Import P6 File", which shows once the reading takes a while; its Cancel stops
// the reading between two steps. True when the reading ran to its end; the reading
// then stays the caller's. False when it was cancelled or the program's exit ended
// the wait: a reading that has not ended by then (one held by its file) is left to
// end on a thread of its own, reading becoming empty, so that neither the window
// nor the exit waits for it.
bool ReadOnWorker(std::unique_ptr<App::ThreadableProcess>& reading, const std::string& fileName, QWidget* owner);

// How long a reading runs before its progress window shows (400 ms unless set).
void SetImportP6ProgressDelay(int milliseconds);

}  // namespace Gui
