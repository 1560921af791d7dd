#pragma once
// Pieces the EPSG detail forms share: the button bar at the bottom (record
// buttons on the left for the forms that edit, browse and close on the right),
// a labelled row of the edit panel, and a collapsible read-only text whose
// closed line shows the start of the text.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

#include "domain/epsg/entities/Vocabulary.h"

class QBoxLayout;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QTextEdit;
class QToolButton;

namespace Domain::EPSG {
class EPSG_DB;
class ScopedEntity;
}  // namespace Domain::EPSG

namespace Gui {

class ColumnComboMediator;
class DBForm;

struct DetailButtons {
    QPushButton* newBtn = nullptr;
    QPushButton* copyBtn = nullptr;
    QPushButton* saveBtn = nullptr;
    QPushButton* deleteBtn = nullptr;
    QPushButton* closeBtn = nullptr;
    QPushButton* previousBtn = nullptr;
    QPushButton* nextBtn = nullptr;
};

// "New", "Copy", "Save" and "Delete" only when recordButtons; "Close" (also
// Escape), "<" and ">" always. The bar is a child of the form.
QWidget* MakeButtonBar(QWidget* form, bool recordButtons, DetailButtons& buttons);

// Runs the action after each resize of the widget (the "EditPanelResize"
// handlers); the watcher is the widget's child.
void OnResize(QWidget* widget, std::function<void()> action);

// A row panel of a detail form: its grid has the label column and a stretching field column.
QWidget* MakeRowPanel(QWidget* parent, QGridLayout*& grid);

// The search button beside a CRS list (its image comes from the list's mediator).
QToolButton* MakeSelectButton(QWidget* parent);

// Refills a list without the refill snapping a locked list back: a read-only
// form keeps the index the list shows after the refill.
void RefillLocked(QComboBox* combo, bool editable, const std::function<void()>& fill);

// Previous and Next of a detail form: the form of the neighbouring code takes its place.
void ConnectBrowseButtons(DBForm* form, const DetailButtons& buttons);
// New, Copy, Save and Delete only in a form that may edit.
void EnableRecordButtons(const DetailButtons& buttons, bool editable);

// The extent row of a record with a usage (a CRS, datum or operation): the
// store's extents in the current data model, its areas of use in the older one.
Domain::EPSG::EntityType ExtentKind(const Domain::EPSG::EPSG_DB& store);
// Fills the list when the type is the store's extent kind; other types change nothing.
void FillExtentList(ColumnComboMediator& list, Domain::EPSG::EPSG_DB& store, Domain::EPSG::EntityType type,
                    bool editable);
// "Extent:" with the record's extent selected (the selection kept without one),
// or "Area of Use:" with the record's area-of-use code selected.
void ShowExtent(ColumnComboMediator& list, QLabel* label, const Domain::EPSG::EPSG_DB& store,
                const Domain::EPSG::ScopedEntity& record, std::int32_t areaOfUseCode);
bool ExtentDiffers(const ColumnComboMediator& list, const Domain::EPSG::EPSG_DB& store,
                   const Domain::EPSG::ScopedEntity& record);
// The extent's or area's form for the selected code.
void ShowExtentForm(QWidget* form, const ColumnComboMediator& list, Domain::EPSG::EPSG_DB* store);

// A "..." button opening the details of the row's record.
QPushButton* MakeDetailButton(QWidget* parent, const char* hint);

// A label and a field (and more widgets) in one row of a grid layout; the label is returned.
QLabel* AddGridRow(QGridLayout* layout, int row, const char* label, QWidget* field, QWidget* extra1 = nullptr,
                   QWidget* extra2 = nullptr);

// The closed line shows the text cut to 50 characters with "..."; opening it
// shows the whole text in a rich-text view below, read-only unless made writable.
class TextDropDown : public QWidget {
public:
    static constexpr int ShownLength = 50;

    explicit TextDropDown(QWidget* parent);
    void SetText(const std::string& text);
    // The cut text of the closed line.
    std::string GetLineText() const;
    QTextEdit* GetView() const { return view; }
    QToolButton* GetButton() const { return button; }
    bool IsOpen() const;
    void SetOpen(bool open);
    void SetReadOnly(bool readOnly);

private:
    QToolButton* button = nullptr;
    QLabel* line = nullptr;
    QTextEdit* view = nullptr;
};

}  // namespace Gui
