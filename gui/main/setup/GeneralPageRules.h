#pragma once
// What the General page shows for the project's values: "4D Baseline" for 3D
// surveys, the output file types offered ("SPS Pair" only with sail lines) with the
// one selected after the list is rebuilt, and "Format:" for SPS output.

#include <vector>

namespace Domain {
class KorvatelProject;
}

namespace Gui {

struct GeneralPageRules {
    bool FourDBaseline = false;
    // The tags of the output file type items, in their order.
    std::vector<int> OutputFileTypes;
    // The tag selected once the items are rebuilt: "P1" when "SPS Pair" was selected
    // and is no longer offered, else the project's.
    int OutputFileType = 0;
    bool SPSFormat = false;
};

GeneralPageRules GetGeneralPageRules(const Domain::KorvatelProject& project);

}  // namespace Gui
