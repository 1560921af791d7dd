#include "domain/px11/records/import/Px11RecordPipeline.h"

#include "app/MemoryArenas.h"
#include "app/StreamSource.h"
#include "domain/px11/generated/PxRecordFactory.h"
#include "domain/px11/records/PxRecord.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <utility>

#ifdef __linux__
#include <sched.h>
#endif

namespace Domain {

namespace {

// In a stream read one block at a time, a block ends with the first line that
// reaches PartBytes, or after this many lines (a file of 80-character records).
constexpr std::size_t BlockLines = 512;
// Blocks taken ahead of the consumer, per worker: enough that the others go on while
// the worker of the block the consumer needs waits for a core; more only hold more
// memory.
constexpr std::int64_t AheadPerWorker = 4;
// Checks of the block the consumer waits for before it tells the workers it waits:
// some tens of microseconds, about what a block takes on its way.
constexpr int ConsumerSpins = 2000;
// Checks after that before it sleeps: half a millisecond or so. A thread asleep on a
// virtual machine gives its core back to the host, and once woken may wait for it
// far longer than the block took; under a host's steal, sleeping at each wait of
// the consumer made the reading take twice as long.
constexpr int ConsumerSpinsBeforeSleep = 18000;

// A block the consumer waits for, taken this long before and not yet made, is taken
// over by the next worker that comes for a block, busy or not: its worker is held
// up. A block takes a tenth to a third of that to make. Half a millisecond gave the
// most under a host's steal: a shorter time makes many blocks twice for nothing.
constexpr std::uint64_t LateAfterMicros = 500;

// A block's reservation: the low bits of its sequence number above the microseconds
// since the pipeline started.
constexpr int ReservationTimeBits = 40;

// Checks of the numbering of the part before, before a worker counts the lines of
// the parts before its own itself.
constexpr int NumberingSpins = 200;

// One wait of a spinning thread.
inline void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// The consumer first reads a record's own object, made in another core's cache: it
// asks for the one this many items on while it takes the current one.
constexpr std::size_t PrefetchAhead = 2;

}  // namespace

struct Px11RecordPipeline::Block {
    std::int64_t sequence = -1;
    std::int32_t firstLineNumber = 0;
    // The lines one after another; ends[k] is where line k stops. In a file with line
    // ends the text is the lines' bytes as the file holds them, which the worker that
    // makes the records splits and converts.
    std::string text;
    std::int32_t lineCount = 0;
    std::vector<std::size_t> ends;
    std::vector<Item> items;
    // The worker that made the records, and frees them.
    int owner = -1;
    // Met reading the block, or making record number items.size(); rethrown when the
    // consumer gets there.
    std::exception_ptr failure;
    // The file could not be read at this part: the data ends with the block.
    bool endsData = false;
    // Set by the consumer once it has moved past the block.
    std::atomic<bool> spent{false};
};

namespace {

// The text of line k of a block, as the stream's ReadLine gives it.
void LineOf(const std::string& text, bool fileBytes, const std::vector<std::size_t>& ends, std::size_t k,
            std::string& line)
{
    const std::size_t start = k == 0 ? 0 : ends[k - 1];
    const std::string_view bytes = std::string_view(text).substr(start, ends[k] - start);
    if (fileBytes)
        App::LineFromBytes(line, bytes);
    else
        line.assign(bytes);
}

// The cores this process may run on.
int UsableCores()
{
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
#endif
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// The threads of every program that run or wait for a core right now, this one's
// calling thread among them; 0 when not known.
int RunnableThreads()
{
#ifdef __linux__
    // The fourth field of /proc/loadavg: runnable/total.
    std::FILE* file = std::fopen("/proc/loadavg", "r");
    if (file == nullptr)
        return 0;
    double load[3] = {};
    int runnable = 0;
    int total = 0;
    const int read = std::fscanf(file, "%lf %lf %lf %d/%d", &load[0], &load[1], &load[2], &runnable, &total);
    std::fclose(file);
    return read == 5 ? runnable : 0;
#else
    return 0;
#endif
}

}  // namespace

int Px11RecordPipeline::WorkerCount(int setting)
{
    if (setting > 0)
        return setting;
    const int cores = UsableCores();
    // The calling thread is one of the runnable ones, and it goes on as the consumer.
    // Other programs come and go: at least half the cores are taken, so that a build
    // that happens to run at the start does not leave the reading on one or two.
    const int free = cores - std::max(1, RunnableThreads());
    return std::max(1, std::min(cores - 1, std::max(free, cores / 2)));
}

Px11RecordPipeline::Px11RecordPipeline(std::shared_ptr<App::IStreamSource> stream, const PxRecordFactory& factory,
                                       int workers, std::int32_t firstLineNumber)
    : stream(std::move(stream)),
      factory(factory),
      workerCount(std::max(1, workers)),
      fileBytes(this->stream->HasLineEnds()),
      highMark(AheadPerWorker * workerCount),
      lowMark(AheadPerWorker * workerCount / 2),
      nextLineNumber(firstLineNumber),
      workerBlocks(static_cast<std::size_t>(workerCount)),
      readyBlocks(static_cast<std::size_t>(highMark + workerCount) + 1),
      claims(readyBlocks.size()),
      reservations(readyBlocks.size()),
      startTime(std::chrono::steady_clock::now()),
      lineNumberEnds(readyBlocks.size()),
      countingText(static_cast<std::size_t>(workerCount))
{
    // The workers make and free many small objects per line, each in its own malloc arena.
    Utils::KeepFreedMemoryInArenas();
    for (auto& slot : readyBlocks)
        slot.store(nullptr, std::memory_order_relaxed);
    for (auto& claim : claims)
        claim.store(-1, std::memory_order_relaxed);
    for (auto& reservation : reservations)
        reservation.store(~std::uint64_t{0}, std::memory_order_relaxed);
    for (auto& end : lineNumberEnds)
        end.store(~std::uint64_t{0}, std::memory_order_relaxed);
    if (fileBytes) {
        for (int k = 0; k < workerCount; ++k) {
            auto source = this->stream->OpenAgain();
            if (!source) {
                partSources.clear();
                break;
            }
            partSources.push_back(std::move(source));
        }
        partsStart = this->stream->GetPosition();
        partsEnd = this->stream->GetSize();
        if (!partSources.empty())
            blockTotal.store(partsEnd > partsStart ? (partsEnd - partsStart + PartBytes - 1) / PartBytes : 0);
    }
    try {
        for (int k = 0; k < workerCount; ++k)
            threads.emplace_back([this, k] { Work(k); });
    } catch (...) {
        Stop();
        throw;
    }
}

Px11RecordPipeline::~Px11RecordPipeline()
{
    Stop();
}

void Px11RecordPipeline::Stop()
{
    stopping.store(true);
    WakeWorkers();
    for (std::thread& thread : threads)
        if (thread.joinable())
            thread.join();
    threads.clear();
}

std::int64_t Px11RecordPipeline::Reserve(bool& takeOver)
{
    takeOver = false;
    for (;;) {
        if (stopping.load(std::memory_order_acquire))
            return -1;
        std::int64_t taken = started.load(std::memory_order_relaxed);
        const std::int64_t total = blockTotal.load(std::memory_order_acquire);
        if ((total >= 0 && taken >= total) || partFailed.load(std::memory_order_acquire))
            return -1;
        if (consumerWaitsFor.load(std::memory_order_relaxed) >= 0) {
            const std::int64_t late = TakeOverLateBlock(false);
            if (late >= 0) {
                takeOver = true;
                return late;
            }
        }
        if (taken - consumed.load(std::memory_order_acquire) < highMark) {
            if (started.compare_exchange_weak(taken, taken + 1, std::memory_order_acq_rel)) {
                reservations[static_cast<std::size_t>(taken) % reservations.size()].store(
                    ReservationTag(taken) | MicrosSinceStart(), std::memory_order_relaxed);
                return taken;
            }
            continue;
        }
        // Asleep until the consumer is down to the low mark. The consumer looks for
        // sleepers after counting a block consumed, and a sleeper looks at that count
        // after telling it sleeps: one of them sees the other. The wake count is read
        // before the consumed count, so a wake-up after it is not missed.
        sleepingWorkers.fetch_add(1);
        for (;;) {
            const std::uint32_t wakes = workersWakeCount.load();
            const std::int64_t end = blockTotal.load();
            const std::int64_t now = started.load();
            if (stopping.load() || (end >= 0 && now >= end) || now - consumed.load() <= lowMark)
                break;
            // The consumer tells which block it waits for before it looks for sleepers
            // to wake: either this sees it waits or it wakes this.
            const std::int64_t late = TakeOverLateBlock(true);
            if (late >= 0) {
                sleepingWorkers.fetch_sub(1);
                takeOver = true;
                return late;
            }
            workersWakeCount.wait(wakes);
        }
        sleepingWorkers.fetch_sub(1);
    }
}

std::uint64_t Px11RecordPipeline::ReservationTag(std::int64_t sequence)
{
    return static_cast<std::uint64_t>(sequence) << ReservationTimeBits;
}

std::uint64_t Px11RecordPipeline::MicrosSinceStart() const
{
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - startTime).count();
    return static_cast<std::uint64_t>(micros) & ((std::uint64_t{1} << ReservationTimeBits) - 1);
}

std::int64_t Px11RecordPipeline::TakeOverLateBlock(bool idle)
{
    // Only the parts of a plain file can be read by any worker.
    if (partSources.empty())
        return -1;
    const std::int64_t late = consumerWaitsFor.load();
    if (late < 0 || late >= started.load() || partFailed.load(std::memory_order_acquire))
        return -1;
    const Block* ready = readyBlocks[static_cast<std::size_t>(late) % readyBlocks.size()].load();
    if (ready != nullptr && ready->sequence == late)
        return -1;
    if (!idle) {
        // Not known to be late while its reservation is not noted yet.
        const std::uint64_t reservation =
            reservations[static_cast<std::size_t>(late) % reservations.size()].load(std::memory_order_relaxed);
        constexpr std::uint64_t timeMask = (std::uint64_t{1} << ReservationTimeBits) - 1;
        if ((reservation & ~timeMask) != (ReservationTag(late) & ~timeMask) ||
            ((MicrosSinceStart() - (reservation & timeMask)) & timeMask) < LateAfterMicros)
            return -1;
    }
    std::int64_t last = takenOver.load();
    while (last < late) {
        if (takenOver.compare_exchange_weak(last, late))
            return late;
    }
    return -1;
}

void Px11RecordPipeline::CollectSpent(WorkerBlocks& own, std::vector<Block*>& spent)
{
    // The consumer moves past the blocks in their order, and a worker's blocks are in
    // that order too.
    while (own.firstMade < own.made.size() && own.made[own.firstMade]->spent.load(std::memory_order_acquire))
        spent.push_back(own.made[own.firstMade++]);
    if (own.firstMade > 64 && own.firstMade * 2 > own.made.size()) {
        own.made.erase(own.made.begin(), own.made.begin() + static_cast<std::ptrdiff_t>(own.firstMade));
        own.firstMade = 0;
    }
}

void Px11RecordPipeline::Work(int worker)
{
    std::string line;
    std::vector<Block*> spent;
    std::unique_ptr<Px11RecordWork> work;
    std::uint64_t workVersion = 0;
    WorkerBlocks& own = workerBlocks[static_cast<std::size_t>(worker)];
    // The records of consumed blocks are freed where they were made, while the next
    // block's records are made (Decode); what is left of them, and the blocks, after.
    const auto freeSpent = [&] {
        for (Block* done : spent) {
            done->items.clear();
            done->spent.store(false, std::memory_order_relaxed);
            own.free.push_back(done);
        }
        spent.clear();
    };
    for (;;) {
        bool takeOver = false;
        const std::int64_t sequence = Reserve(takeOver);
        if (sequence < 0)
            return;
        CollectSpent(own, spent);
        // The spent blocks come back after this one is made, their records freed
        // meanwhile; the worker holds as many blocks as that takes.
        if (own.free.empty()) {
            own.all.push_back(std::make_unique<Block>());
            own.free.push_back(own.all.back().get());
        }
        Block* block = own.free.back();
        own.free.pop_back();
        const std::uint64_t version = recordWorkVersion.load(std::memory_order_acquire);
        if (version != workVersion) {
            std::shared_ptr<const Px11RecordWork> newWork;
            {
                std::lock_guard lock(mutex);
                newWork = recordWork;
            }
            workVersion = version;
            // Without a copy of its own the worker only makes records.
            try {
                work = newWork ? newWork->Copy() : nullptr;
            } catch (...) {
                work.reset();
            }
        }
        std::int64_t total = -1;
        if (!partSources.empty()) {
            // Dropped when another copy of the block was handed out meanwhile.
            if ((takeOver && Claimed(sequence)) || !ReadPart(*block, worker, sequence, takeOver)) {
                own.free.push_back(block);
                continue;
            }
        } else {
            try {
                total = ReadBlock(*block);
            } catch (...) {
                {
                    std::lock_guard lock(mutex);
                    readFailure = std::current_exception();
                }
                // The data ends where reading failed.
                total = ReadBlock(*block);
            }
        }
        if (total >= 0) {
            own.free.push_back(block);
            freeSpent();
            EndBlocks(total);
            return;
        }
        block->owner = worker;
        if (block->endsData) {
            block->items.clear();
        } else {
            if (fileBytes)
                App::FindLineEnds(block->text, block->lineCount, block->ends);
            Decode(*block, line, work.get(), spent);
        }
        if (Claim(block->sequence)) {
            // A block taken over comes after blocks this worker made later in the
            // file: the blocks it made stay in file order, as the consumer passes them.
            own.made.insert(std::upper_bound(own.made.begin() + static_cast<std::ptrdiff_t>(own.firstMade),
                                             own.made.end(), block,
                                             [](const Block* a, const Block* b) { return a->sequence < b->sequence; }),
                            block);
            // No part after one with which the data ends is read.
            if (block->endsData)
                partFailed.store(true, std::memory_order_release);
            Publish(*block);
        } else {
            // The other copy was handed out: this one is dropped.
            block->items.clear();
            own.free.push_back(block);
        }
        freeSpent();
    }
}

bool Px11RecordPipeline::Claimed(std::int64_t sequence) const
{
    return claims[static_cast<std::size_t>(sequence) % claims.size()].load() >= sequence;
}

bool Px11RecordPipeline::Claim(std::int64_t sequence)
{
    // A slot is claimed for a later block only once the consumer has moved past this
    // one: a larger number there means this copy came too late.
    auto& claim = claims[static_cast<std::size_t>(sequence) % claims.size()];
    std::int64_t last = claim.load();
    while (last < sequence) {
        if (claim.compare_exchange_weak(last, sequence))
            return true;
    }
    return false;
}

void Px11RecordPipeline::Publish(Block& block)
{
    const std::int64_t sequence = block.sequence;
    readyBlocks[static_cast<std::size_t>(sequence) % readyBlocks.size()].store(&block);
    // The consumer is woken only for the block it waits for: with many workers, most
    // blocks come while it waits for an earlier one. It tells which before it looks
    // for the block: either it sees the block or this sees it waits.
    if (consumerWaitsFor.load() == sequence)
        WakeConsumer();
}

void Px11RecordPipeline::WakeWorkers()
{
    workersWakeCount.fetch_add(1);
    workersWakeCount.notify_all();
}

void Px11RecordPipeline::WakeConsumer()
{
    consumerWakeCount.fetch_add(1);
    consumerWakeCount.notify_one();
}

void Px11RecordPipeline::EndBlocks(std::int64_t total)
{
    std::int64_t unknown = -1;
    blockTotal.compare_exchange_strong(unknown, total);
    WakeWorkers();
    WakeConsumer();
}

std::int64_t Px11RecordPipeline::ReadBlock(Block& block)
{
    std::lock_guard lock(readMutex);
    if (readFailed)
        return readSequence;
    block.text.clear();
    block.ends.clear();
    block.endsData = false;
    block.failure = nullptr;
    try {
        if (fileBytes) {
            block.lineCount = stream->ReadLineBytes(block.text, PartBytes);
        } else {
            while (block.text.size() < static_cast<std::size_t>(PartBytes) && block.ends.size() < BlockLines &&
                   !stream->Eof()) {
                stream->ReadLine(readLine);
                block.text += readLine;
                block.ends.push_back(block.text.size());
            }
            block.lineCount = static_cast<std::int32_t>(block.ends.size());
        }
    } catch (...) {
        // Nothing after the failure is read: the lines before it are the data.
        readFailed = true;
        throw;
    }
    if (block.lineCount == 0)
        return readSequence;
    block.sequence = readSequence++;
    block.firstLineNumber = nextLineNumber;
    nextLineNumber += block.lineCount;
    return -1;
}

bool Px11RecordPipeline::ReadPart(Block& block, int worker, std::int64_t sequence, bool takeOver)
{
    const std::int64_t from = partsStart + sequence * PartBytes;
    const std::int64_t to = std::min(partsEnd, from + PartBytes);
    block.sequence = sequence;
    block.text.clear();
    block.ends.clear();
    block.endsData = false;
    block.failure = nullptr;
    std::int32_t lines = -1;
    // A part after one that could not be read is not read: the data ends there.
    if (!partFailed.load(std::memory_order_acquire)) {
        try {
            lines = partSources[static_cast<std::size_t>(worker)]->ReadLinesStartingIn(block.text, from, to);
        } catch (...) {
            block.failure = std::current_exception();
            lines = -1;
        }
    }
    if (lines < 0) {
        // The data ends here, as it does where a single reader finds nothing more; a
        // failure is rethrown in its place. The parts after it, if any were read
        // meanwhile, are not given.
        block.text.clear();
        block.endsData = true;
        lines = 0;
    }
    // Numbered even when empty: the parts after it wait for its numbers.
    const Numbering numbering = NumberLines(sequence, worker, takeOver, lines, block.firstLineNumber);
    if (numbering == Numbering::Overtaken)
        return false;
    if (numbering == Numbering::Disagrees) {
        block.text.clear();
        block.endsData = true;
        lines = 0;
    }
    block.lineCount = lines;
    return true;
}

namespace {

// The tag of a part's noted end, in the high half of its slot.
std::uint64_t PartTag(std::int64_t sequence)
{
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(sequence)) << 32;
}

}  // namespace

bool Px11RecordPipeline::HoldsEarlierPart(std::uint64_t noted, std::int64_t sequence) const
{
    const auto ring = static_cast<std::int64_t>(lineNumberEnds.size());
    return noted == ~std::uint64_t{0} || (noted & ~std::uint64_t{0xFFFFFFFF}) == PartTag(sequence - ring);
}

std::int64_t Px11RecordPipeline::NumberedEnd(std::int64_t sequence) const
{
    if (sequence < 0)
        return nextLineNumber;
    const std::uint64_t end =
        lineNumberEnds[static_cast<std::size_t>(sequence) % lineNumberEnds.size()].load(std::memory_order_acquire);
    if ((end & ~std::uint64_t{0xFFFFFFFF}) != PartTag(sequence))
        return -1;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(end));
}

bool Px11RecordPipeline::CountEarlierParts(std::int64_t sequence, int worker)
{
    // Every part more than the blocks taken ahead before this one is consumed, so
    // numbered, and its slot not yet taken again.
    const auto ring = static_cast<std::int64_t>(lineNumberEnds.size());
    std::int64_t numbered = sequence - 1;
    while (numbered >= 0 && NumberedEnd(numbered) < 0) {
        if (sequence - numbered >= ring - 1)
            return false;
        --numbered;
    }
    std::string& text = countingText[static_cast<std::size_t>(worker)];
    for (std::int64_t part = numbered + 1; part < sequence; ++part) {
        if (NumberedEnd(part) >= 0)
            continue;
        const std::int64_t from = partsStart + part * PartBytes;
        const std::int64_t to = std::min(partsEnd, from + PartBytes);
        std::int32_t lines = -1;
        text.clear();
        try {
            lines = partSources[static_cast<std::size_t>(worker)]->ReadLinesStartingIn(text, from, to);
        } catch (...) {
            lines = -1;
        }
        const std::int64_t first = NumberedEnd(part - 1);
        if (lines < 0 || first < 0)
            return false;
        // Its own worker, or another that counted it, may have noted it meanwhile; a
        // later part's end is there when this worker's block was taken over and
        // handed out while it counted.
        auto& slot = lineNumberEnds[static_cast<std::size_t>(part) % lineNumberEnds.size()];
        std::uint64_t old = slot.load(std::memory_order_acquire);
        if (HoldsEarlierPart(old, part))
            slot.compare_exchange_strong(
                old, PartTag(part) | static_cast<std::uint32_t>(static_cast<std::int32_t>(first) + lines),
                std::memory_order_acq_rel);
        else if ((old & ~std::uint64_t{0xFFFFFFFF}) != PartTag(part))
            return false;
    }
    return true;
}

Px11RecordPipeline::Numbering Px11RecordPipeline::NumberLines(std::int64_t sequence, int worker, bool takeOver,
                                                              std::int32_t lines, std::int32_t& first)
{
    // The part before was handed out first, and its worker numbers it as soon as it
    // has read it, whatever it read: the wait is most often short, and nothing it
    // waits for waits for this. But that worker's core may be taken by other programs
    // for a while (on a virtual machine, by the host): then this worker counts the
    // lines of the parts before its own itself, as their workers will count them.
    bool counted = false;
    for (int spins = 0;; ++spins) {
        const std::int64_t end = NumberedEnd(sequence - 1);
        if (end >= 0) {
            first = static_cast<std::int32_t>(end);
            break;
        }
        // The part before a block the consumer waits for was handed out, so numbered:
        // its slot was taken again, long after another copy of this block was.
        if (takeOver || Claimed(sequence))
            return Numbering::Overtaken;
        if (spins < NumberingSpins) {
            Pause();
        } else if (!counted) {
            counted = CountEarlierParts(sequence, worker);
            if (!counted)
                std::this_thread::yield();
        } else {
            std::this_thread::yield();
        }
    }
    // The slot is taken again only by a part numbered after this one's successor. A
    // part counted by another worker already holds its end: the same, unless the file
    // changed between the two readings. A slot that holds a later part's end was
    // taken again after the other copy of a block taken over was handed out.
    auto& mine = lineNumberEnds[static_cast<std::size_t>(sequence) % lineNumberEnds.size()];
    const std::uint64_t noted = PartTag(sequence) | static_cast<std::uint32_t>(first + lines);
    std::uint64_t old = mine.load(std::memory_order_acquire);
    while ((old & ~std::uint64_t{0xFFFFFFFF}) != PartTag(sequence)) {
        if (!HoldsEarlierPart(old, sequence))
            return Numbering::Overtaken;
        if (mine.compare_exchange_weak(old, noted, std::memory_order_acq_rel))
            return Numbering::Numbered;
    }
    return old == noted ? Numbering::Numbered : Numbering::Disagrees;
}

void Px11RecordPipeline::Decode(Block& block, std::string& line, Px11RecordWork* work,
                                const std::vector<Block*>& spent) const
{
    // The spent records are freed as the new ones are made, in the order both were
    // made: a freed record's memory, in cache from its destruction, is what malloc
    // hands the next record of its kind, from the thread's own cache. Freeing them all
    // first, or after, leaves hundreds of chunks in malloc's bins at once, to be sorted
    // and merged in cold memory.
    std::size_t spentRecords = 0;
    for (const Block* done : spent)
        spentRecords += done->items.size();
    const std::size_t freedPerRecord =
        block.ends.empty() ? 0 : (spentRecords + block.ends.size() - 1) / block.ends.size();
    auto spentBlock = spent.begin();
    std::size_t spentItem = 0;
    const auto freeSpentRecords = [&] {
        for (std::size_t n = 0; n < freedPerRecord && spentBlock != spent.end();) {
            auto& items = (*spentBlock)->items;
            if (spentItem < items.size()) {
                items[spentItem++].record.reset();
                ++n;
            } else {
                ++spentBlock;
                spentItem = 0;
            }
        }
    };
    block.items.clear();
    block.failure = nullptr;
    block.items.reserve(block.ends.size());
    try {
        for (std::size_t k = 0; k < block.ends.size(); ++k) {
            LineOf(block.text, fileBytes, block.ends, k, line);
            freeSpentRecords();
            Item item;
            item.record = factory.MakeConverted(line, block.firstLineNumber + static_cast<std::int32_t>(k), true);
            item.length = static_cast<std::int64_t>(line.size());
            if (work != nullptr)
                item.worked = work->Work(*item.record, item.summary);
            block.items.push_back(std::move(item));
        }
    } catch (...) {
        block.failure = std::current_exception();
    }
}

void Px11RecordPipeline::SetRecordWork(std::shared_ptr<const Px11RecordWork> work)
{
    {
        std::lock_guard lock(mutex);
        recordWork = std::move(work);
    }
    recordWorkVersion.fetch_add(1, std::memory_order_release);
}

void Px11RecordPipeline::Remake(Item& item)
{
    const auto k = static_cast<std::size_t>(&item - current->items.data());
    LineOf(current->text, fileBytes, current->ends, k, remakeLine);
    item.record = factory.MakeConverted(remakeLine, current->firstLineNumber + static_cast<std::int32_t>(k), true);
    item.worked = false;
}

Px11RecordPipeline::Block* Px11RecordPipeline::TakeNextBlock()
{
    auto& slot = readyBlocks[static_cast<std::size_t>(nextSequence) % readyBlocks.size()];
    const auto published = [&] {
        Block* block = slot.load(std::memory_order_acquire);
        return block != nullptr && block->sequence == nextSequence ? block : nullptr;
    };
    const auto ended = [&] {
        const std::int64_t total = blockTotal.load();
        return total >= 0 && nextSequence >= total;
    };
    Block* block = published();
    // The block is most often on its way: a short wait costs less than a sleep.
    for (int spins = 0; block == nullptr && spins < ConsumerSpins && !ended(); ++spins) {
        Pause();
        block = published();
    }
    if (block == nullptr) {
        // As a sleeping worker does: the wake count is read before the block is looked
        // for. Workers asleep at the high mark are woken to take the block over.
        consumerWaitsFor.store(nextSequence);
        if (sleepingWorkers.load() > 0)
            WakeWorkers();
        for (int spins = 0; block == nullptr && spins < ConsumerSpinsBeforeSleep && !ended(); ++spins) {
            Pause();
            block = published();
        }
        while (block == nullptr) {
            const std::uint32_t wakes = consumerWakeCount.load();
            block = published();
            if (block != nullptr || ended())
                break;
            consumerWakeCount.wait(wakes);
        }
        consumerWaitsFor.store(-1, std::memory_order_relaxed);
        if (block == nullptr) {
            std::lock_guard lock(mutex);
            if (readFailure)
                std::rethrow_exception(readFailure);
            return nullptr;
        }
    }
    slot.store(nullptr, std::memory_order_relaxed);
    ++nextSequence;
    return block;
}

Px11RecordPipeline::Item* Px11RecordPipeline::Next()
{
    if (dataEnded)
        return nullptr;
    while (current == nullptr || nextItem >= current->items.size()) {
        if (current != nullptr) {
            Block* done = current;
            current = nullptr;
            if (done->failure)
                std::rethrow_exception(done->failure);
            if (done->endsData) {
                dataEnded = true;
                return nullptr;
            }
            done->spent.store(true, std::memory_order_release);
            // Counted before the sleepers are looked for: see Reserve.
            const std::int64_t nowConsumed = consumed.fetch_add(1) + 1;
            if (sleepingWorkers.load() > 0 && started.load() - nowConsumed <= lowMark)
                WakeWorkers();
        }
        current = TakeNextBlock();
        nextItem = 0;
        if (current == nullptr)
            return nullptr;
    }
    if (nextItem + PrefetchAhead < current->items.size()) {
        if (const PxRecord* later = current->items[nextItem + PrefetchAhead].record.get()) {
            __builtin_prefetch(later);
            __builtin_prefetch(reinterpret_cast<const char*>(later) + 64);
        }
    }
    return &current->items[nextItem++];
}

}  // namespace Domain
