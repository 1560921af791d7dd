#pragma once
// What the extend-line dialog and the line attributes form show, without
// their widgets: the dialog's captions and preset bearing, and the label and
// value rows of one sail line and one of its segments.

#include <string>
#include <vector>

namespace Domain {

class KorvatelProject;
struct PreplotLine;

struct ExtendLineTexts {
    std::string line;  // "Line: " and the line's name
    std::string sp;    // "SP: " and the shot point to 3 decimals, shortest form
};

ExtendLineTexts MakeExtendLineTexts(const std::string& lineName, double sp);
// The outward bearing at the line's start or end in degrees, 0 to 360, so
// that the preset extends the line straight on; 0 for a line without segments.
double GetOutwardBearingDegrees(const PreplotLine& line, bool atStart);

struct LineAttributeRow {
    std::string label;
    std::string value;
};

// 21 rows for a 3D segmented survey (with "Swath:"), 20 for the others, the
// lengths in "(Km)" on a metric grid, else "(Kunit)"; the values empty.
std::vector<LineAttributeRow> MakeLineAttributeRows(const KorvatelProject& project, bool metric);
// Writes the values of the line and segment into rows made by
// MakeLineAttributeRows for the same project. False, and the rows unchanged,
// when either index is outside its list or the rows do not fit the project.
// The bin grid rows get values only for a project with a bin grid.
bool FillLineAttributeValues(std::vector<LineAttributeRow>& rows, const KorvatelProject& project,
                             const std::vector<PreplotLine>& lines, int lineIndex, int segmentIndex);

}  // namespace Domain
