#pragma once

#include <string>
#include <vector>

namespace App {

using StringList = std::vector<std::string>;

// Collects error and warning texts instead of throwing. Readers, writers and
// processors derive from it; their callers test it after each step.
class ModuleErrorHandler {
public:
    void AddError(const std::string& text);
    void AddErrors(const StringList& texts);
    bool HasErrors() const { return !errors_.empty(); }
    StringList GetErrors() const { return errors_; }
    std::string GetErrorText() const;
    void ClearErrors() { errors_.clear(); }
    // Appends the errors to target, in their order, and clears them.
    void MoveErrorsTo(StringList& target);

    void AddWarning(const std::string& text);
    void AddWarnings(const StringList& texts);
    bool HasWarnings() const { return !warnings_.empty(); }
    StringList GetWarnings() const { return warnings_; }
    std::string GetWarningText() const;
    void ClearWarnings() { warnings_.clear(); }

    bool HasMessages() const { return HasErrors() || HasWarnings(); }
    // Errors, one line feed, warnings.
    std::string GetMessageText() const;
    void Clear();
    void AddMessagesFrom(const ModuleErrorHandler& other);
    void CopyMessagesFrom(const ModuleErrorHandler& other) { AddMessagesFrom(other); }

private:
    StringList errors_;
    StringList warnings_;
};

}  // namespace App
