#pragma once
// The choices a Px11 file reader and its integrity checker share: the ground
// resolution the coordinate checks work to and the switches of the single checks;
// and the reader's own number of worker threads.

#include <array>

namespace Domain {

struct Px11CheckOptions {
    static constexpr int SwitchCount = 24;

    // Metres; the checker derives each CRS's coordinate resolution from it.
    double GroundResolution = 0.01;
    // Index 0: blank-mandatory-field messages of the header records; 18 to 21: the
    // B6, M6, X1 and P1/R1/S1 record checks; 23: position checks only for the first
    // acquisition point. The other indexes are the checker's.
    std::array<bool, SwitchCount> Switches{};
    // Threads the reader makes (and, once the header is read, validates) records on:
    // 0 one per core other programs leave free, less the reader's own, the default; 1
    // none beside the reader's own (each record made in its Step). The results do not
    // depend on it.
    int Workers = 0;
};

}  // namespace Domain
