/*
 * Finds the short text of a length unit by searching a fixed table for its EPSG code, and falls
 * back on the name the caller supplies.
 */
#include "gui/common/LengthUnits.h"

#include <utility>

namespace Gui {

namespace {

// The EPSG length units a survey CRS is given in, by code.
constexpr std::pair<int, const char*> LengthUnits[] = {
    {9001, "m"},       {9002, "ft"},      {9003, "ft(US)"},  {9005, "ft(Cla)"}, {9030, "NM"},
    {9031, "m(Ger)"},  {9036, "km"},      {9037, "yd(Cla)"}, {9039, "lk(Cla)"}, {9040, "yd(Se)"},
    {9041, "ft(Se)"},  {9042, "ch(Se)"},  {9050, "yd(BnA)"}, {9062, "ch(BnA)"}, {9070, "ft(Br65)"},
    {9080, "ft(Ind)"}, {9081, "ft(Ind37)"}, {9082, "ft(Ind62)"}, {9083, "ft(Ind75)"}, {9084, "yd(Ind)"},
    {9085, "yd(Ind37)"}, {9086, "yd(Ind62)"}, {9087, "yd(Ind75)"}, {9093, "mi"}, {9094, "ft(GC)"},
    {9095, "ft(Br36)"}, {9096, "yd"},     {9097, "ch"},      {9098, "lk"},      {9300, "ft(SeT)"},
    {9301, "ch(SeT)"},  {9302, "lk(SeT)"},
};

}  // namespace

std::string LengthUnitText(int epsgUnitCode, const std::string& unitName)
{
    // Each code stands in the table once, so the order of the entries does not affect the result.
    for (const auto& [code, text] : LengthUnits) {
        if (code == epsgUnitCode)
            return text;
    }
    // The name comes back as given: an unlisted code with "rod" gives "rod", and with an empty
    // name an empty text.
    return unitName;
}

}  // namespace Gui
