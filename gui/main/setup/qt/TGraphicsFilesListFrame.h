#pragma once
// The graphics (overlay) files list: a grid of the files with an optional check
// column, the file name (its hint the full path), a colour picker and the type.
// The user adds files through the open chooser, removes them from the popup menu,
// reorders them by dragging rows and picks colours and ticks; the frame keeps its
// own copy of the list and tells its observer after each change.

#include "gui/main/setup/GraphicsFilesList.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QTableWidget;

namespace Gui {

class AdvStringGridMediator;
class TColourPicker;

class TGraphicsFilesListFrame : public QWidget {
public:
    // The frame fills the parent panel (the owner form owns the panel; the open
    // chooser goes through the installed prompter).
    TGraphicsFilesListFrame(QWidget* owner, GraphicsFilesListFrameObserver* observer,
                            const GraphicsFilesListFrameOptions& options, QWidget* parentPanel);
    ~TGraphicsFilesListFrame() override;

    void SetInitialFolder(const std::string& folder) { m_Options.InitialFolder = folder; }
    // A copy of the list; no notice.
    void SetFiles(const std::vector<App::GraphicsFileAttributes>& files);
    std::vector<App::GraphicsFileAttributes> GetFiles() const { return m_Files; }
    // The open chooser; false when cancelled. Duplicates are skipped with a warning.
    bool AddFiles();
    void RemoveAllFiles();
    // "Remove Selected File": exactly the selected rows.
    void RemoveSelectedFiles();

    // The grid's row drop: the dragged rows and the row dropped on (-1 below the
    // last row); rows count the title row as 0.
    void DropRows(const std::vector<int>& rows, int dropRow);
    // The picker of a list row (null for other rows), and a colour picked for the row.
    TColourPicker* ColourPickerAt(int row) const;
    void PickColour(int row, int colour);
    // The check box of a list row set as the user clicks it.
    void SetChecked(int row, bool checked);
    void UpdatePopupMenu();

    int GetCheckColumn() const { return m_CheckColumn; }
    int GetFileColumn() const { return m_FileColumn; }
    int GetColourColumn() const { return m_ColourColumn; }
    int GetTypeColumn() const { return m_TypeColumn; }

    QTableWidget* GraphicsFileList = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* PopupMenuRemoveSelectedFile = nullptr;
    QAction* PopupMenuRemoveAllFiles = nullptr;

private:
    void Rebuild();
    bool IsListRow(int row) const { return row >= 1 && row <= static_cast<int>(m_Files.size()); }
    bool& CheckedFlag(App::GraphicsFileAttributes& file) const;
    void CheckBoxChanged(int tableRow, int column);
    std::vector<int> SelectedEntries() const;
    void NotifyFilesChanged();
    void NotifyAttributesChanged();

    GraphicsFilesListFrameObserver* m_Observer;
    GraphicsFilesListFrameOptions m_Options;
    std::vector<App::GraphicsFileAttributes> m_Files;
    std::unique_ptr<AdvStringGridMediator> m_Grid;
    int m_CheckColumn = -1;
    int m_FileColumn = 0;
    int m_ColourColumn = 1;
    int m_TypeColumn = 2;
    bool m_Rebuilding = false;
};

}  // namespace Gui
