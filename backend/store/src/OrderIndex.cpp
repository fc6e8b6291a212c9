/*
 * Keeps keys in rank order in a treap, so that a key's position, or the rows from a position, is
 * found in expected logarithmic time. Nodes lie in one vector and link by index, and erased slots
 * wait in free_ for reuse. Insert and erase cut the tree with split and join it again with merge;
 * both refresh the subtree counts that rankOf and collect rely on.
 */
#include "backend/store/OrderIndex.h"

namespace backend::store {

// The state must not be zero: shifts and xors would keep it zero, and all priorities would be
// equal.
std::uint32_t OrderIndex::nextPriority() {
    // xorshift64*: the treap only needs priorities without a pattern the keys could follow.
    seed_ ^= seed_ >> 12;
    seed_ ^= seed_ << 25;
    seed_ ^= seed_ >> 27;
    return static_cast<std::uint32_t>((seed_ * 0x2545F4914F6CDD1Dull) >> 32);
}

// Cuts t so that left gets the keys ranked before `key` and right the others; `inclusive` sends an
// equal key left too. Counts are refreshed on the way back up, once the child is replaced.
void OrderIndex::split(Ref t, const RankKey& key, bool inclusive, Ref& left, Ref& right) {
    if (t == kNone) {
        left = right = kNone;
        return;
    }
    const RankKey& here = nodes_[t].key;
    const bool goesLeft = ranksBefore(here, key) || (inclusive && here == key);
    if (goesLeft) {
        Ref rest;
        split(nodes_[t].right, key, inclusive, rest, right);
        nodes_[t].right = rest;
        left = t;
    } else {
        Ref rest;
        split(nodes_[t].left, key, inclusive, left, rest);
        nodes_[t].left = rest;
        right = t;
    }
    update(t);
}

// Each key in left must rank before those in right, as only priorities are compared here.
OrderIndex::Ref OrderIndex::merge(Ref left, Ref right) {
    if (left == kNone) return right;
    if (right == kNone) return left;
    if (nodes_[left].priority > nodes_[right].priority) {
        nodes_[left].right = merge(nodes_[left].right, right);
        update(left);
        return left;
    }
    nodes_[right].left = merge(left, nodes_[right].left);
    update(right);
    return right;
}

void OrderIndex::insert(const RankKey& key) {
    Ref node;
    if (!free_.empty()) {
        node = free_.back();
        free_.pop_back();
    } else {
        node = static_cast<Ref>(nodes_.size());
        nodes_.emplace_back();
    }
    nodes_[node] = Node{key, nextPriority(), kNone, kNone, 1};
    Ref left, right;
    split(root_, key, false, left, right);
    root_ = merge(merge(left, node), right);
}

void OrderIndex::erase(const RankKey& key) {
    Ref left, rest, middle, right;
    split(root_, key, false, left, rest);
    split(rest, key, true, middle, right);
    if (middle != kNone) {
        // Keys are unique (the account is part of them), so `middle` is one node.
        free_.push_back(middle);
    }
    root_ = merge(left, right);
}

// For a key that is not in the index, this is the position it would take.
std::int64_t OrderIndex::rankOf(const RankKey& key) const {
    std::int64_t rank = 0;
    Ref t = root_;
    while (t != kNone) {
        const Node& n = nodes_[t];
        if (ranksBefore(key, n.key)) {
            t = n.left;
        } else if (ranksBefore(n.key, key)) {
            rank += sizeOf(n.left) + 1;
            t = n.right;
        } else {
            return rank + sizeOf(n.left);
        }
    }
    return rank;
}

void OrderIndex::collect(Ref t, std::int64_t start, std::size_t count,
                         std::vector<RankKey>& out) const {
    if (t == kNone || out.size() >= count) return;
    const Node& n = nodes_[t];
    const std::int64_t leftSize = sizeOf(n.left);
    if (start < leftSize) collect(n.left, start, count, out);
    if (out.size() >= count) return;
    if (start <= leftSize) out.push_back(n.key);
    // With 2 keys on the left, start 3 passes over them and this node (position 2), so the right
    // subtree starts at 3 - 2 - 1 = 0.
    collect(n.right, start > leftSize ? start - leftSize - 1 : 0, count, out);
}

std::vector<RankKey> OrderIndex::range(std::int64_t start, int count) const {
    std::vector<RankKey> out;
    if (count <= 0 || start < 0 || start >= size()) return out;
    out.reserve(static_cast<std::size_t>(count));
    collect(root_, start, static_cast<std::size_t>(count), out);
    return out;
}

}  // namespace backend::store
