#pragma once
// A datum (epsg_datum) and a member of a datum ensemble (epsg_datumensemblemember).

#include <cstdint>
#include <string>

#include "app/DateTime.h"
#include "domain/epsg/entities/ScopedEntity.h"

namespace Domain::EPSG {

class Ellipsoid;
class PrimeMeridian;
class Area;
class Extent;
class Scope;

class Datum : public ScopedEntity {
public:
    Datum();

    bool IsGeodetic() const { return datum_type == 0; }
    bool IsEnsemble() const { return datum_type == 3; }
    bool IsDynamicGeodetic() const { return datum_type == 4; }

    // Dynamic datums: the frame reference epoch as a decimal year. Others: the
    // publication date, else the realization epoch; complete adds "-01-01" to a
    // year and "-01" to a year and month.
    std::string GetEpochText(bool complete) const;
    // The epoch as a date: a dynamic datum's decimal year 2005.5 is the instant
    // half-way through 2005; a date text "yyyy[-mm[-dd]]" with missing or
    // non-numeric parts counting as 1. 0 for no epoch; App::UnsetDouble with a
    // message in error for parts that form no calendar date.
    App::TDateTime GetEpochDate(std::string* error = nullptr) const;
    void SetEpochText(const std::string& text);
    void SetEpoch(double value);

    void SetTypeText(const std::string& text);
    std::string GetTypeText() const;

    Ellipsoid* GetEllipsoid() const { return ellipsoid; }
    void SetEllipsoid(Ellipsoid* value) { ellipsoid = value; }
    PrimeMeridian* GetPrimeMeridian() const { return primeMeridian; }
    void SetPrimeMeridian(PrimeMeridian* value) { primeMeridian = value; }

    std::int32_t datum_code = 0;
    std::string datum_name;
    std::int32_t datum_type = 0;  // DatumType index
    std::string origin_description;
    std::string realization_epoch;
    std::int32_t ellipsoid_code = 0;
    std::int32_t prime_meridian_code = 0;
    std::int32_t area_of_use_code = 0;
    std::string datum_scope;
    std::int32_t conventional_rs_code = 0;
    std::string publication_date;
    double frame_reference_epoch = 0.0;  // decimal year
    std::int32_t realization_method_code = 0;

private:
    std::int32_t DoGetCode() const override { return datum_code; }
    void DoSetCode(std::int32_t code) override { datum_code = code; }
    std::string DoGetName() const override { return datum_name; }
    void DoSetName(const std::string& name) override { datum_name = name; }
    void DoDescribe(DescriptionLines& lines, int level) const override;
    void DoCollectChildIntegrityErrors(IntegrityErrorList& errors, int depth) const override;
    void DoCheckIntegrity() override;

    Ellipsoid* ellipsoid = nullptr;  // references not owned
    PrimeMeridian* primeMeridian = nullptr;
    std::string unknownTypeText;
};

class DatumEnsembleMember : public Entity {
public:
    DatumEnsembleMember();

    std::int32_t datum_ensemble_code = 0;
    std::int32_t datum_code = 0;  // the record's code
    std::int32_t datum_sequence = 0;

private:
    std::int32_t DoGetCode() const override { return datum_code; }
    void DoSetCode(std::int32_t code) override { datum_code = code; }
    std::string DoGetName() const override { return {}; }
    void DoSetName(const std::string&) override {}
    void DoDescribe(DescriptionLines& lines, int level) const override;
};

}  // namespace Domain::EPSG
