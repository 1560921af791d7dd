/*
 * Holds the pointer to the installed prompter and routes every question through it, with a
 * declining prompter standing in while the pointer is null. The free functions fetch the prompter
 * at each call, so a newly installed one answers from the next question on. The pointer does not
 * own its prompter, which must be uninstalled before it is destroyed.
 */
#include "gui/common/Prompter.h"

#include <atomic>
#include <iostream>

namespace Gui {

namespace {

DecliningPrompter decliningPrompter(std::cerr);
std::atomic<Prompter*> currentPrompter{nullptr};

}  // namespace

int DecliningPrompter::ShowMessageBox(const std::string& text, int kind, int buttons)
{
    const std::string title = MessageTitle(kind);
    out << (title.empty() ? std::string() : title + ": ") << text << '\n';
    // The stream may be a buffered one; flushing brings the message out before the answer is acted
    // on.
    out.flush();
    // The first No or Cancel in button order is the answer: Yes/No/Cancel gives No, Retry/Cancel
    // gives Cancel. OK alone has neither and gives OK.
    for (int result : MessageButtonResults(buttons)) {
        if (result == ResultCancel || result == ResultNo)
            return result;
    }
    return ResultOk;
}

std::string MessageTitle(int kind)
{
    switch (kind) {
    case MessageInformation:
        return "Information";
    case MessageWarning:
        return "Warning";
    case MessageError:
        return "Error";
    default:
        return {};
    }
}

std::vector<int> MessageButtonResults(int buttons)
{
    switch (buttons) {
    case ButtonsOkCancel:
        return {ResultOk, ResultCancel};
    case ButtonsYesNoCancel:
        return {ResultYes, ResultNo, ResultCancel};
    case ButtonsYesNo:
        return {ResultYes, ResultNo};
    case ButtonsRetryCancel:
        return {ResultRetry, ResultCancel};
    default:
        return {ResultOk};
    }
}

// A prompter must report a closed box as 2, because a 0 would come out as 1, which is OK.
int MapMessageResult(int result) { return result >= ResultCancel && result <= ResultNo ? result : ResultOk; }

void SetPrompter(Prompter* prompter) { currentPrompter.store(prompter); }

Prompter& GetPrompter()
{
    Prompter* prompter = currentPrompter.load();
    return prompter != nullptr ? *prompter : decliningPrompter;
}

// Reads the raw pointer rather than GetPrompter, so that "none installed" is restored as null. The
// initializer runs before the body replaces the pointer.
ScopedPrompter::ScopedPrompter(Prompter& prompter) : m_Previous(currentPrompter.load()) { SetPrompter(&prompter); }

// Puts the old pointer back whatever is installed by now, so nested objects must end in reverse
// order.
ScopedPrompter::~ScopedPrompter() { SetPrompter(m_Previous); }

int ShowMessageBox(const std::string& text, int kind, int buttons)
{
    return MapMessageResult(GetPrompter().ShowMessageBox(text, kind, buttons));
}

int ShowInformation(const std::string& text, int buttons) { return ShowMessageBox(text, MessageInformation, buttons); }

int ShowWarning(const std::string& text, int buttons) { return ShowMessageBox(text, MessageWarning, buttons); }

int ShowError(const std::string& text, int buttons) { return ShowMessageBox(text, MessageError, buttons); }

std::optional<std::string> ChooseOpenFile(FileChooserParms parms)
{
    // Overrides the caller's setting in this function's own copy; the caller's struct is
    // untouched.
    parms.MultiSelect = false;
    std::vector<std::string> files = GetPrompter().ChooseOpenFiles(parms);
    if (files.empty())
        return std::nullopt;
    // Should a prompter return several files all the same, the first is taken and the others are
    // dropped.
    return std::move(files.front());
}

std::vector<std::string> ChooseOpenFiles(FileChooserParms parms)
{
    parms.MultiSelect = true;
    return GetPrompter().ChooseOpenFiles(parms);
}

std::optional<std::string> ChooseSaveFile(const FileChooserParms& parms) { return GetPrompter().ChooseSaveFile(parms); }

std::optional<std::string> ChooseFolder(const std::string& title, const std::string& defaultFolder)
{
    return GetPrompter().ChooseFolder(title, defaultFolder);
}

// Keeps the prompter it began on, so that EndWait reaches the same one even if another is
// installed meanwhile. That prompter must outlive this object.
TWaitCursor::TWaitCursor() : m_Prompter(GetPrompter()) { m_Prompter.BeginWait(); }

TWaitCursor::~TWaitCursor() { m_Prompter.EndWait(); }

DialogResult ShowDialog(DialogKind kind, const DialogParms& parms) { return GetPrompter().ShowDialog(kind, parms); }

}  // namespace Gui
