#include "domain/px11/records/import/Px11RecordPipeline.h"

#include "app/StreamSource.h"
#include "domain/px11/generated/PxRecordFactory.h"
#include "domain/px11/records/PxRecord.h"

#include <algorithm>
#include <string_view>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Domain {

namespace {

// A block ends after this many bytes of text or lines, whichever comes first: about
// fifty R1 lines of 24 receivers. Smaller blocks cost more in handing over and waking
// than they save in cache (in a check, the workers free the typed values the reader
// does not read as soon as they have validated them).
constexpr std::size_t BlockBytes = 65536;
constexpr std::size_t BlockLines = 512;
// Blocks read ahead of the consumer, per worker: two keep every worker busy; more only
// hold more memory.
constexpr std::int64_t AheadPerWorker = 2;
// The consumer first reads a record's own object, made in another core's cache: it
// asks for the one this many items on while it takes the current one.
constexpr std::size_t PrefetchAhead = 2;

// The workers make and free many small objects per line, each in its own malloc
// arena. By default glibc hands the free memory at the top of an arena back to the
// system as soon as 128 KB lie there, and each hand-back makes every core running
// the program flush its address translations, to be faulted in again page by page
// for the next block: on a virtual machine that costs about as much as the decoding.
// Once per process the arenas may keep up to 64 MB free, and blocks of up to 32 MB
// (the most glibc's own adaptive threshold reaches) come from the arenas.
void KeepFreedMemoryInArenas()
{
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
    });
#endif
}

}  // namespace

struct Px11RecordPipeline::Block {
    std::int64_t sequence = -1;
    std::int32_t firstLineNumber = 0;
    // The lines one after another; ends[k] is where line k stops.
    std::string text;
    std::vector<std::size_t> ends;
    std::vector<Item> items;
    // The worker that made the records, and frees them.
    int owner = -1;
    // Met making record number items.size(); rethrown when the consumer gets there.
    std::exception_ptr failure;
};

int Px11RecordPipeline::WorkerCount(int setting)
{
    if (setting > 0)
        return setting;
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

Px11RecordPipeline::Px11RecordPipeline(std::shared_ptr<App::IStreamSource> stream, const PxRecordFactory& factory,
                                       int workers, std::int32_t firstLineNumber)
    : stream(std::move(stream)),
      factory(factory),
      workerCount(std::max(1, workers)),
      highMark(AheadPerWorker * workerCount),
      lowMark(AheadPerWorker * workerCount / 2),
      nextLineNumber(firstLineNumber),
      spentBlocks(static_cast<std::size_t>(workerCount)),
      readyBlocks(static_cast<std::size_t>(highMark + workerCount) + 1)
{
    KeepFreedMemoryInArenas();
    for (auto& slot : readyBlocks)
        slot.store(nullptr, std::memory_order_relaxed);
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
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    workersWake.notify_all();
    for (std::thread& thread : threads)
        if (thread.joinable())
            thread.join();
    threads.clear();
}

void Px11RecordPipeline::Work(int worker)
{
    std::string line;
    std::vector<Block*> spent;
    std::unique_ptr<Px11RecordWork> work;
    std::uint64_t workVersion = 0;
    auto& mine = spentBlocks[static_cast<std::size_t>(worker)];
    // The records of consumed blocks are freed where they were made, after the next
    // block's records: the freed memory then lies below them and is reused, where
    // freeing it first would hand it back to the system at the top of the heap, to
    // be faulted in again page by page.
    const auto freeSpent = [&] {
        for (Block* done : spent)
            done->items.clear();
        std::lock_guard lock(mutex);
        freeBlocks.insert(freeBlocks.end(), spent.begin(), spent.end());
        spent.clear();
    };
    for (;;) {
        Block* block = nullptr;
        std::shared_ptr<const Px11RecordWork> newWork;
        bool workChanged = false;
        {
            std::unique_lock lock(mutex);
            spent.insert(spent.end(), mine.begin(), mine.end());
            mine.clear();
            if (ahead >= highMark && !stopping && blockTotal < 0) {
                lock.unlock();
                freeSpent();
                lock.lock();
                // Asleep until the consumer is down to the low mark: then every
                // sleeping worker takes a block. The consumer wakes the sleepers as it
                // reaches the mark, so a worker that comes back from freeing to find
                // it reached already must not sleep: nobody would wake it.
                if (ahead > lowMark) {
                    const std::uint64_t round = wakeRound;
                    ++sleepingWorkers;
                    workersWake.wait(lock, [&] { return stopping || blockTotal >= 0 || wakeRound != round; });
                    --sleepingWorkers;
                }
                spent.insert(spent.end(), mine.begin(), mine.end());
                mine.clear();
            }
            if (stopping || blockTotal >= 0)
                return;
            ++ahead;
            if (freeBlocks.empty()) {
                blocks.push_back(std::make_unique<Block>());
                freeBlocks.push_back(blocks.back().get());
            }
            block = freeBlocks.back();
            freeBlocks.pop_back();
            if (workVersion != recordWorkVersion) {
                workVersion = recordWorkVersion;
                newWork = recordWork;
                workChanged = true;
            }
        }
        if (workChanged) {
            // Without a copy of its own the worker only makes records.
            try {
                work = newWork ? newWork->Copy() : nullptr;
            } catch (...) {
                work.reset();
            }
        }
        std::int64_t total = -1;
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
        if (total >= 0) {
            {
                std::lock_guard lock(mutex);
                --ahead;
                freeBlocks.push_back(block);
                if (blockTotal < 0)
                    blockTotal = total;
            }
            workersWake.notify_all();
            consumerWakes.notify_all();
            return;
        }
        block->owner = worker;
        Decode(*block, line, work.get());
        const std::int64_t sequence = block->sequence;
        readyBlocks[static_cast<std::size_t>(sequence) % readyBlocks.size()].store(block, std::memory_order_release);
        // The consumer is woken only for the block it waits for: with many workers,
        // most blocks come while it waits for an earlier one.
        bool wake = false;
        {
            std::lock_guard lock(mutex);
            wake = consumerWaitsFor == sequence;
        }
        if (wake)
            consumerWakes.notify_all();
        freeSpent();
    }
}

std::int64_t Px11RecordPipeline::ReadBlock(Block& block)
{
    std::lock_guard lock(readMutex);
    if (readFailed)
        return readSequence;
    block.text.clear();
    block.ends.clear();
    try {
        while (block.text.size() < BlockBytes && block.ends.size() < BlockLines && !stream->Eof()) {
            stream->ReadLine(readLine);
            block.text += readLine;
            block.ends.push_back(block.text.size());
        }
    } catch (...) {
        // Nothing after the failure is read: the lines before it are the data.
        readFailed = true;
        throw;
    }
    if (block.ends.empty())
        return readSequence;
    block.sequence = readSequence++;
    block.firstLineNumber = nextLineNumber;
    nextLineNumber += static_cast<std::int32_t>(block.ends.size());
    return -1;
}

void Px11RecordPipeline::Decode(Block& block, std::string& line, Px11RecordWork* work) const
{
    block.items.clear();
    block.failure = nullptr;
    block.items.reserve(block.ends.size());
    std::size_t start = 0;
    try {
        for (std::size_t k = 0; k < block.ends.size(); ++k) {
            line.assign(std::string_view(block.text).substr(start, block.ends[k] - start));
            start = block.ends[k];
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
    std::lock_guard lock(mutex);
    recordWork = std::move(work);
    ++recordWorkVersion;
}

void Px11RecordPipeline::Remake(Item& item)
{
    const auto k = static_cast<std::size_t>(&item - current->items.data());
    const std::size_t start = k == 0 ? 0 : current->ends[k - 1];
    remakeLine.assign(std::string_view(current->text).substr(start, current->ends[k] - start));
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
    Block* block = published();
    if (block == nullptr) {
        std::unique_lock lock(mutex);
        consumerWaitsFor = nextSequence;
        consumerWakes.wait(lock, [&] {
            block = published();
            return block != nullptr || (blockTotal >= 0 && nextSequence >= blockTotal);
        });
        consumerWaitsFor = -1;
        if (block == nullptr) {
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
    while (current == nullptr || nextItem >= current->items.size()) {
        if (current != nullptr) {
            Block* done = current;
            current = nullptr;
            if (done->failure)
                std::rethrow_exception(done->failure);
            bool wake = false;
            {
                std::lock_guard lock(mutex);
                spentBlocks[static_cast<std::size_t>(done->owner)].push_back(done);
                --ahead;
                wake = ahead == lowMark && sleepingWorkers > 0;
                if (wake)
                    ++wakeRound;
            }
            if (wake)
                workersWake.notify_all();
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
