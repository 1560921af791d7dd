#pragma once
// A stand-in for the CRS selection frame of the Geodetic page until the frame
// that browses the EPSG stores takes its place: it shows the two CRS codes and
// their short names, and has the Edit, Save and Cancel protocol of the real frame
// (read-only until "Edit"; "Save" marks the selection modified and tells the
// observer; "Cancel" restores the saved selection). It resolves no EPSG objects.

#include "gui/crs/MultiCRSSelectionFrame.h"

#include <QWidget>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Gui {

class TCRSSelectionStandInFrame : public QWidget, public MultiCRSSelectionFrameInterface {
public:
    // The frame fills the panel.
    TCRSSelectionStandInFrame(QWidget* panel, MultiCRSSelectionFrameObserver* observer,
                              const MultiCRSSelectionGuiConfig& config);

    void Reset() override;
    void SetParms(const MultiCRSSelectionFrameParms& parms, Domain::EPSG::EPSG_DB* workingStore) override;
    // It opens no store: the folder is only kept.
    void SetDatabasesFolder(const std::string& folder) override { databasesFolder = folder; }
    MultiCRSSelectionFrameParms GetParms() override;
    bool IsModified() const override { return modified; }
    bool CanLeave() const override { return !(config.HasEditButton && editing); }
    // False: "The CRS selection cannot be resolved yet."
    bool GetEPSGParms(Domain::MultiCRSSelectionEPSGParms& parms, std::string& reason) override;

    bool IsEditing() const { return editing; }
    // "Edit" enters editing; "Save" leaves it.
    void EditButtonClick();
    void CancelButtonClick();

    QPushButton* EditButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QLabel* InputCRSLabel = nullptr;
    QLabel* InputCRSCode = nullptr;
    QLineEdit* InputCRSId = nullptr;
    QLabel* OutputCRSLabel = nullptr;
    QLabel* OutputCRSCode = nullptr;
    QLineEdit* OutputCRSId = nullptr;

private:
    void LoadSelection();
    void ShowEditState();
    void ShortNameEdited();

    MultiCRSSelectionGuiConfig config;
    MultiCRSSelectionFrameObserver* observer;
    MultiCRSSelectionFrameParms current;
    MultiCRSSelectionFrameParms saved;
    std::string databasesFolder;
    bool updating = false;
    bool editing = false;
    bool modified = false;
};

}  // namespace Gui
