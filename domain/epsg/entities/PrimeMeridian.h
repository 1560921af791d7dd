/*
 * Keeps the columns of one prime meridian as public fields and answers the generic code and name
 * accessors of its base class from them.
 */
#pragma once
// A prime meridian (epsg_primemeridian).

#include <cstdint>
#include <string>

#include "domain/epsg/entities/MeasuredEntity.h"

namespace Domain::EPSG {

class UOM;

class PrimeMeridian : public MeasuredEntity {
public:
    PrimeMeridian();

    std::int32_t prime_meridian_code = 0;
    std::string prime_meridian_name;
    double greenwich_longitude = 0.0;  // in the record's unit
    // Code of the unit greenwich_longitude is measured in; changing one without the other changes
    // the meridian's position.
    std::int32_t uom_code = 0;

private:
    std::int32_t DoGetCode() const override { return prime_meridian_code; }
    void DoSetCode(std::int32_t code) override { prime_meridian_code = code; }
    std::string DoGetName() const override { return prime_meridian_name; }
    void DoSetName(const std::string& name) override { prime_meridian_name = name; }
    void DoDescribe(DescriptionLines& lines, int level) const override;
};

}  // namespace Domain::EPSG
