#pragma once
// A text that copies share instead of duplicating: the line of a Px11 record, held
// once by the record and by every entity decoded from it (an R1 line gives one
// entity per receiver). It reads as a const std::string; assigning gives the copy a
// text of its own and leaves the others unchanged.

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace Domain::Px11 {

class SharedText {
public:
    SharedText() = default;
    SharedText(std::string text);
    SharedText(const char* text);
    SharedText& operator=(std::string text);
    SharedText& operator=(const char* text);

    const std::string& str() const { return text ? *text : Empty(); }
    operator const std::string&() const { return str(); }
    std::string_view view() const { return str(); }
    const char* c_str() const { return str().c_str(); }
    const char* data() const { return str().data(); }
    std::size_t size() const { return str().size(); }
    std::size_t length() const { return str().size(); }
    bool empty() const { return str().empty(); }
    std::string substr(std::size_t position = 0, std::size_t count = std::string::npos) const
    {
        return str().substr(position, count);
    }
    std::size_t find(std::string_view part, std::size_t position = 0) const { return view().find(part, position); }
    std::size_t find(char c, std::size_t position = 0) const { return view().find(c, position); }

    friend bool operator==(const SharedText& a, const SharedText& b) { return a.str() == b.str(); }
    friend bool operator==(const SharedText& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const SharedText& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const SharedText& a, const char* b) { return a.view() == b; }

    friend std::string operator+(const SharedText& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const std::string& a, const SharedText& b) { return a + b.str(); }
    friend std::string operator+(const SharedText& a, const char* b) { return a.str() + b; }
    friend std::string operator+(const char* a, const SharedText& b) { return a + b.str(); }

private:
    static const std::string& Empty();

    std::shared_ptr<const std::string> text;
};

std::ostream& operator<<(std::ostream& out, const SharedText& text);

}  // namespace Domain::Px11
