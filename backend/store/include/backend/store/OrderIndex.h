#pragma once
// An order-statistic index of a board: a treap whose nodes count their subtrees, so the
// position of a key and the keys from a position are found in O(log n). Ordered by value
// descending, then by the order in which values were reached, then by account.
// Not thread-safe.

#include <cstdint>
#include <vector>

namespace backend::store {

struct RankKey {
    std::int32_t value = 0;
    std::int64_t reachedSeq = 0;  // smaller: reached earlier
    std::int64_t accountId = 0;
    bool operator==(const RankKey&) const = default;
};

// True when `a` ranks before `b`.
inline bool ranksBefore(const RankKey& a, const RankKey& b) {
    if (a.value != b.value) return a.value > b.value;
    if (a.reachedSeq != b.reachedSeq) return a.reachedSeq < b.reachedSeq;
    return a.accountId < b.accountId;
}

class OrderIndex {
public:
    void insert(const RankKey& key);
    // Removes `key` if present.
    void erase(const RankKey& key);
    // The number of keys that rank before `key`.
    std::int64_t rankOf(const RankKey& key) const;
    // At most `count` keys from position `start`, in order.
    std::vector<RankKey> range(std::int64_t start, int count) const;
    std::int64_t size() const { return sizeOf(root_); }
    void reserve(std::size_t n) { nodes_.reserve(n); }

private:
    using Ref = std::int32_t;
    static constexpr Ref kNone = -1;
    struct Node {
        RankKey key;
        std::uint32_t priority;
        Ref left;
        Ref right;
        std::int32_t size;
    };

    std::int64_t sizeOf(Ref t) const { return t == kNone ? 0 : nodes_[t].size; }
    void update(Ref t) { nodes_[t].size = 1 + sizeOf(nodes_[t].left) + sizeOf(nodes_[t].right); }
    // Splits `t` into the keys that rank before `key` (or, with `inclusive`, before or equal
    // to it) and the rest.
    void split(Ref t, const RankKey& key, bool inclusive, Ref& left, Ref& right);
    Ref merge(Ref left, Ref right);
    void collect(Ref t, std::int64_t start, std::size_t count, std::vector<RankKey>& out) const;
    std::uint32_t nextPriority();

    std::vector<Node> nodes_;
    std::vector<Ref> free_;
    Ref root_ = kNone;
    std::uint64_t seed_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace backend::store
