#include "domain/px11/types/SurveyPerimeter.h"

#include "domain/px11/types/Px11CodeLists.h"

namespace Domain {

std::string SurveyPerimeter::GetTypeName(std::int32_t type)
{
    // 0 is a perimeter not given a type; the exchange-format code list names 1 to 6.
    constexpr std::int32_t LastPerimeterType = 6;
    if (type == 0)
        return "None";
    return type >= 1 && type <= LastPerimeterType ? Px11::GetPerimeterTypeName(type) : std::string{};
}

}  // namespace Domain
