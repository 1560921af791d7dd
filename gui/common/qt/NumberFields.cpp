#include "gui/common/qt/NumberFields.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QLineEdit>
#include <QVariant>

#include <limits>

namespace Gui {

namespace {

constexpr const char* MarkedProperty = "korvatelRefusedNumber";
constexpr const char* StyleProperty = "korvatelStyleBeforeMark";
constexpr const char* WatchedProperty = "korvatelMarkWatched";
constexpr const char* MarkStyle = "background-color: #ffd6d6;";

QLineEdit* EditOf(QWidget* field)
{
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        return edit;
    if (auto* combo = qobject_cast<QComboBox*>(field))
        return combo->lineEdit();
    return nullptr;
}

}  // namespace

void SetFieldMarked(QWidget* field, bool marked)
{
    if (field == nullptr || IsFieldMarked(field) == marked)
        return;
    if (marked) {
        field->setProperty(StyleProperty, field->styleSheet());
        field->setStyleSheet(field->styleSheet() + MarkStyle);
        if (QLineEdit* edit = EditOf(field); edit != nullptr && !field->property(WatchedProperty).toBool()) {
            field->setProperty(WatchedProperty, true);
            QObject::connect(edit, &QLineEdit::textChanged, field, [field] { SetFieldMarked(field, false); });
        }
    } else {
        field->setStyleSheet(field->property(StyleProperty).toString());
    }
    field->setProperty(MarkedProperty, marked);
}

bool IsFieldMarked(const QWidget* field) { return field != nullptr && field->property(MarkedProperty).toBool(); }

void SetNumberValidator(QLineEdit* edit, bool integer, bool allowSign)
{
    if (edit == nullptr)
        return;
    QValidator* validator = nullptr;
    if (integer) {
        validator = allowSign ? new QIntValidator(edit) : new QIntValidator(0, std::numeric_limits<int>::max(), edit);
    } else {
        auto* number = new QDoubleValidator(edit);
        if (!allowSign)
            number->setBottom(0.0);
        number->setNotation(QDoubleValidator::ScientificNotation);
        validator = number;
    }
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    validator->setLocale(locale);
    edit->setValidator(validator);
}

}  // namespace Gui
