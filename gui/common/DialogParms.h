#pragma once
// The generic parameter dialog's request and answer: up to two texts, a check box
// and a choice from a list, in eight fixed arrangements. The family of Show...Dialog
// functions fills the request for each kind of question and asks the installed
// prompter (gui/common/Prompter.h), so code without a GUI toolkit can ask too.

#include <string>
#include <vector>

namespace Gui {

enum class DialogKind {
    OneText = 0,
    OnePath = 1,
    MessageWithCheckBox = 2,
    TextWithCheckBox = 3,
    TwoTextsWithPath = 4,
    TwoTexts = 5,
    TwoTextsWithCheckBox = 6,
    Choice = 7,
};

struct DialogParms {
    std::string Caption;
    std::string Prompt1;
    std::string Text1;
    std::string Prompt2;
    std::string Text2;
    std::string CheckBoxCaption;
    // Only the OK button is shown.
    bool OkOnly = false;
    // The buttons read "Yes" and "No" (over OkCaption and CancelCaption).
    bool YesNo = false;
    std::string ComboPrompt;
    std::vector<std::string> ComboItems;
    int ComboIndex = 0;
    // The user may also type a text that is not in the list.
    bool ComboEditable = false;
    // Ticking the check box disables both edits.
    bool CheckDisablesEdits = false;
    // The "..." buttons choose a folder instead of a file.
    bool BrowseFolders = false;
    // The second edit shows Text2, "\" and the first edit's text until the user
    // types into the second edit.
    bool MirrorIntoText2 = false;
    std::string OkCaption;
    std::string CancelCaption;
};

struct DialogResult {
    // Closed with OK (or "Yes").
    bool Ok = false;
    // Trimmed of blanks at both ends.
    std::string Text1;
    std::string Text2;
    bool Checked = false;
    // -1 for none.
    int ComboIndex = -1;
    // As shown in the choice list, untrimmed.
    std::string ComboText;
};

// Asks the installed prompter.
DialogResult ShowDialog(DialogKind kind, const DialogParms& parms);

// One text: OneText.
DialogResult ShowTextInputDialog(const std::string& caption, const std::string& prompt, const std::string& text);
// A message with a check box ("Do not show this again"): MessageWithCheckBox.
DialogResult ShowMessageWithCheckBoxDialog(const std::string& caption, const std::string& message,
                                           const std::string& checkBoxCaption, bool okOnly, bool yesNo);
// A text with a check box ("Case sensitive"): TextWithCheckBox.
DialogResult ShowTextAndCheckBoxDialog(const std::string& caption, const std::string& prompt, const std::string& text,
                                       const std::string& checkBoxCaption);
// A name and a folder browsed for: TwoTextsWithPath with BrowseFolders.
DialogResult ShowNameAndFolderDialog(const std::string& caption, const std::string& prompt1, const std::string& text1,
                                     const std::string& prompt2, const std::string& text2, bool mirrorIntoText2);
// A choice from a list: Choice.
DialogResult ShowChoiceDialog(const std::string& caption, const std::string& prompt,
                              const std::vector<std::string>& items, int index, bool comboEditable);

}  // namespace Gui
