/*
 * Turns program data into the strings the about box shows, trimming the configured addresses and
 * leaving fields empty where a row has nothing to show.
 */
#include "gui/common/AboutBoxContent.h"

#include "app/AboutInfo.h"
#include "app/StringUtils.h"
#include "gui/common/DateFormat.h"
#include "gui/common/Links.h"

namespace Gui {

AboutBoxContent MakeAboutBoxContent(const std::string& caption, const App::AboutInfo& info,
                                    const std::string& version, const std::string& copyright)
{
    AboutBoxContent content;
    content.Caption = caption;
    content.Title = info.TitleText;
    content.Version = version;
    // A day of zero or below leaves BuildDate empty.
    if (info.BuildDay > 0)
        content.BuildDate = FormatDate(info.BuildDay);
    content.WebAddress = Utils::Trim(info.WebAddress);
    content.WebLink = FullWebAddress(content.WebAddress);
    content.SupportEmail = Utils::Trim(info.SupportEmail);
    // Without this test an empty address would yield a bare "mailto:" link.
    if (!content.SupportEmail.empty())
        content.EmailLink = "mailto:" + content.SupportEmail;
    content.Copyright = copyright;
    return content;
}

}  // namespace Gui
