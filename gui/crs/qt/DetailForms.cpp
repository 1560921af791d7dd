#include "gui/crs/qt/DetailForms.h"

#include "gui/crs/qt/DBFormFactory.h"
#include "gui/crs/qt/TCRSDetails.h"
#include "gui/crs/qt/TCoordOpDetails.h"
#include "gui/crs/qt/TCoordOpMethodDetails.h"
#include "gui/crs/qt/TParmDetails.h"

namespace Gui {

using Domain::EPSG::EntityType;

namespace {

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
    DBFormFactory::RegisterCreator(EntityType::CoordRefSys, CreatorOf<TCRSDetails>());
    DBFormFactory::RegisterCreator(EntityType::CoordOp, CreatorOf<TCoordOpDetails>());
    DBFormFactory::RegisterCreator(EntityType::CoordOpMethod, CreatorOf<TCoordOpMethodDetails>());
    DBFormFactory::RegisterCreator(EntityType::CoordOpParm, CreatorOf<TParmDetails>());
}

}  // namespace Gui
