#pragma once
// The survey perimeters a P6/11 or P6/98 file holds, as the P6 import reads and offers them.

#include <cstdint>
#include <string>
#include <vector>

namespace Domain {

struct SurveyPerimeterNode {
    std::int32_t number = 0;  // as the file gives it, or the 1-based position
    double e = 0.0;
    double n = 0.0;
};

// One perimeter read from a P6/11 or P6/98 file.
struct SurveyPerimeter {
    // 0 "None" ... 6 "Merged Survey Outline"; empty for any other type.
    static std::string GetTypeName(std::int32_t type);

    std::string name;
    std::int32_t type = 0;
    std::int32_t nodeCount = 0;  // set when the nodes are complete
    bool import = true;
    std::vector<SurveyPerimeterNode> nodes;
};

}  // namespace Domain
