#pragma once
// Maps the geodetic definitions of a P1/11 or P6/11 common header onto
// entities of a working EPSG store and compares every record, field by field,
// with the reference dataset. Findings never stop the mapping: each becomes a
// message on the header record it concerns (or a general message).
//
// All entities of one Map are written in one transaction of the working store,
// with its caches off; every entity object the mapper takes from the store or
// builds for it is its own and is freed once, at the end of Map. A store
// failure that throws rolls the whole mapping back and becomes a general
// message; the CRS-number map then stays empty.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "domain/epsg/identify/CRSTables.h"
#include "domain/px11/header/PxRecordError.h"

namespace Domain::EPSG {
class EPSG_DB;
class EPSG_ValueChecker;
class Entity;
struct EntityMetaData;
class UOM;
class PrimeMeridian;
class Ellipsoid;
class Datum;
class CoordSys;
class CoordAxis;
class CoordOp;
class CoordOpMethod;
class CoordOpParm;
class CoordOpParmVal;
class CoordRefSys;
}  // namespace Domain::EPSG

namespace Domain::Px11 {
class Px11Entity;
class HC_UnitsofMeasureDefinition;
class HC_CoordinateReferenceSystemImplicitIdentification;
class HC_CoordinateReferenceSystemDetails_ExplicitDefinition;
class HC_CompoundCRSHorizontalCRSIdentification;
class HC_CompoundCRSVerticalCRSIdentification;
class HC_BaseGeographicCRSDetails;
class HC_GeodeticDatumDetails;
class HC_PrimeMeridianDetails;
class HC_EllipsoidDetails;
class HC_VerticalDatumDetails;
class HC_EngineeringDatumDetails;
class HC_MapProjectionDetails;
class HC_ProjectionMethodDetails;
class HC_ProjectionParameterDetails;
class HC_CoordinateSystemDetails;
class HC_CoordinateAxisDetails;
class HC_CoordinateTransformationImplicitIdentification;
class HC_CoordinateTransformationName;
class HC_CoordinateTransformationDetails;
class HC_CoordinateTransformationMethodDetails;
class HC_TransformationParameterFileDetails;
class HC_TransformationParameterDetails;
}  // namespace Domain::Px11

namespace Domain {

class Px11Header;

class Px11ToEPSGMapper {
public:
    static constexpr const char* InformationSource = "Px/11 file header";

    // The stores and the header are borrowed and must outlive the mapper;
    // either store may be null (no working store: nothing is mapped).
    Px11ToEPSGMapper(EPSG::EPSG_DB* workingStore, Px11Header& header, EPSG::EPSG_DB* referenceStore);
    ~Px11ToEPSGMapper();
    Px11ToEPSGMapper(const Px11ToEPSGMapper&) = delete;
    Px11ToEPSGMapper& operator=(const Px11ToEPSGMapper&) = delete;

    // Maps and checks the whole header once; with createMissingTransformations
    // the geographic 3D to 2D conversions the working store lacks are added after.
    void Map(bool createMissingTransformations);
    // Leaves out the name comparisons; to be called before Map.
    void DisableReferenceCheck();

    std::map<std::int32_t, std::int32_t> GetCRSNumberMap() const;
    std::int32_t GetFirstProjectedCRSCode() const;
    // The dataset versions the value history knows: "<first> to <last>".
    std::string GetCheckedVersionsText() const;

    bool HasGeneralErrors() const;
    std::vector<std::string> GetGeneralErrors() const;
    bool HasRecordErrors() const;
    std::vector<PxRecordErrors> GetRecordErrors() const;
    std::vector<std::string> GetCreationNotes() const;

    // INT_MIN (a blank field) and negative codes mean "no code": 0.
    static std::int32_t ApplyNullCode(std::int32_t code);
    // Quantity type text to unit type: the last of "length", "angle", "scale",
    // "time" found (any case) wins; 4 (other) when none is.
    static std::int32_t GetUOMTypeFromText(const std::string& text);
    // Header coordinate system type reference to EPSG coordinate system type index.
    static std::int32_t GetCoordSysType(std::int32_t typeReference);
    // Header CRS type code to EPSG CRS kind index.
    static std::int32_t GetCRSKind(std::int32_t crsTypeCode);
    // `12 "Semi major axis"`.
    static std::string FieldLabel(std::int32_t fieldNumber, const std::string& title);
    static std::string CodeLabel(std::int32_t code, const std::string& name);

private:
    using Record = Px11::Px11Entity;
    using HCUnits = std::vector<Px11::HC_UnitsofMeasureDefinition>;
    using HCCRSs = std::vector<Px11::HC_CoordinateReferenceSystemImplicitIdentification>;
    using HCCRSDetails = std::vector<Px11::HC_CoordinateReferenceSystemDetails_ExplicitDefinition>;
    using HCCompoundHorizontals = std::vector<Px11::HC_CompoundCRSHorizontalCRSIdentification>;
    using HCCompoundVerticals = std::vector<Px11::HC_CompoundCRSVerticalCRSIdentification>;
    using HCBaseCRSs = std::vector<Px11::HC_BaseGeographicCRSDetails>;
    using HCGeodeticDatums = std::vector<Px11::HC_GeodeticDatumDetails>;
    using HCPrimeMeridians = std::vector<Px11::HC_PrimeMeridianDetails>;
    using HCEllipsoids = std::vector<Px11::HC_EllipsoidDetails>;
    using HCVerticalDatums = std::vector<Px11::HC_VerticalDatumDetails>;
    using HCEngineeringDatums = std::vector<Px11::HC_EngineeringDatumDetails>;
    using HCProjections = std::vector<Px11::HC_MapProjectionDetails>;
    using HCProjectionMethods = std::vector<Px11::HC_ProjectionMethodDetails>;
    using HCProjectionParameters = std::vector<Px11::HC_ProjectionParameterDetails>;
    using HCCoordSystems = std::vector<Px11::HC_CoordinateSystemDetails>;
    using HCAxes = std::vector<Px11::HC_CoordinateAxisDetails>;
    using HCTransformations = std::vector<Px11::HC_CoordinateTransformationImplicitIdentification>;
    using HCTransformationNames = std::vector<Px11::HC_CoordinateTransformationName>;
    using HCTransformationDetails = std::vector<Px11::HC_CoordinateTransformationDetails>;
    using HCTransformationMethods = std::vector<Px11::HC_CoordinateTransformationMethodDetails>;
    using HCFileParameters = std::vector<Px11::HC_TransformationParameterFileDetails>;
    using HCTransformationParameters = std::vector<Px11::HC_TransformationParameterDetails>;

    // One parameter record of a new method: its header code and sign reversal.
    struct ParameterUsage {
        const Record* record;
        std::int32_t code;
        bool signReversal;
    };

    // Map's frame.
    void RunPopulator();
    void RunSteps();
    void FreeOwnedEntities();
    void ClearMappingResults();

    // Ownership of the entity objects taken or created while the caches are off.
    // Adopt takes a store-handed object over (null stays null); each object is
    // adopted once and freed once.
    template <class T>
    T* Adopt(T* entity)
    {
        AdoptEntity(entity);
        return entity;
    }
    void AdoptEntity(EPSG::Entity* entity);
    // Hands a new object to the working store's Create: the stored object is
    // the mapper's; a refused one is gone (the store destroyed it) and null comes back.
    template <class T, class DAO>
    T* CreateInStore(DAO* dao, std::unique_ptr<T> entity);
    // The working store's entity of the code, else a new one of the code that
    // build fills, stored by Create; null when the store refused it.
    template <class T, class DAO, class Build>
    T* TakeOrCreate(DAO* dao, std::int32_t code, Build build);
    // The entity a record is compared with: the reference store's of an EPSG
    // code when it has one, else the working entity, with "<kind> with EPSG
    // code ... not found in reference database" when the reference lacks the
    // code (and kind is given).
    template <class T, class DAO>
    T* CompareTarget(DAO* (EPSG::EPSG_DB::*daoOf)() const, T* workingEntity, const Record& record,
                     std::int32_t code, const char* kind);
    void RegisterEntity(EPSG::Entity* entity, const Record& record);

    // Metadata stamping of created entities.
    void StampInformationSource(EPSG::EntityMetaData& metadata) const;
    void StampCRSMetaData(EPSG::EntityMetaData& metadata, std::int32_t crsNumber) const;
    void StampTransformationMetaData(EPSG::EntityMetaData& metadata, std::int32_t transformationNumber) const;
    void StampUnitMetaData(EPSG::EntityMetaData& metadata, const std::string& description,
                           const std::string& version) const;

    // Messages.
    void AddRecordError(const Record& record, const std::string& text);
    void AddGeneralError(const std::string& text);
    void AddCreationNote(const std::string& text);
    // "<kind> with EPSG code <code> not found in reference database".
    void AddNotFoundError(const Record& record, const char* kind, std::int32_t code);
    // A record whose entity the working store refused.
    void AddStoreRefusal(const Record& record, const char* kind);

    // Comparison with the reference dataset.
    bool CheckText(const EPSG::Entity* entity, const Record& record, const std::string& table,
                   const std::string& column, const std::string& label, const std::string& expected,
                   const std::string& found, std::int32_t code2 = 0, std::int32_t code3 = 0);
    bool CheckInteger(const EPSG::Entity* entity, const Record& record, const std::string& table,
                      const std::string& column, const std::string& label, std::int32_t expected,
                      std::int32_t found, std::int32_t code2 = 0, std::int32_t code3 = 0);
    bool CheckDouble(const EPSG::Entity* entity, const Record& record, const std::string& table,
                     const std::string& column, const std::string& label, double expected, double found,
                     std::int32_t code2 = 0, std::int32_t code3 = 0);
    void CheckCode(const Record& record, const std::string& name, std::int32_t expectedCode,
                   const EPSG::Entity* found);
    void AddFieldError(const Record& record, const std::string& label, const std::string& expected,
                       const std::string& found);
    // The checker's verdict on a number field, which also accepts a history
    // text that reads as the same number.
    bool CheckNumberText(const EPSG::Entity* entity, const Record& record, const std::string& table,
                         const std::string& column, const std::string& found, const std::string& reference,
                         std::string& expected, std::int32_t code2, std::int32_t code3) const;

    // Units of measure, prime meridians and ellipsoids.
    void MapUnitsOfMeasure(HCUnits& units);
    void MapPrimeMeridians(HCPrimeMeridians& primeMeridians);
    void MapEllipsoids(HCEllipsoids& ellipsoids);
    void CompareUOM(const EPSG::UOM* unit, const Px11::HC_UnitsofMeasureDefinition& record);
    void ComparePrimeMeridian(const EPSG::PrimeMeridian* primeMeridian, Px11::HC_PrimeMeridianDetails& record);
    void CompareEllipsoid(EPSG::Ellipsoid* ellipsoid, const Px11::HC_EllipsoidDetails& record);
    void ReadGreenwichLongitude(Px11::HC_PrimeMeridianDetails& record) const;
    EPSG::UOM* FindUnit(std::int32_t unitNumber) const;

    // Datums.
    void MapDatums(HCGeodeticDatums& geodetic, HCVerticalDatums& vertical, HCEngineeringDatums& engineering);
    void CompareGeodeticDatum(const EPSG::Datum* datum, const Px11::HC_GeodeticDatumDetails& record);
    void CompareVerticalDatum(const EPSG::Datum* datum, const Px11::HC_VerticalDatumDetails& record);
    void CompareEngineeringDatum(const EPSG::Datum* datum, const Px11::HC_EngineeringDatumDetails& record);

    // Coordinate systems and axes.
    void MapCoordinateSystems(HCCoordSystems& coordSystems, HCAxes& axes);
    void MapCoordinateAxes(HCAxes& axes);
    void CompareCoordinateSystem(const EPSG::CoordSys* coordSys, const Px11::HC_CoordinateSystemDetails& record);
    void CompareCoordinateAxis(const EPSG::CoordAxis* axis, const Px11::HC_CoordinateAxisDetails& record);

    // Operation parameters, methods and map projections.
    void MapOperationParameters(HCProjectionParameters& projectionParameters, HCFileParameters& fileParameters,
                                HCTransformationParameters& transformationParameters);
    void MapOperationMethods(HCProjectionMethods& projectionMethods, HCProjectionParameters& projectionParameters,
                             HCTransformationMethods& transformationMethods,
                             HCTransformationParameters& transformationParameters, HCFileParameters& fileParameters);
    void MapProjections(HCProjections& projections);
    // The common steps of a parameter record; the parameter's code is kept per record.
    void MapOperationParameter(const Record& record, std::int32_t code, const std::string& name, bool signReversal,
                               std::int32_t stampNumber, bool transformation, const char* kind,
                               const std::string& nameTitle);
    EPSG::CoordOpMethod* MapOperationMethod(const Record& record, std::int32_t code, const std::string& name,
                                            bool reversible, std::int32_t stampNumber, bool transformation,
                                            const std::vector<ParameterUsage>& usages);
    void CompareOperationParameter(const EPSG::CoordOpParm* parameter, const Record& record,
                                   const std::string& name, const std::string& nameTitle);
    void CompareMethodNameAndCount(const EPSG::CoordOpMethod& method, const Record& record, const std::string& name,
                                   std::int32_t countField, std::int32_t parameterCount);
    void CompareProjectionMethod(const EPSG::CoordOpMethod* method, const Px11::HC_ProjectionMethodDetails& record,
                                 const HCProjectionParameters& projectionParameters);
    void CompareTransformationMethod(const EPSG::CoordOpMethod* method,
                                     const Px11::HC_CoordinateTransformationMethodDetails& record,
                                     const HCTransformationParameters& transformationParameters,
                                     const HCFileParameters& fileParameters);
    void CheckParameterMembership(const EPSG::CoordOpMethod& method, std::int32_t methodRecordCode,
                                  const Record& parameterRecord, std::int32_t parameterCode,
                                  const std::string& parameterName, const std::string& nameTitle);
    void CompareProjection(const EPSG::CoordOp* projection, const Px11::HC_MapProjectionDetails& record);
    // The code a parameter record stands for: its own, or the one the store gave it.
    std::int32_t ParameterCodeOf(const Record& record, std::int32_t headerCode) const;

    // Coordinate reference systems.
    void CollectCRSSources(const HCCRSs& crss);
    void IdentifyCRSs(const HCCRSs& crss, const HCEllipsoids& ellipsoids);
    void MapCRSs(HCCRSs& crss, HCCRSDetails& details, HCCompoundHorizontals& horizontals,
                 HCCompoundVerticals& verticals, HCBaseCRSs& baseCRSs);
    void CompareCRS(const EPSG::CoordRefSys* crs, const Px11::HC_CoordinateReferenceSystemImplicitIdentification& record,
                    const HCCRSDetails& details);
    // Saves a CRS of the CRS map again and puts the re-read object in its place.
    void ResaveCRS(std::int32_t crsNumber, EPSG::CoordRefSys& crs, const Record& record);

    // Transformations.
    void CollectTransformationSources(const HCTransformations& transformations);
    void MapTransformations(HCTransformations& transformations, HCTransformationNames& names,
                            HCTransformationDetails& details);
    void CompareTransformation(const EPSG::CoordOp* transformation,
                               const Px11::HC_CoordinateTransformationImplicitIdentification& record,
                               const HCTransformationNames& names, const HCTransformationDetails& details);
    void CreateMissingTransformations();
    void CreateMissingTransformation(std::int32_t sourceCode, std::int32_t targetCode);

    // Operation parameter values.
    void MapParameterValues(HCProjectionParameters& projectionParameters, HCFileParameters& fileParameters,
                            HCTransformationParameters& transformationParameters);
    void CompareProjectionParameterValue(const EPSG::CoordOpParmVal* reference,
                                         const Px11::HC_ProjectionParameterDetails& record,
                                         std::int32_t operationCode, std::int32_t methodCode);
    void CompareTransformationFileParameterValue(const EPSG::CoordOpParmVal* reference,
                                                 const Px11::HC_TransformationParameterFileDetails& record,
                                                 std::int32_t operationCode, std::int32_t methodCode);
    void CompareTransformationParameterValue(const EPSG::CoordOpParmVal* reference,
                                             const Px11::HC_TransformationParameterDetails& record,
                                             std::int32_t operationCode, std::int32_t methodCode);
    // A value of the parameter of a record, stamped; its number and unit are the caller's.
    std::unique_ptr<EPSG::CoordOpParmVal> NewParameterValue(const Record& record, std::int32_t headerCode) const;
    // The reference operation's first value of the parameter code, or null.
    const EPSG::CoordOpParmVal* FindReferenceValue(std::int32_t operationCode, std::int32_t parameterCode) const;

    EPSG::EPSG_DB* working;    // not owned
    EPSG::EPSG_DB* reference;  // not owned
    Px11Header& header;        // not owned
    std::unique_ptr<EPSG::EPSG_ValueChecker> valueChecker;
    bool referenceCheck = true;
    std::int32_t firstProjectedCRSCode = 0;

    std::vector<PxRecordErrors> recordErrors;
    std::vector<std::string> generalErrors;
    std::vector<std::string> creationNotes;

    // Every entity object of the working store the mapper holds during Map.
    std::vector<std::unique_ptr<EPSG::Entity>> ownedEntities;
    std::unordered_set<const EPSG::Entity*> ownedSet;

    // Keyed by header numbers; the entity pointers are valid until the end of Map.
    std::map<std::int32_t, std::int32_t> unitFormatReferences;  // unit number: "Format Reference"
    std::map<std::int32_t, EPSG::UOM*> unitMap;
    std::map<std::int32_t, EPSG::PrimeMeridian*> primeMeridianMap;
    std::map<std::int32_t, EPSG::Ellipsoid*> ellipsoidMap;
    std::map<std::int32_t, EPSG::Datum*> datumMap;
    std::map<std::int32_t, EPSG::CoordSys*> coordSysMap;
    std::map<std::int32_t, EPSG::CoordOpMethod*> projectionMethodMap;
    std::map<std::int32_t, EPSG::CoordOpMethod*> transformationMethodMap;
    std::map<std::int32_t, EPSG::CoordOp*> projectionMap;
    std::map<std::int32_t, EPSG::CoordRefSys*> crsMap;
    std::map<std::int32_t, EPSG::CoordOp*> transformationMap;
    std::map<std::int32_t, std::int32_t> crsNumberMap;
    std::map<std::int32_t, std::string> crsSources;
    std::map<std::int32_t, std::string> transformationSources;
    std::map<std::int32_t, EPSG::CRS_Summary> crsIdentifications;
    // Parameters the store coded because their record gave none, by record.
    std::unordered_map<const Record*, std::int32_t> createdParameterCodes;
};

}  // namespace Domain
