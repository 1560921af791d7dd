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

// A block ends with the first line that reaches this many bytes (or, in a file of
// 80-character records, after this many lines): about eighty R1 lines of 24
// receivers. Smaller blocks cost more in handing over and waking than they save in
// cache (in a check, the workers free the typed values the reader does not read as
// soon as they have validated them).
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
    // The lines one after another; ends[k] is where line k stops. In a file with line
    // ends the text is the lines' bytes as the file holds them, which the worker that
    // makes the records splits and converts, not the one reading under the lock.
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

}  // namespace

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
      fileBytes(this->stream->HasLineEnds()),
      highMark(AheadPerWorker * workerCount),
      lowMark(AheadPerWorker * workerCount / 2),
      nextLineNumber(firstLineNumber),
      spentBlocks(static_cast<std::size_t>(workerCount)),
      readyBlocks(static_cast<std::size_t>(highMark + workerCount) + 1),
      lineNumberEnds(readyBlocks.size())
{
    KeepFreedMemoryInArenas();
    for (auto& slot : readyBlocks)
        slot.store(nullptr, std::memory_order_relaxed);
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
        nextPartStart = this->stream->GetPosition();
        partsEnd = this->stream->GetSize();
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
    // The records of consumed blocks are freed where they were made, while the next
    // block's records are made (Decode); what is left of them, and the blocks, after.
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
            total = ReadBlock(*block, worker);
        } catch (...) {
            {
                std::lock_guard lock(mutex);
                readFailure = std::current_exception();
            }
            // The data ends where reading failed.
            total = ReadBlock(*block, worker);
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
        if (block->endsData) {
            block->items.clear();
        } else {
            if (fileBytes)
                App::FindLineEnds(block->text, block->lineCount, block->ends);
            Decode(*block, line, work.get(), spent);
        }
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

std::int64_t Px11RecordPipeline::ReadBlock(Block& block, int worker)
{
    if (!partSources.empty())
        return ReadPart(block, worker);
    std::lock_guard lock(readMutex);
    if (readFailed)
        return readSequence;
    block.text.clear();
    block.ends.clear();
    try {
        if (fileBytes) {
            block.lineCount = stream->ReadLineBytes(block.text, static_cast<std::int64_t>(BlockBytes));
        } else {
            while (block.text.size() < BlockBytes && block.ends.size() < BlockLines && !stream->Eof()) {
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

std::int64_t Px11RecordPipeline::ReadPart(Block& block, int worker)
{
    std::int64_t from = 0;
    {
        std::lock_guard lock(readMutex);
        if (readFailed || nextPartStart >= partsEnd)
            return readSequence;
        block.sequence = readSequence++;
        from = nextPartStart;
        nextPartStart = from + std::min<std::int64_t>(static_cast<std::int64_t>(BlockBytes), partsEnd - from);
    }
    block.text.clear();
    block.ends.clear();
    block.endsData = false;
    block.failure = nullptr;
    std::int32_t lines = 0;
    try {
        lines = partSources[static_cast<std::size_t>(worker)]->ReadLinesStartingIn(
            block.text, from, std::min(partsEnd, from + static_cast<std::int64_t>(BlockBytes)));
    } catch (...) {
        block.failure = std::current_exception();
        lines = -1;
    }
    if (lines < 0) {
        // The data ends here, as it does where a single reader finds nothing more; a
        // failure is rethrown in its place. The parts after it, if any were read
        // meanwhile, are not given.
        block.text.clear();
        block.endsData = true;
        lines = 0;
        std::lock_guard lock(readMutex);
        readFailed = true;
    }
    block.lineCount = lines;
    block.firstLineNumber = NumberLines(block.sequence, lines);
    return -1;
}

std::int32_t Px11RecordPipeline::NumberLines(std::int64_t sequence, std::int32_t lines)
{
    const auto tagOf = [](std::int64_t part) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(part)) << 32;
    };
    std::int32_t first = nextLineNumber;
    if (sequence > 0) {
        // The part before was handed out first, and its worker numbers it as soon as
        // it has read it: the wait is short, and nothing it waits for waits for this.
        auto& before = lineNumberEnds[static_cast<std::size_t>(sequence - 1) % lineNumberEnds.size()];
        for (;;) {
            const std::uint64_t end = before.load(std::memory_order_acquire);
            if ((end & ~std::uint64_t{0xFFFFFFFF}) == tagOf(sequence - 1)) {
                first = static_cast<std::int32_t>(static_cast<std::uint32_t>(end));
                break;
            }
            before.wait(end, std::memory_order_acquire);
        }
    }
    // The slot is taken again only by a part numbered after this one's successor.
    auto& mine = lineNumberEnds[static_cast<std::size_t>(sequence) % lineNumberEnds.size()];
    mine.store(tagOf(sequence) | static_cast<std::uint32_t>(first + lines), std::memory_order_release);
    mine.notify_all();
    return first;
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
    std::lock_guard lock(mutex);
    recordWork = std::move(work);
    ++recordWorkVersion;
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
