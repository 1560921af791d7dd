#include "app/ParallelDeflate.h"

#include "app/ThreadFallback.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <new>
#include <thread>
#include <utility>

namespace App {

namespace {

// The window of deflate: a part may refer back this far into the part before it.
constexpr std::size_t DictionarySize = 32768;
constexpr int MemoryLevel = 8;

}  // namespace

// A part ends on a byte boundary with an empty stored block (a sync flush), so the next
// part's blocks follow it; only the last one carries the final block.
ParallelDeflate::Deflated ParallelDeflate::DeflatePart(const std::string& input, const std::string& dictionary,
                                                       int level, bool last)
{
    Deflated result;
    result.length = input.size();
    result.crc = static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(input.data()), static_cast<uInt>(input.size())));
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, MemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        return result;
    if (!dictionary.empty() &&
        deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(dictionary.data()),
                             static_cast<uInt>(dictionary.size())) != Z_OK) {
        deflateEnd(&stream);
        return result;
    }
    result.bytes.resize(deflateBound(&stream, static_cast<uLong>(input.size())) + 16);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;) {
        if (stream.total_out >= result.bytes.size())
            result.bytes.resize(result.bytes.size() * 2);
        stream.next_out = reinterpret_cast<Bytef*>(result.bytes.data()) + stream.total_out;
        stream.avail_out = static_cast<uInt>(result.bytes.size() - stream.total_out);
        const int code = deflate(&stream, flush);
        if (code == Z_STREAM_ERROR)
            break;
        if (last ? code == Z_STREAM_END : (stream.avail_in == 0 && stream.avail_out != 0)) {
            result.sound = true;
            break;
        }
    }
    result.bytes.resize(stream.total_out);
    deflateEnd(&stream);
    return result;
}

ParallelDeflate::ParallelDeflate(Sink sink, int level, unsigned threads)
    : sink(std::move(sink)), level(level),
      threads(threads > 0 ? threads : std::clamp(std::thread::hardware_concurrency(), 1U, MostThreads))
{
    part.reserve(PartSize);
}

ParallelDeflate::~ParallelDeflate()
{
    // The futures of std::async wait for their threads.
    running.clear();
}

bool ParallelDeflate::Write(const char* data, std::size_t length)
{
    if (!sound || finished)
        return false;
    while (length > 0) {
        const std::size_t take = std::min(length, PartSize - part.size());
        part.append(data, take);
        data += take;
        length -= take;
        if (part.size() == PartSize)
            StartPart(false);
        if (!sound)
            return false;
    }
    return true;
}

bool ParallelDeflate::Finish()
{
    if (finished)
        return sound;
    finished = true;
    if (sound)
        StartPart(true);
    while (!running.empty())
        TakeOldest();
    return sound;
}

void ParallelDeflate::StartPart(bool last)
{
    std::string input = std::move(part);
    part.clear();
    part.reserve(PartSize);
    std::string previous = dictionary;
    // The next part's dictionary: the last 32 KiB of everything so far.
    if (input.size() >= DictionarySize) {
        dictionary.assign(input, input.size() - DictionarySize, DictionarySize);
    } else {
        dictionary += input;
        if (dictionary.size() > DictionarySize)
            dictionary.erase(0, dictionary.size() - DictionarySize);
    }
    // Shared, so that a part whose thread cannot start is still whole for the fallback.
    using Texts = std::pair<std::string, std::string>;  // the part and its dictionary
    const auto texts = std::make_shared<const Texts>(std::move(input), std::move(previous));
    const auto work = [texts, partLevel = level, last] {
        try {
            return DeflatePart(texts->first, texts->second, partLevel, last);
        } catch (const std::bad_alloc&) {
            return Deflated{};  // not sound: the stream fails as a failed write does
        }
    };
    // No thread to be had: the part is deflated here when it is taken.
    running.push_back(App::AsyncOrDeferred("the zip deflating", work));
    while (running.size() > threads)
        TakeOldest();
}

bool ParallelDeflate::TakeOldest()
{
    Deflated made = running.front().get();
    running.pop_front();
    if (!sound)
        return false;
    if (!made.sound || !sink(made.bytes.data(), made.bytes.size())) {
        sound = false;
        return false;
    }
    crc = static_cast<std::uint32_t>(crc32_combine(crc, made.crc, static_cast<z_off_t>(made.length)));
    size += made.length;
    return true;
}

}  // namespace App
