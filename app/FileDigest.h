#pragma once
// A 64-bit digest of a file's bytes, to tell the same content under another
// time or inode (a copy that kept no times, a touch): zlib's CRC-32 in the high
// half, its Adler-32 in the low half. Big files are read in parts on several
// threads and the parts' sums combined, so that the digest of a run's output
// files costs a fraction of their writing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace App {

// The digest of the regular file at path, read on this thread; none when it is
// missing, not a regular file (never a pipe or device, which are not opened to
// wait) or cannot be read.
std::optional<std::uint64_t> FileDigest(const std::string& path);
// The digests of the files, in their order, read together on up to threads
// threads (0: one per core, at most 8); a thread the system refuses is done
// without.
std::vector<std::optional<std::uint64_t>> FileDigests(const std::vector<std::string>& paths, unsigned threads = 0);
// Sixteen hexadecimal digits.
std::string DigestText(std::uint64_t digest);

}  // namespace App
