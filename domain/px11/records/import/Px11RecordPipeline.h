#pragma once
// Makes the records of a Px11 file on worker threads and hands them out in line
// order. A worker takes the next block of lines and makes its records through the
// factory, then publishes the block under its sequence number; Next gives the records
// one by one in file order. In a plain file with line ends the blocks are parts of
// PartBytes of the file, each holding the lines that start in it: every worker reads
// the parts it takes with a source of its own, and numbers their lines once the part
// before is numbered. Zip entries and 80-column files are read through the stream
// source, one worker at a time, so that the lines and their numbers follow the file.
//
// A record of a line of receivers holds tens of kilobytes, so a block is small: the
// records a worker holds at once (the block it makes, those waiting for the consumer,
// those it frees) stay in its core's caches, as one record does on a single thread.
// Parts are handed out, published, taken and given back through atomic counters and
// flags; threads sleep and are woken through atomic counts: a lock is taken only to
// hand over a read failure or new record work.
//
// Memory stays flat: only so many blocks may be taken ahead of the consumer. Workers
// that reach that limit sleep until the consumer has taken half of it, so that a
// thread is woken once per many blocks, not once per block: on a virtual machine a
// wake-up costs as much as decoding a block.
//
// A worker whose core is taken by other programs (on a virtual machine, by the host)
// holds up the consumer, and with it every other worker once they reach the limit.
// So in a plain file, when the consumer waits for a block while the workers wait for
// it, or for a block taken long before, a worker makes that block itself, with its
// own source; whichever of the two copies is done first is handed out, and the other
// one dropped. A block's records are destroyed by the
// worker that made them, once the consumer has moved past the block: allocation and
// freeing stay on one thread, within its own malloc arena.
//
// The consumer may hand the workers more work on each record they make (SetRecordWork):
// then that work is done while the record is fresh in the worker's cache, and the
// item tells the consumer it was done, with what the work noted of the record for the
// consumer, so that it need not read the record's fields again (fresh in the worker's
// cache, they are far from the consumer's).

#include "domain/px11/checks/integrity/Px11RelationPosition.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace App {
class IStreamSource;
}

namespace Domain {

class PxRecord;
class PxRecordFactory;

// What the record work notes of a record for the consumer.
struct Px11RecordSummary {
    // The first acquisition point number of a P1, R1, S1 or E2,1,0,0 record.
    double pointNumber = 0.0;
    // Whether relation holds the copy of an R1 or S1 position.
    bool hasRelation = false;
    Px11RelationPosition relation;
};

// Work on a record beyond making it, done on the worker that made the record. Each
// worker works with its own copy, made on its thread from the one handed over.
class Px11RecordWork {
public:
    virtual ~Px11RecordWork() = default;
    virtual std::unique_ptr<Px11RecordWork> Copy() const = 0;
    // True when the record was worked on; then the summary is the record's.
    virtual bool Work(PxRecord& record, Px11RecordSummary& summary) = 0;
};

class Px11RecordPipeline {
public:
    // One record of the file: its line's length after the factory's version
    // conversion, as the single-thread reader measures it.
    struct Item {
        std::unique_ptr<PxRecord> record;
        std::int64_t length = 0;
        // Whether the record work handed over was done on the record.
        bool worked = false;
        // What the work noted, when it was done.
        Px11RecordSummary summary;
    };

    // Starts reading at the stream's position, a line start, numbering lines from
    // firstLineNumber.
    // The stream and factory are used by the pipeline's threads until it is
    // destroyed: the caller must not touch the stream meanwhile. workers >= 1.
    Px11RecordPipeline(std::shared_ptr<App::IStreamSource> stream, const PxRecordFactory& factory, int workers,
                       std::int32_t firstLineNumber);
    // Stops every thread and frees what is left.
    ~Px11RecordPipeline();
    Px11RecordPipeline(const Px11RecordPipeline&) = delete;
    Px11RecordPipeline& operator=(const Px11RecordPipeline&) = delete;

    // The next record in line order, null after the last. The item stays valid until
    // the next call; its record may be moved out (it is then freed by its taker).
    // An exception met reading or making a record is rethrown here, in its place.
    Item* Next();

    // From the consumer: the work for the records made from now on; null for none
    // (the default). Records made before keep what was done to them.
    void SetRecordWork(std::shared_ptr<const Px11RecordWork> work);
    // The record of the item Next gave last made again from its line, without work.
    void Remake(Item& item);

    // The workers' count for a setting: 0 means one per core this process may run on
    // that other programs leave free (but at least half of them), less the consumer's
    // own, and at least one.
    static int WorkerCount(int setting);

    // A plain file is read in parts of this many bytes.
    static constexpr std::int64_t PartBytes = 16384;

private:
    struct Block;
    // The blocks a worker made, oldest first, and those it may fill again.
    struct alignas(64) WorkerBlocks {
        std::vector<std::unique_ptr<Block>> all;
        std::vector<Block*> made;
        std::size_t firstMade = 0;
        std::vector<Block*> free;
    };

    void Work(int worker);
    // Takes the next block's place ahead of the consumer, waiting while the limit is
    // reached: the block's sequence number, or -1 when the pipeline stops or there is
    // nothing more to read. While it waits, a block the consumer waits for is taken
    // over: then takeOver is set, and that block's sequence number returned.
    std::int64_t Reserve(bool& takeOver);
    // The block the consumer waits for, when it is not made yet and no other worker
    // took it over, and unless idle, it was taken LateAfterMicros or more before; -1
    // otherwise.
    std::int64_t TakeOverLateBlock(bool idle);
    static std::uint64_t ReservationTag(std::int64_t sequence);
    std::uint64_t MicrosSinceStart() const;
    // The blocks of the worker the consumer has moved past, moved to spent.
    void CollectSpent(WorkerBlocks& own, std::vector<Block*>& spent);
    // The next lines of the stream, read one block at a time, into the block,
    // numbered; -1 when there were any, else the number of blocks the stream gave.
    std::int64_t ReadBlock(Block& block);
    // The part with that sequence number of a plain file, read with the worker's own
    // source. False when another copy of the block (one taken over, or the one taken
    // over from) was handed out meanwhile: then this one is to be dropped.
    bool ReadPart(Block& block, int worker, std::int64_t sequence, bool takeOver);
    enum class Numbering {
        Numbered,
        // The part was already numbered with another count of lines.
        Disagrees,
        // Another copy of the block was handed out, and the numbering moved past it.
        Overtaken
    };
    // The first line number of the part with this sequence number, once the part
    // before it is numbered; notes where this one's lines end for the next. When
    // that part's worker is slow to number it (its core taken by other programs),
    // the worker counts the lines of the parts before itself (CountEarlierParts).
    // Disagrees, and the data is to end at this part, when the part was already
    // numbered with another count than lines: the file changed while it was read.
    // For a block taken over, the part before must be numbered already.
    Numbering NumberLines(std::int64_t sequence, int worker, bool takeOver, std::int32_t lines, std::int32_t& first);
    // Numbers the parts from the last numbered one before sequence up to sequence - 1,
    // each read again with the worker's own source: false when one of them cannot be
    // read, which its own worker then numbers.
    bool CountEarlierParts(std::int64_t sequence, int worker);
    // Whether a noted end is that of the part before this one in its slot (or none):
    // not this part's, nor a later one's.
    bool HoldsEarlierPart(std::uint64_t noted, std::int64_t sequence) const;
    // The end noted for the part with this sequence number, or -1 while not noted.
    std::int64_t NumberedEnd(std::int64_t sequence) const;
    // Makes the block's records; the records of the spent blocks are freed meanwhile,
    // one or a few before each new one.
    void Decode(Block& block, std::string& line, Px11RecordWork* work, const std::vector<Block*>& spent) const;
    // Whether this copy of the block is the one handed out: false when another copy
    // of it was claimed first.
    bool Claim(std::int64_t sequence);
    bool Claimed(std::int64_t sequence) const;
    // Makes the block the next one the consumer may take, waking it if it waits.
    void Publish(Block& block);
    // No block after total ones: every thread that waits is woken.
    void EndBlocks(std::int64_t total);
    // The workers asleep at the high mark woken, and the consumer asleep waiting for a
    // block: a count of wake-ups counted up and every thread that waits on it woken,
    // without a lock. The consumer wakes workers many times a second: a condition
    // variable's broadcast may wait for the threads woken by the last one to run.
    void WakeWorkers();
    void WakeConsumer();
    // The block with the next sequence number, waiting for it; null at the end.
    Block* TakeNextBlock();
    void Stop();

    std::shared_ptr<App::IStreamSource> stream;
    const PxRecordFactory& factory;
    const int workerCount;
    // Whether the data has line ends: then blocks hold the lines' bytes as the file
    // holds them.
    const bool fileBytes;
    // Blocks taken ahead of the consumer: workers stop at the high mark and go on
    // once the consumer is down to the low one.
    const std::int64_t highMark;
    const std::int64_t lowMark;

    // The stream's own lock: blocks are read one after the other, in file order.
    std::mutex readMutex;
    std::int64_t readSequence = 0;
    std::int32_t nextLineNumber;
    std::string readLine;
    bool readFailed = false;
    // In a plain file with line ends, each worker reads the parts it takes with a
    // source of its own: part k starts k * PartBytes after partsStart.
    std::vector<std::shared_ptr<App::IStreamSource>> partSources;
    std::int64_t partsStart = 0;
    std::int64_t partsEnd = 0;
    // Set once a part could not be read: no part after it is read.
    std::atomic<bool> partFailed{false};

    // Taken by the workers and by the consumer, each on a cache line of its own.
    // Blocks taken by workers so far, and blocks the consumer has moved past.
    alignas(64) std::atomic<std::int64_t> started{0};
    alignas(64) std::atomic<std::int64_t> consumed{0};
    // The number of blocks once known; -1 before.
    alignas(64) std::atomic<std::int64_t> blockTotal{-1};
    std::atomic<bool> stopping{false};
    std::atomic<int> sleepingWorkers{0};
    // The sequence number of the block the consumer sleeps waiting for; -1 while awake.
    alignas(64) std::atomic<std::int64_t> consumerWaitsFor{-1};
    // Counted up at each wake-up of the sleeping workers, and of the consumer.
    alignas(64) std::atomic<std::uint32_t> workersWakeCount{0};
    alignas(64) std::atomic<std::uint32_t> consumerWakeCount{0};
    // Counted up by every SetRecordWork.
    std::atomic<std::uint64_t> recordWorkVersion{0};

    // Guards what follows.
    alignas(64) std::mutex mutex;
    std::exception_ptr readFailure;
    std::shared_ptr<const Px11RecordWork> recordWork;

    std::vector<WorkerBlocks> workerBlocks;
    // Decoded blocks by sequence number modulo its size.
    std::vector<std::atomic<Block*>> readyBlocks;
    // The last sequence number claimed for each of those slots.
    std::vector<std::atomic<std::int64_t>> claims;
    // When each block was taken, by sequence number modulo their count.
    std::vector<std::atomic<std::uint64_t>> reservations;
    const std::chrono::steady_clock::time_point startTime;
    // The last block the consumer waited for that a worker took over; -1 before.
    alignas(64) std::atomic<std::int64_t> takenOver{-1};
    // Where the lines of each part end in the numbering, by sequence number modulo
    // their count, with the sequence number in the high half.
    std::vector<std::atomic<std::uint64_t>> lineNumberEnds;
    // Each worker's buffer for the parts it reads again to number them.
    std::vector<std::string> countingText;

    // The consumer's own.
    alignas(64) Block* current = nullptr;
    std::size_t nextItem = 0;
    std::int64_t nextSequence = 0;
    // Set after a block with which the data ended.
    bool dataEnded = false;
    std::string remakeLine;

    std::vector<std::thread> threads;
};

}  // namespace Domain
