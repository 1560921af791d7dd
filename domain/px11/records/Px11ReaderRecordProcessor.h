#pragma once
// Given every record that evaluated as valid, before it is validated; false makes
// the reader skip the record and release it. The reader owns its processor.

namespace Domain {

class PxRecord;

class Px11ReaderRecordProcessor {
public:
    virtual ~Px11ReaderRecordProcessor() = default;

    virtual bool Process(PxRecord& record) = 0;
    // True when Process reads only what decoding gave a record (its line, fields and
    // statuses), not the typed values or messages its validation gives: the reader
    // may then validate data records on its worker threads before Process sees them.
    virtual bool ReadsDecodingOnly() const { return false; }
};

}  // namespace Domain
