/*
 * Builds the SQL text and bound values that narrow a load of an EPSG table. Each filter sets its
 * text once, in its constructor, in one of two forms: a bare condition, which GetClause prefixes
 * with "where", or a join clause that brings its own "where". Text typed by a user travels as
 * bound values, while integers and checked column names are written into the text. CombinedFilter
 * joins filters with "and" and keeps their values in the order of their placeholders.
 */
#include "domain/epsg/store/Filter.h"

#include <stdexcept>
#include <utility>

#include "domain/epsg/store/EPSGTables.h"

namespace Domain::EPSG {

namespace {

// Matches the user's text anywhere; its own "%" and "_" are escaped.
std::string ContainsPattern(const std::string& searchText)
{
    // The outer "%" are wildcards: "326" becomes "%326%", which finds both 4326 and 32633 in a
    // code column.
    return "%" + DB::EscapeLikePattern(searchText) + "%";
}

// Leaves two placeholders, so the caller passes its pattern twice. In the SQL the escape character
// is a single backslash, the one ContainsPattern relies on. SQLite compares the numeric code as
// text here.
std::string NameOrCodeLike(const char* nameColumn, const char* codeColumn)
{
    return std::string(nameColumn) + " like ? escape '\\' or " + codeColumn + " like ? escape '\\'";
}

// Placeholders are filled by position, so the values of the filter whose text comes first must
// stay in front.
std::vector<DB::SQLValue> Concat(std::vector<DB::SQLValue> first, const std::vector<DB::SQLValue>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The body of every CombinedFilter: a's text joined with an already combined rest.
void Combine(const Filter& a, const std::string& restText, const std::vector<DB::SQLValue>& restValues,
             const char* joinPiece, std::string& text, std::vector<DB::SQLValue>& values)
{
    const std::string& firstText = a.GetText();
    // An empty filter sets no limit, so the other side is taken over unchanged; wrapping it would
    // give "()", which is not valid SQL.
    if (firstText.empty()) {
        text = restText;
        values = restValues;
    } else if (restText.empty()) {
        text = firstText;
        values = a.GetValues();
    } else if (a.IsConditionForm()) {
        // The parentheses keep an "or" inside its own filter. With "p or q" and "r" the result is
        // "(p or q) and (r)"; without them "and" would bind tighter and every p would pass
        // whatever r says.
        text = "(" + firstText + ") and (" + restText + ")";
        values = Concat(a.GetValues(), restValues);
    } else {
        // A join clause ends with its own condition; the rest is and-ed onto it.
        text = firstText + joinPiece + restText + ")";
        // The join piece opened the parenthesis that the text above closes. "join ... where x = 1"
        // with rest "deprecated = 0" thus ends in "and (deprecated = 0)", with no second "where".
        values = Concat(a.GetValues(), restValues);
    }
}

}  // namespace

// LoadFiltered places the clause between the table name and "order by", so it starts with a space.
// "deprecated = 0" gives " where deprecated = 0"; an empty filter gives nothing and the load
// returns every row.
std::string Filter::GetClause() const
{
    if (text.empty())
        return {};
    return (conditionForm ? " where " : " ") + text;
}

// Codes 1, 2 and 3 give "in (1,2,3)". An empty list gives "in ()", which SQLite accepts and which
// matches no row.
std::string Filter::BuildInList(const CodeList& codes)
{
    std::string list = "in (";
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (i > 0)
            list += ",";
        list += std::to_string(codes[i]);
    }
    return list + ")";
}

// The values must match the placeholders of the condition in number and order. Both are replaced
// together, so none remain from an earlier text.
void Filter::SetText(std::string condition, std::vector<DB::SQLValue> boundValues)
{
    text = std::move(condition);
    values = std::move(boundValues);
}

// A column name cannot be a bound value, so it is checked before it enters the text. Letters,
// digits, "_" and inner dots pass, as in "epsg_usage.object_code"; a space, quote or bracket
// throws.
const std::string& Filter::CheckColumnName(const std::string& column)
{
    // The empty test comes first because front and back need at least one character.
    bool valid = !column.empty() && column.front() != '.' && column.back() != '.';
    for (char c : column) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        valid = valid && (letter || digit || c == '.');
    }
    // An empty name is already invalid here, so front is not reached for it.
    if (!valid || (column.front() >= '0' && column.front() <= '9'))
        throw std::invalid_argument("not a column name: \"" + column + "\"");
    return column;
}

// Types 1 to 9 test columns of CRSs, 10 to 20 of operations, 21 to 24 of coordinate systems, 25 to
// 27 of datums, 28 and 29 of units; 30 fits a table with a deprecated column. A type used on a
// table without its column makes the select fail. An unlisted type leaves the filter empty, so
// nothing is filtered out.
SimpleFilter::SimpleFilter(int type)
{
    // The stored kind is lowered before the comparison, so the literals appended to this must be
    // lower case.
    static const char* const kindColumn = "lower(coord_ref_sys_kind) = ";
    switch (type) {
    case 1:
        SetText("lower(coord_ref_sys_kind) = 'geographic 2d' or lower(coord_ref_sys_kind) = 'geographic 3d'");
        break;
    case 2:
        SetText(std::string(kindColumn) + "'geographic 2d' ");
        break;
    case 3:
        SetText(std::string(kindColumn) + "'geographic 3d'");
        break;
    case 4:
        SetText(std::string(kindColumn) + "'projected'");
        break;
    case 5:
    case 8:
        SetText(std::string(kindColumn) + "'vertical'");
        break;
    case 6:
        SetText(std::string(kindColumn) + "'engineering'");
        break;
    case 7:
        SetText("lower(coord_ref_sys_kind) = 'geographic 2d' or coord_ref_sys_kind = 'projected'");
        break;
    case 9:
        SetText(std::string(kindColumn) + "'compound'");
        break;
    case 10:
        SetText("lower(coord_op_type) = 'conversion'");
        break;
    case 11:
        SetText("lower(coord_op_type) = 'transformation'");
        break;
    case 12:
        SetText("lower(coord_op_type) = 'concatenated operation'");
        break;
    case 13:
        SetText("lower(coord_op_type) = 'transformation' or lower(coord_op_type) = 'concatenated operation'"
                " or coord_op_method_code = 9659");
        break;
    case 14:
        SetText("(lower(coord_op_type) = 'transformation') and (coord_op_method_code=1049 or coord_op_method_code=9666)");
        break;
    case 15:
        // The null test is needed because comparing null with != yields null in SQL, which would
        // drop the rows without a method.
        SetText("((coord_op_method_code!=1049 and coord_op_method_code!=9666) or coord_op_method_code is null)");
        break;
    case 16:
        // The codes are integers from the program's own lists, so they are written into the text
        // instead of being bound.
        SetText("coord_op_method_code " + BuildInList(GetSupportedMethodCodes()));
        break;
    case 17:
        SetText("coord_op_method_code " + BuildInList(GetSupportedProjectionMethodCodes()));
        break;
    case 18:
        SetText("coord_op_method_code " + BuildInList(GetSupportedTransformationMethodCodes()));
        break;
    case 19:
        SetText("coord_op_method_code " + BuildInList(GetConversionMethodCodes()));
        break;
    case 20:
        SetText("coord_op_method_code " + BuildInList(GetTransformationMethodCodes()));
        break;
    case 21:
        SetText("lower(coord_sys_type) = 'cartesian' and dimension = 2");
        break;
    case 22:
        SetText("lower(coord_sys_type) = 'ellipsoidal' and dimension = 2");
        break;
    case 23:
        SetText("lower(coord_sys_type) = 'ellipsoidal' and dimension = 3");
        break;
    case 24:
        SetText("lower(coord_sys_type) = 'vertical' and dimension = 1");
        break;
    case 25:
        SetText("lower(datum_type) = 'geodetic'");
        break;
    case 26:
        SetText("lower(datum_type) = 'vertical'");
        break;
    case 27:
        SetText("lower(datum_type) = 'engineering'");
        break;
    case 28:
        SetText("lower(unit_of_meas_type) = 'length'");
        break;
    case 29:
        SetText("lower(unit_of_meas_type) = 'angle'");
        break;
    case 30:
        SetText("deprecated = 0");
        break;
    default:
        break;
    }
}

// These numbers differ from those of SimpleFilter: 2 selects projected systems here but geographic
// 2D ones there.
FilterCRS::FilterCRS(int kind)
{
    switch (kind) {
    case 1:
        SetText("lower(coord_ref_sys_kind) in ('geographic 2d','geographic 3d')");
        break;
    case 2:
        SetText("lower(coord_ref_sys_kind) = 'projected'");
        break;
    case 3:
        SetText("lower(coord_ref_sys_kind) in ('projected','geographic 2d')");
        break;
    case 4:
        SetText("lower(coord_ref_sys_kind) in ('projected','geographic 2d','geographic 3d')");
        break;
    case 5:
        SetText("lower(coord_ref_sys_kind) = 'vertical'");
        break;
    case 6:
        SetText("lower(coord_ref_sys_kind) = 'engineering'");
        break;
    default:
        break;
    }
}

FilterCRSByArea::FilterCRSByArea(std::int32_t areaCode)
{
    SetText("area_of_use_code = " + std::to_string(areaCode));
}

FilterCRSByExtent::FilterCRSByExtent(std::int32_t extentCode)
{
    // Join form stops GetClause from putting "where" in front of "join". The joined columns follow
    // the table's own in "select *", so a row mapper that reads by position still finds its
    // fields.
    SetJoinForm();
    // The table name condition keeps out usage rows of other objects, such as a datum, that carry
    // the same code.
    SetText(std::string("join ") + Tables::Usage + " on (coord_ref_sys_code = epsg_usage.object_code) where extent_code = " +
            std::to_string(extentCode) + " and epsg_usage.object_table_name = '" + Tables::CoordRefSys + "'");
}

FilterCoordOp::FilterCoordOp(int type)
{
    switch (type) {
    case 1:
        SetText("lower(coord_op_type) = 'conversion'");
        break;
    case 2:
        SetText("lower(coord_op_type) = 'transformation'");
        break;
    case 3:
        // Matches the word anywhere in the type, so "concatenated operation" is found.
        SetText("lower(coord_op_type) like '%concatenated%'");
        break;
    default:
        break;
    }
}

FilterCoordOpByArea::FilterCoordOpByArea(std::int32_t areaCode)
{
    SetText("area_of_use_code = " + std::to_string(areaCode));
}

FilterCoordOpByExtent::FilterCoordOpByExtent(std::int32_t extentCode)
{
    SetJoinForm();
    SetText(std::string("join ") + Tables::Usage + " on (coord_op_code = epsg_usage.object_code) where extent_code = " +
            std::to_string(extentCode) + " and epsg_usage.object_table_name = '" + Tables::CoordOp + "'");
}

FilterCoordOpBySourceOrTargetCRS::FilterCoordOpBySourceOrTargetCRS(std::int32_t crsCode)
{
    const std::string code = std::to_string(crsCode);
    SetText("source_crs_code = " + code + " or target_crs_code = " + code);
}

FilterCoordOpBySourceAndTargetCRS::FilterCoordOpBySourceAndTargetCRS(std::int32_t firstCRSCode,
                                                                     std::int32_t secondCRSCode)
{
    const std::string a = std::to_string(firstCRSCode);
    const std::string b = std::to_string(secondCRSCode);
    // Takes both directions: for 4326 and 3857 it finds operations from 4326 to 3857 and from 3857
    // to 4326.
    SetText("(source_crs_code = " + a + " and " + " target_crs_code = " + b + ") or " + "(source_crs_code = " + b +
            " and " + " target_crs_code = " + a + ")");
}

FilterByExactCoordOpName::FilterByExactCoordOpName(const std::string& name)
{
    // The name is bound, so a quote in it cannot end the SQL text early.
    SetText("coord_op_name = ?", {name});
}

FilterByExactCRSName::FilterByExactCRSName(const std::string& name)
{
    SetText("coord_ref_sys_name = ?", {name});
}

FilterByPartialCRSNameOrCode::FilterByPartialCRSNameOrCode(const std::string& searchText)
{
    const std::string pattern = ContainsPattern(searchText);
    SetText(NameOrCodeLike("coord_ref_sys_name", "coord_ref_sys_code"), {pattern, pattern});
}

FilterByPartialCoordOpNameOrCode::FilterByPartialCoordOpNameOrCode(const std::string& searchText)
{
    const std::string pattern = ContainsPattern(searchText);
    SetText(NameOrCodeLike("coord_op_name", "coord_op_code"), {pattern, pattern});
}

FilterByPartialAreaNameOrCode::FilterByPartialAreaNameOrCode(const std::string& searchText)
{
    const std::string pattern = ContainsPattern(searchText);
    SetText(NameOrCodeLike("area_name", "area_code"), {pattern, pattern});
}

FilterByPartialExtentNameOrCode::FilterByPartialExtentNameOrCode(const std::string& searchText)
{
    const std::string pattern = ContainsPattern(searchText);
    SetText(NameOrCodeLike("extent_name", "extent_code"), {pattern, pattern});
}

CombinedFilter::CombinedFilter(const Filter& a, const Filter& b)
{
    std::string text;
    std::vector<DB::SQLValue> values;
    // The filter with a join clause belongs in first place, since b's text ends up inside
    // parentheses, where a join is not valid.
    Combine(a, b.GetText(), b.GetValues(), "and (", text, values);
    // The result takes the form of a, because its text begins with a's text.
    if (!a.IsConditionForm())
        SetJoinForm();
    SetText(std::move(text), std::move(values));
}

CombinedFilter::CombinedFilter(const Filter& a, const Filter& b, const Filter& c)
{
    // Combines b and c first, which gives "(a) and ((b) and (c))" for three conditions, with the
    // values in the order a, b, c.
    const CombinedFilter rest(b, c);
    std::string text;
    std::vector<DB::SQLValue> values;
    Combine(a, rest.GetText(), rest.GetValues(), " and (", text, values);
    if (!a.IsConditionForm())
        SetJoinForm();
    SetText(std::move(text), std::move(values));
}

// Combines the pairs first and then joins them. The two temporary filters live until the delegated
// constructor ends, and the result holds its own text and values.
CombinedFilter::CombinedFilter(const Filter& a, const Filter& b, const Filter& c, const Filter& d)
    : CombinedFilter(CombinedFilter(a, b), CombinedFilter(c, d))
{
}

FilterFieldByCode::FilterFieldByCode(const std::string& column, std::int32_t value)
{
    // The number is turned into digits with at most a minus sign, so only the column name needs a
    // check.
    SetText(CheckColumnName(column) + " = " + std::to_string(value));
}

FilterFieldByString::FilterFieldByString(const std::string& column, const std::string& value)
{
    // Only the column name enters the text; the value may hold any characters because it is bound.
    SetText(CheckColumnName(column) + " = ?", {value});
}

}  // namespace Domain::EPSG
