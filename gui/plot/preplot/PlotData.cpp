/*
 * Ties the plot record to one project model and builds its editor on it.
 */
#include "gui/plot/preplot/PlotData.h"

#include "domain/project/data/ModuleData.h"

namespace Gui {

PlotData::PlotData(Domain::ModuleData* model, PlotImageFormObserver* observer)
    : Model(model), Observer(observer), Editor(*model)
{
}

}  // namespace Gui
