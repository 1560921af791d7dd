#pragma once
// The INSERT statements that carry the built-in rows into a store. They name
// no columns, so the values follow the store schema's column order. The rows
// are the system's own constants, never user input; every text still goes
// through SQLTextLiteral, so an apostrophe in a row can never end its literal.

#include <string>
#include <string_view>

#include "domain/epsg/static/BuiltinTables.h"

namespace Domain::EPSG::Builtin {

// The text between single quotes with every single quote doubled; '' for an
// empty text (never NULL).
std::string SQLTextLiteral(std::string_view text);

std::string InsertStatement(const CoordAxisRow& row);
std::string InsertStatement(const CoordAxisNameRow& row);
std::string InsertStatement(const CoordOpMethodRow& row);
std::string InsertStatement(const CoordOpParmRow& row);
std::string InsertStatement(const CoordOpParmUsageRow& row);
std::string InsertStatement(const CoordSysRow& row);
std::string InsertStatement(const UOMRow& row);

// Removes every parameter usage of the method, before its built-in ones are written again.
std::string DeleteParameterUsagesStatement(int methodCode);

}  // namespace Domain::EPSG::Builtin
