/*
 * Packs the arguments of the common questions into a DialogParms and hands it, with the matching
 * DialogKind, to ShowDialog, which passes both to the installed prompter. Each function starts
 * from a fresh DialogParms, so a field it leaves alone keeps the header's default. The prompter's
 * DialogResult comes back unchanged, so callers must look at Ok before they use the rest.
 */
#include "gui/common/DialogParms.h"

#include "gui/common/Prompter.h"

namespace Gui {

DialogResult ShowTextInputDialog(const std::string& caption, const std::string& prompt, const std::string& text)
{
    DialogParms parms;
    parms.Caption = caption;
    parms.Prompt1 = prompt;
    parms.Text1 = text;
    return ShowDialog(DialogKind::OneText, parms);
}

DialogResult ShowMessageWithCheckBoxDialog(const std::string& caption, const std::string& message,
                                           const std::string& checkBoxCaption, bool okOnly, bool yesNo)
{
    DialogParms parms;
    parms.Caption = caption;
    parms.Prompt1 = message;
    parms.CheckBoxCaption = checkBoxCaption;
    parms.OkOnly = okOnly;
    parms.YesNo = yesNo;
    return ShowDialog(DialogKind::MessageWithCheckBox, parms);
}

DialogResult ShowTextAndCheckBoxDialog(const std::string& caption, const std::string& prompt, const std::string& text,
                                       const std::string& checkBoxCaption)
{
    DialogParms parms;
    parms.Caption = caption;
    parms.Prompt1 = prompt;
    parms.Text1 = text;
    parms.CheckBoxCaption = checkBoxCaption;
    return ShowDialog(DialogKind::TextWithCheckBox, parms);
}

DialogResult ShowNameAndFolderDialog(const std::string& caption, const std::string& prompt1, const std::string& text1,
                                     const std::string& prompt2, const std::string& text2, bool mirrorIntoText2)
{
    DialogParms parms;
    parms.Caption = caption;
    parms.Prompt1 = prompt1;
    parms.Text1 = text1;
    parms.Prompt2 = prompt2;
    parms.Text2 = text2;
    parms.BrowseFolders = true;
    // With text1 "Job" and text2 "C:\Data", mirroring makes the second edit start as
    // "C:\Data\Job".
    parms.MirrorIntoText2 = mirrorIntoText2;
    return ShowDialog(DialogKind::TwoTextsWithPath, parms);
}

DialogResult ShowChoiceDialog(const std::string& caption, const std::string& prompt,
                              const std::vector<std::string>& items, int index, bool comboEditable)
{
    DialogParms parms;
    parms.Caption = caption;
    // The label of the list has its own field; Prompt1 stays empty for this kind.
    parms.ComboPrompt = prompt;
    parms.ComboItems = items;
    // Passed on without a range check, so an index that fits items is the caller's job.
    parms.ComboIndex = index;
    parms.ComboEditable = comboEditable;
    return ShowDialog(DialogKind::Choice, parms);
}

}  // namespace Gui
