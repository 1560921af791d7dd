#pragma once
// What the OBN and Survey Offset pages show for the project's values: the OBN page
// for OBN surveys, its source polygon file row for a polygon "From File", and the
// Survey Offset page for survey types with sail lines.

namespace Domain {
class KorvatelProject;
}

namespace Gui {

struct OBNPageRules {
    bool OBNPage = false;
    bool SourcePolygonFile = false;  // the label, the file box and "..."
    bool SurveyOffsetPage = false;
};

OBNPageRules GetOBNPageRules(const Domain::KorvatelProject& project);

}  // namespace Gui
