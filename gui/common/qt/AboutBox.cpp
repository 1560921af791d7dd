/*
 * Builds and shows a modal about dialog from a content structure. The public constructor turns the
 * program's information into that content and delegates to the second one, which makes the labels
 * and lays them out. Clicks on both links go through OpenLink, where the address is checked before
 * the desktop opens it. ShowAboutBox sizes the box before placing it, then blocks until it is
 * closed.
 */
#include "gui/common/qt/AboutBox.h"

#include "app/AboutInfo.h"
#include "app/AppUtils.h"
#include "app/VersionInfo.h"
#include "gui/common/Links.h"
#include "gui/common/qt/ApplicationIcon.h"
#include "gui/common/qt/FormUtils.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Gui {

namespace {

// Room a title bar takes beside its caption: the window's icon and its buttons.
constexpr int TitleBarDecorationWidth = 160;

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

// Both strings are escaped because the label renders HTML: an "&" or "<" in an address would
// otherwise be read as markup.
QLabel* LinkLabel(const std::string& shown, const std::string& link, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setText(QString("<a href=\"%1\">%2</a>").arg(ToQString(link).toHtmlEscaped(), ToQString(shown).toHtmlEscaped()));
    label->setToolTip(ToQString(link));
    label->setCursor(Qt::PointingHandCursor);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With external links on, Qt would open the address itself and not emit linkActivated, so
    // OpenLink and its check would be passed by.
    label->setOpenExternalLinks(false);
    QObject::connect(label, &QLabel::linkActivated,
                     [](const QString& activated) { TAboutBox::OpenLink(activated.toStdString()); });
    return label;
}

AboutBoxContent ProgramContent(const std::string& caption, const App::AboutInfo& info)
{
    const Utils::VersionInfo version;
    return MakeAboutBoxContent(caption, info, version.GetProductVersion(), version.GetLegalCopyright());
}

}  // namespace

TAboutBox::TAboutBox(const std::string& caption, const App::AboutInfo& info, QWidget* parent)
    : TAboutBox(ProgramContent(caption, info), parent)
{
}

TAboutBox::TAboutBox(const AboutBoxContent& content, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(ToQString(content.Caption));
    // CustomizeWindowHint drops the default title bar buttons, which leaves OK and the Escape key
    // to close the box.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);

    auto* header = new QHBoxLayout;
    ApplicationIcon = new QLabel(this);
    ApplicationIcon->setObjectName("ApplicationIcon");
    ApplicationIcon->setPixmap(Gui::ApplicationIcon().pixmap(48, 48));
    Title = new QLabel(ToQString(content.Title), this);
    Title->setTextFormat(Qt::PlainText);
    QFont titleFont = Title->font();
    titleFont.setBold(true);
    titleFont.setPointSize(16);
    Title->setFont(titleFont);
    Title->setAlignment(Qt::AlignCenter);
    header->addWidget(ApplicationIcon);
    header->addWidget(Title, 1);

    auto* rows = new QGridLayout;
    const auto addRow = [&](const char* caption, QLabel* value, QLabel*& captionLabel) {
        captionLabel = new QLabel(caption, this);
        // The row number is read once, before anything is added: adding the caption can raise
        // rowCount, and the value would then land one row lower.
        const int row = rows->rowCount();
        rows->addWidget(captionLabel, row, 0);
        rows->addWidget(value, row, 1);
    };
    Version = new QLabel(ToQString(content.Version), this);
    Version->setTextFormat(Qt::PlainText);
    addRow("Version:", Version, VersionCaption);
    BuildDate = new QLabel(ToQString(content.BuildDate), this);
    BuildDate->setTextFormat(Qt::PlainText);
    addRow("Build date:", BuildDate, BuildDateCaption);
    WebLink = LinkLabel(content.WebAddress, content.WebLink, this);
    addRow("Website:", WebLink, WebCaption);
    EmailLink = LinkLabel(content.SupportEmail, content.EmailLink, this);
    addRow("Technical support:", EmailLink, EmailCaption);
    // A caption and its value are hidden together when the value is empty. The layout gives hidden
    // widgets no room, so no gap is left between the other rows.
    BuildDateCaption->setVisible(!content.BuildDate.empty());
    BuildDate->setVisible(!content.BuildDate.empty());
    WebCaption->setVisible(!content.WebAddress.empty());
    WebLink->setVisible(!content.WebAddress.empty());
    EmailCaption->setVisible(!content.SupportEmail.empty());
    EmailLink->setVisible(!content.SupportEmail.empty());

    Copyright = new QLabel(ToQString(content.Copyright), this);
    Copyright->setTextFormat(Qt::PlainText);
    Copyright->setAlignment(Qt::AlignCenter);

    OKButton = new QPushButton("OK", this);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    // The window manager writes the caption in the title bar beside the window's icon
    // and buttons, in a bold face: a box narrower than that showed "Vor…1.15" of
    // "Vorn - Korvatel 1.15".
    QFont captionFont = QApplication::font();
    captionFont.setBold(true);
    const int captionWidth = QFontMetrics(captionFont).horizontalAdvance(ToQString(content.Caption)) +
                             TitleBarDecorationWidth;
    // A spacer without height only sets a least width: a caption 120 pixels wide makes the box at
    // least 280 wide.
    layout->addSpacerItem(new QSpacerItem(captionWidth, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
    layout->addLayout(header);
    layout->addSpacing(8);
    layout->addLayout(rows);
    layout->addSpacing(8);
    layout->addWidget(Copyright);
    layout->addLayout(buttons);
    // The dialog keeps to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TAboutBox::OpenLink(const std::string& link)
{
    if (!IsOpenableLink(link))
        return false;
    // ShellOpen's result follows the ShellExecute convention, in which values up to 32 mean
    // failure.
    return Utils::ShellOpen(link, {}) > 32;
}

void TAboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus goes to OK on each showing, so that the keyboard does not start on a link, which can
    // take focus too.
    OKButton->setFocus();
}

void ShowAboutBox(const std::string& caption, const App::AboutInfo& info)
{
    TAboutBox box(caption, info);
    // The size must be final before centring, since both branches work from it.
    box.adjustSize();
    if (QWidget* main = GetMainForm()) {
        CentreFormOver(&box, main, 0, 0);
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // The box's own centre is subtracted to get its top left corner: for a screen centre of
        // (959, 539) and a box of 300 by 200, whose centre is (149, 99), that is (810, 440).
        box.move(screen->availableGeometry().center() - box.rect().center());
    }
    box.exec();
}

}  // namespace Gui
