// Px11 typed values and references: Variant texts of every data type and axis,
// REF and REF definition texts, parsed and formatted back.
#include "domain/px11/types/REF.h"
#include "domain/px11/types/Variant.h"
#include "fuzz/FuzzSupport.h"

using Domain::Px11::Variant;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(Fuzz::AsText(data, size));
    for (std::int32_t dataType = -1; dataType <= 40; ++dataType) {
        Variant value = Variant::FromText(text, dataType);
        value.SetText(text);
        value.GetMicroseconds();
        for (std::int32_t axis = 0; axis <= 2; ++axis) {
            Variant angle = Variant::FromText(text, dataType);
            angle.SetDataType(dataType, axis);
            angle.SetPrecision(axis * 4 - 1);
        }
    }
    Domain::Px11::REF::FromText(text);
    Domain::Px11::REFDefinition::FromText(text);
    return 0;
}
