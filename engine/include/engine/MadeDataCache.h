#pragma once
// Keeps what a program makes in code at start (pictures painted pixel by pixel) in files between
// runs of the same build, so that a later start reads it instead of making it again. A file is
// used only when this very build wrote it (its build id is in it), it has the size asked for
// and its checksum holds; anything else is made anew and written again, beside the old file and
// renamed over it, so a reader never sees half a file. A folder that cannot be written costs
// only the making. Without a build id there is nothing to tell builds apart: nothing is kept.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class MadeDataCache {
public:
    using Bytes = std::vector<std::uint8_t>;

    MadeDataCache(std::filesystem::path folder, std::string build);

    // The bytes kept as `name` (letters, digits, '-' and '_' only) when they are `size` long,
    // else make()'s, kept for the next run when they are that long.
    Bytes get(const std::string& name, std::size_t size, const std::function<Bytes()>& make) const;

    // Bytes whose size is known only once made (a driver's compiled program): those kept as
    // `name`, whatever their size, or nothing; and keeping them for the next run.
    Bytes find(const std::string& name) const;
    void keep(const std::string& name, const Bytes& bytes) const;

    std::filesystem::path fileOf(const std::string& name) const;

private:
    bool read(const std::filesystem::path& file, std::size_t size, Bytes& out) const;
    void write(const std::filesystem::path& file, const Bytes& bytes) const;
    Bytes header(std::size_t size) const;

    std::filesystem::path folder_;
    std::string build_;
};

// The GNU build id of the running program in hex; empty when it has none.
std::string programBuildId();

}  // namespace engine
