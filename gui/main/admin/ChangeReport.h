#pragma once
// The change log as the Change Log window shows it and reports it: the texts of the
// grid's cells and the changes report written through any report writer. No GUI
// toolkit; dates go through the installed date formatter.

#include <string>
#include <vector>

namespace App {
class ReportWriter;
}
namespace Domain {
struct ProjectParmChange;
}

namespace Gui {

constexpr int ChangeColumnCount = 7;

// "Version", "Section", "Change", "Old value", "New value", "Username", "Timestamp".
const std::vector<std::string>& GetChangeColumnHeaders();
// The text of the change's cell in column 0 to 6: the version, the section's
// display name, the parameter name with "_" as " ", the old and the new value, the
// user and the time stamp (empty when 0 or less); empty for any other column.
std::string GetChangeCellText(const Domain::ProjectParmChange& change, int column);

// The versions the window shows: the second only while "Show changes to version" is checked.
struct ChangeVersions {
    int first = -1;
    bool showSecond = false;
    int second = -1;
};

// The reports folder + project name + "_changes_V<first>", "_V<second>" with the
// second version, ".pdf"; the versions in the order chosen.
std::string GetChangesReportPath(const std::string& reportsFolder, const std::string& projectName,
                                 const ChangeVersions& versions);
// "Changes between version <smaller> and version <larger>" or "Changes in version <first>".
std::string GetChangesHeading(const ChangeVersions& versions);
// The seven texts padded to 10, 20, 25, 25, 25, 20 and 15 characters, one blank between.
std::string FormatChangeLine(const std::vector<std::string>& texts);
// The report line of a change: parameter and values cut to 25 characters, the user
// to 20 (the last three as "..."), the version, section and date whole.
std::string GetChangeReportLine(const Domain::ProjectParmChange& change);

// Writes the whole report: the page header title "Korvatel Changelog - Project:" +
// name, landscape pages, the title, the heading, the column line and one line per
// change, then ends the document. False, with the writer's errors, when it could
// not be written.
bool WriteChangesReport(App::ReportWriter& writer, const std::string& projectName, const ChangeVersions& versions,
                        const std::vector<Domain::ProjectParmChange>& changes);

}  // namespace Gui
