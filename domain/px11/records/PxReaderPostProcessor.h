#pragma once
// Work a reader's owner may attach to follow reading: the reader takes ownership of
// the one it is given and destroys it with itself; the reader calls neither operation.

namespace Domain {

class Px11Header;

class PxReaderPostProcessor {
public:
    virtual ~PxReaderPostProcessor() = default;

    // The header is complete and checked.
    virtual void HeaderComplete(Px11Header& header) = 0;
    // Every line of the file was read.
    virtual void FileComplete(Px11Header& header) = 0;
};

}  // namespace Domain
