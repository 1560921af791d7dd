/*
 * Compares the records of a checked store with a reference store and gathers the differences as
 * report text. CheckAll walks the CRSs and then the coordinate operations. Each record goes
 * through CheckRecord, which compares one with an EPSG code to its reference counterpart and lets
 * a user record check itself. Messages sit on the checked record and are copied into the report.
 * Checked records carry a link back to the checker, so a reload request leads to a new import and
 * a full check. Both stores are watched, because pointers to them must be dropped when they close.
 */
#include "domain/epsg/crs/EPSG_IntegrityChecker.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <mutex>

#include "app/StringUtils.h"
#include "domain/epsg/crs/Importer.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/store/CoordAxisName_EPSG_DAO.h"
#include "domain/epsg/store/CoordAxis_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpMethod_EPSG_DAO.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/CoordSys_EPSG_DAO.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"
#include "domain/epsg/store/Extent_EPSG_DAO.h"
#include "domain/epsg/store/PrimeMeridian_EPSG_DAO.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"

namespace Domain::EPSG {

namespace {

// Differences below this count as equal, for lengths, angles and ratios alike: 6378137 against
// 6378137.000000005 passes, while 298.257223563 against 298.2572236 is off by 3.7e-8 and fails.
constexpr double RealTolerance = 1e-8;
constexpr std::int32_t DegreeCode = 9102;
constexpr std::int32_t DegreeSupplierCode = 9122;

std::string RealText(double value)
{
    char buffer[64];
    // 15 significant digits show a difference near the tolerance even in a semi-major axis:
    // 6378137.00000002 keeps its last digit. A double in this form is far shorter than 64
    // characters, so the conversion has room and result.ec needs no test.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

}  // namespace

// What the records point to as their observer. Records may outlive the
// checker in the store's caches; once the checker is gone the link forwards
// nothing. Links are kept until the program ends.
class EPSG_IntegrityChecker::ObserverLink final : public EntityObserver {
public:
    static ObserverLink* Make(EPSG_IntegrityChecker* checker)
    {
        static std::mutex mutex;
        // The vector owns the links through unique_ptr, so its growth moves only the pointers and
        // an address given to a record stays valid. The mutex serialises checkers made on
        // different threads.
        static std::vector<std::unique_ptr<ObserverLink>> links;
        const std::lock_guard<std::mutex> lock(mutex);
        links.push_back(std::make_unique<ObserverLink>());
        links.back()->checker = checker;
        return links.back().get();
    }

    void ReloadEntity(Entity& entity) override
    {
        if (checker)
            checker->ReloadEntity(entity);
    }

    EPSG_IntegrityChecker* checker = nullptr;
};

// Registers with one store for as long as it lives and passes on only the closing; changes to
// entities start no new check.
class EPSG_IntegrityChecker::StoreWatch final : public EPSG_DB_Observer {
public:
    StoreWatch(EPSG_IntegrityChecker& checker, EPSG_DB& store) : checker(checker), store(&store)
    {
        store.AddObserver(this);
    }
    ~StoreWatch()
    {
        if (store)
            store->RemoveObserver(this);
    }
    // The store holds this object's address, so the watch must stay one object in one place;
    // deleting the copies also rules out moves.
    StoreWatch(const StoreWatch&) = delete;
    StoreWatch& operator=(const StoreWatch&) = delete;

    void EntitiesChanged(EntityType) override {}
    void AllEntitiesChanged() override {}
    void StoreClosing() override
    {
        // The store is iterating its observers: it is only forgotten here.
        const EPSG_DB* closing = store;
        // Forgetting the store first keeps the destructor from calling RemoveObserver on a store
        // that is gone. The local copy still tells the checker which store it was.
        store = nullptr;
        checker.StoreClosing(closing);
    }

private:
    EPSG_IntegrityChecker& checker;
    EPSG_DB* store;
};

EPSG_IntegrityChecker::EPSG_IntegrityChecker(EPSG_DB* referenceStore, EPSG_DB* checkedStore)
    : referenceStore(referenceStore), checkedStore(checkedStore), link(ObserverLink::Make(this))
{
    if (referenceStore)
        referenceWatch = std::make_unique<StoreWatch>(*this, *referenceStore);
    // One store used for both roles gets a single watch. That is enough, since StoreClosing
    // compares the closing store with both pointers.
    if (checkedStore && checkedStore != referenceStore)
        checkedWatch = std::make_unique<StoreWatch>(*this, *checkedStore);
}

EPSG_IntegrityChecker::~EPSG_IntegrityChecker()
{
    // The link is cut before the records are released, so a record that stays linked forwards
    // nothing to a dying checker. The link object itself lives on, and the release still compares
    // against its address.
    link->checker = nullptr;
    ReleaseRecords();
}

void EPSG_IntegrityChecker::ReleaseRecords()
{
    // Each entry holds the action Observe stored for that record, which takes the link off again
    // if the record is still alive.
    for (auto& entry : observedRecords)
        entry.second();
    observedRecords.clear();
}

void EPSG_IntegrityChecker::StoreClosing(const EPSG_DB* store)
{
    if (store == checkedStore) {
        // The records die with the store's caches; nothing may be reached through them.
        observedRecords.clear();
        checkedStore = nullptr;
    }
    if (store == referenceStore)
        referenceStore = nullptr;
}

bool EPSG_IntegrityChecker::IsReady() const
{
    return referenceStore && checkedStore && !referenceStore->HasError() && !checkedStore->HasError();
}

// Sets the link on a checked record and stores how to take it off. Entries are keyed by the
// record's address, so a unit shared by many axes is checked often but has one entry, replaced
// each time.
template <class T>
void EPSG_IntegrityChecker::Observe(T* record)
{
    record->SetObserver(link);
    // The cast rests on GetDAO handing back, for an entity type, the DAO of that same record
    // class, so T and GetEntityType must agree.
    auto* checkedDAO = static_cast<EPSG_Entity_DAO<T>*>(checkedStore->GetDAO(record->GetEntityType()));
    // The code is copied now because the record may be gone when the action runs, and reading it
    // then would touch freed memory.
    const std::int32_t code = record->GetCode();
    observedRecords[record] = [this, checkedDAO, record, code]() {
        // Compared by address before the record is touched: only a record the
        // cache still holds under its code is known to be alive.
        if (checkedStore && checkedDAO && checkedDAO->FindCached(code) == record && record->GetObserver() == link)
            record->SetObserver(nullptr);
    };
}

// Checks one record, adds its messages to lines and returns its status. An EPSG code is compared
// with the reference record of the same code, and a missing one is an error; any other code is
// judged by the record's own CheckIntegrity. With stores not ready or a null record the answer is
// IntegrityNotChecked and nothing is touched.
template <class T>
std::int32_t EPSG_IntegrityChecker::CheckRecord(EPSG_Entity_DAO<T>* referenceDAO, T* record,
                                                std::vector<std::string>& lines,
                                                bool (EPSG_IntegrityChecker::*compare)(T&, T&))
{
    if (!IsReady() || !record)
        return IntegrityNotChecked;
    // A record reached through several CRSs is checked again each time, so its earlier messages
    // are cleared first or they would be reported twice.
    record->ResetIntegrity();
    const std::int32_t code = record->GetCode();
    bool failed = false;
    std::int32_t status = IntegrityNotChecked;
    if (IsEPSGCode(code)) {
        T* reference = referenceDAO ? referenceDAO->Get(code) : nullptr;
        if (!reference) {
            record->AddIntegrityMessage("Unable to find EPSG record");
            failed = true;
        } else {
            // The member pointer lets each record kind bring its own comparison while status and
            // report lines are handled here. The reference goes first; the second argument is the
            // one that receives the messages.
            failed = !(this->*compare)(*reference, *record);
        }
        status = IntegrityMatchesReference;
    } else {
        record->CheckIntegrity();
        failed = record->HasIntegrityMessages();
        status = IntegrityUserConsistent;
    }
    if (failed) {
        status = IntegrityHasErrors;
        const std::string prefix = record->GetEntityTypeName() + " " + record->GetCodeAndName(" ") + ": ";
        for (const std::string& message : record->GetIntegrityMessages())
            lines.push_back(prefix + message);
    }
    record->SetIntegrityStatus(status);
    Observe(record);
    return status;
}

void EPSG_IntegrityChecker::CheckAll()
{
    // Cleared before the readiness test, so a check without ready stores leaves an empty report
    // rather than an old one.
    ClearReport();
    if (!IsReady())
        return;
    std::vector<EntitySummary> summaries;
    checkedStore->GetCoordRefSysDAO()->GetAllSummaries(summaries);
    for (const EntitySummary& summary : summaries)
        CheckCRS(checkedStore->GetCoordRefSysDAO()->Get(summary.code));
    summaries.clear();
    checkedStore->GetCoordOpDAO()->GetAllSummaries(summaries);
    for (const EntitySummary& summary : summaries)
        CheckTransformation(checkedStore->GetCoordOpDAO()->Get(summary.code));
}

// Checks a CRS and the records it is built on: datum, ellipsoid, prime meridian, extent,
// coordinate system, axes and units. The base CRS and the projection are compared by code and name
// only, in CompareCRS, and are not descended into. Calls add to the report without clearing it.
void EPSG_IntegrityChecker::CheckCRS(CoordRefSys* crs)
{
    if (!IsReady() || !crs)
        return;
    const std::string header = "CRS " + crs->GetCodeAndName(" ");
    crs->ResetIntegrity();
    std::vector<std::string> lines;
    EPSG_DB& ref = *referenceStore;

    const auto checkUnit = [&](UOM* unit) {
        if (!unit)
            return;
        CheckRecord(ref.GetUOMDAO(), unit, lines, &EPSG_IntegrityChecker::CompareUOM);
        // One step down is followed: a unit defined by the metre also has the metre checked, but a
        // target's own target is not.
        if (UOM* target = unit->GetTargetUOM())
            CheckRecord(ref.GetUOMDAO(), target, lines, &EPSG_IntegrityChecker::CompareUOM);
    };

    CheckRecord(ref.GetCoordRefSysDAO(), crs, lines, &EPSG_IntegrityChecker::CompareCRS);
    if (Datum* datum = crs->GetDatum()) {
        CheckRecord(ref.GetDatumDAO(), datum, lines, &EPSG_IntegrityChecker::CompareDatum);
        if (Ellipsoid* ellipsoid = datum->GetEllipsoid()) {
            CheckRecord(ref.GetEllipsoidDAO(), ellipsoid, lines, &EPSG_IntegrityChecker::CompareEllipsoid);
            checkUnit(ellipsoid->GetUOM());
        }
        if (PrimeMeridian* meridian = datum->GetPrimeMeridian()) {
            CheckRecord(ref.GetPrimeMeridianDAO(), meridian, lines, &EPSG_IntegrityChecker::ComparePrimeMeridian);
            checkUnit(meridian->GetUOM());
        }
    }
    if (checkExtents) {
        if (Extent* extent = crs->GetExtent())
            CheckRecord(ref.GetExtentDAO(), extent, lines, &EPSG_IntegrityChecker::CompareExtent);
    }
    if (CoordSys* coordSys = crs->GetCoordSys()) {
        CheckRecord(ref.GetCoordSysDAO(), coordSys, lines, &EPSG_IntegrityChecker::CompareCoordSys);
        for (int position = 1; position <= CoordSys::MaxAxes; ++position) {
            CoordAxis* axis = coordSys->GetAxis(position);
            if (!axis)
                continue;
            CheckRecord(ref.GetCoordAxisDAO(), axis, lines, &EPSG_IntegrityChecker::CompareCoordAxis);
            UOM* unit = axis->GetUOM();
            if (unit)
                CheckRecord(ref.GetUOMDAO(), unit, lines, &EPSG_IntegrityChecker::CompareUOM);
            if (CoordAxisName* name = axis->GetAxisName())
                CheckRecord(ref.GetCoordAxisNameDAO(), name, lines, &EPSG_IntegrityChecker::CompareCoordAxisName);
            if (unit && unit->GetTargetUOM())
                CheckRecord(ref.GetUOMDAO(), unit->GetTargetUOM(), lines, &EPSG_IntegrityChecker::CompareUOM);
        }
    }

    if (lines.empty()) {
        crs->SetIntegrityStatus(IntegrityMatchesReference);
        return;
    }
    report.push_back(header + " has the following integrity errors:");
    report.insert(report.end(), lines.begin(), lines.end());
    // The lines hold the findings of every record checked above, so a fault in the ellipsoid alone
    // marks the CRS too, although its own comparison passed.
    crs->SetIntegrityStatus(IntegrityHasErrors);
}

void EPSG_IntegrityChecker::CheckTransformation(CoordOp* operation)
{
    if (!IsReady() || !operation)
        return;
    const std::string header = "Transformation " + operation->GetCodeAndName(" ");
    operation->ResetIntegrity();
    std::vector<std::string> lines;
    CheckRecord(referenceStore->GetCoordOpDAO(), operation, lines, &EPSG_IntegrityChecker::CompareCoordOp);
    if (CoordOpMethod* method = operation->GetMethod())
        CheckRecord(referenceStore->GetCoordOpMethodDAO(), method, lines, &EPSG_IntegrityChecker::CompareCoordOpMethod);
    if (lines.empty())
        return;
    report.push_back(header + " has the following integrity errors:");
    report.insert(report.end(), lines.begin(), lines.end());
    // A fault found only in the method also marks the operation; with no faults the status given
    // by CheckRecord stands.
    operation->SetIntegrityStatus(IntegrityHasErrors);
}

void EPSG_IntegrityChecker::ReloadEntity(Entity& entity)
{
    if (!IsReady())
        return;
    // A user record has no counterpart to fetch from the reference store, so it is only checked
    // again. The entity is not used after the import.
    if (IsEPSGCode(entity.GetCode())) {
        Importer importer(referenceStore, checkedStore);
        importer.Import(entity.GetCode(), entity.GetEntityType());
    }
    // Everything is checked again, since a record such as a unit or a datum can be shared by many
    // CRSs whose results change with it.
    CheckAll();
}

// --- Primitives --------------------------------------------------------------

std::string EPSG_IntegrityChecker::NormaliseText(const std::string& text)
{
    // Only ASCII letters, digits and spaces count: "ED50 / UTM zone 31N" and "ED50 - UTM zone 31N"
    // come out the same. The blanks on both sides of the dropped sign stay, so "ED50 UTM zone 31N"
    // with one blank is a different text.
    std::string kept;
    for (const char c : Utils::Trim(text)) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ')
            kept.push_back(c);
    }
    return Utils::Trim(kept);
}

std::string EPSG_IntegrityChecker::FormatCode(std::int32_t code)
{
    return IsEPSGCode(code) ? std::to_string(code) : std::string("non EPSG");
}

std::string EPSG_IntegrityChecker::FormatMismatch(const std::string& label, const std::string& referenceValue,
                                                  const std::string& checkedValue)
{
    return label + ":\n    expected: \"" + referenceValue + "\"\n    found:    \"" + checkedValue + "\"";
}

bool EPSG_IntegrityChecker::CompareText(Entity& checked, const std::string& label, const std::string& reference,
                                        const std::string& value)
{
    // The comparison ignores case and punctuation, but the message quotes both texts as stored.
    if (Utils::LowerCase(NormaliseText(reference)) == Utils::LowerCase(NormaliseText(value)))
        return true;
    checked.AddIntegrityMessage(FormatMismatch(label, reference, value));
    return false;
}

bool EPSG_IntegrityChecker::CompareReal(Entity& checked, const std::string& label, double reference, double value)
{
    // A NaN or an infinity, even on both sides, fails this test and is reported as a mismatch.
    if (std::fabs(reference - value) < RealTolerance)
        return true;
    checked.AddIntegrityMessage(FormatMismatch(label, RealText(reference), RealText(value)));
    return false;
}

bool EPSG_IntegrityChecker::CompareInteger(Entity& checked, const std::string& label, std::int32_t reference,
                                           std::int32_t value)
{
    if (reference == value)
        return true;
    checked.AddIntegrityMessage(FormatMismatch(label, std::to_string(reference), std::to_string(value)));
    return false;
}

bool EPSG_IntegrityChecker::CompareFlag(Entity& checked, const std::string& label, bool reference, bool value)
{
    if (reference == value)
        return true;
    checked.AddIntegrityMessage(FormatMismatch(label, reference ? "Yes" : "No", value ? "Yes" : "No"));
    return false;
}

bool EPSG_IntegrityChecker::CompareCode(Entity& checked, const std::string& label, std::int32_t reference,
                                        std::int32_t value)
{
    if (reference == value)
        return true;
    checked.AddIntegrityMessage(FormatMismatch(label, FormatCode(reference), FormatCode(value)));
    return false;
}

// Compares a linked record by code and name alone, not by its contents. Returns true when the
// reference has no such link, whatever the checked record holds, so a reference CRS without
// compound parts raises no message about them.
bool EPSG_IntegrityChecker::CompareReference(Entity& checked, const std::string& label, const Entity* reference,
                                             const Entity* value)
{
    if (!reference)
        return true;
    if (!value) {
        checked.AddIntegrityMessage("invalid " + label);
        return false;
    }
    const std::int32_t referenceCode = reference->GetCode();
    std::int32_t valueCode = value->GetCode();
    std::string valueName = value->GetName();
    // The dataset's "degree (supplier to define representation)" is met by plain degrees.
    if (reference->GetEntityType() == EntityType::UOM && referenceCode == DegreeSupplierCode &&
        valueCode == DegreeCode) {
        // Reference 9122 against checked 9102 is compared as 9122 under the reference's name and
        // passes. The exchange goes one way: reference 9102 against checked 9122 still fails on
        // the code.
        valueCode = DegreeSupplierCode;
        valueName = reference->GetName();
    }
    const bool codeMatches = CompareCode(checked, label + " code", referenceCode, valueCode);
    const bool nameMatches = CompareText(checked, label + " name", reference->GetName(), valueName);
    return codeMatches && nameMatches;
}

// --- Per-kind comparisons ----------------------------------------------------

bool EPSG_IntegrityChecker::CompareCoordAxisName(CoordAxisName& r, CoordAxisName& c)
{
    c.ResetIntegrity();
    bool ok = CompareText(c, "name", r.coord_axis_name, c.coord_axis_name);
    // The comparison stands to the left of "&& ok", so it runs and leaves its message even after
    // an earlier one failed; the other way round, the first failure would silence the rest. The
    // comparisons below keep the same order.
    ok = CompareText(c, "description", r.description, c.description) && ok;
    return ok;
}

bool EPSG_IntegrityChecker::CompareCoordAxis(CoordAxis& r, CoordAxis& c)
{
    c.ResetIntegrity();
    bool ok = CompareReference(c, "name", r.GetAxisName(), c.GetAxisName());
    ok = CompareText(c, "orientation", r.coord_axis_orientation, c.coord_axis_orientation) && ok;
    ok = CompareText(c, "abbreviation", r.coord_axis_abbreviation, c.coord_axis_abbreviation) && ok;
    ok = CompareReference(c, "UOM", r.GetUOM(), c.GetUOM()) && ok;
    ok = CompareInteger(c, "order", r.coord_axis_order, c.coord_axis_order) && ok;
    return ok;
}

bool EPSG_IntegrityChecker::CompareCoordSys(CoordSys& r, CoordSys& c)
{
    c.ResetIntegrity();
    bool ok = CompareText(c, "name", r.coord_sys_name, c.coord_sys_name);
    ok = CompareText(c, "type", r.GetTypeText(), c.GetTypeText()) && ok;
    ok = CompareInteger(c, "dimension", r.dimension, c.dimension) && ok;
    // The checked record's dimension decides how many axes are compared: 2 covers axes 1 and 2. A
    // dimension that differs from the reference has already been reported above.
    if (c.dimension > 0)
        ok = CompareReference(c, "axis 1", r.GetAxis(1), c.GetAxis(1)) && ok;
    if (c.dimension > 1)
        ok = CompareReference(c, "axis 2", r.GetAxis(2), c.GetAxis(2)) && ok;
    if (c.dimension >= 3)
        ok = CompareReference(c, "axis 3", r.GetAxis(3), c.GetAxis(3)) && ok;
    return ok;
}

bool EPSG_IntegrityChecker::CompareDatum(Datum& r, Datum& c)
{
    c.ResetIntegrity();
    bool ok = CompareText(c, "name", r.datum_name, c.datum_name);
    ok = CompareText(c, "type", r.GetTypeText(), c.GetTypeText()) && ok;
    ok = CompareReference(c, "ellipsoid", r.GetEllipsoid(), c.GetEllipsoid()) && ok;
    ok = CompareReference(c, "prime meridian", r.GetPrimeMeridian(), c.GetPrimeMeridian()) && ok;
    ok = CompareText(c, "realization epoch", r.GetEpochText(true), c.GetEpochText(true)) && ok;
    ok = CompareInteger(c, "conventional rs code", r.conventional_rs_code, c.conventional_rs_code) && ok;
    // The extent is compared only when extent checks are on and the checked record has one, so a
    // checked datum without an extent is no error.
    if (checkExtents && c.GetExtent())
        ok = CompareReference(c, "extent", r.GetExtent(), c.GetExtent()) && ok;
    return ok;
}

bool EPSG_IntegrityChecker::CompareEllipsoid(Ellipsoid& r, Ellipsoid& c)
{
    c.ResetIntegrity();
    // Fills in the value the dataset leaves out and marks it derived.
    r.ComputeConstants();
    c.ComputeConstants();
    bool ok = CompareText(c, "name", r.ellipsoid_name, c.ellipsoid_name);
    // Only values the dataset states are compared. An ellipsoid given by axis and inverse
    // flattening, such as WGS 84 with 6378137 and 298.257223563, is not judged on its computed
    // semi-minor axis.
    if (!r.IsSemiMajorAxisDerived())
        ok = CompareReal(c, "SMA", r.semi_major_axis, c.semi_major_axis) && ok;
    if (!r.IsInverseFlatteningDerived())
        ok = CompareReal(c, "inverse flattening", r.inv_flattening, c.inv_flattening) && ok;
    if (!r.IsSemiMinorAxisDerived())
        ok = CompareReal(c, "SMinA", r.semi_minor_axis, c.semi_minor_axis) && ok;
    ok = CompareReference(c, "UOM", r.GetUOM(), c.GetUOM()) && ok;
    return ok;
}

bool EPSG_IntegrityChecker::ComparePrimeMeridian(PrimeMeridian& r, PrimeMeridian& c)
{
    c.ResetIntegrity();
    bool ok = CompareText(c, "name", r.prime_meridian_name, c.prime_meridian_name);
    ok = CompareReal(c, "greenwich longitude", r.greenwich_longitude, c.greenwich_longitude) && ok;
    ok = CompareReference(c, "UOM", r.GetUOM(), c.GetUOM()) && ok;
    return ok;
}

bool EPSG_IntegrityChecker::CompareUOM(UOM& r, UOM& c)
{
    c.ResetIntegrity();
    bool ok = true;
    // For code 9122 the checked name may be plain "degree". The dataset's longer name would fail
    // CompareText, since dropping the brackets still leaves the extra words. The remaining fields
    // are compared as usual.
    if ((r.uom_code == DegreeSupplierCode || c.uom_code == DegreeSupplierCode) &&
        Utils::LowerCase(c.unit_of_meas_name) == "degree") {
        // Passes: the supplier's degree is a plain degree.
    } else {
        ok = CompareText(c, "name", r.unit_of_meas_name, c.unit_of_meas_name);
    }
    ok = CompareText(c, "type", r.GetTypeText(), c.GetTypeText()) && ok;
    if (!c.IsBaseUnit())
        ok = CompareReference(c, "target UOM", r.GetTargetUOM(), c.GetTargetUOM()) && ok;
    // Both factors must agree by themselves: 1 and 2 do not match 2 and 4, though the ratio is the
    // same.
    ok = CompareReal(c, "factor b", r.factor_b, c.factor_b) && ok;
    ok = CompareReal(c, "factor c", r.factor_c, c.factor_c) && ok;
    return ok;
}

bool EPSG_IntegrityChecker::CompareExtent(Extent& r, Extent& c)
{
    c.ResetIntegrity();
    bool ok = CompareText(c, "name", r.extent_name, c.extent_name);
    ok = CompareText(c, "description", r.extent_description, c.extent_description) && ok;
    // The bounds fall under the same absolute tolerance as the other reals; in degrees, 1e-8 is
    // about a millimetre on the ground.
    ok = CompareReal(c, "bbox south bound lat", r.bbox_south_bound_lat, c.bbox_south_bound_lat) && ok;
    ok = CompareReal(c, "bbox west bound lon", r.bbox_west_bound_lon, c.bbox_west_bound_lon) && ok;
    ok = CompareReal(c, "bbox north bound lat", r.bbox_north_bound_lat, c.bbox_north_bound_lat) && ok;
    ok = CompareReal(c, "bbox east bound lon", r.bbox_east_bound_lon, c.bbox_east_bound_lon) && ok;
    ok = CompareText(c, "iso a2 code", r.iso_a2_code, c.iso_a2_code) && ok;
    ok = CompareText(c, "iso a3 code", r.iso_a3_code, c.iso_a3_code) && ok;
    ok = CompareText(c, "iso n code", r.iso_n_code, c.iso_n_code) && ok;
    ok = CompareReal(c, "vertical extent min", r.vertical_extent_min, c.vertical_extent_min) && ok;
    ok = CompareReal(c, "vertical extent max", r.vertical_extent_max, c.vertical_extent_max) && ok;
    ok = CompareInteger(c, "vertical extent crs code", r.vertical_extent_crs_code, c.vertical_extent_crs_code) && ok;
    ok = CompareText(c, "temporal extent begin", r.temporal_extent_begin, c.temporal_extent_begin) && ok;
    ok = CompareText(c, "temporal extent end", r.temporal_extent_end, c.temporal_extent_end) && ok;
    return ok;
}

bool EPSG_IntegrityChecker::CompareCRS(CoordRefSys& r, CoordRefSys& c)
{
    c.ResetIntegrity();
    bool ok = CompareText(c, "name", r.coord_ref_sys_name, c.coord_ref_sys_name);
    ok = CompareInteger(c, "type", r.coord_ref_sys_kind, c.coord_ref_sys_kind) && ok;
    ok = CompareReference(c, "coord sys", r.GetCoordSys(), c.GetCoordSys()) && ok;
    ok = CompareReference(c, "datum", r.GetDatum(), c.GetDatum()) && ok;
    if (checkExtents && c.GetExtent())
        ok = CompareReference(c, "extent", r.GetExtent(), c.GetExtent()) && ok;
    // Base CRS and projection are compared only where the reference CRS is projected. A checked
    // CRS of another kind has then already failed on its type.
    if (r.IsProjected()) {
        ok = CompareReference(c, "base geographic CRS", r.GetBaseCRS(), c.GetBaseCRS()) && ok;
        ok = CompareReference(c, "projection", r.GetProjection(), c.GetProjection()) && ok;
    }
    ok = CompareReference(c, "compound horizontal CRS", r.GetHorizontalCRS(), c.GetHorizontalCRS()) && ok;
    ok = CompareReference(c, "compound vertical CRS", r.GetVerticalCRS(), c.GetVerticalCRS()) && ok;
    return ok;
}

bool EPSG_IntegrityChecker::CompareCoordOpMethod(CoordOpMethod& r, CoordOpMethod& c)
{
    c.ResetIntegrity();
    bool ok = CompareText(c, "name", r.coord_op_method_name, c.coord_op_method_name);
    ok = CompareFlag(c, "reverse op", r.reverse_op, c.reverse_op) && ok;
    return ok;
}

bool EPSG_IntegrityChecker::CompareCoordOp(CoordOp& r, CoordOp& c)
{
    c.ResetIntegrity();
    bool ok = CompareText(c, "name", r.coord_op_name, c.coord_op_name);
    ok = CompareText(c, "type", r.GetTypeText(), c.GetTypeText()) && ok;
    ok = CompareReference(c, "source CRS", r.GetSourceCRS(), c.GetSourceCRS()) && ok;
    ok = CompareReference(c, "target CRS", r.GetTargetCRS(), c.GetTargetCRS()) && ok;
    if (checkExtents && c.GetExtent())
        ok = CompareReference(c, "extent", r.GetExtent(), c.GetExtent()) && ok;
    // A concatenated operation ends here, before the method and parameter values that the rest
    // compares.
    if (r.IsConcatenated())
        return ok;

    ok = CompareReference(c, "method", r.GetMethod(), c.GetMethod()) && ok;
    const CoordOpMethod* referenceMethod = r.GetMethod();
    const CoordOpMethod* method = c.GetMethod();
    if (!referenceMethod) {
        c.AddIntegrityMessage("invalid ref method");
        return false;
    }
    if (!method) {
        c.AddIntegrityMessage("invalid method");
        return false;
    }
    const std::size_t referenceParameterCount = referenceMethod->GetParameters().size();
    const std::size_t parameterCount = method->GetParameters().size();
    if (parameterCount != referenceParameterCount) {
        c.AddIntegrityMessage("method has " + std::to_string(parameterCount) + " parameters, " +
                              "but reference method has " + std::to_string(referenceParameterCount));
        return false;
    }
    const std::vector<CoordOpParmVal*>& referenceValues = r.GetParameterValues();
    const std::vector<CoordOpParmVal*>& values = c.GetParameterValues();
    // Values are matched by position, so with unequal counts the pairs would no longer belong
    // together; the counts are reported and the loop is skipped.
    if (values.size() != referenceValues.size()) {
        c.AddIntegrityMessage("operation has " + std::to_string(values.size()) + " parameter values, " +
                              "but reference operation has " + std::to_string(referenceValues.size()));
        return false;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        const CoordOpParmVal* referenceValue = referenceValues[i];
        const CoordOpParmVal* value = values[i];
        // An unreadable value fails its position only, and the later ones are still compared.
        // Messages count positions from 1, so index 0 is reported as position 1.
        if (!referenceValue || !value) {
            c.AddIntegrityMessage("operation has an unreadable parameter value at position " + std::to_string(i + 1));
            ok = false;
            continue;
        }
        // An operation with more values than its method has parameters names
        // the value by its own parameter code.
        const std::vector<CoordOpParm*>& parameters = method->GetParameters();
        const std::string name = i < parameters.size() && parameters[i] ? parameters[i]->GetName()
                                                                         : std::to_string(value->parameter_code);
        if (value->parameter_code != referenceValue->parameter_code) {
            c.AddIntegrityMessage("operation has parameter code \"" + std::to_string(value->parameter_code) +
                                  "\" but reference operation has parameter code \"" +
                                  std::to_string(referenceValue->parameter_code) + "\"");
            ok = false;
        }
        // Compared exactly as text, without the tolerance of CompareReal or the normalising of
        // CompareText.
        if (value->GetValueText() != referenceValue->GetValueText()) {
            c.AddIntegrityMessage("parameter \"" + name + "\" has value \"" + value->GetValueText() +
                                  "\" but reference parameter has value \"" + referenceValue->GetValueText() + "\"");
            ok = false;
        }
        // The unit is part of the value: 3 in degrees is not 3 in radians, though both texts
        // agree.
        if (value->uom_code != referenceValue->uom_code) {
            c.AddIntegrityMessage("parameter \"" + name + "\" has uom code \"" + FormatCode(value->uom_code) +
                                  "\" but reference parameter has uom code \"" +
                                  FormatCode(referenceValue->uom_code) + "\"");
            ok = false;
        }
    }
    return ok;
}

}  // namespace Domain::EPSG
