/*
 * Gives DBFormFactory a creator for each EPSG record kind that has a detail form.
 * RegisterDetailForms walks a table of kinds and creators, and CreatorOf turns a form class into a
 * creator, so a new form needs one more table row.
 */
#include "gui/crs/qt/DetailForms.h"

#include <utility>

#include "gui/crs/qt/DBFormFactory.h"
#include "gui/crs/qt/TCRSDetails.h"
#include "gui/crs/qt/TCoordOpDetails.h"
#include "gui/crs/qt/TCoordOpMethodDetails.h"
#include "gui/crs/qt/TCoordSysDetails.h"
#include "gui/crs/qt/TDatumDetails.h"
#include "gui/crs/qt/TEllipsoidDetails.h"
#include "gui/crs/qt/TExtentDetailsForm.h"
#include "gui/crs/qt/TParmDetails.h"
#include "gui/crs/qt/TPrimeMeridianDetails.h"
#include "gui/crs/qt/TUOMDetails.h"

namespace Gui {

using Domain::EPSG::EntityType;

namespace {

// The form must derive from DBForm and have a constructor taking owner, store, left, top and code.
// Note that left comes before top here, while DBFormFactory's own functions take top first.
template <typename Form>
DBFormCreator CreatorOf()
{
    return [](QWidget* owner, Domain::EPSG::EPSG_DB* store, int left, int top, std::int32_t code) -> DBForm* {
        return new Form(owner, store, left, top, code);
    };
}

}  // namespace

void RegisterDetailForms()
{
    const std::pair<EntityType, DBFormCreator> forms[] = {
        {EntityType::CoordRefSys, CreatorOf<TCRSDetails>()},
        {EntityType::CoordOp, CreatorOf<TCoordOpDetails>()},
        {EntityType::CoordOpMethod, CreatorOf<TCoordOpMethodDetails>()},
        {EntityType::CoordOpParm, CreatorOf<TParmDetails>()},
        {EntityType::CoordSys, CreatorOf<TCoordSysDetails>()},
        {EntityType::CoordAxis, CreatorOf<TCoordAxisDetails>()},
        {EntityType::CoordAxisName, CreatorOf<TCoordAxisNameDetails>()},
        {EntityType::Datum, CreatorOf<TDatumDetails>()},
        {EntityType::Ellipsoid, CreatorOf<TEllipsoidDetails>()},
        {EntityType::Extent, CreatorOf<TExtentDetailsForm>()},
        {EntityType::Area, CreatorOf<TExtentDetailsForm>()},
        {EntityType::PrimeMeridian, CreatorOf<TPrimeMeridianDetails>()},
        {EntityType::UOM, CreatorOf<TUOMDetails>()},
    };
    // The test has to come first because RegisterCreator replaces what is there, which would drop
    // a creator set by a ScopedFormCreator.
    for (const auto& [type, creator] : forms)
        if (!DBFormFactory::HasCreator(type))
            DBFormFactory::RegisterCreator(type, creator);
}

}  // namespace Gui
