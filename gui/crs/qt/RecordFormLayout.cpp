/*
 * Sets up the shared frame of the one-record detail forms and formats figures for their fields.
 */
#include "gui/crs/qt/RecordFormLayout.h"

#include <QVBoxLayout>

#include "gui/crs/NumberCheck.h"
#include "gui/crs/qt/DetailFormParts.h"

namespace Gui {

// The form becomes the direct or indirect parent of all widgets made here, so the returned
// pointers stay valid only while it lives.
RecordFormLayout MakeRecordFormLayout(QWidget* form, bool recordButtons, DetailButtons& buttons, int width,
                                      int height)
{
    RecordFormLayout parts;
    parts.editPanel = new QWidget(form);
    parts.entityIdPanel = new QWidget(parts.editPanel);
    parts.entityMetaPanel = new QWidget(parts.editPanel);
    parts.rows = MakeRowPanel(parts.editPanel, parts.grid);
    auto* layout = new QVBoxLayout(parts.editPanel);
    layout->addWidget(parts.entityIdPanel);
    layout->addWidget(parts.rows);
    layout->addWidget(parts.entityMetaPanel);
    // The stretch takes the spare height, which keeps the rows together at the top.
    layout->addStretch(1);
    QWidget* bar = MakeButtonBar(form, recordButtons, buttons);
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->addWidget(parts.editPanel, 1);
    formLayout->addWidget(bar);
    form->resize(width, height);
    return parts;
}

QString FigureText(double value)
{
    // Negative zero equals 0.0 here and also comes out empty.
    return value == 0.0 ? QString() : QString::fromStdString(GeneralNumberText(value));
}

}  // namespace Gui
