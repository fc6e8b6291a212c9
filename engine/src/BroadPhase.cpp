#include "engine/BroadPhase.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A box covering more cells than this is tested against everything instead: it would
// otherwise fill the grid with copies of itself.
constexpr std::int64_t kMostCellsPerBox = 64;

bool finiteOnGround(const Aabb& box) {
    return std::isfinite(box.min.x) && std::isfinite(box.max.x) && std::isfinite(box.min.z) &&
           std::isfinite(box.max.z);
}

// Inclusive: boxes that touch still go on to the exact test. Two still boxes never meet.
template <typename A, typename B>
bool mayMeet(const A& a, const B& b) {
    return (a.moving || b.moving) && a.box.min.x <= b.box.max.x && b.box.min.x <= a.box.max.x &&
           a.box.min.y <= b.box.max.y && b.box.min.y <= a.box.max.y && a.box.min.z <= b.box.max.z &&
           b.box.min.z <= a.box.max.z;
}

// mayMeet for two items already known to overlap along x, without a branch per test: the
// outcome of each is hard to foresee.
bool meetBeyondX(const BroadPhase::Item& a, const BroadPhase::Item& b) {
    return (a.moving | b.moving) & (a.box.min.y <= b.box.max.y) & (b.box.min.y <= a.box.max.y) &
           (a.box.min.z <= b.box.max.z) & (b.box.min.z <= a.box.max.z);
}

std::int32_t cellOf(float coordinate, float origin, float inverseCell, std::int32_t count) {
    float at = (coordinate - origin) * inverseCell;
    if (!(at > 0)) return 0;
    return at >= static_cast<float>(count) ? count - 1 : static_cast<std::int32_t>(at);
}

// A box whose left edge is not a number meets nothing (every comparison with it fails): it goes
// last, out of every other box's reach.
float sweepKey(const Aabb& box) {
    return std::isnan(box.min.x) ? INFINITY : box.min.x;
}

}  // namespace

std::span<const BroadPhase::Pair> BroadPhase::findPairs(const std::vector<Item>& items) {
    if (items.size() <= kMostSwept) {
        std::size_t found = sweep(items);
        return {pairs_.data(), found};
    }
    pairs_.clear();
    if (layOut(items)) {
        fillCells();
        pairWithinCells();
    }
    pairWide(items);
    return pairs_;
}

std::size_t BroadPhase::sweep(const std::vector<Item>& items) {
    const std::size_t n = items.size();
    if (swept_.size() == n) {
        // The same count as last time: last time's order is nearly sorted for these boxes.
        for (Swept& s : swept_) s.minX = sweepKey(items[s.item].box);
        for (std::size_t i = 1; i < n; ++i) {
            Swept moved = swept_[i];
            std::size_t j = i;
            for (; j > 0 && swept_[j - 1].minX > moved.minX; --j) swept_[j] = swept_[j - 1];
            swept_[j] = moved;
        }
    } else {
        swept_.clear();
        for (std::uint32_t i = 0; i < n; ++i) swept_.push_back({sweepKey(items[i].box), i});
        std::sort(swept_.begin(), swept_.end(),
                  [](const Swept& a, const Swept& b) { return a.minX < b.minX; });
    }
    // The boxes in that order, side by side, for the walk.
    sorted_.clear();
    for (const Swept& s : swept_) sorted_.push_back(items[s.item]);
    // Room for every pair, so that each test writes its pair and keeps it only if they meet.
    if (pairs_.size() < n * (n - 1) / 2 + 1) pairs_.resize(n * (n - 1) / 2 + 1);
    std::size_t found = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Item& a = sorted_[i];
        for (std::size_t j = i + 1; j < n; ++j) {
            const Item& b = sorted_[j];
            if (!(b.box.min.x <= a.box.max.x)) break;
            pairs_[found] = {a.index, b.index};
            found += meetBeyondX(a, b);
        }
    }
    return found;
}

// Chooses the grid: over the finite boxes' ground bounds, cells as wide as the mean box or as
// one box's share of the area, whichever is larger, and never many more cells than boxes.
bool BroadPhase::layOut(const std::vector<Item>& items) {
    placed_.clear();
    wide_.clear();
    double minX = INFINITY, maxX = -INFINITY, minZ = INFINITY, maxZ = -INFINITY;
    double extentSum = 0;
    std::size_t finite = 0;
    for (const Item& item : items) {
        if (!finiteOnGround(item.box)) continue;
        minX = std::min<double>(minX, item.box.min.x);
        maxX = std::max<double>(maxX, item.box.max.x);
        minZ = std::min<double>(minZ, item.box.min.z);
        maxZ = std::max<double>(maxZ, item.box.max.z);
        extentSum +=
            std::max<double>(item.box.max.x - item.box.min.x, item.box.max.z - item.box.min.z);
        ++finite;
    }
    if (finite == 0) {
        for (std::uint32_t i = 0; i < items.size(); ++i) wide_.push_back(i);
        return false;
    }
    const double n = static_cast<double>(finite);
    const double width = std::max(maxX - minX, 0.0), depth = std::max(maxZ - minZ, 0.0);
    double cell =
        std::max({extentSum / n, std::sqrt(width * depth / n), std::max(width, depth) / n});
    if (!(cell > 0) || !std::isfinite(cell)) cell = 1;
    const double mostCells = 4 * n + 16;
    while ((std::floor(width / cell) + 1) * (std::floor(depth / cell) + 1) > mostCells) cell *= 1.5;

    originX_ = static_cast<float>(minX);
    originZ_ = static_cast<float>(minZ);
    inverseCell_ = static_cast<float>(1 / cell);
    columns_ = static_cast<std::int32_t>(std::floor(width / cell)) + 1;
    rows_ = static_cast<std::int32_t>(std::floor(depth / cell)) + 1;

    for (std::uint32_t i = 0; i < items.size(); ++i) {
        const Aabb& box = items[i].box;
        if (!finiteOnGround(box)) {
            wide_.push_back(i);
            continue;
        }
        Placed p{box,
                 items[i].index,
                 cellOf(box.min.x, originX_, inverseCell_, columns_),
                 cellOf(box.min.z, originZ_, inverseCell_, rows_),
                 cellOf(box.max.x, originX_, inverseCell_, columns_),
                 cellOf(box.max.z, originZ_, inverseCell_, rows_),
                 items[i].moving};
        std::int64_t covered = std::int64_t{p.x1 - p.x0 + 1} * (p.z1 - p.z0 + 1);
        if (covered > kMostCellsPerBox)
            wide_.push_back(i);
        else
            placed_.push_back(p);
    }
    return !placed_.empty();
}

// A counting sort of the placed boxes into their cells.
void BroadPhase::fillCells() {
    const std::size_t cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    cellStart_.assign(cells + 1, 0);
    auto forEachCell = [this](const Placed& p, auto&& visit) {
        for (std::int32_t z = p.z0; z <= p.z1; ++z)
            for (std::int32_t x = p.x0; x <= p.x1; ++x)
                visit(static_cast<std::size_t>(z) * static_cast<std::size_t>(columns_) +
                      static_cast<std::size_t>(x));
    };
    for (const Placed& p : placed_) forEachCell(p, [this](std::size_t c) { ++cellStart_[c]; });
    for (std::size_t c = 1; c <= cells; ++c) cellStart_[c] += cellStart_[c - 1];
    cellEntries_.resize(cellStart_[cells]);
    // Walking backwards turns each cell's end into its start.
    for (std::size_t k = placed_.size(); k-- > 0;)
        forEachCell(placed_[k], [&](std::size_t c) {
            cellEntries_[--cellStart_[c]] = static_cast<std::uint32_t>(k);
        });
}

void BroadPhase::pairWithinCells() {
    for (std::int32_t z = 0; z < rows_; ++z)
        for (std::int32_t x = 0; x < columns_; ++x) {
            std::size_t c = static_cast<std::size_t>(z) * static_cast<std::size_t>(columns_) +
                            static_cast<std::size_t>(x);
            const std::uint32_t begin = cellStart_[c], end = cellStart_[c + 1];
            for (std::uint32_t i = begin; i < end; ++i) {
                const Placed& a = placed_[cellEntries_[i]];
                for (std::uint32_t j = i + 1; j < end; ++j) {
                    const Placed& b = placed_[cellEntries_[j]];
                    // Only the first cell the two share reports them.
                    if (std::max(a.x0, b.x0) != x || std::max(a.z0, b.z0) != z) continue;
                    if (mayMeet(a, b)) pairs_.push_back({a.index, b.index});
                }
            }
        }
}

void BroadPhase::pairWide(const std::vector<Item>& items) {
    for (std::size_t w = 0; w < wide_.size(); ++w) {
        const Item& a = items[wide_[w]];
        for (const Placed& p : placed_)
            if (mayMeet(a, p)) pairs_.push_back({a.index, p.index});
        for (std::size_t v = w + 1; v < wide_.size(); ++v)
            if (mayMeet(a, items[wide_[v]])) pairs_.push_back({a.index, items[wide_[v]].index});
    }
}

}  // namespace engine
