#pragma once
// The outside unit-of-measure dictionaries that a P1/11, P2/11 or P6/11 unit
// definition may cite (HC,1,1,0 fields 17 to 19). Only the header check reads them,
// to confirm that a cited unit exists; no conversion or display uses them.

#include <array>
#include <cstddef>
#include <string_view>

namespace Domain {

// One unit of the POSC dictionary; searched by id. The id is the symbol with "/"
// written "P", "." written "T" and a blank written "_" ("kgfPcm2" for "kgf/cm2").
struct POSC_UOM {
    const char* id;
    const char* name;
    const char* symbol;
};

// One unit of the Energistics dictionary; searched by symbol ("1E6 (ft3/d)/(bbl/d)").
struct ENERGISTICS_UOM {
    const char* name;
    const char* symbol;
};

constexpr std::size_t POSC_UOMCount = 1290;
constexpr std::size_t ENERGISTICS_UOMCount = 1451;

extern const std::array<POSC_UOM, POSC_UOMCount> POSC_UOMTable;
extern const std::array<ENERGISTICS_UOM, ENERGISTICS_UOMCount> ENERGISTICS_UOMTable;

// Exact, case-sensitive comparison of the whole code: "ms" (millisecond) and "mS"
// (millisiemens) are different units, and nothing is trimmed.
bool IsPOSCUnitId(std::string_view code);
bool IsEnergisticsUnitSymbol(std::string_view code);

}  // namespace Domain
