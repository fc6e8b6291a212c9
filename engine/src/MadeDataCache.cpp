/*
 * Keeps generated bytes on disk so the same build can load them instead of making them again. A
 * file holds a header, the body and a checksum; read accepts it only if all three fit, and write
 * builds it under a temporary name before renaming. get knows the size it wants, while find works
 * it out from the file's length. Disk failures are not reported: a failed read counts as a miss,
 * and a failed write leaves the caller's bytes usable.
 */
#include "engine/MadeDataCache.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

#if defined(__linux__)
#include <elf.h>
#include <link.h>
#endif

namespace engine {

namespace {

constexpr char kMagic[8] = {'V', 'M', 'A', 'D', 'E', '0', '0', '1'};

// FNV-1a: enough to tell a file damaged on disk from a whole one.
std::uint64_t checksum(const std::uint8_t* data, std::size_t size) {
    std::uint64_t h = 14695981039346656037ull;
    for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

// Least significant byte first whatever the machine's own order: 258 becomes 2, 1 and six zeros.
// read reassembles the checksum in the same order.
void appendNumber(MadeDataCache::Bytes& out, std::uint64_t n) {
    for (int i = 0; i < 8; ++i) out.push_back(std::uint8_t(n >> (8 * i)));
}

// Dots and slashes are refused, so the path built by fileOf stays directly inside folder_. The
// cast matters because isalnum is undefined for negative char values.
bool plainName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

}  // namespace

MadeDataCache::MadeDataCache(std::filesystem::path folder, std::string build)
    : folder_(std::move(folder)), build_(std::move(build)) {}

std::filesystem::path MadeDataCache::fileOf(const std::string& name) const {
    return folder_ / (name + ".made");
}

// Magic, build id, size of the bytes: a file of another build or size fails the comparison.
MadeDataCache::Bytes MadeDataCache::header(std::size_t size) const {
    Bytes out(kMagic, kMagic + sizeof kMagic);
    // The length goes before the id, so ids of different lengths cannot shift the fields after
    // them unnoticed.
    appendNumber(out, build_.size());
    out.insert(out.end(), build_.begin(), build_.end());
    appendNumber(out, size);
    return out;
}

MadeDataCache::Bytes MadeDataCache::get(const std::string& name, std::size_t size,
                                        const std::function<Bytes()>& make) const {
    // Without a build id, stale data could not be told from current data, so nothing is read or
    // stored and make runs on each call.
    const bool kept = !build_.empty() && plainName(name);
    Bytes bytes;
    if (kept && read(fileOf(name), size, bytes)) return bytes;
    bytes = make();
    // A result of another size still goes to the caller but is not stored, since the next get with
    // this size would reject it.
    if (kept && bytes.size() == size) write(fileOf(name), bytes);
    return bytes;
}

MadeDataCache::Bytes MadeDataCache::find(const std::string& name) const {
    Bytes bytes;
    // An empty result stands for a miss, which is why keep refuses to store empty bytes.
    if (build_.empty() || !plainName(name)) return bytes;
    // The size the file's length allows; the header it holds must name that very size.
    const std::size_t framing = header(0).size() + 8;
    std::error_code error;
    const auto length = std::filesystem::file_size(fileOf(name), error);
    if (error || length <= framing || !read(fileOf(name), length - framing, bytes)) bytes.clear();
    return bytes;
}

void MadeDataCache::keep(const std::string& name, const Bytes& bytes) const {
    if (!build_.empty() && plainName(name) && !bytes.empty()) write(fileOf(name), bytes);
}

bool MadeDataCache::read(const std::filesystem::path& file, std::size_t size, Bytes& out) const {
    const Bytes expected = header(size);
    std::error_code error;
    // Checking the length first avoids allocating and reading for a file that cannot match; a
    // missing file fails here too.
    if (std::filesystem::file_size(file, error) != expected.size() + size + 8 || error)
        return false;
    std::ifstream in(file, std::ios::binary);
    Bytes all(expected.size() + size + 8);
    if (!in.read(reinterpret_cast<char*>(all.data()), std::streamsize(all.size()))) return false;
    if (!std::equal(expected.begin(), expected.end(), all.begin())) return false;
    const std::size_t body = expected.size() + size;
    std::uint64_t stored = 0;
    for (int i = 0; i < 8; ++i) stored |= std::uint64_t(all[body + std::size_t(i)]) << (8 * i);
    // The checksum covers the header as well as the body, just as write computes it before
    // appending it.
    if (stored != checksum(all.data(), body)) return false;
    // out is assigned only after all the checks, so a failed read leaves it untouched.
    out.assign(all.begin() + long(expected.size()), all.begin() + long(body));
    return true;
}

void MadeDataCache::write(const std::filesystem::path& file, const Bytes& bytes) const {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    Bytes all = header(bytes.size());
    all.insert(all.end(), bytes.begin(), bytes.end());
    appendNumber(all, checksum(all.data(), all.size()));
    // The temporary file sits in the same folder, so the rename stays within one file system and
    // readers never find a half-written file under the final name.
    std::filesystem::path part = file;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(all.data()), std::streamsize(all.size()));
        // Flushing pushes buffered bytes out, so a write error shows up here, before the rename
        // could replace an older good file.
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(part, error);
            return;
        }
    }
    std::filesystem::rename(part, file, error);
    if (error) std::filesystem::remove(part, error);
}

#if defined(__linux__)

namespace {

// The NT_GNU_BUILD_ID note among the program's own notes (the first object listed).
int findBuildId(dl_phdr_info* info, size_t, void* found) {
    auto& id = *static_cast<std::string*>(found);
    for (int i = 0; i < info->dlpi_phnum && id.empty(); ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_NOTE) continue;
        // Segment addresses are relative to where the program was loaded, so the load base is
        // added.
        auto at = reinterpret_cast<const std::uint8_t*>(info->dlpi_addr + segment.p_vaddr);
        const std::uint8_t* end = at + segment.p_memsz;
        while (at + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) note;
            std::memcpy(&note, at, sizeof note);
            const std::uint8_t* name = at + sizeof note;
            // Names and descriptors are padded to 4 bytes: a 5-byte name takes (5 + 3) & ~3 = 8.
            const std::uint8_t* desc = name + ((note.n_namesz + 3) & ~3u);
            if (desc + note.n_descsz > end) break;
            // The name size of 4 includes the terminating zero, which memcmp checks too.
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
                std::memcmp(name, "GNU", 4) == 0) {
                static const char kHex[] = "0123456789abcdef";
                // Each byte gives two hex digits, high half first, so a 20-byte id becomes 40
                // characters.
                for (std::uint32_t b = 0; b < note.n_descsz; ++b) {
                    id += kHex[desc[b] >> 4];
                    id += kHex[desc[b] & 15];
                }
                break;
            }
            at = desc + ((note.n_descsz + 3) & ~3u);
        }
    }
    return 1;  // the program itself comes first: stop there
}

}  // namespace

std::string programBuildId() {
    std::string id;
    dl_iterate_phdr(findBuildId, &id);
    return id;
}

#else

// An empty id turns off storage in a MadeDataCache that is given it.
std::string programBuildId() {
    return "";
}

#endif

}  // namespace engine
