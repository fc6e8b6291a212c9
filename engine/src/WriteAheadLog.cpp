#include "WriteAheadLog.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace engine::writeAheadLog {

namespace {

// The log: a 32-byte header, then frames of a 24-byte header and one page each. Header fields
// are big-endian; the checksums run over 32-bit words of the order the magic names.
constexpr std::uint32_t kLogMagic = 0x377f0682;  // the low bit set: big-endian checksum words
constexpr std::uint32_t kFormatVersion = 3007000;
constexpr std::size_t kLogHeaderSize = 32;
constexpr std::size_t kFrameHeaderSize = 24;
constexpr std::uint32_t kUsualPageSize = 4096;

// The index: two copies of a 48-byte header in the machine's own byte order, then the
// checkpoint's progress ("nBackfill": frames already copied into the database).
constexpr std::size_t kIndexHeaderSize = 48;
constexpr std::size_t kIndexChecksumAt = 40;
constexpr std::size_t kBackfillAt = 2 * kIndexHeaderSize;

std::uint32_t bigEndian(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::uint32_t littleEndian(const unsigned char* p) {
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

std::uint32_t native(const unsigned char* p) {
    std::uint32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

struct Checksum {
    std::uint32_t s1 = 0, s2 = 0;
    bool operator==(const Checksum&) const = default;
};

// SQLite's running checksum over pairs of words; `size` is a multiple of 8.
Checksum extend(Checksum sum, const unsigned char* data, std::size_t size,
                std::uint32_t (*word)(const unsigned char*)) {
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        sum.s1 += word(data + i) + sum.s2;
        sum.s2 += word(data + i + 4) + sum.s1;
    }
    return sum;
}

Checksum storedChecksum(const unsigned char* p) {
    return {bigEndian(p), bigEndian(p + 4)};
}

bool isPageSize(std::uint32_t size) {
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

struct LogWalk {
    bool present = false;
    bool headerSound = false;
    unsigned char salt[8] = {};
    std::uint32_t replayed = 0;  // frames SQLite replays: to the last commit of the sound run
    std::uint32_t stray = 0;     // later frames that still belong to this log
};

// Walks the frames as SQLite's recovery does. Past the sound run, a frame belongs to this log
// when it carries the log's salt, or its checksum continues from a frame that belongs: frames
// of an older log reused in place carry neither. An uncommitted tail (a write cut short) is
// part of the sound run and is not stray.
LogWalk walkLog(const std::filesystem::path& path) {
    LogWalk walk;
    std::ifstream in(path, std::ios::binary);
    unsigned char header[kLogHeaderSize];
    if (!in || !in.read(reinterpret_cast<char*>(header), sizeof header)) return walk;
    walk.present = true;
    std::memcpy(walk.salt, header + 16, sizeof walk.salt);
    const std::uint32_t magic = bigEndian(header);
    auto word = (magic & 1) ? bigEndian : littleEndian;
    const std::uint32_t pageSize =
        isPageSize(bigEndian(header + 8)) ? bigEndian(header + 8) : kUsualPageSize;
    Checksum chain = storedChecksum(header + 24);
    walk.headerSound = (magic | 1) == (kLogMagic | 1) && bigEndian(header + 4) == kFormatVersion &&
                       isPageSize(bigEndian(header + 8)) && extend({}, header, 24, word) == chain;

    bool inSoundRun = walk.headerSound, belongs = true;
    std::vector<unsigned char> frame(kFrameHeaderSize + pageSize);
    for (std::uint32_t index = 1;
         in.read(reinterpret_cast<char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
         ++index) {
        Checksum sum = extend(chain, frame.data(), 8, word);
        sum = extend(sum, frame.data() + kFrameHeaderSize, pageSize, word);
        const bool sumHolds = sum == storedChecksum(frame.data() + 16);
        const bool saltHolds = std::memcmp(frame.data() + 8, walk.salt, sizeof walk.salt) == 0;
        chain = storedChecksum(frame.data() + 16);
        if (inSoundRun && sumHolds && saltHolds) {
            if (bigEndian(frame.data() + 4) != 0) walk.replayed = index;  // a commit frame
            continue;
        }
        inSoundRun = false;
        belongs = saltHolds || (sumHolds && belongs);
        if (belongs) ++walk.stray;
    }
    return walk;
}

struct IndexReading {
    bool sound = false;
    unsigned char salt[8] = {};
    std::uint32_t committed = 0;   // frames of committed saves in the log
    std::uint32_t backfilled = 0;  // of those, frames already in the database
};

// The index survives a killed program (it is shared memory mapped from the file) and names the
// last committed frame; it is trusted only when both copies agree and their checksum holds.
IndexReading readIndex(const std::filesystem::path& path) {
    IndexReading reading;
    std::ifstream in(path, std::ios::binary);
    unsigned char bytes[kBackfillAt + 4];
    if (!in || !in.read(reinterpret_cast<char*>(bytes), sizeof bytes)) return reading;
    const unsigned char* header = bytes;
    Checksum stored{native(header + kIndexChecksumAt), native(header + kIndexChecksumAt + 4)};
    reading.sound = std::memcmp(header, header + kIndexHeaderSize, kIndexHeaderSize) == 0 &&
                    native(header) == kFormatVersion && header[12] == 1 &&
                    extend({}, header, kIndexChecksumAt, native) == stored;
    std::memcpy(reading.salt, header + 32, sizeof reading.salt);
    reading.committed = native(header + 16);
    reading.backfilled = native(bytes + kBackfillAt);
    return reading;
}

}  // namespace

Verdict inspect(const std::filesystem::path& log, const std::filesystem::path& index) {
    const LogWalk walk = walkLog(log);
    if (walk.stray > 0)
        return {true, "its write-ahead log holds saves that SQLite would skip (" +
                          std::to_string(walk.stray) + " damaged or unreadable frames)"};
    const IndexReading saved = readIndex(index);
    if (!saved.sound || saved.committed <= saved.backfilled) return {};
    if (!walk.present)
        return {true, "its write-ahead log is missing or empty, though its index names " +
                          std::to_string(saved.committed) + " committed frames"};
    if (std::memcmp(saved.salt, walk.salt, sizeof walk.salt) == 0 &&
        saved.committed > walk.replayed)
        return {true, "its write-ahead log is cut short: " + std::to_string(walk.replayed) +
                          " of " + std::to_string(saved.committed) + " committed frames are there"};
    return {};
}

}  // namespace engine::writeAheadLog
