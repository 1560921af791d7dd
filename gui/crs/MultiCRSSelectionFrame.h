#pragma once
// What the project setup frame asks of the frame in which the user chooses the
// project's CRSs, and what that frame tells its owner. The frame itself is a
// widget (gui/crs/qt/); its owner reaches it only through these operations.

#include "gui/crs/MultiCRSSelectionRecords.h"

#include <string>

namespace Domain {
struct MultiCRSSelectionEPSGParms;
}
namespace Domain::EPSG {
class EPSG_DB;
}

namespace Gui {

class MultiCRSSelectionFrameObserver {
public:
    // saved: an edit was saved with the Save button; false: a short name was typed.
    virtual void MultiCRSSelectionChanged(bool saved) = 0;

protected:
    ~MultiCRSSelectionFrameObserver() = default;
};

class MultiCRSSelectionFrameInterface {
public:
    // Current and saved selection empty, not modified, no working store.
    virtual void Reset() = 0;
    // Current and saved selection the given one, not modified; the working store
    // is lent (may be null). The edit state stays.
    virtual void SetParms(const MultiCRSSelectionFrameParms& parms, Domain::EPSG::EPSG_DB* workingStore) = 0;
    // The selection on screen.
    virtual MultiCRSSelectionFrameParms GetParms() = 0;
    // A selection was saved since the last SetParms or Reset.
    virtual bool IsModified() const = 0;
    // False while an edit is open (with an Edit button), changed or not.
    virtual bool CanLeave() const = 0;
    // The choice resolved into EPSG objects; false with the reason when it is not complete.
    virtual bool GetEPSGParms(Domain::MultiCRSSelectionEPSGParms& parms, std::string& reason) = 0;

protected:
    ~MultiCRSSelectionFrameInterface() = default;
};

}  // namespace Gui
