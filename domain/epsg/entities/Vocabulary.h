#pragma once
// The fixed vocabularies of the EPSG classification columns and the names of
// the seventeen record kinds. Records hold the classification as an index;
// -1 stands for a stored text that none of the entries matches.

#include <cstdint>
#include <string>
#include <vector>

namespace Domain::EPSG {

// Indexes the data-access objects, the importer and the name tables.
enum class EntityType : std::int32_t {
    Area = 0,
    CoordAxis = 1,
    CoordAxisName = 2,
    CoordOp = 3,
    CoordOpMethod = 4,
    CoordOpParm = 5,
    CoordOpParmVal = 6,
    CoordRefSys = 7,
    CoordSys = 8,
    Datum = 9,
    DatumEnsembleMember = 10,
    Ellipsoid = 11,
    Extent = 12,
    PrimeMeridian = 13,
    Scope = 14,
    UOM = 15,
    Usage = 16,
};
constexpr int EntityTypeCount = 17;

using NameList = std::vector<std::string>;

// The text at index; empty when the index is outside 0..count-1.
std::string GetNameAt(int index, const char* const* table, int count);
// Index of the first entry equal to the text ignoring letter case; -1 when none. No trimming.
int FindNameIndex(const std::string& text, const char* const* table, int count);
NameList MakeNameList(const char* const* table, int count);

std::string GetEntityTypeName(int entityType);       // "Coordinate Reference System"
std::string GetEntityTypeShortName(int entityType);  // "CRS"; names the recent-codes sections

std::string GetCoordOpTypeName(int index);
int GetCoordOpTypeIndex(const std::string& text);

std::string GetCoordSysTypeName(int index);
int GetCoordSysTypeIndex(const std::string& text);
NameList GetCoordSysTypeNames();

std::string GetCRSKindName(int index);
int GetCRSKindIndex(const std::string& text);
NameList GetCRSKindNames();

std::string GetDatumTypeName(int index);
int GetDatumTypeIndex(const std::string& text);
NameList GetDatumTypeNames();

std::string GetUOMTypeName(int index);
int GetUOMTypeIndex(const std::string& text);
NameList GetUOMTypeNames();

// The text a record stores for a classification column: the vocabulary's text
// for a known index; for -1 the text that was read, so that a value outside the
// vocabulary is written back unchanged instead of as an empty text.
std::string ClassificationToText(int index, const std::string& unknownText, std::string (*nameOf)(int));
// Its reverse: the index of the text, with the text kept in unknownText when
// it is none of the vocabulary's (index -1) and unknownText cleared otherwise.
int ClassificationFromText(const std::string& text, int (*indexOf)(const std::string&),
                           std::string& unknownText);

}  // namespace Domain::EPSG
