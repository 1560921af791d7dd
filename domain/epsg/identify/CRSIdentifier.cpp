#include "domain/epsg/identify/CRSIdentifier.h"

#include <cmath>
#include <set>

#include "app/StringUtils.h"

namespace Domain::EPSG {

namespace {

bool IsNewZealandName(const std::string& normalisedName)
{
    return normalisedName == "NZMG" || normalisedName == "NewZealand";
}

bool IsNewZealandRow(const std::string& normalisedRowName)
{
    return normalisedRowName == "NZGD2000" || normalisedRowName == "NZGD49";
}

// A NaN difference fails, as it must.
bool WithinTolerance(double value, double reference, double tolerance)
{
    return std::fabs(value - reference) <= tolerance;
}

}  // namespace

CRSIdentifier::CRSIdentifier()
{
    for (const CRS_Summary& row : CRS_SummaryTable())
        rowNames.push_back(NormaliseName(row.coord_ref_sys_name));
    BuildAliasMap();
}

std::string CRSIdentifier::NormaliseName(std::string_view name)
{
    return Utils::ReplaceChars(name, CRS_NameIgnoredChars, "");
}

void CRSIdentifier::BuildAliasMap()
{
    // An alias whose canonical name is no row of the summary table could only
    // hide a row: "OSGB 36" normalises to "OSGB36", which would turn that
    // row's own name into the absent "OSGB 1936". Such aliases are left out.
    const std::set<std::string> knownNames(rowNames.begin(), rowNames.end());
    for (const CRS_Alias& alias : CRS_AliasTable()) {
        std::string canonical = NormaliseName(alias.canonical_name);
        if (knownNames.count(canonical))
            aliasMap[NormaliseName(alias.alias_name)] = std::move(canonical);
    }
}

CRS_Summary CRSIdentifier::Identify(std::string name, double semiMajorAxis, double inverseFlattening,
                                    bool lenientFlattening) const
{
    std::string workingName = NormaliseName(name);
    const auto alias = aliasMap.find(workingName);
    if (alias != aliasMap.end() && !alias->second.empty())
        workingName = alias->second;
    const bool newZealand = IsNewZealandName(workingName);
    const double flatteningTolerance = lenientFlattening ? LenientFlatteningTolerance : StrictFlatteningTolerance;
    const auto rows = CRS_SummaryTable();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CRS_Summary& row = rows[i];
        const std::string& rowName = rowNames[i];
        const bool nameMatches = workingName == rowName || (newZealand && IsNewZealandRow(rowName));
        if (nameMatches && WithinTolerance(semiMajorAxis, row.semi_major_axis, AxisTolerance) &&
            WithinTolerance(inverseFlattening, row.inv_flattening, flatteningTolerance))
            return row;
    }
    return {};
}

}  // namespace Domain::EPSG
