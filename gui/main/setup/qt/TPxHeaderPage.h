#pragma once
// The Px Header page of the project setup frame: the header items of the
// exchange files in the grid of the output type (P1 or SPS, the page then
// captioned "SPS Header"), and the header comment lines. Dates are edited with a
// date editor and shown with a four-digit year; integer rows take only numbers.
// A committed cell sends OutputOnly; the comment lines are stored as typed and
// send OutputOnly once per visit of their box.

#include "gui/main/setup/qt/ProjectSetupPage.h"

#include <memory>
#include <span>

class QPlainTextEdit;
class QTableWidget;

namespace Gui {

class TProjectSetupFrame;
struct HeaderRow;

class TPxHeaderPage : public ProjectSetupPage {
public:
    // Makes the controls on the frame's Px Header panel.
    explicit TPxHeaderPage(TProjectSetupFrame& frame);
    ~TPxHeaderPage() override;

    void Show() override;
    void Store() override;
    // UpdateHeaderPage: the caption and grid of the output type, then ShowHeader.
    void ApplyRules() override;
    void ShowHeader();
    void StoreHeader();

    QTableWidget* PxHeaderP1 = nullptr;
    QTableWidget* PxHeaderSPS = nullptr;
    QPlainTextEdit* PxHeaderComments = nullptr;

private:
    class FocusLeaveWatcher;

    QTableWidget* ActiveGrid() const;
    void StoreComments();
    std::span<const HeaderRow> ActiveRows() const;

    TProjectSetupFrame& frame;
    // The grid the header was last shown in: the one the store reads, even when
    // the output type has changed since.
    bool showsP1 = true;
    // The comments' change was told since the user last came to their box.
    bool commentsChangeTold = false;
    std::unique_ptr<FocusLeaveWatcher> commentsFocusWatcher;
};

}  // namespace Gui
