/*
 * Text given to a constructor or assignment goes into a newly allocated immutable string, which
 * later copies share by pointer.
 */
#include "domain/px11/types/SharedText.h"

#include <ostream>
#include <utility>

namespace Domain::Px11 {

SharedText::SharedText(std::string text) : text(std::make_shared<const std::string>(std::move(text)))
{
}

// Constructing std::string from a null pointer is undefined, so null becomes empty text.
SharedText::SharedText(const char* text) : SharedText(std::string(text != nullptr ? text : ""))
{
}

SharedText& SharedText::operator=(std::string newText)
{
    text = std::make_shared<const std::string>(std::move(newText));
    return *this;
}

SharedText& SharedText::operator=(const char* newText)
{
    return *this = std::string(newText != nullptr ? newText : "");
}

const std::string& SharedText::Empty()
{
    // Static because str() returns a reference to it when the pointer is null, as after default
    // construction.
    static const std::string empty;
    return empty;
}

std::ostream& operator<<(std::ostream& out, const SharedText& text)
{
    return out << text.str();
}

}  // namespace Domain::Px11
