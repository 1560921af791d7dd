#include "domain/epsg/entities/PrimeMeridian.h"

#include "app/StringUtils.h"
#include "domain/epsg/entities/UOM.h"

namespace Domain::EPSG {

PrimeMeridian::PrimeMeridian() : Entity(EntityType::PrimeMeridian) {}

void PrimeMeridian::DoDescribe(DescriptionLines& lines, int level) const {
    static const char* const Title = "Prime Meridian";
    lines.push_back(DescriptionLine(level, Title, "code,", GetCodeText()));
    lines.push_back(DescriptionLine(level, Title, "name,", prime_meridian_name));
    lines.push_back(DescriptionLine(level, Title, "longitude,", Utils::FloatToStr(greenwich_longitude)));
    if (uom) {
        lines.push_back(DescriptionLine(level, Title, "UOM,", uom->GetCodeText() + "," + uom->GetName()));
    }
}

void PrimeMeridian::DoCollectChildIntegrityErrors(IntegrityErrorList& errors, int depth) const {
    CollectChildIntegrityErrors(uom, errors, depth);
}

void PrimeMeridian::DoCheckIntegrity() {
    if (!uom) AddIntegrityMessage("UOM is missing");
}

}  // namespace Domain::EPSG
