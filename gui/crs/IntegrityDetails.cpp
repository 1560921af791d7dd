/*
 * Resolves a record type and code to the live record in an EPSG store, and builds the model of an
 * integrity window on that lookup. The constructor takes type, code, caption and messages out of
 * the record and then registers with the store as an observer. Reload goes back through
 * FindStoredEntity and hands the record it finds to that record's own observer. The store pointer
 * is shared by all of this: it is cleared when the store announces its closing, and reloading and
 * unregistering both depend on it being non-null.
 */
#include "gui/crs/IntegrityDetails.h"

#include <exception>

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/Entity.h"
#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/entities/ScopedEntity.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/store/Area_EPSG_DAO.h"
#include "domain/epsg/store/CoordAxisName_EPSG_DAO.h"
#include "domain/epsg/store/CoordAxis_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpMethod_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpParmVal_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpParm_EPSG_DAO.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/CoordSys_EPSG_DAO.h"
#include "domain/epsg/store/DatumEnsembleMember_EPSG_DAO.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"
#include "domain/epsg/store/Extent_EPSG_DAO.h"
#include "domain/epsg/store/PrimeMeridian_EPSG_DAO.h"
#include "domain/epsg/store/Scope_EPSG_DAO.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"
#include "domain/epsg/store/Usage_EPSG_DAO.h"

namespace Gui {

namespace {

// A null DAO gives the same answer as a missing record, so the cases below need no test of their
// own. The concrete record type converts to its Entity base on return.
template <class DAO>
Domain::EPSG::Entity* Lookup(DAO* dao, std::int32_t code)
{
    return dao ? dao->Get(code) : nullptr;
}

}  // namespace

Domain::EPSG::Entity* FindStoredEntity(Domain::EPSG::EPSG_DB* store, Domain::EPSG::EntityType type,
                                       std::int32_t code)
{
    using Domain::EPSG::EntityType;
    // Code 0 counts as no record. A window built from a null record keeps code 0 and the default
    // type Area, and this test stops it before any table is asked.
    if (!store || store->HasError() || code == 0)
        return nullptr;
    try {
        // There is no default label, so a compiler that checks enum switches can point out an
        // enumerator without a case. A value that matches no case reaches the null return at the
        // end.
        switch (type) {
        case EntityType::Area: return Lookup(store->GetAreaDAO(), code);
        case EntityType::CoordAxis: return Lookup(store->GetCoordAxisDAO(), code);
        case EntityType::CoordAxisName: return Lookup(store->GetCoordAxisNameDAO(), code);
        case EntityType::CoordOp: return Lookup(store->GetCoordOpDAO(), code);
        case EntityType::CoordOpMethod: return Lookup(store->GetCoordOpMethodDAO(), code);
        case EntityType::CoordOpParm: return Lookup(store->GetCoordOpParmDAO(), code);
        case EntityType::CoordOpParmVal: return Lookup(store->GetCoordOpParmValDAO(), code);
        case EntityType::CoordRefSys: return Lookup(store->GetCoordRefSysDAO(), code);
        case EntityType::CoordSys: return Lookup(store->GetCoordSysDAO(), code);
        case EntityType::Datum: return Lookup(store->GetDatumDAO(), code);
        case EntityType::DatumEnsembleMember: return Lookup(store->GetDatumEnsembleMemberDAO(), code);
        case EntityType::Ellipsoid: return Lookup(store->GetEllipsoidDAO(), code);
        case EntityType::Extent: return Lookup(store->GetExtentDAO(), code);
        case EntityType::PrimeMeridian: return Lookup(store->GetPrimeMeridianDAO(), code);
        case EntityType::Scope: return Lookup(store->GetScopeDAO(), code);
        case EntityType::UOM: return Lookup(store->GetUOMDAO(), code);
        case EntityType::Usage: return Lookup(store->GetUsageDAO(), code);
        }
    } catch (const std::exception&) {
        // A failed read looks like an absent record to callers, who only have to test for null.
        return nullptr;
    }
    return nullptr;
}

IntegrityDetails::IntegrityDetails(Domain::EPSG::EPSG_DB* recordStore, const Domain::EPSG::Entity* record)
    : store(recordStore)
{
    // The code is stored before the caption is built because the caption prints the member. With a
    // null record the code stays 0, which later makes Reload return false.
    if (record) {
        type = record->GetEntityType();
        code = record->GetCode();
        caption = "Integrity errors for " + record->GetEntityTypeName() + " " + std::to_string(code);
        lines = record->GetIntegrityMessages();
    }
    if (store)
        store->AddObserver(this);
}

IntegrityDetails::~IntegrityDetails()
{
    // After StoreClosing the pointer is null, so a window that outlives its store does not call
    // into it here.
    if (store)
        store->RemoveObserver(this);
}

void IntegrityDetails::StoreClosing()
{
    // The store is iterating its observers: it is only forgotten here.
    store = nullptr;
}

bool IntegrityDetails::Reload()
{
    // A record without an observer has nobody to do the reload, so it gives false just as a
    // missing record does. The lookup result is used only within this call.
    Domain::EPSG::Entity* record = FindStoredEntity(store, type, code);
    if (!record || !record->GetObserver())
        return false;
    record->NotifyObserver();
    return true;
}

}  // namespace Gui
