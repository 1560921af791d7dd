#pragma once
// "Coordinate Conversions": converts typed or pasted coordinates between two
// CRSs of the project's working store in either direction and writes the
// conversion report. A modeless window, centred on the screen, freed when
// closed. The grids' rules are CoordConvertGrids'; the conversion is the
// converter's. Row n of a grid widget is row n + 1 of its table (row 0 of a
// table is the widget's header).

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;

namespace Domain {
class CoordConverter;
}

namespace Gui {

class CoordConvertGrids;
class CRS_ColumnComboMediator;
class TLogView;
struct GridRange;

class TCoordConvertForm : public QMainWindow {
public:
    // Opens the geodetic file's store through the converter; when it cannot be read,
    // the error box "Unable to read EPSG at :" with the path, and InitFailed.
    TCoordConvertForm(QWidget* owner, const std::string& projectName, const std::string& reportsFolder,
                      const std::string& geodeticFilePath, const std::string& databasesFolder);
    ~TCoordConvertForm() override;

    // The converter could not read the EPSG store: the caller closes the form.
    bool InitFailed() const;

    void FormShow();
    void CRS1Change();
    void CRS2Change();
    void DegreeFormatOptionChange();
    void MetricClick();
    // The button tells the direction.
    void ConvertBtnClick(QPushButton* button);
    void MainMenuFileReportClick();
    void MainMenuFileExitClick();
    // On the grid the popup menu opened on (Grid1 before any).
    void PopupMenuCopyClick();
    void PopupMenuPasteClick();
    // Copy and paste on a grid (0: Grid1, 1: Grid2).
    void CopyGrid(int grid);
    void PasteGrid(int grid);

    const CoordConvertGrids& GetGrids() const { return *grids; }
    const Domain::CoordConverter& GetConverter() const { return *converter; }
    // The report viewer last shown; null before one.
    TLogView* GetReportView() const { return reportView; }

    QPushButton* Convert12Btn = nullptr;
    QPushButton* Convert21Btn = nullptr;
    QComboBox* DegreeFormatOption = nullptr;
    QCheckBox* Metric = nullptr;
    QComboBox* CRS1 = nullptr;
    QComboBox* CRS2 = nullptr;
    QTableWidget* Grid1 = nullptr;
    QTableWidget* Grid2 = nullptr;
    QLabel* StatusText = nullptr;
    QMenu* PopupMenu = nullptr;

    static const char* const Caption;

protected:
    void showEvent(QShowEvent* event) override;

private:
    class CoordGrid;
    class CellDelegate;

    void Build();
    void ShowSettings();
    void ShowColumnWidths(int grid);
    // The table's texts, headers and marks into the grid widget.
    void ShowGrid(int grid);
    void ShowGrids();
    void ShowButtonColours();
    void ApplySelection(int grid, const GridRange& range);
    GridRange Selection(int grid) const;
    QTableWidget* GridWidget(int grid) const { return grid == 0 ? Grid1 : Grid2; }
    void CellEdited(int grid, int column, int widgetRow);
    void GridMouseDown(int grid, int column, int widgetRow, bool shift);
    void GridMouseMove(int grid, int column, int widgetRow, bool leftButton);

    std::string projectName;
    std::string reportsFolder;
    std::unique_ptr<Domain::CoordConverter> converter;
    std::unique_ptr<CoordConvertGrids> grids;
    std::unique_ptr<CRS_ColumnComboMediator> crs1Mediator;
    std::unique_ptr<CRS_ColumnComboMediator> crs2Mediator;
    int popupGrid = 0;
    bool showingGrids = false;
    bool shown = false;
    QPointer<TLogView> reportView;
};

// The Qt input mask of an edit mask written with the codes of the original grid
// ("0" digit, "9" optional digit, "L" letter, "l" optional letter, "A" letter or
// digit, "a" optional, "C" any character, "c" optional); other characters are literals.
QString QtInputMask(const std::string& editMask);

// The main window's coordinate-conversions operation of its dialog host: the form,
// owned by the owner (the main window), on the controller's arguments, not yet
// shown; ok is false when it could not read the EPSG store (InitFailed), after
// its error box. The controller then has the host show it without waiting, or
// close (free) it at once.
TCoordConvertForm* CreateCoordConvertForm(QWidget* owner, const std::string& databasesFolder,
                                          const std::string& geodeticFilePath, const std::string& reportsFolder,
                                          const std::string& projectName, bool& ok);

}  // namespace Gui
