#pragma once
// Given every record that evaluated as valid, before it is validated; false makes
// the reader skip the record and release it. The reader owns its processor.

namespace Domain {

class PxRecord;

class Px11ReaderRecordProcessor {
public:
    virtual ~Px11ReaderRecordProcessor() = default;

    virtual bool Process(PxRecord& record) = 0;
};

}  // namespace Domain
