#pragma once
// The external data form: the modal dialog in which the user describes one input
// file of a project (survey and exclusion polygons, 2D lines, OBN nodes) by a
// Domain::ExdatParms. Its frame shows the file as a preview, highlights the fields
// the selected format characters describe, opens the format description beside the
// form and checks the description when the user presses OK.

#include "domain/project/model/ExdatParms.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace Gui {

class TLogView;
class TPreviewEdit;

class TExternalDataFrame : public QWidget {
public:
    // folder: where "Browse" starts (the project's input folder); projectFolder:
    // what a relative path is read from. The frame fills the parent panel.
    TExternalDataFrame(QWidget* ownerForm, const std::string& folder, const Domain::ExdatParms& parms,
                       QWidget* parentPanel, const std::string& projectFolder = {});

    // The parameters of the controls; Type and decimals as given.
    Domain::ExdatParms GetParms() const;
    // True when the parameters may be taken; else the problem is shown and the box
    // at fault marked. DXF and shapefile paths are not checked.
    bool Validate();
    // The description window of the parameters' type beside the owner form.
    TLogView* ShowFormatDescription();
    // The description windows still open, and closing them with the form.
    std::vector<TLogView*> DescriptionWindows() const;
    void CloseDescriptionWindows();
    void Browse();

    QWidget* DataPanel = nullptr;
    QLabel* DataFileLabel = nullptr;
    QLineEdit* DataFile = nullptr;
    QPushButton* BrowseButton = nullptr;
    QLabel* DataLabel = nullptr;
    TPreviewEdit* Data = nullptr;
    QWidget* FormatOptionsPanel = nullptr;
    QRadioButton* FormatTypeFixedWidth = nullptr;
    QRadioButton* FormatTypeDelimited = nullptr;
    QLabel* FormatLabel = nullptr;
    QLineEdit* Format = nullptr;
    QLabel* DelimiterLabel = nullptr;
    QLineEdit* Delimiter = nullptr;
    QCheckBox* ColonAsDelimiter = nullptr;
    QLabel* StartRecordLabel = nullptr;
    QLineEdit* StartRecord = nullptr;
    QToolButton* FormatDescriptionButton = nullptr;
    QGroupBox* ShapeFilePanel = nullptr;
    QCheckBox* PolylineEndpointsOnly = nullptr;
    QLineEdit* DBFieldNameForLineName = nullptr;
    QLineEdit* DBFieldNameForFSP = nullptr;
    QLineEdit* DBFieldNameForLSP = nullptr;

    // The highlight after the user's click or key in the format options.
    void UpdateHighlight();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void ShowParms();
    void ApplyEnablingRules();
    void DataFileChanged();
    std::string ResolvedDataFile() const;

    QWidget* m_OwnerForm;
    std::string m_Folder;
    std::string m_ProjectFolder;
    Domain::ExdatParms m_Parms;
    bool m_Updating = false;
    std::vector<QPointer<TLogView>> m_Descriptions;
};

class TExternalDataForm : public QDialog {
public:
    // An empty caption keeps "External Data".
    TExternalDataForm(QWidget* owner, const std::string& folder, const Domain::ExdatParms& parms,
                      const std::string& caption = {}, const std::string& projectFolder = {});

    Domain::ExdatParms GetParms() const { return Frame->GetParms(); }
    // OK closes only when the frame accepts the parameters.
    void accept() override;
    void done(int result) override;

    QWidget* ExternalDataFramePanel = nullptr;
    QWidget* ButtonsPanel = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
    TExternalDataFrame* Frame = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace Gui
