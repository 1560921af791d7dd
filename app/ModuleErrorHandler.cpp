/*
 * Gathers errors and warnings in two separate lists, in order of arrival and with duplicates kept,
 * and joins them into text on request.
 */
#include "app/ModuleErrorHandler.h"

#include <iterator>

namespace App {
namespace {

// Each text gets a line feed, the last too: "a", "b" give "a\nb\n"; an empty list gives an empty
// string.
std::string JoinLines(const StringList& texts)
{
    std::string result;
    for (const auto& text : texts) {
        result += text;
        result += '\n';
    }
    return result;
}

void Append(StringList& target, const StringList& source)
{
    // Copy first: the source may be the target itself.
    const StringList copy = source;
    target.insert(target.end(), copy.begin(), copy.end());
}

}  // namespace

void ModuleErrorHandler::AddError(const std::string& text) { errors_.push_back(text); }
void ModuleErrorHandler::AddErrors(const StringList& texts) { Append(errors_, texts); }
std::string ModuleErrorHandler::GetErrorText() const { return JoinLines(errors_); }

void ModuleErrorHandler::MoveErrorsTo(StringList& target)
{
    // Moving leaves the elements in place with unspecified contents, so the clear must follow.
    target.insert(target.end(), std::make_move_iterator(errors_.begin()), std::make_move_iterator(errors_.end()));
    errors_.clear();
}

void ModuleErrorHandler::AddWarning(const std::string& text) { warnings_.push_back(text); }
void ModuleErrorHandler::AddWarnings(const StringList& texts) { Append(warnings_, texts); }
std::string ModuleErrorHandler::GetWarningText() const { return JoinLines(warnings_); }

std::string ModuleErrorHandler::GetMessageText() const
{
    // Without any messages this is still "\n", so test HasMessages, not an empty text.
    return GetErrorText() + "\n" + GetWarningText();
}

void ModuleErrorHandler::Clear()
{
    ClearErrors();
    ClearWarnings();
}

void ModuleErrorHandler::AddMessagesFrom(const ModuleErrorHandler& other)
{
    // Passing this handler itself doubles both lists.
    Append(errors_, other.errors_);
    Append(warnings_, other.warnings_);
}

}  // namespace App
