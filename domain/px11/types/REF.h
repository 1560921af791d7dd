#pragma once
// Fields that hold several items separated by ";": the extension field values of a
// record (REF) and one extension field definition (REFDefinition).

#include "domain/px11/types/Variant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Domain::Px11 {

// "number;n1&n2&...;name;unitref". Only the number of parts decides Defined: a
// part that is not an integer reads as 0.
class REFDefinition {
public:
    REFDefinition() = default;
    static REFDefinition FromText(std::string text);

    // The canonical four parts ("7;1&2;Water depth;3"); empty when not defined.
    std::string ToString() const;

    std::int32_t Number = -1;
    std::vector<std::int32_t> List;
    std::string Name;
    // UNITREF of the unit definition that gives the field its data type; below 1 a text field.
    std::int32_t UnitRef = -1;
    bool Defined = false;
};

// The values of a record's extension fields, written as one field joined by ";".
// The items start untyped (data type 0); the checks type them by their definitions.
class REF {
public:
    REF() = default;
    // Every text is accepted; Present becomes true, the empty text giving no values.
    static REF FromText(std::string text);

    // Not present again, as a new REF, the buffer of its list kept.
    void Clear()
    {
        Values.clear();
        Present = false;
    }

    // The texts of the values joined by ";".
    std::string ToString() const;
    // The same text appended to out, for writers that build a line in one string.
    void AppendTo(std::string& out) const;

    std::vector<Variant> Values;
    bool Present = false;
};

}  // namespace Domain::Px11
