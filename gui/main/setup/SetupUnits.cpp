/*
 * Turns the project's survey CRS into the text of its grid unit, and a field's kind of unit into
 * the text beside it; UnitText gets the grid unit ready made and so needs no project.
 */
#include "gui/main/setup/SetupUnits.h"

#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/project/data/CommonModuleData.h"

#include <utility>

namespace Gui {

namespace {

constexpr int MetreCode = 9001;

}  // namespace

std::string GridUnitText(const Domain::CommonModuleData& model)
{
    const Domain::EPSG::CoordRefSys* crs = model.geodetics ? model.geodetics->GetProjectCRS() : nullptr;
    // Null without a geodetic set-up as well as with one that has no CRS; both show metres.
    if (crs == nullptr)
        return LengthUnitText(MetreCode, "metre");
    return LengthUnitText(crs->GetLinearUnitCode(), crs->GetLinearUnitName());
}

std::string UnitText(SetupUnit unit, const std::string& gridUnit)
{
    switch (unit) {
    case SetupUnit::Length:
        return gridUnit;
    case SetupUnit::Angle:
        return AngleUnitText;
    case SetupUnit::None:
        break;
    }
    return {};
}

}  // namespace Gui
