/*
 * Converts between App date values and the locale's text. A value is split into date and time
 * parts, rebuilt as Qt types and printed by the locale. FormatDate and ParseDate share one widened
 * pattern, so the text that one writes has the form that the other reads.
 */
#include "gui/common/qt/QtDateFormatter.h"

#include <QDateTime>
#include <QRegularExpression>

namespace Gui {

namespace {

QDateTime ToQDateTime(App::TDateTime value)
{
    const App::DateParts date = App::DecodeDate(value);
    const App::TimeParts time = App::DecodeTime(value);
    return QDateTime(QDate(date.year, date.month, date.day), QTime(time.hour, time.minute, time.second));
}

}  // namespace

QString WidenYear(const QString& pattern)
{
    // The match is greedy, so a run is replaced once as a whole: "dd/MM/yy" becomes "dd/MM/yyyy"
    // and "yyyy" stays as it is.
    static const QRegularExpression years("y+");
    QString widened = pattern;
    return widened.replace(years, "yyyy");
}

QString DateEditFormat(const QLocale& locale) { return WidenYear(locale.dateFormat(QLocale::ShortFormat)); }

QtDateFormatter::QtDateFormatter(const QLocale& locale) : m_Locale(locale) {}

std::string QtDateFormatter::FormatDate(App::TDateTime value) const
{
    return m_Locale.toString(ToQDateTime(value).date(), DateEditFormat(m_Locale)).toStdString();
}

std::optional<App::TDateTime> QtDateFormatter::ParseDate(const std::string& text) const
{
    const QDate date = m_Locale.toDate(QString::fromStdString(text).trimmed(), DateEditFormat(m_Locale));
    if (!date.isValid())
        return std::nullopt;
    return App::TryEncodeDate(date.year(), date.month(), date.day());
}

std::string QtDateFormatter::FormatDateTime(App::TDateTime value) const
{
    return m_Locale.toString(ToQDateTime(value), WidenYear(m_Locale.dateTimeFormat(QLocale::ShortFormat)))
        .toStdString();
}

}  // namespace Gui
