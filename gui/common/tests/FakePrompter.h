#pragma once
// A prompter for tests of code that asks questions: it records every question and
// answers from queues the test fills, else as a person who declines (the first
// button of an OK set, Cancel or No of the others, Ok false, no file). Install it
// for a test's lifetime with Gui::ScopedPrompter, or use FakePrompterScope.

#include "gui/common/Prompter.h"

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Gui {

class FakePrompter : public Prompter {
public:
    struct Message {
        std::string text;
        int kind = 0;
        int buttons = 0;
        // How many wait cursors were open while it showed.
        int waitDepth = 0;
    };
    struct Dialog {
        DialogKind kind = DialogKind::OneText;
        DialogParms parms;
    };
    struct Folder {
        std::string title;
        std::string defaultFolder;
    };

    std::vector<Message> messages;
    std::deque<int> messageAnswers;
    std::vector<Dialog> dialogs;
    std::deque<DialogResult> dialogAnswers;
    std::vector<FileChooserParms> openChoosers;
    std::deque<std::vector<std::string>> openAnswers;
    std::vector<FileChooserParms> saveChoosers;
    std::deque<std::optional<std::string>> saveAnswers;
    std::vector<Folder> folderChoosers;
    std::deque<std::optional<std::string>> folderAnswers;
    int waitDepth = 0;
    int waitCount = 0;

    // The texts of the messages shown, in order.
    std::vector<std::string> MessageTexts() const
    {
        std::vector<std::string> texts;
        for (const Message& message : messages)
            texts.push_back(message.text);
        return texts;
    }

    int ShowMessageBox(const std::string& text, int kind, int buttons) override
    {
        messages.push_back({text, kind, buttons, waitDepth});
        if (!messageAnswers.empty())
            return Pop(messageAnswers);
        for (int result : MessageButtonResults(buttons)) {
            if (result == ResultCancel || result == ResultNo)
                return result;
        }
        return ResultOk;
    }

    DialogResult ShowDialog(DialogKind kind, const DialogParms& parms) override
    {
        dialogs.push_back({kind, parms});
        return dialogAnswers.empty() ? DialogResult{} : Pop(dialogAnswers);
    }

    std::vector<std::string> ChooseOpenFiles(const FileChooserParms& parms) override
    {
        openChoosers.push_back(parms);
        return openAnswers.empty() ? std::vector<std::string>{} : Pop(openAnswers);
    }

    std::optional<std::string> ChooseSaveFile(const FileChooserParms& parms) override
    {
        saveChoosers.push_back(parms);
        return saveAnswers.empty() ? std::nullopt : Pop(saveAnswers);
    }

    std::optional<std::string> ChooseFolder(const std::string& title, const std::string& defaultFolder) override
    {
        folderChoosers.push_back({title, defaultFolder});
        return folderAnswers.empty() ? std::nullopt : Pop(folderAnswers);
    }

    void BeginWait() override
    {
        ++waitDepth;
        ++waitCount;
    }
    void EndWait() override { --waitDepth; }

private:
    template <typename T>
    static T Pop(std::deque<T>& queue)
    {
        T value = std::move(queue.front());
        queue.pop_front();
        return value;
    }
};

// A fake prompter installed for the object's lifetime.
class FakePrompterScope : public FakePrompter {
public:
    FakePrompterScope() : m_Scope(*this) {}

private:
    ScopedPrompter m_Scope;
};

}  // namespace Gui
