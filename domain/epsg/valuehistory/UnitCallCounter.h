#pragma once
// The call count of a unit's Initialize and Finalize: 0 when loaded, one down per
// Initialize, one up per Finalize, so that balanced pairs may nest.

#include <atomic>
#include <cstdint>

namespace Domain::EPSG {

class UnitCallCounter {
public:
    // True for the first Initialize, the one that would build the unit's data.
    bool Initialize() { return count.fetch_sub(1) == 0; }
    // True for the Finalize that balances the first Initialize.
    bool Finalize() { return count.fetch_add(1) == -1; }
    bool IsInitialized() const { return count.load() < 0; }

private:
    std::atomic<std::int32_t> count{0};
};

}  // namespace Domain::EPSG
