// Decoding allocates per record, never per field: a line of 24 receivers or of 20
// observations costs the heap as many blocks as a line of one. This program counts
// every allocation through a replaced global operator new.
#include "domain/px11/generated/PxRecordFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>

namespace {

std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size)
{
    ++allocations;
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

namespace {

long AllocationsToDecode(const std::string& line)
{
    const long before = allocations.load();
    auto record = Domain::PxRecordFactory::CreateRecord(line, 1, true);
    EXPECT_TRUE(record->Valid) << line;
    return allocations.load() - before;
}

std::string ReceiverLine(int receivers)
{
    std::string line = "R1,1,L1001,,1001,,1,12:00:00,3,STR1,4,1,431012.50,6500000.00,,52.000001,3.000001,,,,,1.5,,,,,";
    char group[96];
    for (int r = 2; r <= receivers; ++r) {
        std::snprintf(group, sizeof group, ",%d,%.2f,6500000.00,,1.5,,,,,", r, 431012.5 + 12.5 * r);
        line += group;
    }
    return line + "\r\n";
}

std::string ObservationLine(int observations)
{
    std::string line = "T2,5,4,0";
    char group[96];
    for (int k = 1; k <= observations; ++k) {
        std::snprintf(group, sizeof group, ",%d,%d.125,12:00:%02d.%03d,", k, 1000 + k, k, k);
        line += group;
    }
    return line + "\r\n";
}

}  // namespace

TEST(PxRecordDecoding, AllocatesPerRecordNotPerField)
{
    EXPECT_EQ(AllocationsToDecode(ReceiverLine(24)), AllocationsToDecode(ReceiverLine(1)));
    EXPECT_EQ(AllocationsToDecode(ObservationLine(20)), AllocationsToDecode(ObservationLine(1)));
    EXPECT_LE(AllocationsToDecode(ReceiverLine(24)), 8);
}

TEST(PxRecordDecoding, PositionRecordReusesTheEntitiesOfTheOneFreedBefore)
{
    const std::string position = ",,1001,,1,2024:031:12:00:00,1&2,G1&G2,1,,431000.00,5800000.00,,52.3,2.1,,,,,1.5,,,,,";
    const std::string source = "S1,1,L1" + position;
    const std::string vessel = "P1,1,L1" + position;
    // On a thread of its own, so that no earlier record left a list to it.
    std::thread thread([&] {
        const long first = AllocationsToDecode(ReceiverLine(24));
        EXPECT_LT(AllocationsToDecode(ReceiverLine(24)), first);
        EXPECT_LT(AllocationsToDecode(ReceiverLine(12)), first);
        for (const std::string& line : {source, vessel}) {
            const long fresh = AllocationsToDecode(line);
            EXPECT_LT(AllocationsToDecode(line), fresh) << line;
        }
    });
    thread.join();
}
