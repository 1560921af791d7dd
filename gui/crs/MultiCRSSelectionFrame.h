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
    // A saved selection is the frame's modified selection by then (IsModified, GetParms).
    virtual void MultiCRSSelectionChanged(bool saved) = 0;
    // A frame that imports on save has copied the chosen entities of the other
    // stores into the working store and asks, inside the same transaction of the
    // working store, for what else its owner brings in for the selection (the
    // codes are the working store's now). False, with the reason, undoes the
    // whole import and keeps the edit open. The reference store may be null.
    virtual bool ImportSavedSelection(Domain::EPSG::EPSG_DB& workingStore, Domain::EPSG::EPSG_DB* referenceStore,
                                      const MultiCRSSelectionFrameParms& selection, std::string& reason)
    {
        (void)workingStore;
        (void)referenceStore;
        (void)selection;
        (void)reason;
        return true;
    }

protected:
    ~MultiCRSSelectionFrameObserver() = default;
};

class MultiCRSSelectionFrameInterface {
public:
    // Current and saved selection empty, not modified, no working store.
    virtual void Reset() = 0;
    // Current and saved selection the given one, not modified; the working store
    // is lent (may be null). The edit state stays. The reference and user stores
    // stay open (and the CRS windows on them with them) unless the databases
    // folder changed.
    virtual void SetParms(const MultiCRSSelectionFrameParms& parms, Domain::EPSG::EPSG_DB* workingStore) = 0;
    // The reference and user stores of this folder from the next SetParms or Reset on.
    virtual void SetDatabasesFolder(const std::string& folder) = 0;
    // The selection on screen; a code the store lacks stays as it was given.
    virtual MultiCRSSelectionFrameParms GetParms() = 0;
    // A selection was saved since the last SetParms or Reset, and the frame still
    // has the working store it was saved into.
    virtual bool IsModified() const = 0;
    // False while an edit is open (with an Edit button), changed or not.
    virtual bool CanLeave() const = 0;
    // The choice resolved into EPSG objects; false with the reason when it is not complete.
    virtual bool GetEPSGParms(Domain::MultiCRSSelectionEPSGParms& parms, std::string& reason) = 0;

protected:
    ~MultiCRSSelectionFrameInterface() = default;
};

}  // namespace Gui
