/*
 * Describes a prime meridian as display lines: code and name first, then the longitude exactly as
 * stored, without conversion, and its unit last.
 */
#include "domain/epsg/entities/PrimeMeridian.h"

#include "app/StringUtils.h"

namespace Domain::EPSG {

PrimeMeridian::PrimeMeridian() : MeasuredEntity(EntityType::PrimeMeridian) {}

void PrimeMeridian::DoDescribe(DescriptionLines& lines, int level) const {
    static const char* const Title = "Prime Meridian";
    DescribeCodeAndName(lines, level, Title);
    lines.push_back(DescriptionLine(level, Title, "longitude,", Utils::FloatToStr(greenwich_longitude)));
    DescribeUnit(lines, level, Title);
}

}  // namespace Domain::EPSG
