/*
 * Lets the user choose an external data file and say how its records are to be read, with a
 * preview that highlights the part of a line the format describes. The frame does the work and the
 * dialog around it adds OK and Cancel, refusing OK until the frame finds its input valid. A
 * changed path is the main trigger: it picks the panels that fit the kind of file and loads the
 * preview of a text file. Caret moves in the format box then move the highlight. A flag holds
 * these reactions back while the controls are being filled from a record.
 */
#include "gui/main/setup/qt/TExternalDataForm.h"

#include "domain/project/model/InputPaths.h"
#include "gui/common/NumberText.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/FormUtils.h"
#include "gui/common/qt/NumberFields.h"
#include "gui/common/dialogs/qt/LogView.h"
#include "gui/main/setup/ExternalDataPreview.h"
#include "gui/main/setup/qt/TPreviewEdit.h"

#include "domain/project/model/ExternalData.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>

namespace Gui {

namespace {

constexpr int FormatMaxLength = 255;
constexpr int DelimiterMaxLength = 8;
constexpr int FrameWidth = 684;
constexpr int FrameHeight = 570;
constexpr int ButtonsHeight = 41;
constexpr int DescriptionWidth = 450;
// The box's name in the message that Validate shows; the label beside the box repeats it with a
// colon.
constexpr const char* StartRecordName = "Start at record";

// Gives every character the same width, so that positions in the format can be compared by eye.
// Where the named font is not installed, the style hint makes Qt look for another monospaced one.
QFont FixedPitchFont()
{
    QFont font("DejaVu Sans Mono");
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    return font;
}

bool IsExistingFile(const std::string& path)
{
    std::error_code error;
    // The error code form reports a path that cannot be examined as false and does not throw,
    // which matters because half-typed paths end up here. A folder is not a regular file and gives
    // false too.
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

TExternalDataFrame::TExternalDataFrame(QWidget* ownerForm, const std::string& folder, const Domain::ExdatParms& parms,
                                       QWidget* parentPanel, const std::string& projectFolder)
    : QWidget(parentPanel), m_OwnerForm(ownerForm), m_Folder(folder), m_ProjectFolder(projectFolder), m_Parms(parms)
{
    setObjectName("ExternalDataFrame");
    FillPanel(parentPanel, this);
    // The controls must exist before ShowParms fills them. The record was copied into m_Parms
    // beforehand, and that copy is what both ShowParms and GetParms start from.
    Build();
    ShowParms();
}

void TExternalDataFrame::Build()
{
    auto* layout = new QVBoxLayout(this);

    DataPanel = new QWidget(this);
    auto* dataLayout = new QGridLayout(DataPanel);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    DataFileLabel = new QLabel("File:", DataPanel);
    DataFile = new QLineEdit(DataPanel);
    BrowseButton = new QPushButton("Browse", DataPanel);
    DataLabel = new QLabel("Data:", DataPanel);
    Data = new TPreviewEdit(DataPanel);
    dataLayout->addWidget(DataFileLabel, 0, 0);
    dataLayout->addWidget(DataFile, 0, 1);
    dataLayout->addWidget(BrowseButton, 0, 2);
    dataLayout->addWidget(DataLabel, 1, 0, Qt::AlignTop);
    dataLayout->addWidget(Data, 1, 1, 1, 2);
    dataLayout->setRowStretch(1, 1);
    // Only this panel stretches, so the preview gains the height when the form grows or when a
    // panel below it is hidden.
    layout->addWidget(DataPanel, 1);

    ShapeFilePanel = new QGroupBox("Shapefile Options", this);
    auto* shapeLayout = new QFormLayout(ShapeFilePanel);
    PolylineEndpointsOnly = new QCheckBox("Import polyline endpoints only", ShapeFilePanel);
    DBFieldNameForLineName = new QLineEdit(ShapeFilePanel);
    DBFieldNameForFSP = new QLineEdit(ShapeFilePanel);
    DBFieldNameForLSP = new QLineEdit(ShapeFilePanel);
    shapeLayout->addRow(PolylineEndpointsOnly);
    shapeLayout->addRow("DB field name for line name: ", DBFieldNameForLineName);
    shapeLayout->addRow("DB field name for first SP: ", DBFieldNameForFSP);
    shapeLayout->addRow("DB field name for last SP: ", DBFieldNameForLSP);
    layout->addWidget(ShapeFilePanel);

    FormatOptionsPanel = new QWidget(this);
    auto* formatLayout = new QGridLayout(FormatOptionsPanel);
    formatLayout->setContentsMargins(0, 0, 0, 0);
    FormatTypeFixedWidth = new QRadioButton("Fixed width", FormatOptionsPanel);
    FormatTypeDelimited = new QRadioButton("Delimited", FormatOptionsPanel);
    FormatLabel = new QLabel("Format:", FormatOptionsPanel);
    Format = new QLineEdit(FormatOptionsPanel);
    Format->setMaxLength(FormatMaxLength);
    Format->setFont(FixedPitchFont());
    DelimiterLabel = new QLabel("Field delimiter:", FormatOptionsPanel);
    Delimiter = new QLineEdit(FormatOptionsPanel);
    Delimiter->setMaxLength(DelimiterMaxLength);
    Delimiter->setMaximumWidth(80);
    ColonAsDelimiter = new QCheckBox("Treat colon as delimiter", FormatOptionsPanel);
    StartRecordLabel = new QLabel("Start at record:", FormatOptionsPanel);
    StartRecord = new QLineEdit("1", FormatOptionsPanel);
    StartRecord->setMaximumWidth(80);
    FormatDescriptionButton = new QToolButton(FormatOptionsPanel);
    FormatDescriptionButton->setText("Format Description");
    formatLayout->addWidget(FormatTypeFixedWidth, 0, 0);
    formatLayout->addWidget(FormatTypeDelimited, 0, 1);
    formatLayout->addWidget(FormatDescriptionButton, 0, 3, Qt::AlignRight);
    formatLayout->addWidget(FormatLabel, 1, 0);
    formatLayout->addWidget(Format, 1, 1, 1, 3);
    formatLayout->addWidget(DelimiterLabel, 2, 0);
    formatLayout->addWidget(Delimiter, 2, 1);
    formatLayout->addWidget(ColonAsDelimiter, 2, 2);
    formatLayout->addWidget(StartRecordLabel, 3, 0);
    formatLayout->addWidget(StartRecord, 3, 1);
    formatLayout->setColumnStretch(3, 1);
    layout->addWidget(FormatOptionsPanel);

    // The handlers are connected last, so nothing set while building sets them off. The radio
    // buttons and the check box report clicks only, which means that checking them from code stays
    // silent, whereas the path box reports each change of its text, including those made by
    // ShowParms and Browse.
    QObject::connect(BrowseButton, &QPushButton::clicked, this, [this] { Browse(); });
    QObject::connect(DataFile, &QLineEdit::textChanged, this, [this] { DataFileChanged(); });
    for (QRadioButton* button : {FormatTypeFixedWidth, FormatTypeDelimited}) {
        QObject::connect(button, &QRadioButton::clicked, this, [this] {
            ApplyEnablingRules();
            UpdateHighlight();
        });
    }
    QObject::connect(ColonAsDelimiter, &QCheckBox::clicked, this, [this] { UpdateHighlight(); });
    QObject::connect(FormatDescriptionButton, &QToolButton::clicked, this, [this] { ShowFormatDescription(); });
    // The highlight depends on the caret and the selection as well as on the text, so the keys and
    // the mouse are watched and not just text changes.
    Format->installEventFilter(this);
    Delimiter->installEventFilter(this);
}

void TExternalDataFrame::ShowParms()
{
    // While this is set, ApplyEnablingRules and UpdateHighlight return at once and never see
    // controls that are only half filled.
    m_Updating = true;
    FormatTypeFixedWidth->setChecked(!m_Parms.delimited);
    FormatTypeDelimited->setChecked(m_Parms.delimited);
    Format->setText(QString::fromStdString(m_Parms.format));
    Delimiter->setText(QString::fromStdString(DelimiterShown(m_Parms.delimiter)));
    ColonAsDelimiter->setChecked(m_Parms.ColonAsDelimiter);
    StartRecord->setText(QString::number(m_Parms.start_record));
    PolylineEndpointsOnly->setChecked(m_Parms.PolylineEndpointsOnly);
    DBFieldNameForLineName->setText(QString::fromStdString(m_Parms.shpdb_line_name_field));
    DBFieldNameForFSP->setText(QString::fromStdString(m_Parms.shpdb_fsp_field));
    DBFieldNameForLSP->setText(QString::fromStdString(m_Parms.shpdb_lsp_field));
    // Cleared before the path is set, because the path's handler calls ApplyEnablingRules, which
    // would do nothing with the flag still up.
    m_Updating = false;
    // Setting the path counts as a change of it: an existing file shows at once.
    DataFile->setText(QString::fromStdString(m_Parms.data_file_path));
    // Needed even after the path was set: an empty path changes nothing and gives no signal, and
    // the handler stops early for a file that does not exist.
    ApplyEnablingRules();
}

Domain::ExdatParms TExternalDataFrame::GetParms() const
{
    // Starting from the record given at construction keeps the fields that have no control here,
    // such as Type.
    Domain::ExdatParms parms = m_Parms;
    parms.data_file_path = DataFile->text().trimmed().toStdString();
    parms.delimited = FormatTypeDelimited->isChecked();
    parms.format = Format->text().toStdString();
    parms.delimiter = DelimiterShown(Delimiter->text().toStdString());
    parms.ColonAsDelimiter = ColonAsDelimiter->isChecked();
    // An empty box is the first record; text that is not a number is refused by
    // Validate and never read as 0.
    const NumberRead<int> start = ReadInteger(StartRecord->text().toStdString());
    // So "12" gives 12 and an empty box gives 1, while "abc" leaves the number the record came
    // with.
    if (start.IsNumber())
        parms.start_record = start.Value;
    else if (start.IsEmpty())
        parms.start_record = 1;
    parms.PolylineEndpointsOnly = PolylineEndpointsOnly->isChecked();
    parms.shpdb_line_name_field = DBFieldNameForLineName->text().trimmed().toStdString();
    parms.shpdb_fsp_field = DBFieldNameForFSP->text().trimmed().toStdString();
    parms.shpdb_lsp_field = DBFieldNameForLSP->text().trimmed().toStdString();
    return parms;
}

bool TExternalDataFrame::Validate()
{
    // DXF files and shapefiles use neither the format nor the start record, so hidden boxes cannot
    // hold up the dialog.
    if (GetExternalDataPathKind(DataFile->text().trimmed().toStdString()) != ExternalDataPathKind::Text)
        return true;
    const std::string startText = StartRecord->text().toStdString();
    // Checked ahead of the format, because GetParms puts the earlier number in place of unreadable
    // text and the check below would then not notice it.
    if (ReadInteger(startText).IsNotANumber()) {
        SetFieldMarked(StartRecord, true);
        ShowError(NotANumberText(StartRecordName, startText));
        StartRecord->setFocus();
        return false;
    }
    const std::string problems = ExternalDataFormatProblems(GetParms());
    if (!problems.empty()) {
        ShowError(problems);
        return false;
    }
    return true;
}

// Opens the help as a window of its own beside the form, so that it can be read while the format
// is typed. A further click opens a further window.
TLogView* TExternalDataFrame::ShowFormatDescription()
{
    QWidget* form = m_OwnerForm != nullptr ? m_OwnerForm : window();
    auto* view = new TLogView(form, std::string(), true);
    // The window deletes itself once closed. The list of windows therefore holds guarded pointers,
    // which turn null by themselves.
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowTitle("Format Description");
    const QRect frame = form->frameGeometry();
    view->resize(DescriptionWidth, form->height());
    // Placed against the form's right edge and level with its top: a form at left 100 and 684 wide
    // puts the window at 784.
    view->SetPosition(frame.top(), frame.left() + frame.width());
    view->AddLine(Domain::GetExternalDataFormatHelp(m_Parms.Type));
    view->MoveCaretToStart();
    view->SetReadOnly(true);
    view->show();
    m_Descriptions.emplace_back(view);
    return view;
}

std::vector<TLogView*> TExternalDataFrame::DescriptionWindows() const
{
    std::vector<TLogView*> windows;
    for (const QPointer<TLogView>& view : m_Descriptions) {
        // Windows the user has already closed stay in the list as null entries and are passed
        // over.
        if (view)
            windows.push_back(view.data());
    }
    return windows;
}

void TExternalDataFrame::CloseDescriptionWindows()
{
    // Goes through a separate list of the open windows, so m_Descriptions is not being walked
    // while windows close.
    for (TLogView* view : DescriptionWindows())
        view->close();
    m_Descriptions.clear();
}

void TExternalDataFrame::Browse()
{
    FileChooserParms parms;
    parms.Filters = {"User defined (*)", "Shapefile (*.shp *.SHP)", "DXF (*.dxf *.DXF)"};
    parms.Path = DataFile->text().trimmed().toStdString();
    parms.DefaultFolder = m_Folder;
    // Setting the text sets off DataFileChanged, which loads the preview. If no file is chosen,
    // the path and the preview stay as they are.
    if (const std::optional<std::string> path = ChooseOpenFile(parms))
        DataFile->setText(QString::fromStdString(*path));
}

std::string TExternalDataFrame::ResolvedDataFile() const
{
    // A relative path is looked up from the project folder for the preview only; GetParms returns
    // the path as typed.
    return Domain::ResolveInputPath(m_ProjectFolder, DataFile->text().trimmed().toStdString());
}

void TExternalDataFrame::DataFileChanged()
{
    const std::string path = ResolvedDataFile();
    // This runs at every keystroke. Until the text names an existing file, the preview and the
    // panels stay as they were, so they do not flicker while a path is being typed.
    if (!IsExistingFile(path))
        return;
    ApplyEnablingRules();
    Data->clear();
    // DXF and shapefiles are read whole by their readers; the hidden preview stays empty.
    if (GetExternalDataPathKind(path) == ExternalDataPathKind::Text)
        Data->setPlainText(QString::fromStdString(ReadPreviewText(path)));
}

void TExternalDataFrame::ApplyEnablingRules()
{
    if (m_Updating)
        return;
    const bool delimited = FormatTypeDelimited->isChecked();
    DelimiterLabel->setEnabled(delimited);
    Delimiter->setEnabled(delimited);
    ColonAsDelimiter->setEnabled(delimited);
    const ExternalDataPathKind kind = GetExternalDataPathKind(DataFile->text().trimmed().toStdString());
    // Text files show the preview and the format options, and shapefiles show their own options.
    // For a DXF file both tests fail and only the path row remains.
    const bool text = kind == ExternalDataPathKind::Text;
    DataLabel->setVisible(text);
    Data->setVisible(text);
    FormatOptionsPanel->setVisible(text);
    ShapeFilePanel->setVisible(kind == ExternalDataPathKind::Shapefile);
}

void TExternalDataFrame::UpdateHighlight()
{
    // Without preview text there is no line to place a highlight on.
    if (m_Updating || Data->document()->isEmpty())
        return;
    PreviewHighlightRequest request;
    const NumberRead<int> start = ReadInteger(StartRecord->text().toStdString());
    if (start.IsNumber())
        request.ReferenceLine = Data->Line(start.Value - 1);
    request.CaretLine = Data->CaretLine();
    request.Format = Format->text().toStdString();
    // Qt reports a selection start of -1 when nothing is selected, so the caret position is used
    // then and the length is left at its default.
    if (Format->hasSelectedText()) {
        request.SelectionStart = Format->selectionStart();
        request.SelectionLength = static_cast<int>(Format->selectedText().size());
    } else {
        request.SelectionStart = Format->cursorPosition();
    }
    request.Delimited = FormatTypeDelimited->isChecked();
    request.Delimiter = DelimiterShown(Delimiter->text().toStdString());
    request.ColonAsDelimiter = ColonAsDelimiter->isChecked();
    const PreviewHighlight highlight = ComputePreviewHighlight(request);
    Data->SetColumnHighlight(highlight.Start, highlight.Length);
}

bool TExternalDataFrame::eventFilter(QObject* watched, QEvent* event)
{
    const bool format = watched == Format;
    const bool delimiter = watched == Delimiter;
    // Acting on the release means the press has already changed the text or moved the caret. The
    // delimiter box reacts to keys only, as its caret position has no part in the highlight.
    if ((event->type() == QEvent::KeyRelease && (format || delimiter)) ||
        (event->type() == QEvent::MouseButtonRelease && format))
        UpdateHighlight();
    // The event is passed on after the highlight is updated, so the boxes go on handling their own
    // keys and clicks.
    return QWidget::eventFilter(watched, event);
}

TExternalDataForm::TExternalDataForm(QWidget* owner, const std::string& folder, const Domain::ExdatParms& parms,
                                     const std::string& caption, const std::string& projectFolder)
    : QDialog(owner)
{
    setObjectName("ExternalDataForm");
    setWindowTitle(caption.empty() ? QString("External Data") : QString::fromStdString(caption));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ExternalDataFramePanel = new QWidget(this);
    ExternalDataFramePanel->setMinimumSize(FrameWidth, FrameHeight);
    layout->addWidget(ExternalDataFramePanel, 1);
    ButtonsPanel = new QWidget(this);
    ButtonsPanel->setFixedHeight(ButtonsHeight);
    auto* buttons = new QHBoxLayout(ButtonsPanel);
    buttons->addStretch(1);
    OkButton = new QPushButton("OK", ButtonsPanel);
    CancelButton = new QPushButton("Cancel", ButtonsPanel);
    // Qt would otherwise let Enter in an edit box press one of these buttons and end the dialog
    // halfway through the typing.
    OkButton->setAutoDefault(false);
    CancelButton->setAutoDefault(false);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    layout->addWidget(ButtonsPanel);
    // Goes to the overridden accept below, so a click on OK passes through Validate.
    QObject::connect(OkButton, &QPushButton::clicked, this, [this] { accept(); });
    QObject::connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });
    // The dialog passes itself as the owner, so the format description opens beside the whole
    // dialog and not beside the panel.
    Frame = new TExternalDataFrame(this, folder, parms, ExternalDataFramePanel, projectFolder);
    // The height is the frame's 570 plus 41 for the buttons, 611 in all.
    resize(FrameWidth, FrameHeight + ButtonsHeight);
}

void TExternalDataForm::accept()
{
    // When the input is refused the dialog just stays open; Validate has already told the user
    // why.
    if (Frame->Validate())
        QDialog::accept();
}

void TExternalDataForm::done(int result)
{
    // Qt brings OK, Cancel, Escape and the title bar's close button all through here, which makes
    // it the one place to close the help windows. Done in accept alone, they would outlive a
    // cancelled dialog.
    Frame->CloseDescriptionWindows();
    QDialog::done(result);
}

void TExternalDataForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog without a parent has nothing to be centred over and stays where the window system
    // puts it.
    if (parentWidget() != nullptr)
        CentreFormOver(this, parentWidget()->window(), 0, 0);
    Frame->BrowseButton->setFocus();
}

}  // namespace Gui
