#pragma once
// The message collector of the record registries. Their checks hand it a function
// that makes the text, so a text is made only when a message is really added, and
// not at all when the reader shows no record messages: then every message is kept as
// an empty text, so the number of messages (and whether a record has any) stays the
// same while nothing is formatted.

#include "app/ModuleErrorHandler.h"

#include <cstddef>
#include <string>

namespace Domain {

class PxRegistryMessages : public App::ModuleErrorHandler {
public:
    // On by default.
    void KeepMessageTexts(bool keep) { keepTexts = keep; }
    bool KeepsMessageTexts() const { return keepTexts; }
    // The messages added since the registry was made, taken or not: a step that finds
    // this unchanged added none.
    std::size_t ReportedCount() const { return reported; }

protected:
    template <typename MakeText>
    void Report(MakeText&& makeText)
    {
        ++reported;
        if (keepTexts)
            AddError(makeText());
        else
            AddError(std::string());
    }

private:
    bool keepTexts = true;
    std::size_t reported = 0;
};

}  // namespace Domain
