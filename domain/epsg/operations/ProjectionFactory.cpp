// The factory table: EPSG method code -> projection class.

#include <array>

#include "domain/epsg/operations/Albers_EA_Projection.h"
#include "domain/epsg/operations/AmPoly_Projection.h"
#include "domain/epsg/operations/CS_Projection.h"
#include "domain/epsg/operations/Lambert_Az_EA_Projection.h"
#include "domain/epsg/operations/Lambert_Projection.h"
#include "domain/epsg/operations/Mercator_Projection.h"
#include "domain/epsg/operations/NZMG_Projection.h"
#include "domain/epsg/operations/OM_Projection.h"
#include "domain/epsg/operations/OS_Projection.h"
#include "domain/epsg/operations/PS_Projection.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/epsg/operations/TM_Projection.h"

namespace Domain::EPSG {

namespace {

using ProjectionMaker = std::unique_ptr<Projection> (*)(const ProjectionDefinition&);

// Gives every projection class a plain function of one signature, because a constructor has no
// address that a table could hold. T must derive from Projection and have an accessible
// constructor taking only the definition.
template <class T>
std::unique_ptr<Projection> Make(const ProjectionDefinition& definition)
{
    return std::make_unique<T>(definition);
}

struct MethodEntry {
    int code;
    const char* name;
    // Null while the class of that method is not part of this library yet.
    ProjectionMaker make;
};

// The array size must equal the number of rows. A larger size would still compile and leave zeroed
// entries, so code 0 would be found with a null name, which GetMethodName would turn into a
// std::string. Variants of one method can share a class: 9810, 9829 and 9830 all make a
// PS_Projection.
const std::array<MethodEntry, 17> MethodTable = {{
    {9801, "Lambert Conic Conformal (1SP)", &Make<Lambert_Projection>},
    {9802, "Lambert Conic Conformal (2SP)", &Make<Lambert_Projection>},
    {9804, "Mercator (variant A)", &Make<Mercator_Projection>},
    {9805, "Mercator (variant B)", &Make<Mercator_Projection>},
    {9806, "Cassini-Soldner", &Make<CS_Projection>},
    {9807, "Transverse Mercator", &Make<TM_Projection>},
    {9808, "Transverse Mercator (South Orientated)", &Make<TM_SO_Projection>},
    {9809, "Oblique Stereographic", &Make<OS_Projection>},
    {9810, "Polar Stereographic (variant A)", &Make<PS_Projection>},
    {9811, "New Zealand Map Grid", &Make<NZMG_Projection>},
    {9812, "Hotine Oblique Mercator (variant A)", &Make<OM_Projection>},
    {9815, "Hotine Oblique Mercator (variant B)", &Make<OM_Projection>},
    {9818, "American Polyconic", &Make<AmPoly_Projection>},
    {9820, "Lambert Azimuthal Equal Area", &Make<Lambert_Az_EA_Projection>},
    {9822, "Albers Equal Area", &Make<Albers_EA_Projection>},
    {9829, "Polar Stereographic (variant B)", &Make<PS_Projection>},
    {9830, "Polar Stereographic (variant C)", &Make<PS_Projection>},
}};

// Linear search by code. The pointer refers to the constant table, so it stays valid and is not to
// be freed; null means the code has no row.
const MethodEntry* FindMethod(int code)
{
    for (const auto& entry : MethodTable)
        if (entry.code == code)
            return &entry;
    return nullptr;
}

}  // namespace

std::string Projection::GetMethodName(int methodCode)
{
    const MethodEntry* entry = FindMethod(methodCode);
    return entry ? entry->name : "";
}

bool Projection::IsSupportedMethod(int methodCode)
{
    const MethodEntry* entry = FindMethod(methodCode);
    // A row alone is not enough: an entry with a null maker still has a name for GetMethodName but
    // counts as unsupported here.
    return entry && entry->make;
}

std::unique_ptr<Projection> Projection::Create(const ProjectionDefinition& definition, std::string& errorText)
{
    const MethodEntry* entry = FindMethod(definition.methodCode);
    if (!entry || !entry->make) {
        // The definition's own method name comes first, then the table's, then the bare code: an
        // unnamed 9999 gives "Method 9999".
        const std::string name = !definition.methodName.empty() ? definition.methodName
                                 : entry                        ? std::string(entry->name)
                                                                : "Method " + std::to_string(definition.methodCode);
        errorText = name + "\n\nMethod not supported - please contact Vorn";
        return nullptr;
    }
    std::unique_ptr<Projection> projection = entry->make(definition);
    // Runs after construction because virtual calls made from the base constructor would not reach
    // the derived class. It is skipped when the constructor has already reported an error.
    if (!projection->HasError())
        projection->Initialise();
    // Initialise returns nothing, so failure shows only in the error state. The text is copied out
    // before the failed object is destroyed on return.
    if (projection->HasError()) {
        errorText = projection->GetErrorText();
        return nullptr;
    }
    return projection;
}

}  // namespace Domain::EPSG
