#pragma once
// What the reader hands its records to: told when a file begins and ends, and
// given every dispatched record through PxRecord::Accept. The operation per record
// type comes with the record classes; the unknown record reaches none.

namespace Domain {

class PxRecordPersistenceHandler {
public:
    virtual ~PxRecordPersistenceHandler() = default;

    virtual void BeginFile() = 0;
    virtual void EndFile() = 0;
};

}  // namespace Domain
