#pragma once

// A stop asked once per StepsPerStopQuery steps of a long loop (millions of
// chords of a curved survey's line, of rows, of points): the loop answers a
// stop within milliseconds without paying for the question at every step.

#include <cstddef>
#include <functional>

namespace App {

inline constexpr std::size_t StepsPerStopQuery = 4096;

class PeriodicStop {
public:
    // An empty query never stops.
    explicit PeriodicStop(const std::function<bool()>& query) : query(query) {}

    // Counts one step; true when it is a step that asks and the query says stop.
    bool Step() { return query && ++steps % StepsPerStopQuery == 0 && query(); }

private:
    const std::function<bool()>& query;
    std::size_t steps = 0;
};

}  // namespace App
