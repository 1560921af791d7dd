#pragma once
// One raw deflate stream (a zip entry's data) made in parts on worker threads: the bytes are
// cut into parts of PartSize, each deflated on its own thread with the last 32 KiB of the part
// before as its dictionary and ended on a byte boundary without a final block, the last part
// ended with the final block; the parts joined in order are one ordinary deflate stream that
// every inflater reads. A few parts are in hand at a time, so memory stays bounded. The CRC-32
// and the length of the bytes are kept for the entry's record.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <string>

namespace App {

class ParallelDeflate {
public:
    // Receives the deflated bytes in order; false stops the stream (a failed write).
    using Sink = std::function<bool(const char* data, std::size_t size)>;

    static constexpr std::size_t PartSize = std::size_t{1} << 20;

    // level as zlib's (-1 its default); threads 0: one per core, at most MostThreads.
    explicit ParallelDeflate(Sink sink, int level = -1, unsigned threads = 0);
    ~ParallelDeflate();
    ParallelDeflate(const ParallelDeflate&) = delete;
    ParallelDeflate& operator=(const ParallelDeflate&) = delete;

    // False once the sink or zlib has failed; later writes are dropped.
    bool Write(const char* data, std::size_t size);
    bool Write(const std::string& bytes) { return Write(bytes.data(), bytes.size()); }
    // Deflates what is left as the last part and hands everything to the sink.
    bool Finish();

    std::uint32_t Crc32() const { return crc; }
    std::uint64_t Size() const { return size; }

    static constexpr unsigned MostThreads = 8;

private:
    struct Deflated {
        std::string bytes;
        std::uint32_t crc = 0;
        std::size_t length = 0;
        bool sound = false;
    };

    static Deflated DeflatePart(const std::string& input, const std::string& dictionary, int level, bool last);
    void StartPart(bool last);
    bool TakeOldest();

    Sink sink;
    int level;
    unsigned threads;
    std::string part;
    std::string dictionary;
    std::deque<std::future<Deflated>> running;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    bool sound = true;
    bool finished = false;
};

}  // namespace App
