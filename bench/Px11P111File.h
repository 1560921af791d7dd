/*
 * Builds P1/11 text lines from a running index alone and hands out the path of the file that holds
 * them. P111File gives CachedFile the opening line and a generator that cycles through S1, P1 and
 * R1 by i % 3, leaving R1 to ReceiverLine. The generator keeps no state, so an index gives the
 * same line on every run.
 */
#pragma once
// The generated P1/11 file the Px11 reading benchmarks share: P1, S1 and R1 records,
// the R1 records with 24 receivers, 1 GB unless KORVATEL_PX11_BENCH_MB says otherwise.

#include "bench/Px11BenchFile.h"

#include <cstdio>
#include <string>

namespace Px11Bench {

// The name "p111-r24" passed to CachedFile spells this count out and does not follow it, so change
// both together.
inline constexpr int Receivers = 24;

inline std::string ReceiverLine(long long i, int point, double e, double n)
{
    char group[160];
    std::string line = "R1,1,L" + std::to_string(i / 100000) + ",," + std::to_string(point) +
                       ",,1,12:00:00,3,STR1,4";
    std::snprintf(group, sizeof group, ",1,%.2f,%.2f,,52.%06d,3.%06d,,,,,1.5,,,,,", e, n, point, point);
    line += group;
    // Later groups are shorter than group 1: they leave out the 52.x and 3.x values.
    for (int r = 2; r <= Receivers; ++r) {
        std::snprintf(group, sizeof group, ",%d,%.2f,%.2f,,1.5,,,,,", r, e + 12.5 * r, n);
        line += group;
    }
    return line + "\r\n";
}

inline const std::string& P111File()
{
    static const std::string path = Px11Bench::CachedFile(
        "p111-r24", ".p111", "OGP,P1/11 benchmark,1,1.1,1,2024:01:31,12:00:00,bench.p111,Vorn Limited\r\n",
        [](long long i) {
            const int point = static_cast<int>(i % 100000);
            const double e = 431000.0 + point * 12.5;
            const double n = 6500000.0 + static_cast<double>(i / 100000) * 25.0;
            char line[512];
            switch (i % 3) {
            case 0:
                std::snprintf(line, sizeof line,
                              "S1,1,L%04lld,,%d,,1,12:00:%02d.250,1&2,G1&G2,1,,%.2f,%.2f,,52.%06d,3.%06d,,,,,"
                              "1.5,,,,,\r\n",
                              i / 100000, point, point % 60, e, n, point, point);
                return std::string(line);
            case 1:
                std::snprintf(line, sizeof line,
                              "P1,1,L%04lld,,%d,,1,12:00:%02d,5,V1,1,,%.2f,%.2f,15.2,52.%06d,3.%06d,,,,,"
                              "1.5,,,,,\r\n",
                              i / 100000, point, point % 60, e, n, point, point);
                return std::string(line);
            default:
                return ReceiverLine(i, point, e, n);
            }
        });
    return path;
}

}  // namespace Px11Bench
