#pragma once
// The one formatter of every date shown to the user, always with a four-digit year.
// The GUI installs the locale's short forms; the default, for tests and the batch
// command, is ISO "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss".

#include "app/DateTime.h"

#include <optional>
#include <string>

namespace Gui {

class DateFormatter {
public:
    virtual ~DateFormatter() = default;
    virtual std::string FormatDate(App::TDateTime value) const = 0;
    virtual std::string FormatDateTime(App::TDateTime value) const = 0;
    // The date a text in FormatDate's form names; empty for any other text. The
    // default reads "yyyy-MM-dd".
    virtual std::optional<App::TDateTime> ParseDate(const std::string& text) const;
};

class IsoDateFormatter final : public DateFormatter {
public:
    std::string FormatDate(App::TDateTime value) const override;
    std::string FormatDateTime(App::TDateTime value) const override;
};

// Installs the process's formatter (null restores the ISO one); the caller keeps it alive.
void SetDateFormatter(const DateFormatter* formatter);
const DateFormatter& GetDateFormatter();

std::string FormatDate(App::TDateTime value);
std::string FormatDateTime(App::TDateTime value);
std::optional<App::TDateTime> ParseDate(const std::string& text);

}  // namespace Gui
