#include "domain/px11/generated/Px11FileIdentification.h"

#include "domain/px11/generated/PxRecordsHC.h"
#include "domain/px11/header/Px11EntitiesHC.h"

namespace Domain {

Px11FileFormat GetFileFormat(const PxRecord_OGP* identification)
{
    Px11FileFormat file;
    if (identification == nullptr || identification->Entities.empty())
        return file;
    const Px11::HC_FileIdentificationRecord& entity = identification->Entities.front();
    // The field is mandatory, but a blank one decodes to an empty list.
    if (!entity.FormatCode.empty())
        file.format = entity.FormatCode.front();
    file.version10 = entity.FormatVersionNumber == 1.0;
    return file;
}

}  // namespace Domain
