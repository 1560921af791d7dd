#pragma once
// Conditions that narrow a list query of one EPSG table. A filter is a value:
// the condition text (or, for the extent filters, a complete join clause with
// its own where) plus the values bound to its "?" placeholders in text order.
// Names and search texts typed by users only ever travel as bound values;
// codes and fixed vocabulary words are written into the text.

#include <cstdint>
#include <string>
#include <vector>

#include "app/db/SQLite.h"
#include "domain/epsg/entities/MethodCodes.h"

namespace Domain::EPSG {

class Filter {
public:
    Filter() = default;

    // What follows the table name of a query: "", " where " + text, or " " + text in the join form.
    std::string GetClause() const;
    const std::string& GetText() const { return text; }
    const std::vector<DB::SQLValue>& GetValues() const { return values; }
    bool IsConditionForm() const { return conditionForm; }
    bool IsEmpty() const { return text.empty(); }

    // "in (9601,9602)"
    static std::string BuildInList(const CodeList& codes);

protected:
    void SetText(std::string condition, std::vector<DB::SQLValue> boundValues = {});
    void SetJoinForm() { conditionForm = false; }
    // The column name unchanged; refuses anything but a plain (optionally
    // table-qualified) identifier, since a column name cannot be bound.
    static const std::string& CheckColumnName(const std::string& column);

private:
    bool conditionForm = true;
    std::string text;
    std::vector<DB::SQLValue> values;
};

class NoFilter : public Filter {
public:
    NoFilter() = default;
};

// Fixed conditions 1..30 over the CRS, operation, method, coordinate system,
// datum and unit tables; any other number filters nothing.
class SimpleFilter : public Filter {
public:
    explicit SimpleFilter(int type);
};

// Kind selector 1..6 as CoordRefSys::MatchesKindFilter numbers them; 0 and others: nothing.
class FilterCRS : public Filter {
public:
    explicit FilterCRS(int kind);
};

class FilterCRSByArea : public Filter {
public:
    explicit FilterCRSByArea(std::int32_t areaCode);
};

// Join form over epsg_usage: a CRS with two usages of the extent is listed twice.
class FilterCRSByExtent : public Filter {
public:
    explicit FilterCRSByExtent(std::int32_t extentCode);
};

// 1 conversion, 2 transformation, 3 concatenated operation; others: nothing.
class FilterCoordOp : public Filter {
public:
    explicit FilterCoordOp(int type);
};

class FilterCoordOpByArea : public Filter {
public:
    explicit FilterCoordOpByArea(std::int32_t areaCode);
};

class FilterCoordOpByExtent : public Filter {
public:
    explicit FilterCoordOpByExtent(std::int32_t extentCode);
};

class FilterCoordOpBySourceOrTargetCRS : public Filter {
public:
    explicit FilterCoordOpBySourceOrTargetCRS(std::int32_t crsCode);
};

// Operations from A to B or from B to A.
class FilterCoordOpBySourceAndTargetCRS : public Filter {
public:
    FilterCoordOpBySourceAndTargetCRS(std::int32_t firstCRSCode, std::int32_t secondCRSCode);
};

// Case-sensitive, exact.
class FilterByExactCoordOpName : public Filter {
public:
    explicit FilterByExactCoordOpName(const std::string& name);
};

class FilterByExactCRSName : public Filter {
public:
    explicit FilterByExactCRSName(const std::string& name);
};

// The search text anywhere in the name or in the code's decimal text; "%" and
// "_" typed by the user match only themselves.
class FilterByPartialCRSNameOrCode : public Filter {
public:
    explicit FilterByPartialCRSNameOrCode(const std::string& searchText);
};

class FilterByPartialCoordOpNameOrCode : public Filter {
public:
    explicit FilterByPartialCoordOpNameOrCode(const std::string& searchText);
};

class FilterByPartialAreaNameOrCode : public Filter {
public:
    explicit FilterByPartialAreaNameOrCode(const std::string& searchText);
};

class FilterByPartialExtentNameOrCode : public Filter {
public:
    explicit FilterByPartialExtentNameOrCode(const std::string& searchText);
};

// Takes the form of its first operand; a join-form filter may only stand first.
class CombinedFilter : public Filter {
public:
    CombinedFilter(const Filter& a, const Filter& b);
    CombinedFilter(const Filter& a, const Filter& b, const Filter& c);
    CombinedFilter(const Filter& a, const Filter& b, const Filter& c, const Filter& d);
};

// column = value. The column must be one of the store's column names.
class FilterFieldByCode : public Filter {
public:
    FilterFieldByCode(const std::string& column, std::int32_t value);
};

// column = ?, the text bound.
class FilterFieldByString : public Filter {
public:
    FilterFieldByString(const std::string& column, const std::string& value);
};

}  // namespace Domain::EPSG
