/*
 * Wraps a window around an IntegrityDetails object, which builds the caption and the message lines
 * from the store and the record. Both are read once, in the constructor; the reload button later
 * calls the same object, so it has to live as long as the window.
 */
#include "gui/crs/qt/TIntegrityCheckDetailsForm.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTextCursor>
#include <QVBoxLayout>

#include "gui/crs/IntegrityDetails.h"

namespace Gui {

TIntegrityCheckDetailsForm::TIntegrityCheckDetailsForm(QWidget* owner, Domain::EPSG::EPSG_DB* store,
                                                       const Domain::EPSG::Entity* record)
    : QWidget(owner, Qt::Window), details(std::make_unique<IntegrityDetails>(store, record))
{
    // Closing deletes the window, so it has to be created with new, and a pointer kept to it is
    // dead after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromStdString(details->GetCaption()));
    resize(560, 300);

    detailsMemo = new QPlainTextEdit(this);
    detailsMemo->setReadOnly(true);
    detailsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QStringList lines;
    for (const std::string& line : details->GetLines())
        lines.push_back(QString::fromStdString(line));
    detailsMemo->setPlainText(lines.join(QLatin1Char('\n')));
    detailsMemo->moveCursor(QTextCursor::Start);

    reloadButton = new QPushButton(QStringLiteral("Reload From EPSG Reference Database"), this);
    closeButton = new QPushButton(QStringLiteral("&Close"), this);
    connect(reloadButton, &QPushButton::clicked, this, [this] { ReloadButtonClick(); });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reloadButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(detailsMemo, 1);
    layout->addLayout(buttons);
}

// Defined here because unique_ptr needs the complete IntegrityDetails to delete it, and the header
// only declares that class.
TIntegrityCheckDetailsForm::~TIntegrityCheckDetailsForm() = default;

void TIntegrityCheckDetailsForm::ReloadButtonClick() { details->Reload(); }

}  // namespace Gui
