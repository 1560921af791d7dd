#pragma once
// Counts the positions of one output file that could not be converted to another
// CRS and reports them once per file, with what the file holds in their place.

#include <string>

namespace App {
class ModuleErrorHandler;
}

namespace Domain {

class ConversionFailures {
public:
    // What a file holds for a position that did not convert.
    static constexpr const char* WrittenAsZero = "were written as 0";
    static constexpr const char* WrittenWithoutConversion = "were written without their converted coordinates";

    explicit ConversionFailures(const char* consequence) : consequence(consequence) {}

    void Add() { ++count; }
    void Clear() { count = 0; }
    int GetCount() const { return count; }
    // "<n> positions could not be converted and <consequence>: <path>"; nothing
    // when every conversion succeeded.
    void Report(App::ModuleErrorHandler& owner, const std::string& path) const;

private:
    const char* consequence;
    int count = 0;
};

}  // namespace Domain
