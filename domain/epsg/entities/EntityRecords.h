#pragma once
// Value records that carry EPSG data between the stores, the record classes,
// the CRS management and the user interface: list rows, shared metadata,
// integrity reports and the option records new user entities are made from.
// References to stores and records inside them are never owned.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/DateTime.h"

namespace Domain::EPSG {

class EPSG_DB;
class CoordOp;
class CoordRefSys;

using StringList = std::vector<std::string>;

// Integrity status of a record, kept in its metadata.
enum IntegrityStatus : std::int32_t {
    IntegrityNotChecked = 0,
    IntegrityMatchesReference = 1,
    IntegrityUserConsistent = 2,
    IntegrityHasErrors = 3,
};

// One row of an entity list.
struct EntitySummary {
    bool IsWGS84() const;
    // Short tag of the CRS kind held in description ("proj", "2D", ...); the
    // description unchanged when it is no known kind.
    std::string GetCRSKindTag() const;

    std::int32_t code = 0;
    std::string name;
    std::string description;  // for CRSs the kind text
    bool deprecated = false;
    std::int32_t listIndex = 0;
    std::int32_t integrityStatus = 0;
};

// The columns every EPSG table shares, and the record's integrity state (not stored).
struct EntityMetaData {
    EntityMetaData();  // revision date today, time of day zero

    std::string remarks;
    std::string informationSource;
    std::string dataSource = "USER";
    App::TDateTime revisionDate = 0.0;
    std::string changeId;
    bool deprecated = false;
    std::int32_t integrityStatus = 0;
    StringList integrityMessages;
};

// Reads a revision_date text "yyyy-mm-dd". Parts that are no number count as 1
// (so "2021" reads as 1 January 2021). Parts that form no calendar date
// (month 13, 30 February) give App::UnsetDouble and a message in error instead
// of an exception out of the row reader.
App::TDateTime ParseRevisionDate(const std::string& text, std::string* error = nullptr);
// "yyyy-mm-dd"; the empty text for an unset date.
std::string FormatRevisionDate(App::TDateTime date);

// Integrity report of one record in a tree of referenced records.
struct IntegrityError {
    IntegrityError(std::int32_t code, const std::string& name, const StringList& messages,
                   std::int32_t depth);

    EntitySummary summary;
    StringList messages;
    std::int32_t depth = 0;
};
using IntegrityErrorList = std::vector<IntegrityError>;

// An existing record a new record is to point at. 0 means none chosen.
struct EntitySource {
    explicit EntitySource(const std::string& label = {});
    EntitySource(std::int32_t code, EPSG_DB* database);

    std::string GetLabel() const { return label; }

    std::int32_t code = 0;
    EPSG_DB* store = nullptr;  // not owned; the store holding the record
    std::string label;         // names the reference in messages
};

// The value of one operation parameter: a number in the text form of its unit,
// or a file name for the grid-file parameters. An empty value means none.
struct ParmOptions {
    ParmOptions() = default;
    ParmOptions(const std::string& value, std::int32_t uomCode);

    std::string value;
    std::int32_t uomCode = 0;
};
// Keyed by EPSG parameter code.
using ParmOptionsMap = std::map<std::int32_t, ParmOptions>;

struct ProjectionOptions {
    ProjectionOptions();

    std::string name;
    EntitySource method;
    EntitySource extent;
    std::string scope;
    ParmOptionsMap parameters;
    EntityMetaData metadata;
};

struct TransformationOptions {
    TransformationOptions();

    std::int32_t kind = 1;  // CoordOpType index; 2 chains the steps
    std::string name;
    EntitySource sourceCRS;
    EntitySource targetCRS;
    EntitySource method;
    std::vector<EntitySource> steps;
    EntitySource extent;
    std::string scope;
    ParmOptionsMap parameters;
    EntityMetaData metadata;
    CoordOp* createdOperation = nullptr;  // not owned; set by the CRS manager
};

struct CRSOptions {
    CRSOptions();

    std::int32_t kind = 6;  // CRSKind index, projected
    std::string name;
    EntityMetaData metadata;
    EntitySource extent;
    std::string scope;
    EntitySource coordinateSystem;
    EntitySource horizontalCRS;
    EntitySource verticalCRS;
    EntitySource geodeticDatum;
    EntitySource baseCRS;
    bool createProjection = false;
    EntitySource projection;
    ProjectionOptions projectionOptions;
    EntitySource verticalDatum;
    EntitySource engineeringDatum;
    CoordRefSys* createdCRS = nullptr;  // not owned; set by the CRS manager
};

}  // namespace Domain::EPSG
