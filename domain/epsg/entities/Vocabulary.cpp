/*
 * Translates between the classification texts of the dataset and the indexes that records hold.
 * The tables are constant, and the position of a text is its index. GetNameAt, FindNameIndex and
 * MakeNameList do the work for any table, and the named functions merely bind them to one through
 * TABLE. ClassificationFromText and ClassificationToText form a pair around a string kept by the
 * record, so that a text outside the vocabulary survives reading and writing.
 */
#include "domain/epsg/entities/Vocabulary.h"

#include <iterator>

#include "app/StringUtils.h"

namespace Domain::EPSG {

namespace {

// The order must follow the EntityType values, as must that of the short names below; an entry out
// of place would give the wrong name to the kinds after it.
const char* const EntityTypeNames[] = {
    "Area", "Coordinate Axis", "Coordinate Axis Name", "Coordinate Operation",
    "Coordinate Operation Method", "Coordinate Operation Parameter",
    "Coordinate Operation Parameter Value", "Coordinate Reference System", "Coordinate System",
    "Datum", "DatumEnsembleMember", "Ellipsoid", "Extent", "Prime Meridian", "Scope",
    "Unit of Measure", "Usage"};

const char* const EntityTypeShortNames[] = {
    "Area", "CoordAxis", "CoordAxisName", "CoordOp", "CoordOpMethod", "CoordOpParm",
    "CoordOpParmVal", "CRS", "CoordSys", "Datum", "DatumEnsembleMember", "Ellipsoid", "Extent",
    "PM", "Scope", "UOM", "Usage"};

// In this and the following tables, records hold the position of a text, so a new entry belongs at
// the end: inserting one earlier would change the meaning of indexes already held.
const char* const CoordOpTypes[] = {"conversion", "transformation", "concatenated operation"};

const char* const CoordSysTypes[] = {"cartesian", "oblique cartesian", "projected", "ellipsoidal",
                                     "spherical", "gravity-related", "polar", "cylindrical",
                                     "multi-linear", "vertical", "ordinal", "affine"};

const char* const CRSKinds[] = {"compound", "engineering", "geocentric", "geographic 2D",
                                "geographic 3D", "image", "projected", "vertical", "derived"};

const char* const DatumTypes[] = {"geodetic", "vertical", "engineering", "ensemble",
                                  "dynamic geodetic"};

// UOM relies on two positions here: 0 for length, which its IsLength tests, and 4 for other, its
// initial type.
const char* const UOMTypes[] = {"length", "angle", "scale", "time", "other"};

constexpr int CountOf(const char* const* begin, const char* const* end) {
    return static_cast<int>(end - begin);
}
// Expands to two arguments, the table and its count. It needs a real array, as std::begin and
// std::end do not accept a bare pointer.
#define TABLE(t) t, CountOf(std::begin(t), std::end(t))

}  // namespace

std::string GetNameAt(int index, const char* const* table, int count) {
    // The lower bound also catches -1, the index of an unmatched text, which thus gives an empty
    // name.
    if (index < 0 || index >= count) return {};
    return table[index];
}

int FindNameIndex(const std::string& text, const char* const* table, int count) {
    const std::string lowered = Utils::LowerCase(text);
    for (int i = 0; i < count; ++i) {
        if (Utils::LowerCase(table[i]) == lowered) return i;
    }
    return -1;
}

NameList MakeNameList(const char* const* table, int count) {
    return NameList(table, table + count);
}

std::string GetEntityTypeName(int entityType) { return GetNameAt(entityType, TABLE(EntityTypeNames)); }
std::string GetEntityTypeShortName(int entityType) {
    return GetNameAt(entityType, TABLE(EntityTypeShortNames));
}

std::string GetCoordOpTypeName(int index) { return GetNameAt(index, TABLE(CoordOpTypes)); }
int GetCoordOpTypeIndex(const std::string& text) { return FindNameIndex(text, TABLE(CoordOpTypes)); }

std::string GetCoordSysTypeName(int index) { return GetNameAt(index, TABLE(CoordSysTypes)); }
int GetCoordSysTypeIndex(const std::string& text) { return FindNameIndex(text, TABLE(CoordSysTypes)); }
NameList GetCoordSysTypeNames() { return MakeNameList(TABLE(CoordSysTypes)); }

std::string GetCRSKindName(int index) { return GetNameAt(index, TABLE(CRSKinds)); }
int GetCRSKindIndex(const std::string& text) { return FindNameIndex(text, TABLE(CRSKinds)); }
NameList GetCRSKindNames() { return MakeNameList(TABLE(CRSKinds)); }

std::string GetDatumTypeName(int index) { return GetNameAt(index, TABLE(DatumTypes)); }
int GetDatumTypeIndex(const std::string& text) { return FindNameIndex(text, TABLE(DatumTypes)); }
NameList GetDatumTypeNames() { return MakeNameList(TABLE(DatumTypes)); }

std::string GetUOMTypeName(int index) { return GetNameAt(index, TABLE(UOMTypes)); }
int GetUOMTypeIndex(const std::string& text) { return FindNameIndex(text, TABLE(UOMTypes)); }
NameList GetUOMTypeNames() { return MakeNameList(TABLE(UOMTypes)); }

std::string ClassificationToText(int index, const std::string& unknownText,
                                 std::string (*nameOf)(int)) {
    // Only -1 brings back the kept text; another index outside the table gives whatever nameOf
    // answers, which is empty for the lookups above.
    if (index == -1) return unknownText;
    return nameOf(index);
}

int ClassificationFromText(const std::string& text, int (*indexOf)(const std::string&),
                           std::string& unknownText) {
    const int index = indexOf(text);
    // "Length" gives index 0 and clears the kept text, so it is written back as "length". A text
    // that matches nothing gives -1 and is kept letter for letter.
    unknownText = index == -1 ? text : std::string();
    return index;
}

}  // namespace Domain::EPSG
