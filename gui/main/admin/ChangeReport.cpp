/*
 * Turns recorded project parameter changes into text for a grid and for a report. Both use the
 * same helpers for the parameter name and the time stamp, but the grid gets values whole while the
 * report cuts long ones to its columns. WriteChangesReport sends title, heading, column line and
 * change lines to the writer in that order. The column line and the change lines both pass through
 * FormatChangeLine, which gives them the same layout.
 */
#include "gui/main/admin/ChangeReport.h"

#include "app/FileUtils.h"
#include "app/StringUtils.h"
#include "domain/preplot/output/report/ReportWriter.h"
#include "domain/project/model/ProjectSection.h"
#include "gui/common/DateFormat.h"

#include <algorithm>
#include <array>
#include <string>

namespace Gui {

namespace {

// In the order version, section, parameter, old value, new value, user, time stamp. The widths add
// up to 140, and the six blanks between them make a line of 146 characters.
constexpr std::array<int, ChangeColumnCount> ReportColumnWidths{10, 20, 25, 25, 25, 20, 15};
// This limit and UserLimit equal the widths of the columns they serve, so a width and its limit
// have to change together.
constexpr int ValueLimit = 25;
constexpr int UserLimit = 20;
constexpr double ReportSideMargin = 0.5;  // inches

std::string TimeStampText(const Domain::ProjectParmChange& change)
{
    return change.dt > 0.0 ? FormatDateTime(change.dt) : std::string();
}

std::string ParameterText(const Domain::ProjectParmChange& change)
{
    return Utils::ReplaceAll(change.parm_name, "_", " ");
}

std::string Cut(const std::string& text, int limit) { return Utils::TruncateText(text, limit, true); }

}  // namespace

// The order matches the cases of GetChangeCellText, so a new column is needed in both and in
// ChangeColumnCount. The list is built on the first call, and the reference stays valid until the
// program ends.
const std::vector<std::string>& GetChangeColumnHeaders()
{
    static const std::vector<std::string> headers{"Version",   "Section",  "Change",   "Old value",
                                                  "New value", "Username", "Timestamp"};
    return headers;
}

std::string GetChangeCellText(const Domain::ProjectParmChange& change, int column)
{
    switch (column) {
        case 0: return std::to_string(change.version);
        case 1: return Domain::GetProjectSectionName(change.project_section);
        case 2: return ParameterText(change);
        case 3: return change.old_val;
        case 4: return change.new_val;
        case 5: return change.username;
        case 6: return TimeStampText(change);
        default: return {};
    }
}

// The file name keeps the versions as chosen while GetChangesHeading sorts them: for project
// "North" with first 5 and second 3, the file is "North_changes_V5_V3.pdf" and the heading reads
// "Changes between version 3 and version 5".
std::string GetChangesReportPath(const std::string& reportsFolder, const std::string& projectName,
                                 const ChangeVersions& versions)
{
    std::string name = projectName + "_changes_V" + std::to_string(versions.first);
    if (versions.showSecond)
        name += "_V" + std::to_string(versions.second);
    return Utils::CombinePath(reportsFolder, name + ".pdf");
}

std::string GetChangesHeading(const ChangeVersions& versions)
{
    if (!versions.showSecond)
        return "Changes in version " + std::to_string(versions.first);
    return "Changes between version " + std::to_string(std::min(versions.first, versions.second)) + " and version " +
           std::to_string(std::max(versions.first, versions.second));
}

std::string FormatChangeLine(const std::vector<std::string>& texts)
{
    // Padded by characters, not bytes, so that a degree sign keeps the columns.
    std::string line;
    // The loop runs over the widths, not the texts: a missing text becomes a blank column and
    // surplus texts are dropped.
    for (std::size_t column = 0; column < ReportColumnWidths.size(); ++column) {
        if (column > 0)
            line += ' ';
        line += Utils::PadText(column < texts.size() ? texts[column] : std::string(), ReportColumnWidths[column], false);
    }
    return line;
}

std::string GetChangeReportLine(const Domain::ProjectParmChange& change)
{
    return FormatChangeLine({std::to_string(change.version), Domain::GetProjectSectionName(change.project_section),
                             Cut(ParameterText(change), ValueLimit), Cut(change.old_val, ValueLimit),
                             Cut(change.new_val, ValueLimit), Cut(change.username, UserLimit),
                             TimeStampText(change)});
}

bool WriteChangesReport(App::ReportWriter& writer, const std::string& projectName, const ChangeVersions& versions,
                        const std::vector<Domain::ProjectParmChange>& changes)
{
    const std::string title = "Korvatel Changelog - Project:" + projectName;
    writer.SetHeaderTitle("Header", title);
    writer.SetLandscape(1);
    // A change line with a full date is about 150 characters: narrow side margins
    // keep it on one line of a landscape page.
    writer.SetLeftMargin(ReportSideMargin);
    writer.SetRightMargin(ReportSideMargin);
    writer.BeginDocument();
    writer.SetStyle("DocumentTitleBlue");
    writer.WriteLine(title);
    writer.WriteHeading(1, GetChangesHeading(versions));
    writer.SetStyle("NormalFixedSmall");
    writer.WriteLine(
        FormatChangeLine({"Version", "Section", "Parameter", "Old value", "New value", "Username", "Date"}));
    writer.NewParagraph();
    // With no changes the report still consists of its title, heading and column line.
    for (const Domain::ProjectParmChange& change : changes)
        writer.WriteLine(GetChangeReportLine(change));
    // The writer finishes the last page itself: a new page here would end the
    // report with an empty one.
    return writer.EndDocument();
}

}  // namespace Gui
