#pragma once
// The message collector of the record registries. Their checks hand it a function
// that makes the text, so a text is made only when a message is really added, and
// not at all when the reader shows no record messages: then every message is kept as
// an empty text, so the number of messages (and whether a record has any) stays the
// same while nothing is formatted.

#include "app/ModuleErrorHandler.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Domain {

class PxRegistryMessages : public App::ModuleErrorHandler {
public:
    // On by default.
    void KeepMessageTexts(bool keep) { keepTexts = keep; }
    bool KeepsMessageTexts() const { return keepTexts; }
    // The messages added since the registry was made, taken or not: a step that finds
    // this unchanged added none.
    std::size_t ReportedCount() const { return reported; }
    // The texts of the last `count` messages added (empty texts when texts are off).
    std::vector<std::string> LastMessages(std::size_t count) const
    {
        const App::StringList errors = GetErrors();
        const std::size_t taken = count < errors.size() ? count : errors.size();
        return {errors.end() - static_cast<std::ptrdiff_t>(taken), errors.end()};
    }
    // Adds again, in their order, messages taken from LastMessages.
    void Repeat(const std::vector<std::string>& texts)
    {
        for (const std::string& text : texts) {
            ++reported;
            AddError(text);
        }
    }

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
