#pragma once
// Dates shown to the user in the locale's short forms, the year always in four
// digits (many locales' short forms have two).

#include "gui/common/DateFormat.h"

#include <QLocale>
#include <QString>

namespace Gui {

class QtDateFormatter final : public DateFormatter {
public:
    explicit QtDateFormatter(const QLocale& locale = QLocale());
    std::string FormatDate(App::TDateTime value) const override;
    std::string FormatDateTime(App::TDateTime value) const override;
    std::optional<App::TDateTime> ParseDate(const std::string& text) const override;

private:
    QLocale m_Locale;
};

// The pattern with every run of "y" made "yyyy".
QString WidenYear(const QString& pattern);
// The locale's short date pattern with a four-digit year, for QDateEdit.
QString DateEditFormat(const QLocale& locale = QLocale());

}  // namespace Gui
