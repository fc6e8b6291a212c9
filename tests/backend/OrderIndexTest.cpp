// The rank index against a sorted reference, through a long run of random changes.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "backend/store/OrderIndex.h"

namespace {

using backend::store::OrderIndex;
using backend::store::RankKey;

// The set sorts by the store's own ranksBefore, so a key's zero-based position in it is the rank
// expected of the index.
struct Before {
    bool operator()(const RankKey& a, const RankKey& b) const {
        return backend::store::ranksBefore(a, b);
    }
};

TEST(OrderIndexTest, RanksAndRangesMatchASortedReferenceThroughInsertsAndErases) {
    // The fixed seed repeats the same sequence on each run, so a failing step can be reproduced.
    std::mt19937_64 random(42);
    OrderIndex index;
    std::set<RankKey, Before> reference;
    std::map<std::int64_t, RankKey> byAccount;
    std::int64_t seq = 0;
    for (int step = 0; step < 20000; ++step) {
        const std::int64_t account = static_cast<std::int64_t>(random() % 3000);
        // Only 200 values over up to 3000 accounts make ties common, while the rising seq keeps
        // every key distinct.
        const RankKey key{static_cast<std::int32_t>(random() % 200), ++seq, account};
        auto old = byAccount.find(account);
        if (old != byAccount.end()) {
            // The old key must go first, or the account would hold two entries.
            index.erase(old->second);
            reference.erase(old->second);
        }
        if (random() % 5 == 0) {
            byAccount.erase(account);  // a plain removal
        } else {
            index.insert(key);
            reference.insert(key);
            byAccount[account] = key;
        }
        ASSERT_EQ(index.size(), static_cast<std::int64_t>(reference.size()));
        if (step % 97 == 0) {
            const std::vector<RankKey> all(reference.begin(), reference.end());
            for (std::size_t i = 0; i < all.size(); i += 13)
                ASSERT_EQ(index.rankOf(all[i]), static_cast<std::int64_t>(i));
            const std::int64_t start =
                all.empty() ? 0 : static_cast<std::int64_t>(random() % all.size());
            const auto got = index.range(start, 100);
            // With 250 keys and start 200, end is 250 and 50 keys are expected; checking the size
            // first keeps all[start + i] in bounds.
            const std::size_t end = std::min(all.size(), static_cast<std::size_t>(start) + 100);
            ASSERT_EQ(got.size(), end - static_cast<std::size_t>(start));
            for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], all[start + i]);
        }
    }
    // Erasing a key that is not there changes nothing; ranges past the end are empty.
    const auto size = index.size();
    // Inserted keys have seq from 1 and accounts from 0, so this one cannot be present.
    index.erase(RankKey{5, -1, -1});
    EXPECT_EQ(index.size(), size);
    EXPECT_TRUE(index.range(size, 10).empty());
    // A negative start gives nothing instead of being moved up to 0.
    EXPECT_TRUE(index.range(-1, 10).empty());
}

}  // namespace
