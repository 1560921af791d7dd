/*
 * Converts semicolon-separated fields to structures and back. Parsing reports no errors: a
 * definition with the wrong part count stays undefined, while a value list accepts what it gets.
 */
#include "domain/px11/types/REF.h"

#include "app/StringUtils.h"

namespace Domain::Px11 {

REFDefinition REFDefinition::FromText(std::string text)
{
    REFDefinition definition;
    const std::vector<std::string> parts = Utils::Split(text, ';', true);
    // "7;1&2;Depth" has three parts, so the untouched defaults return, with Number and UnitRef at
    // -1.
    if (parts.size() != 4)
        return definition;
    definition.Number = Utils::StrToIntDef(parts[0], 0);
    std::vector<int> list;
    Utils::ParseIntegerList(parts[1], list);
    definition.List.assign(list.begin(), list.end());
    definition.Name = parts[2];
    definition.UnitRef = Utils::StrToIntDef(parts[3], 0);
    definition.Defined = true;
    return definition;
}

std::string REFDefinition::ToString() const
{
    if (!Defined)
        return {};
    const std::vector<int> list(List.begin(), List.end());
    return std::to_string(Number) + ";" + Utils::JoinIntegers(list) + ";" + Name + ";" + std::to_string(UnitRef);
}

REF REF::FromText(std::string text)
{
    REF ref;
    ref.Present = true;
    // Leaves before the split, so an empty field is present with no values.
    if (text.empty())
        return ref;
    for (std::string& part : Utils::Split(text, ';', true))
        ref.Values.push_back(Variant::FromText(std::move(part), 0));
    return ref;
}

std::string REF::ToString() const
{
    std::string joined;
    AppendTo(joined);
    return joined;
}

void REF::AppendTo(std::string& out) const
{
    // Separators go between items, so an empty value still keeps its place.
    for (std::size_t i = 0; i < Values.size(); ++i) {
        if (i > 0)
            out += ';';
        out += Values[i].GetText();
    }
}

}  // namespace Domain::Px11
