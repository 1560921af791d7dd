/*
 * Drives the mapping of a header's geodetic records into the working EPSG store and looks after
 * the entity objects used on the way. Map collects the source texts, lets the populator fill the
 * store, identifies the CRSs and then runs the steps inside one transaction. The steps share maps
 * from header numbers to entities, which are valid only while that transaction's work runs. What
 * outlasts it are plain numbers and texts, such as the map of CRS numbers to codes.
 */
#include "domain/px11/epsg/Px11ToEPSGMapper.h"

#include <climits>
#include <exception>

#include "app/StringUtils.h"
#include "app/db/SQLite.h"
#include "domain/epsg/entities/Entity.h"
#include "domain/epsg/static/EPSG_DB_Populator.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/valuehistory/EPSG_ValueChecker.h"
#include "domain/px11/header/Px11Header.h"

namespace Domain {

namespace {

// Texts of the header are escaped; metadata holds them plain and trimmed.
std::string DecodedAndTrimmed(const std::string& text)
{
    // Decoding comes first, so that a space written as an escape at either end is trimmed too.
    return Utils::Trim(Utils::DecodeUnicodeEscapes(text));
}

}  // namespace

Px11ToEPSGMapper::Px11ToEPSGMapper(EPSG::EPSG_DB* workingStore, Px11Header& header, EPSG::EPSG_DB* referenceStore)
    : working(workingStore), reference(referenceStore), header(header)
{
    // A missing working store is reported rather than thrown, and Map then returns at once.
    if (!working)
        AddGeneralError("Invalid EPSG DB");
    valueChecker = std::make_unique<EPSG::EPSG_ValueChecker>(reference ? reference->GetVersionLabel() : std::string());
}

// Defined here because the header only forward-declares the value checker and the entity class,
// and their unique_ptr members need the complete types to delete them.
Px11ToEPSGMapper::~Px11ToEPSGMapper() = default;

void Px11ToEPSGMapper::DisableReferenceCheck()
{
    referenceCheck = false;
}

std::int32_t Px11ToEPSGMapper::ApplyNullCode(std::int32_t code)
{
    return code < 0 ? 0 : code;
}

void Px11ToEPSGMapper::Map(bool createMissingTransformations)
{
    if (!working)
        return;
    try {
        auto& hc = header.HCRecords;
        // The sources must be collected before the steps run, since the stamping of CRS and
        // transformation metadata looks them up by number.
        CollectCRSSources(hc.HC_CoordinateReferenceSystemImplicitIdentification);
        CollectTransformationSources(hc.HC_CoordinateTransformationImplicitIdentification);
        // The populator commits a transaction of its own before the mapping transaction opens, so
        // a failure in a later step does not undo its work.
        RunPopulator();
        IdentifyCRSs(hc.HC_CoordinateReferenceSystemImplicitIdentification, hc.HC_EllipsoidDetails);

        EPSG::StoreTransactionGuard transaction(*working);
        // Both calls must precede the first step: the mapper deletes the entities it is handed,
        // and one still held by a cache would have two owners.
        working->DisableCaching();
        working->ClearCaches();
        try {
            RunSteps();
        } catch (...) {
            // The objects go before the rollback drops the store records they point to.
            FreeOwnedEntities();
            // Caching is switched back on here as well, because the store is borrowed and its
            // other users go on working with it after a failure.
            working->EnableCaching();
            throw;
        }
        FreeOwnedEntities();
        working->EnableCaching();
        transaction.Commit();
    } catch (const std::exception& error) {
        // Nothing of this mapping stays in the store, so no CRS number maps to a code.
        ClearMappingResults();
        AddGeneralError(std::string("Mapping onto the working store failed, nothing was stored: ") + error.what());
        return;
    }
    // Reached only after a successful commit, as the failure path returns above.
    if (createMissingTransformations)
        CreateMissingTransformations();
}

void Px11ToEPSGMapper::RunPopulator()
{
    EPSG::StoreTransactionGuard transaction(*working);
    EPSG::EPSG_DB_Populator populator(*working);
    populator.Run();
    transaction.Commit();
}

// The order follows the references between definitions: units come before what is measured in
// them, ellipsoids and prime meridians before datums, datums, coordinate systems and projections
// before CRSs, and CRSs before the transformations between them.
void Px11ToEPSGMapper::RunSteps()
{
    auto& hc = header.HCRecords;
    MapUnitsOfMeasure(hc.HC_UnitsofMeasureDefinition);
    MapPrimeMeridians(hc.HC_PrimeMeridianDetails);
    MapEllipsoids(hc.HC_EllipsoidDetails);
    MapDatums(hc.HC_GeodeticDatumDetails, hc.HC_VerticalDatumDetails, hc.HC_EngineeringDatumDetails);
    MapCoordinateSystems(hc.HC_CoordinateSystemDetails, hc.HC_CoordinateAxisDetails);
    MapCoordinateAxes(hc.HC_CoordinateAxisDetails);
    // Codes the store gives to parameters without one are kept by the address of their record, so
    // the header's record vectors must not be resized until the last step is done.
    MapOperationParameters(hc.HC_ProjectionParameterDetails, hc.HC_TransformationParameterFileDetails,
                           hc.HC_TransformationParameterDetails);
    MapOperationMethods(hc.HC_ProjectionMethodDetails, hc.HC_ProjectionParameterDetails,
                        hc.HC_CoordinateTransformationMethodDetails, hc.HC_TransformationParameterDetails,
                        hc.HC_TransformationParameterFileDetails);
    MapProjections(hc.HC_MapProjectionDetails);
    MapCRSs(hc.HC_CoordinateReferenceSystemImplicitIdentification,
            hc.HC_CoordinateReferenceSystemDetails_ExplicitDefinition, hc.HC_CompoundCRSHorizontalCRSIdentification,
            hc.HC_CompoundCRSVerticalCRSIdentification, hc.HC_BaseGeographicCRSDetails);
    MapTransformations(hc.HC_CoordinateTransformationImplicitIdentification, hc.HC_CoordinateTransformationName,
                       hc.HC_CoordinateTransformationDetails);
    // Comes last because a value belongs to an operation and a parameter, and operations include
    // both projections and transformations.
    MapParameterValues(hc.HC_ProjectionParameterDetails, hc.HC_TransformationParameterFileDetails,
                       hc.HC_TransformationParameterDetails);
}

// Leaves crsNumberMap alone, as it holds numbers and is read after Map. A second call finds empty
// containers and does nothing.
void Px11ToEPSGMapper::FreeOwnedEntities()
{
    // The maps point into these objects; none is read after Map.
    unitMap.clear();
    primeMeridianMap.clear();
    ellipsoidMap.clear();
    datumMap.clear();
    coordSysMap.clear();
    projectionMethodMap.clear();
    transformationMethodMap.clear();
    projectionMap.clear();
    crsMap.clear();
    transformationMap.clear();
    ownedSet.clear();
    ownedEntities.clear();
}

// If a step threw, the entities are already freed and just the numbers remain to be reset.
void Px11ToEPSGMapper::ClearMappingResults()
{
    FreeOwnedEntities();
    crsNumberMap.clear();
    firstProjectedCRSCode = 0;
}

// The set guards against double deletion. When two records lead to the same object, the first
// insert succeeds and stores the owner; the second reports it as present and adds none.
void Px11ToEPSGMapper::AdoptEntity(EPSG::Entity* entity)
{
    if (entity && ownedSet.insert(entity).second)
        ownedEntities.emplace_back(entity);
}

void Px11ToEPSGMapper::RegisterEntity(EPSG::Entity* entity, const Record&)
{
    AdoptEntity(entity);
}

void Px11ToEPSGMapper::StampInformationSource(EPSG::EntityMetaData& metadata) const
{
    metadata.informationSource = InformationSource;
}

void Px11ToEPSGMapper::StampCRSMetaData(EPSG::EntityMetaData& metadata, std::int32_t crsNumber) const
{
    StampInformationSource(metadata);
    const auto found = crsSources.find(crsNumber);
    // A number without a collected source gets an empty data source, replacing what the metadata
    // held.
    metadata.dataSource = found != crsSources.end() ? DecodedAndTrimmed(found->second) : std::string();
}

void Px11ToEPSGMapper::StampTransformationMetaData(EPSG::EntityMetaData& metadata,
                                                   std::int32_t transformationNumber) const
{
    StampInformationSource(metadata);
    const auto found = transformationSources.find(transformationNumber);
    metadata.dataSource = found != transformationSources.end() ? DecodedAndTrimmed(found->second) : std::string();
}

void Px11ToEPSGMapper::StampUnitMetaData(EPSG::EntityMetaData& metadata, const std::string& description,
                                         const std::string& version) const
{
    StampInformationSource(metadata);
    // Trimming removes the joining space when either part is empty: "EPSG Dataset" and "9.0" give
    // "EPSG Dataset 9.0", while an empty version leaves "EPSG Dataset". Only the version is
    // decoded here.
    metadata.dataSource = Utils::Trim(description + " " + Utils::DecodeUnicodeEscapes(version));
}

std::map<std::int32_t, std::int32_t> Px11ToEPSGMapper::GetCRSNumberMap() const
{
    return crsNumberMap;
}

std::int32_t Px11ToEPSGMapper::GetFirstProjectedCRSCode() const
{
    return firstProjectedCRSCode;
}

std::string Px11ToEPSGMapper::GetCheckedVersionsText() const
{
    const std::vector<std::string> versions = EPSG::EPSG_ValueChecker::GetKnownVersions();
    if (versions.empty())
        return {};
    if (versions.size() == 1)
        return versions.front();
    // Nothing is sorted here, so the range is right only if the value checker lists its versions
    // from oldest to newest.
    return versions.front() + " to " + versions.back();
}

}  // namespace Domain
