// Renders each window of the program into <folder>/<name>.png, as it looks on the
// X server it runs on (scripts/screenshots runs it under Xvfb). With --list it
// prints the names. Further arguments choose windows by name.

#include "app/AboutInfo.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/AboutBox.h"
#include "gui/common/qt/QtDateFormatter.h"
#include "gui/common/qt/QtPrompter.h"
#include "gui/common/qt/TDialog.h"
#include "gui/main/dialogs/qt/ListDialog.h"
#include "gui/main/dialogs/qt/LogView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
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

const std::vector<Screenshot>& Screenshots()
{
    static const std::vector<Screenshot> screenshots = {
        {"about-box",
         [] {
             App::AboutInfo info;
             info.TitleText = "Korvatel";
             info.BuildDay = 44971;
             info.WebAddress = "www.example.com";
             info.SupportEmail = "support@example.com";
             return std::make_unique<Gui::TAboutBox>("About Korvatel", info);
         }},
        {"message-information",
         [] { return MessageBoxOf(Gui::MessageInformation, Gui::ButtonsOk, "Processing finished."); }},
        {"message-warning",
         [] {
             return MessageBoxOf(Gui::MessageWarning, Gui::ButtonsYesNoCancel,
                                 "Save changes to the project?\n\n/data/projects/North Sea <2023>.kvproj");
         }},
        {"message-error",
         [] {
             return MessageBoxOf(Gui::MessageError, Gui::ButtonsOk,
                                 "Unable to find project file:\n\n    /data/projects/missing.kvproj");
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
        {"dialog-new-project",
         [] {
             Gui::DialogParms parms;
             parms.Caption = "New Project";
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
        {"list-dialog",
         [] {
             auto dialog = std::make_unique<Gui::TListDialog>();
             dialog->setWindowTitle("Select Operation");
             for (const char* name : {"Amersfoort to WGS 84 (1)", "Amersfoort to WGS 84 (2)", "Amersfoort to WGS 84 (3)"})
                 dialog->ListBox->addItem(name);
             dialog->ListBox->setCurrentRow(1);
             return dialog;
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
    const Gui::QtDateFormatter dates;
    Gui::SetDateFormatter(&dates);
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
