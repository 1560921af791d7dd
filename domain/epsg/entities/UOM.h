#pragma once
// A unit of measure (epsg_unitofmeasure) and the system's unit converter:
// values reach the base unit of their kind (metre, radian, unity) through
// ToBase and come back through FromBase. The packed sexagesimal units
// (9110 D.MMSSsss, 9111 D.MMmmm, 9121 DDDMMSS.sss) and the degree-text units
// (9107, 9108, 9115 to 9120, held as decimal degrees) are converted by code,
// not by their factors.

#include <cstdint>
#include <string>

#include "domain/epsg/entities/Entity.h"

namespace Domain::EPSG {

class UOM : public Entity {
public:
    UOM();

    bool IsBaseUnit() const { return uom_code == target_uom_code; }
    bool IsDMSH() const { return uom_code == 9108; }
    bool IsSexagesimal() const { return uom_code == 9110 || uom_code == 9111 || uom_code == 9121; }
    bool IsLength() const { return unit_of_meas_type == 0; }
    // An angle held as decimal degrees and written as a text of degrees, minutes,
    // seconds and hemisphere (9107, 9108, 9115 to 9120).
    bool IsDegreeText() const;
    // False for a unit that converts by factors of which one is 0: such a unit
    // turns every value into 0, so callers refuse it instead of computing with it.
    bool CanConvert() const;

    double ToBase(double value) const;
    double FromBase(double value) const;

    // A text in this unit as a value of this unit (decimal degrees for the text
    // forms). A text that holds no number gives 0 and, with error given, a message.
    double ParseValue(const std::string& text, std::string* error = nullptr) const;
    // hemisphereKind: 1 latitude (N/S), 2 longitude (E/W), else signed.
    std::string FormatValue(double value, int hemisphereKind) const;
    std::string GetFormatMask() const;

    static double Convert(const UOM& from, const UOM& to, double value);
    static std::string ConvertText(const UOM& from, const UOM& to, const std::string& text,
                                   int hemisphereKind, std::string* error = nullptr);

    // Type column texts; a stored text outside the vocabulary is kept for writing back.
    void SetTypeText(const std::string& text);
    std::string GetTypeText() const;

    UOM* GetTargetUOM() const { return targetUOM; }
    void SetTargetUOM(UOM* unit) { targetUOM = unit; }

    std::int32_t uom_code = 0;
    std::string unit_of_meas_name;
    std::int32_t unit_of_meas_type = 4;  // UOMType index, "other"
    std::int32_t target_uom_code = 0;
    double factor_b = 0.0;
    double factor_c = 0.0;

private:
    std::int32_t DoGetCode() const override { return uom_code; }
    void DoSetCode(std::int32_t code) override { uom_code = code; }
    std::string DoGetName() const override { return unit_of_meas_name; }
    void DoSetName(const std::string& name) override { unit_of_meas_name = name; }
    void DoDescribe(DescriptionLines& lines, int level) const override;
    void DoCollectChildIntegrityErrors(IntegrityErrorList& errors, int depth) const override;
    void DoCheckIntegrity() override;

    UOM* targetUOM = nullptr;  // not owned
    std::string unknownTypeText;
};

}  // namespace Domain::EPSG
