/*
 * Lays out the output choices in two columns of groups and copies them between the controls and
 * the project's OutputParms. Show and Store are mirror images over the same fields. ApplyRules
 * then hides, shows or disables controls according to rules computed from the project and the
 * model, and reloads the logo thumbnails. The thumbnails come from the text in the logo boxes, not
 * from the stored paths, so they can be refreshed before Store has run. Choosing or clearing a
 * logo follows one order: box text, change notice, thumbnails.
 */
#include "gui/main/setup/qt/TOutputPage.h"

#include "app/StringUtils.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/model/InputPaths.h"
#include "domain/project/model/KorvatelProject.h"
#include "gui/common/Prompter.h"
#include "gui/main/setup/OutputPageRules.h"
#include "gui/main/setup/qt/ProjectSetupTAdvEditMediator.h"
#include "gui/main/setup/qt/TProjectSetupFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

#include <filesystem>
#include <string>

namespace Gui {

namespace {

using Kind = ProjectChangeKind;
using Type = ProjectSetupEditType;

// Width and height in pixels, used both for the scaled read and for the label, so the picture
// fills the label exactly.
constexpr int ThumbnailSize = 25;

// The picture of the file stretched to the thumbnail; none when the file is no
// picture Qt reads within its allocation limit.
QPixmap Thumbnail(const std::string& path)
{
    // An empty path, a missing file and a folder all end here with a null pixmap, which the caller
    // shows as no picture.
    if (path.empty() || !std::filesystem::is_regular_file(path))
        return {};
    QImageReader reader(QString::fromStdString(path));
    // A scaled read may never allocate the whole picture: the limit is checked
    // against the size the file states.
    const QSize size = reader.size();
    // Qt gives the limit in megabytes, and 0 means no limit, hence the limit > 0 test below. A
    // limit of 256 becomes 268,435,456 bytes.
    const qint64 limit = static_cast<qint64>(QImageReader::allocationLimit()) * 1024 * 1024;
    // Counts four bytes for each pixel. With a 256 MB limit, 8192 x 8192 needs exactly 268,435,456
    // bytes and passes, while 8193 x 8192 is refused. The cast comes before the multiplication so
    // that large stated sizes are multiplied in 64 bits. When the format does not state a size,
    // this test is skipped and the outcome rests on the read itself.
    if (size.isValid() && limit > 0 && static_cast<qint64>(size.width()) * size.height() * 4 > limit)
        return {};
    // Has to be set before read. Both sides are fixed, so the aspect ratio is not kept: a 200 x
    // 100 logo also becomes 25 x 25.
    reader.setScaledSize(QSize(ThumbnailSize, ThumbnailSize));
    const QImage image = reader.read();
    // A failed read gives a null image; it is turned into a null pixmap so that the caller has one
    // test for every kind of failure.
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

}  // namespace

// Creates the groups and controls once; values arrive later through Show and visibility through
// ApplyRules. Two shared handlers serve most check boxes: notice for a plain output choice, and
// updates for the shapefile, map and KML boxes, where the page's controls are brought up to date
// as well. A new box whose state decides what else is shown belongs with the second kind.
TOutputPage::TOutputPage(TProjectSetupFrame& frame) : controls(frame)
{
    // Two columns of groups, each as tall as its own groups: the page fits the main
    // window at its default size.
    auto* page = new QGridLayout(frame.PagePanel(SetupPage::Output));
    // The two column layouts are made without a parent; addLayout hands them to the page layout,
    // which then owns them.
    auto* grid = new QGridLayout;
    auto* right = new QGridLayout;
    page->addLayout(grid, 0, 0, Qt::AlignTop);
    page->addLayout(right, 0, 1, Qt::AlignTop);
    // Column 2 and row 1 hold nothing and take all the spare space, which keeps the groups packed
    // at the top left.
    page->setColumnStretch(2, 1);
    page->setRowStretch(1, 1);
    const auto notice = controls.Notice(Kind::OutputOnly);
    const auto updates = controls.UpdateThenNotice(Kind::OutputOnly);

    QGridLayout* sail = controls.AddGroup(grid, 0, 0, "Sail Lines", "SailLinesGroupBox", &SailLinesGroupBox);
    // The "P190" handler sends its notice before the rules run.
    OutputSailLinesP190 = controls.AddCheck(sail, 0, 0, "P190", "OutputSailLinesP190", [this] {
        controls.Frame().NotifyChanged(Kind::OutputOnly);
        controls.Frame().UpdateControls();
    });
    OutputSailLinesP111 = controls.AddCheck(sail, 0, 2, "P111", "OutputSailLinesP111", notice);
    // The "SPS" boxes take the place of the "P190" boxes.
    OutputSailLinesSPS = controls.AddCheck(sail, 0, 0, "SPS", "OutputSailLinesSPS", notice);
    OutputSailLineSuffix =
        controls.AddEdit(sail, 1, 0, "File name suffix:", "OutputSailLineSuffix", Type::Text, Kind::OutputOnly);
    // Line length and feather share columns 65-80: checking one unchecks the other.
    OutputLineLengthP190 =
        controls.AddCheck(sail, 2, 0, "Output line length in P190 (cols 65-80)", "OutputLineLengthP190", [this] {
            // The handler reads the members when it runs, not when it is made, so it can name the
            // feather box that is created further down. Only checking clears the partner: with
            // feather on, checking line length leaves line length on and feather off, whereas
            // unchecking line length leaves both off. The notice goes out after the partner is
            // cleared, so a listener finds the pair already settled.
            if (OutputLineLengthP190->isChecked())
                OutputFeatherP190->setChecked(false);
            controls.Frame().NotifyChanged(Kind::OutputOnly);
        });
    OutputFeatherP190 =
        controls.AddCheck(sail, 3, 0, "Output feather in P190 (cols 65-80)", "OutputFeatherP190", [this] {
            // The mirror of the line length handler; a change to one has to be made in both for
            // the exclusion to hold in either direction.
            if (OutputFeatherP190->isChecked())
                OutputLineLengthP190->setChecked(false);
            controls.Frame().NotifyChanged(Kind::OutputOnly);
        });
    sail->setColumnStretch(4, 1);

    QGridLayout* cmp = controls.AddGroup(grid, 1, 0, "CMP Lines", "CMPLinesGroupBox", &CMPLinesGroupBox);
    OutputCMPLinesP190 = controls.AddCheck(cmp, 0, 0, "P190", "OutputCMPLinesP190", notice);
    OutputCMPLinesP111 = controls.AddCheck(cmp, 0, 2, "P111", "OutputCMPLinesP111", notice);
    // Shares cell 0, 0 with the P190 box, as in the sail line group. ApplyRules sets the
    // visibility of the two kinds from separate flags, P1Boxes and SPSBoxes.
    OutputCMPLinesSPS = controls.AddCheck(cmp, 0, 0, "SPS", "OutputCMPLinesSPS", notice);
    OutputCMPLineSuffix =
        controls.AddEdit(cmp, 1, 0, "File name suffix:", "OutputCMPLineSuffix", Type::Text, Kind::OutputOnly);
    cmp->setColumnStretch(4, 1);

    QGridLayout* reports = controls.AddGroup(grid, 2, 0, "Reports", "ReportsGroupBox");
    OutputPDFReport = controls.AddCheck(reports, 0, 0, "PDF", "OutputPDFReport", notice);
    OutputTextReport = controls.AddCheck(reports, 0, 2, "Text", "OutputTextReport", notice);
    // Tag 0 stands for dmm being true and tag 1 for false. Show and Store both rely on this
    // pairing.
    OutputDegreeFormat = controls.AddCombo(reports, 1, 0, "Degree format:", "OutputDegreeFormat",
                                           {{"DM.mmmm", 0}, {"DMS.ssss", 1}}, notice);
    OutputDegreeFormat->setToolTip("Degree format applies to reports and comment records in P190/SPS files");

    QGridLayout* bins =
        controls.AddGroup(grid, 3, 0, "Bin Definition", "BinDefinitionGroupBox", &BinDefinitionGroupBox);
    OutputBinDefinitionP698 = controls.AddCheck(bins, 0, 0, "P698", "OutputBinDefinitionP698", notice);
    OutputBinDefinitionP611 = controls.AddCheck(bins, 0, 2, "P611", "OutputBinDefinitionP611", notice);

    // The row argument, not the order of the calls, places a group: shape files are in row 0, map
    // in 1, other in 2 and this one in 3, at the bottom of the right column.
    QGridLayout* logos = controls.AddGroup(right, 3, 0, "Report Logo and Header", "ReportLogoGroupBox");
    // Logo numbers start at 1 and grid rows at 0, so logo 1 goes into row 0 and logo 2 into row 1,
    // with the header below in row 2.
    BuildLogo(logos, 0, 1);
    BuildLogo(logos, 1, 2);
    OutputReportHeader =
        controls.AddEdit(logos, 2, 0, "Report Header:", "OutputReportHeader", Type::Text, Kind::OutputOnly);

    QGridLayout* shapes = controls.AddGroup(right, 0, 0, "Shape Files", "ShapeFilesGroupBox");
    shapes->addWidget(new QLabel("Polyline:"), 0, 0);
    OutputShapefilePolyline = controls.AddCheck(shapes, 0, 1, "Sail lines", "OutputShapefilePolyline", updates);
    OutputShapefilePolylineCMP = controls.AddCheck(shapes, 0, 3, "CMP lines", "OutputShapefilePolylineCMP", updates);
    OutputShapefilePolylineLegsSeparate = controls.AddCheck(shapes, 1, 1, "Legs as separate lines",
                                                            "OutputShapefilePolylineLegsSeparate", notice);
    shapes->addWidget(new QLabel("Point:"), 2, 0);
    OutputShapefilePoint = controls.AddCheck(shapes, 2, 1, "Sail lines", "OutputShapefilePoint", updates);
    OutputShapefilePointCMP = controls.AddCheck(shapes, 2, 3, "CMP lines", "OutputShapefilePointCMP", updates);
    OutputShapefilePointInterval = controls.AddEdit(shapes, 3, 1, "Point interval:", "OutputShapefilePointInterval",
                                                    Type::UnsignedInteger, Kind::OutputOnly);
    OutputShapefilePointLabelInterval =
        controls.AddEdit(shapes, 4, 1, "Label interval:", "OutputShapefilePointLabelInterval",
                         Type::UnsignedInteger, Kind::OutputOnly);
    OutputShapefilePolygon = controls.AddCheck(shapes, 5, 0, "Polygon", "OutputShapefilePolygon", updates);

    QGridLayout* map = controls.AddGroup(right, 1, 0, "Map", "MapFilesGroupBox");
    OutputMapPDF = controls.AddCheck(map, 0, 0, "PDF", "OutputMapPDF", updates);
    OutputDXF = controls.AddCheck(map, 0, 2, "DXF", "OutputDXF", updates);

    QGridLayout* other = controls.AddGroup(right, 2, 0, "Other", "OtherGroupBox");
    OutputSeisintel = controls.AddCheck(other, 0, 0, "Seisintel", "OutputSeisintel", notice);
    OutputKML = controls.AddCheck(other, 1, 0, "KML", "OutputKML", updates);
    OutputKMLPointInterval = controls.AddEdit(other, 1, 2, "Point interval:", "OutputKMLPointInterval",
                                              Type::UnsignedInteger, Kind::OutputOnly);
    // Two boxes are captioned "Point interval:"; a refusal says which.
    controls.SetFieldLabel(OutputShapefilePointInterval, "Shape file point interval");
    controls.SetFieldLabel(OutputKMLPointInterval, "KML point interval");
    OutputKMLZip = controls.AddCheck(other, 1, 4, "Zip", "OutputKMLZip", notice);
}

// Makes one logo row: path box, choose button, clear button and thumbnail. The number goes into
// the caption and the object names, so 1 gives OutputLogo1Path, OutputLogo1Button,
// OutputLogo1ClearButton and OutputLogo1Image. It also selects the members that receive the
// widgets, which the rest of the page depends on being set.
void TOutputPage::BuildLogo(QGridLayout* grid, int row, int number)
{
    const std::string name = "OutputLogo" + std::to_string(number);
    const std::string caption = "Logo " + std::to_string(number) + ":";
    QLineEdit* box = controls.AddEdit(grid, row, 0, caption.c_str(), (name + "Path").c_str(), Type::Text,
                                      Kind::OutputOnly);
    auto* choose = new QPushButton("...");
    choose->setObjectName(QString::fromStdString(name + "Button"));
    choose->setFixedWidth(30);
    auto* clear = new QPushButton;
    clear->setObjectName(QString::fromStdString(name + "ClearButton"));
    clear->setIcon(clear->style()->standardIcon(QStyle::SP_DialogResetButton));
    clear->setFixedWidth(30);
    auto* image = new QLabel;
    image->setObjectName(QString::fromStdString(name + "Image"));
    image->setFixedSize(ThumbnailSize, ThumbnailSize);
    image->setAlignment(Qt::AlignCenter);
    image->setScaledContents(true);
    grid->addWidget(choose, row, 2);
    grid->addWidget(clear, row, 3);
    grid->addWidget(image, row, 4);
    // The handlers capture the box itself, so the same code serves both rows without looking up
    // which members belong to the number.
    QObject::connect(choose, &QPushButton::clicked, choose, [this, box, number] { ChooseLogo(box, number); });
    QObject::connect(clear, &QPushButton::clicked, clear, [this, box] { ClearLogo(box); });
    if (number == 1) {
        OutputLogo1Path = box;
        OutputLogo1Button = choose;
        OutputLogo1ClearButton = clear;
        OutputLogo1Image = image;
    } else {
        // Any number other than 1 lands here, so a third logo would need its own members and
        // branch; otherwise it would replace the pointers of the second.
        OutputLogo2Path = box;
        OutputLogo2Button = choose;
        OutputLogo2ClearButton = clear;
        OutputLogo2Image = image;
    }
}

// Lets the user pick a picture for one logo box. A cancel returns before anything is touched. The
// chosen path is written to the box only, and Store copies it to the project.
void TOutputPage::ChooseLogo(QLineEdit* box, int number)
{
    const Domain::KorvatelProject& project = controls.Frame().GetProject();
    FileChooserParms parms;
    parms.Title = "Select Logo File " + std::to_string(number);
    parms.Filters = {"Image files (*.bmp *.jpg *.png)"};
    const std::string typed = Utils::Trim(controls.Edit(box).GetText());
    // A box that is blank after trimming passes an empty path instead of a resolved one, which
    // leaves the input folder set below as the place to start.
    parms.Path = typed.empty() ? std::string() : Domain::ResolveInputPath(project.GetProjectDir(), typed);
    parms.DefaultFolder = project.GetInputDir();
    const std::optional<std::string> chosen = ChooseOpenFile(parms);
    if (!chosen)
        return;
    controls.Edit(box).SetText(*chosen);
    controls.Frame().NotifyChanged(ProjectChangeKind::OutputOnly);
    // Reads the box text, so it has to come after SetText. It reloads both thumbnails, not just
    // the one that changed.
    LoadLogoImages();
}

// Empties the box and then reloads, which removes the thumbnail because a blank path gives a null
// picture. The picture file on disk is not touched.
void TOutputPage::ClearLogo(QLineEdit* box)
{
    controls.Edit(box).Clear();
    controls.Frame().NotifyChanged(ProjectChangeKind::OutputOnly);
    LoadLogoImages();
}

// Rereads both files from disk on each call and keeps no cache, so a picture replaced under the
// same name shows up at the next call. It runs after a logo is chosen or cleared and at the end of
// each ApplyRules.
void TOutputPage::LoadLogoImages()
{
    const std::string projectFolder = controls.Frame().GetProject().GetProjectDir();
    for (const auto& [box, image] : {std::pair{OutputLogo1Path, OutputLogo1Image}, std::pair{OutputLogo2Path, OutputLogo2Image}}) {
        const std::string typed = Utils::Trim(controls.Edit(box).GetText());
        // Blank text is handed on unresolved so that Thumbnail sees an empty path and stops at its
        // first test.
        const QPixmap picture = Thumbnail(typed.empty() ? typed : Domain::ResolveInputPath(projectFolder, typed));
        // Clearing matters when a good path is replaced by an unreadable one; the label would
        // otherwise go on showing the earlier logo.
        if (picture.isNull())
            image->clear();
        else
            image->setPixmap(picture);
    }
}

// Copies the project into the controls and does nothing more. Visibility, the enabled state and
// the thumbnails are brought into line by ApplyRules, so the logos do not match the new paths
// until that has run.
void TOutputPage::Show()
{
    const Domain::OutputParms& output = controls.Frame().GetProject().output;
    OutputSailLinesP190->setChecked(output.output_sail_lines_p190);
    OutputSailLinesP111->setChecked(output.output_sail_lines_p111);
    OutputSailLinesSPS->setChecked(output.output_sail_lines_sps);
    controls.Edit(OutputSailLineSuffix).SetText(output.sail_line_file_name_suffix);
    OutputLineLengthP190->setChecked(output.output_line_length_p190);
    OutputFeatherP190->setChecked(output.output_feather_p190);
    OutputCMPLinesP190->setChecked(output.output_cmp_lines_p190);
    OutputCMPLinesP111->setChecked(output.output_cmp_lines_p111);
    OutputCMPLinesSPS->setChecked(output.output_cmp_lines_sps);
    controls.Edit(OutputCMPLineSuffix).SetText(output.cmp_line_file_name_suffix);
    OutputPDFReport->setChecked(output.output_report_pdf);
    OutputTextReport->setChecked(output.output_report_txt);
    controls.SelectTag(OutputDegreeFormat, output.dmm ? 0 : 1);
    OutputBinDefinitionP698->setChecked(output.output_bin_definition_p698);
    OutputBinDefinitionP611->setChecked(output.output_bin_definition_p611);
    controls.Edit(OutputLogo1Path).SetText(output.logo_file_path_1);
    controls.Edit(OutputLogo2Path).SetText(output.logo_file_path_2);
    controls.Edit(OutputReportHeader).SetText(output.report_header);
    OutputShapefilePolyline->setChecked(output.output_shapefile_polylineM);
    OutputShapefilePolylineCMP->setChecked(output.output_shapefile_polylineM_cmp);
    OutputShapefilePolylineLegsSeparate->setChecked(output.legs_as_separate_lines_in_polylineM);
    OutputShapefilePoint->setChecked(output.output_shapefile_pointM);
    OutputShapefilePointCMP->setChecked(output.output_shapefile_pointM_cmp);
    controls.ShowInteger(OutputShapefilePointInterval, output.shapefile_output_sp_interval);
    controls.ShowInteger(OutputShapefilePointLabelInterval, output.shapefile_output_label_interval);
    OutputShapefilePolygon->setChecked(output.output_shapefile_polygon);
    OutputMapPDF->setChecked(output.output_map_pdf);
    OutputDXF->setChecked(output.output_dxf);
    OutputSeisintel->setChecked(output.output_seisintel);
    OutputKML->setChecked(output.output_kml);
    controls.ShowInteger(OutputKMLPointInterval, output.kml_point_interval);
    OutputKMLZip->setChecked(output.kml_zip);
}

// Copies each control back into the project, including those that are hidden at the moment, since
// isChecked does not depend on visibility. A P190 choice is therefore kept while the SPS boxes are
// showing. Code that reads these fields cannot take a true value to mean that the box was visible.
void TOutputPage::Store()
{
    Domain::OutputParms& output = controls.Frame().GetProject().output;
    output.output_sail_lines_p190 = OutputSailLinesP190->isChecked();
    output.output_sail_lines_p111 = OutputSailLinesP111->isChecked();
    output.output_sail_lines_sps = OutputSailLinesSPS->isChecked();
    output.sail_line_file_name_suffix = controls.Edit(OutputSailLineSuffix).GetText();
    output.output_line_length_p190 = OutputLineLengthP190->isChecked();
    output.output_feather_p190 = OutputFeatherP190->isChecked();
    output.output_cmp_lines_p190 = OutputCMPLinesP190->isChecked();
    output.output_cmp_lines_p111 = OutputCMPLinesP111->isChecked();
    output.output_cmp_lines_sps = OutputCMPLinesSPS->isChecked();
    output.cmp_line_file_name_suffix = controls.Edit(OutputCMPLineSuffix).GetText();
    output.output_report_pdf = OutputPDFReport->isChecked();
    output.output_report_txt = OutputTextReport->isChecked();
    // Reverses the mapping in Show: tag 0 makes dmm true and tag 1 makes it false. The second
    // argument is the tag for the value held now.
    output.dmm = controls.SelectedTag(OutputDegreeFormat, output.dmm ? 0 : 1) == 0;
    output.output_bin_definition_p698 = OutputBinDefinitionP698->isChecked();
    output.output_bin_definition_p611 = OutputBinDefinitionP611->isChecked();
    output.logo_file_path_1 = controls.Edit(OutputLogo1Path).GetText();
    output.logo_file_path_2 = controls.Edit(OutputLogo2Path).GetText();
    output.report_header = controls.Edit(OutputReportHeader).GetText();
    output.output_shapefile_polylineM = OutputShapefilePolyline->isChecked();
    output.output_shapefile_polylineM_cmp = OutputShapefilePolylineCMP->isChecked();
    output.legs_as_separate_lines_in_polylineM = OutputShapefilePolylineLegsSeparate->isChecked();
    output.output_shapefile_pointM = OutputShapefilePoint->isChecked();
    output.output_shapefile_pointM_cmp = OutputShapefilePointCMP->isChecked();
    controls.StoreInteger(OutputShapefilePointInterval, output.shapefile_output_sp_interval);
    controls.StoreInteger(OutputShapefilePointLabelInterval, output.shapefile_output_label_interval);
    output.output_shapefile_polygon = OutputShapefilePolygon->isChecked();
    output.output_map_pdf = OutputMapPDF->isChecked();
    output.output_dxf = OutputDXF->isChecked();
    output.output_seisintel = OutputSeisintel->isChecked();
    output.output_kml = OutputKML->isChecked();
    controls.StoreInteger(OutputKMLPointInterval, output.kml_point_interval);
    output.kml_zip = OutputKMLZip->isChecked();
}

// Fits the page to the project. The rules are computed from stored values and from whether the
// model has a transformation to WGS84, not from the boxes, so a click has an effect here only
// after Store has copied it. Values are left alone; just visibility, the enabled state and the
// thumbnails change.
void TOutputPage::ApplyRules()
{
    TProjectSetupFrame& frame = controls.Frame();
    const OutputRules rules = GetOutputRules(frame.GetProject(), frame.GetModel()->HasTransformationToWGS84());
    OutputLineLengthP190->setVisible(rules.LineLengthAndFeather);
    OutputFeatherP190->setVisible(rules.LineLengthAndFeather);
    // Hiding a group hides everything in it whatever the flags of its members say. With P1Boxes
    // true and CMPLinesGroup false, the CMP P190 box stays out of sight.
    CMPLinesGroupBox->setVisible(rules.CMPLinesGroup);
    for (QCheckBox* box : {OutputSailLinesP190, OutputSailLinesP111, OutputCMPLinesP190, OutputCMPLinesP111})
        box->setVisible(rules.P1Boxes);
    OutputSailLinesSPS->setVisible(rules.SPSBoxes);
    OutputCMPLinesSPS->setVisible(rules.SPSBoxes);
    BinDefinitionGroupBox->setVisible(rules.BinDefinitionGroup);
    OutputShapefilePolylineCMP->setVisible(rules.ShapefileCMPBoxes);
    OutputShapefilePointCMP->setVisible(rules.ShapefileCMPBoxes);
    OutputShapefilePolylineLegsSeparate->setVisible(rules.LegsAsSeparateLines);
    // Edits have a separate caption and go through SetShown, while a check box carries its own
    // text and needs only setVisible.
    controls.SetShown(OutputShapefilePointInterval, rules.PointIntervals);
    controls.SetShown(OutputShapefilePointLabelInterval, rules.PointIntervals);
    controls.SetShown(OutputKMLPointInterval, rules.KMLOptions);
    OutputKMLZip->setVisible(rules.KMLOptions);
    LoadLogoImages();
    // This box is greyed out rather than hidden, and its check mark is kept and still stored while
    // it is disabled.
    OutputSeisintel->setEnabled(rules.SeisintelEnabled);
}

}  // namespace Gui
