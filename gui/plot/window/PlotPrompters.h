#pragma once
// The questions of the plot frame's print steps and of the bookmarks frame, asked
// through the installed toolkit prompter (Gui::GetPrompter): the save chooser, the
// text input dialog, a Yes/No warning, an error box and the wait cursor. Only the
// print dialog belongs to the widget side, which hands it in.

#include <functional>
#include <set>
#include <string>

#include "gui/plot/GraphicsPlotterBase.h"
#include "gui/plot/PlotBookmarksFrame.h"
#include "gui/plot/PrintPlot.h"

namespace Gui {

constexpr const char* PdfChooserTitle = "PDF File";

// A warning with Yes and No through the installed prompter; true for Yes.
bool AskWarningYesNo(const std::string& question);

class PromptedPlotPrintPrompter : public PlotPrintPrompter {
public:
    // The print dialog on the shared printer; false when cancelled. Without one the
    // print command asks nothing and prints nothing.
    using PrintDialogRunner = std::function<bool()>;

    explicit PromptedPlotPrintPrompter(PrintDialogRunner runPrintDialog = {})
        : m_RunPrintDialog(std::move(runPrintDialog))
    {
    }

    // The save chooser titled "PDF File" on the folder, for PDF files or all files.
    // It asks nothing about an existing file: the print step asks about the name it
    // will write, ".pdf" added.
    bool ChoosePdfFile(const std::string& folder, std::string& path) override;
    bool AskYesNo(const std::string& question) override { return AskWarningYesNo(question); }
    bool RunPrintDialog() override { return m_RunPrintDialog && m_RunPrintDialog(); }
    void ShowError(const std::string& text) override;
    void BeginWait() override;
    void EndWait() override;

private:
    PrintDialogRunner m_RunPrintDialog;
};

class PromptedPlotBookmarksPrompter : public PlotBookmarksPrompter {
public:
    // The text input dialog; the text is the trimmed entry.
    bool AskText(const std::string& caption, const std::string& prompt, std::string& text) override;
    bool AskYesNo(const std::string& question) override { return AskWarningYesNo(question); }
};

// Overlay and coastline read failures as a warning box, each text once: the window's
// layers are made anew at every rebuild, and a damaged file is told once for the
// layer it belongs to, not at every refresh. An overlay file's failure is told again
// after Forget (a project opened anew); the coastline layer's once per session, not
// at every start of a project that keeps it ticked.
class PromptedReadFailureReporter : public PlotReadFailureReporter {
public:
    void ReportReadFailure(const std::string& text) override;
    void Forget() { m_Told.clear(); }

private:
    std::set<std::string> m_Told;
    static std::set<std::string> s_ToldThisSession;
};

}  // namespace Gui
