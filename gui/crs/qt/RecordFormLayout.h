#pragma once
// The layout of the detail forms of one record with a few rows of fields:
// the edit panel (the form's embed panel) holding the identification frame's
// panel, a grid of labelled rows and the metadata frame's panel, with the
// button bar below.

#include <QString>

class QGridLayout;
class QWidget;

namespace Gui {

struct DetailButtons;

struct RecordFormLayout {
    QWidget* editPanel = nullptr;
    QWidget* entityIdPanel = nullptr;
    QWidget* entityMetaPanel = nullptr;
    // The rows' panel, parent of the fields, and its grid.
    QWidget* rows = nullptr;
    QGridLayout* grid = nullptr;
};

// "New", "Copy", "Save" and "Delete" only with recordButtons.
RecordFormLayout MakeRecordFormLayout(QWidget* form, bool recordButtons, DetailButtons& buttons, int width,
                                      int height);

// A stored figure that may be missing (a null column reads 0) as its field
// shows it: general decimal text, empty for 0.
QString FigureText(double value);

}  // namespace Gui
