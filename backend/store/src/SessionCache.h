#pragma once
// The sessions an instance has seen, kept until they expire. A session is never changed or
// revoked before its expiry (a login only adds one), so a cached session stays exactly as
// true as the database row until then, with no invalidation to miss; expired entries are
// dropped when met. Bounded: past `capacity` entries the expired ones go, and if that is not
// enough, all of them (the database still has them). Thread-safe.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace backend::store {

class SessionCache {
public:
    explicit SessionCache(std::size_t capacity) : capacity_(capacity) {}

    std::optional<std::int64_t> find(const std::string& ticketHash, std::int64_t nowMs) {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(ticketHash);
        if (it == entries_.end()) return std::nullopt;
        if (it->second.expiresAtMs <= nowMs) {
            entries_.erase(it);
            return std::nullopt;
        }
        return it->second.account;
    }

    void keep(const std::string& ticketHash, std::int64_t account, std::int64_t expiresAtMs,
              std::int64_t nowMs) {
        std::lock_guard lock(mutex_);
        if (entries_.size() >= capacity_) {
            std::erase_if(entries_, [&](const auto& e) { return e.second.expiresAtMs <= nowMs; });
            if (entries_.size() >= capacity_) entries_.clear();
        }
        entries_[ticketHash] = Entry{account, expiresAtMs};
    }

private:
    struct Entry {
        std::int64_t account = 0;
        std::int64_t expiresAtMs = 0;
    };
    std::size_t capacity_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace backend::store
