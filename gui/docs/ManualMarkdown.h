#pragma once
// The Markdown sources of the program's documents as text: the values put into
// them at build time, the pictures they show and the captions their field tables
// quote.
//
// A field table is the table that follows a line
//     <!-- captions: SCOPE -->
// (blank lines between them allowed). Its first column holds, one per row, a
// caption exactly as the window named by SCOPE shows it: a label, a group, a
// button, a menu item, a tab or a window title. The tests look each one up in
// that window, so that a renamed control fails a test instead of leaving the
// manual stale.

#include <map>
#include <string>
#include <vector>

namespace Gui {

struct ManualCaption {
    bool operator==(const ManualCaption&) const = default;

    std::string scope;
    std::string caption;
    int line = 0;  // from 1, in the source
};

struct ManualCaptionTables {
    std::vector<ManualCaption> captions;  // in source order
    // "line N: ..." for a captions comment with no table after it, an empty scope
    // or a row without a caption: a table the tests would otherwise skip.
    std::vector<std::string> errors;
};

// Every "{{name}}" whose name is in values replaced by its value; other text as it is.
std::string ExpandManualText(const std::string& markdown, const std::map<std::string, std::string>& values);

// The first-column cells of every field table. Escaped bars ("\|") belong to the
// cell; the header row and the delimiter row are not captions.
ManualCaptionTables ReadManualCaptions(const std::string& markdown);

struct ManualPicture {
    bool operator==(const ManualPicture&) const = default;

    std::string text;    // the alternative text, which the documents print as the caption
    std::string target;
};

// The pictures, "![text](target)", in source order.
std::vector<ManualPicture> ReadManualPictures(const std::string& markdown);

// The targets of the pictures, in source order.
std::vector<std::string> ReadManualImages(const std::string& markdown);

}  // namespace Gui
