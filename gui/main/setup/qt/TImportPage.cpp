/*
 * Puts the graphics files list and an Import button on the setup frame's panel and keeps the
 * project's graphics in step with the list. Show copies the project's files into the list frame,
 * which edits its own copy; its notices run Store, which writes that copy back, and then announce
 * a Display change. The constructor must come first, since it makes the list frame the other
 * methods use.
 */
#include "gui/main/setup/qt/TImportPage.h"

#include "domain/project/model/KorvatelProject.h"
#include "gui/main/setup/ImportPageFiles.h"
#include "gui/main/setup/qt/TGraphicsFilesListFrame.h"
#include "gui/main/setup/qt/TProjectSetupFrame.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace Gui {

TImportPage::TImportPage(TProjectSetupFrame& frame) : frame(frame)
{
    QWidget* panel = frame.PagePanel(SetupPage::Import);
    auto* layout = new QVBoxLayout(panel);
    auto* group = new QGroupBox("Graphics", panel);
    group->setObjectName("GraphicsGroupBox");
    auto* groupLayout = new QVBoxLayout(group);
    GraphicsFilesListPanel = new QWidget(group);
    GraphicsFilesListPanel->setObjectName("GraphicsFilesListPanel");
    groupLayout->addWidget(GraphicsFilesListPanel, 1);
    ImportButton = new QPushButton("Import", group);
    ImportButton->setObjectName("ImportButton");
    groupLayout->addWidget(ImportButton, 0, Qt::AlignLeft);
    layout->addWidget(group);

    GraphicsFilesListFrameOptions options;
    options.InitialFolder = frame.GetProject().GetProjectDir();
    options.ShowCheckColumn = true;
    options.CheckColumnTitle = "Output";
    options.CheckUsesSecondFlag = true;
    // The page registers itself as observer, so it must outlive any notice from the list frame.
    frame.GraphicsFilesListFrame =
        new TGraphicsFilesListFrame(frame.GetOwnerForm(), this, options, GraphicsFilesListPanel);
    QObject::connect(ImportButton, &QPushButton::clicked, ImportButton,
                     [&frame] { frame.GraphicsFilesListFrame->AddFiles(); });
}

void TImportPage::Show()
{
    const Domain::KorvatelProject& project = frame.GetProject();
    frame.GraphicsFilesListFrame->SetInitialFolder(project.GetInputDir());
    // SetFiles sends no notice, so showing a project does not come back as an edit.
    frame.GraphicsFilesListFrame->SetFiles(GraphicsFilesOfProject(project.graphics));
}

void TImportPage::Store()
{
    StoreGraphicsFiles(frame.GraphicsFilesListFrame->GetFiles(), frame.GetProject().graphics);
}

void TImportPage::GraphicsFilesChanged()
{
    // Stored first, so that whoever handles the notice finds the new list in the project.
    Store();
    frame.NotifyChanged(ProjectChangeKind::Display);
}

void TImportPage::GraphicsFileAttributesChanged()
{
    Store();
    frame.NotifyChanged(ProjectChangeKind::Display);
}

}  // namespace Gui
