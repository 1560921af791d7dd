/*
 * Turns the text of a cut field into a string, number or letter, and tells whether the header
 * holds bin grid values. The getters look at the kind first, so a field asked for the wrong kind
 * gives the empty value instead of a misread one. The parsers in P698Records cut the fields these
 * getters read.
 */
#include "domain/px11/records/P698Header.h"

#include "app/StringUtils.h"

namespace Domain {

// Shared descriptors without text: SetFields copies one for each field and puts the cut text in
// the copy.
const P698Field P698Field::Spare1(P698FieldKind::Spare, 1);
const P698Field P698Field::Spare2(P698FieldKind::Spare, 2);
const P698Field P698Field::Text1(P698FieldKind::Text, 1);
const P698Field P698Field::Text12(P698FieldKind::Text, 12);
const P698Field P698Field::Text24(P698FieldKind::Text, 24);
const P698Field P698Field::Text42(P698FieldKind::Text, 42);
const P698Field P698Field::Text48(P698FieldKind::Text, 48);
const P698Field P698Field::Int1(P698FieldKind::Integer, 1);
const P698Field P698Field::Int2(P698FieldKind::Integer, 2);
const P698Field P698Field::Int3(P698FieldKind::Integer, 3);
const P698Field P698Field::Int4(P698FieldKind::Integer, 4);
const P698Field P698Field::Real6(P698FieldKind::Real, 6);
const P698Field P698Field::Real7(P698FieldKind::Real, 7);
const P698Field P698Field::Real8(P698FieldKind::Real, 8);
const P698Field P698Field::Real9(P698FieldKind::Real, 9);
const P698Field P698Field::Real11(P698FieldKind::Real, 11);
const P698Field P698Field::Real12(P698FieldKind::Real, 12);
const P698Field P698Field::Real15(P698FieldKind::Real, 15);

std::string P698Field::GetText() const
{
    return defined && kind == P698FieldKind::Text ? Utils::Trim(text) : std::string{};
}

double P698Field::GetDouble() const
{
    return defined && kind == P698FieldKind::Real ? Utils::StrToFloatDef(Utils::Trim(text), 0.0) : 0.0;
}

std::int32_t P698Field::GetInt() const
{
    return defined && kind == P698FieldKind::Integer ? Utils::StrToIntDef(Utils::Trim(text), 0) : 0;
}

// Built on GetText, so a number, spare or undefined field gives a blank too.
char P698Field::GetChar() const
{
    const std::string value = GetText();
    if (value.empty())
        return ' ';
    std::size_t position = 0;
    return static_cast<char>(Utils::Utf8Next(value, position) & 0xFF);
}

bool P698Header::HasBinGridParameters() const
{
    return BinGrid.Differs(BinGridParms{});
}

bool P698Header::HasBinGridExtent() const
{
    return BinExtent.IMin != BinExtent.IMax && BinExtent.JMin != BinExtent.JMax;
}

}  // namespace Domain
