/*
 * Hands the plot window's questions, file choices and messages to the shared dialogs. Answers come
 * back as a bool, with the output argument written only on success, so a cancel keeps the caller's
 * value. Repeated read failures are shown once.
 */
#include "gui/plot/window/PlotPrompters.h"

#include "gui/plot/CoastlinesPlotter.h"

#include "gui/common/DialogParms.h"
#include "gui/common/Prompter.h"

namespace Gui {

bool AskWarningYesNo(const std::string& question)
{
    return ShowWarning(question, ButtonsYesNo) == ResultYes;
}

bool PromptedPlotPrintPrompter::ChoosePdfFile(const std::string& folder, std::string& path)
{
    FileChooserParms parms;
    parms.Title = PdfChooserTitle;
    parms.Filters = {"PDF files (*.pdf)", "All files (*)"};
    parms.DefaultFolder = folder;
    const std::optional<std::string> chosen = ChooseSaveFile(parms);
    if (!chosen || chosen->empty())
        return false;
    path = *chosen;
    return true;
}

void PromptedPlotPrintPrompter::ShowError(const std::string& text)
{
    // Without the qualifier the name would find this method, which would call itself without end.
    Gui::ShowError(text);
}

void PromptedPlotPrintPrompter::BeginWait()
{
    GetPrompter().BeginWait();
}

void PromptedPlotPrintPrompter::EndWait()
{
    GetPrompter().EndWait();
}

bool PromptedPlotBookmarksPrompter::AskText(const std::string& caption, const std::string& prompt, std::string& text)
{
    const DialogResult result = ShowTextInputDialog(caption, prompt, text);
    if (!result.Ok)
        return false;
    text = result.Text1;
    return true;
}

std::set<std::string> PromptedReadFailureReporter::s_ToldThisSession;

void PromptedReadFailureReporter::ReportReadFailure(const std::string& text)
{
    // Matches only at the start of the text. Coastline failures go into the static set shared by
    // all reporters, others into m_Told; insert's second is true only for a text not yet there.
    const bool coastlines = text.rfind(CoastlinesReadFailure, 0) == 0;
    if (coastlines ? s_ToldThisSession.insert(text).second : m_Told.insert(text).second)
        ShowWarning(text);
}

}  // namespace Gui
