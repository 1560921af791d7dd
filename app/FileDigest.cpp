/*
 * Computes file digests by cutting the files into parts of up to 16 MiB, letting several threads
 * sum the parts, and joining the sums in file order. The calling thread opens the files and lists
 * the parts first, then works alongside the helpers. Only after they have finished does it combine
 * the results and close the descriptors. A file that cannot be opened or read to its listed length
 * gets no digest, without affecting the others.
 */
#include "app/FileDigest.h"

#include "app/ThreadFallback.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace App {

namespace {

// The part of a file one thread sums at a time, and what it reads at once.
constexpr std::uint64_t PartBytes = 16u << 20;
constexpr std::size_t ReadBytes = 1u << 20;
constexpr unsigned MostThreads = 8;

// One stretch of a file, whose index refers to the list of paths. One thread fills in the sums;
// read stays false unless the whole length was summed.
struct Part {
    std::size_t file = 0;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    uLong crc = 0;
    uLong adler = 0;
    bool read = false;
};

// The descriptor of a regular file, opened without waiting on a pipe or device; -1 otherwise.
int OpenRegular(const std::string& path, std::uint64_t& size)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return -1;
    struct stat status {};
    // Asking the open descriptor rather than the path ensures that the file checked is the one
    // later read.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return -1;
    }
    size = static_cast<std::uint64_t>(status.st_size);
    return descriptor;
}

void SumPart(int descriptor, Part& part, std::vector<unsigned char>& buffer)
{
    // These calls give zlib's starting values, 0 for the CRC and 1 for the Adler sum, which an
    // empty part keeps.
    part.crc = crc32(0L, Z_NULL, 0);
    part.adler = adler32(0L, Z_NULL, 0);
    std::uint64_t done = 0;
    while (done < part.length) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(ReadBytes, part.length - done));
        // pread takes its own offset and leaves the descriptor's position alone, so threads can
        // read parts of one file through the same descriptor. It may return less than wanted; the
        // loop goes on from there.
        const ssize_t count = ::pread(descriptor, buffer.data(), wanted, static_cast<off_t>(part.offset + done));
        if (count < 0 && errno == EINTR)
            continue;
        // A file cut short while it is read has no digest.
        if (count <= 0)
            return;
        part.crc = crc32(part.crc, buffer.data(), static_cast<uInt>(count));
        part.adler = adler32(part.adler, buffer.data(), static_cast<uInt>(count));
        done += static_cast<std::uint64_t>(count);
    }
    part.read = true;
}

}  // namespace

std::optional<std::uint64_t> FileDigest(const std::string& path) { return FileDigests({path}, 1)[0]; }

std::vector<std::optional<std::uint64_t>> FileDigests(const std::vector<std::string>& paths, unsigned threads)
{
    std::vector<int> descriptors(paths.size(), -1);
    std::vector<Part> parts;
    for (std::size_t file = 0; file < paths.size(); ++file) {
        std::uint64_t size = 0;
        descriptors[file] = OpenRegular(paths[file], size);
        if (descriptors[file] < 0)
            continue;
        // An empty file has one empty part, so that it gets its digest too.
        std::uint64_t offset = 0;
        // A file of 40 MiB yields parts of 16, 16 and 8 MiB.
        do {
            parts.push_back({file, offset, std::min(PartBytes, size - offset)});
            offset += PartBytes;
        } while (offset < size);
    }
    // hardware_concurrency may return 0 when the count is not known; the clamp makes that one
    // thread.
    if (threads == 0)
        threads = std::clamp(std::thread::hardware_concurrency(), 1u, MostThreads);
    const std::size_t workers = std::max<std::size_t>(1, std::min<std::size_t>(threads, parts.size()));
    std::atomic<std::size_t> next{0};
    // The counter hands each part to a single thread, and the lists no longer change size, so no
    // lock is needed. Each run has its own buffer.
    const auto work = [&] {
        std::vector<unsigned char> buffer(ReadBytes);
        for (std::size_t index; (index = next.fetch_add(1)) < parts.size();)
            SumPart(descriptors[parts[index].file], parts[index], buffer);
    };
    std::vector<std::future<void>> helpers;
    // Counts from 1 because the calling thread is itself a worker.
    for (std::size_t helper = 1; helper < workers; ++helper)
        helpers.push_back(AsyncOrDeferred("the digests of the files", work));
    work();
    // Waits for the helpers, as their parts must be complete before the sums are combined and the
    // descriptors closed.
    for (std::future<void>& helper : helpers)
        helper.get();

    std::vector<std::optional<std::uint64_t>> digests(paths.size());
    std::vector<bool> whole(paths.size(), true);
    std::vector<uLong> crcs(paths.size(), crc32(0L, Z_NULL, 0));
    std::vector<uLong> adlers(paths.size(), adler32(0L, Z_NULL, 0));
    // The parts of a file lie in their order.
    for (const Part& part : parts) {
        whole[part.file] = whole[part.file] && part.read;
        // Combining depends on the order and needs the length of the part being appended, not of
        // what came before.
        crcs[part.file] = crc32_combine(crcs[part.file], part.crc, static_cast<z_off_t>(part.length));
        adlers[part.file] = adler32_combine(adlers[part.file], part.adler, static_cast<z_off_t>(part.length));
    }
    for (std::size_t file = 0; file < paths.size(); ++file) {
        if (descriptors[file] < 0)
            continue;
        ::close(descriptors[file]);
        // The masks keep 32 bits of each sum, as uLong can be wider. An empty file gives
        // 0000000000000001.
        if (whole[file])
            digests[file] = (static_cast<std::uint64_t>(crcs[file] & 0xffffffffu) << 32) | (adlers[file] & 0xffffffffu);
    }
    return digests;
}

std::string DigestText(std::uint64_t digest)
{
    // Sixteen digits and the terminating zero; leading zeros are kept, so texts have equal length.
    char digits[17] = {};
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(digest));
    return digits;
}

}  // namespace App
