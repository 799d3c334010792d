#include "platform/physics/StaticBvh.h"

#include "platform/physics/CurveOrder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace bf::phys {
namespace {

constexpr Aabb kEmpty{glm::vec3(INFINITY), glm::vec3(-INFINITY)};
constexpr int kHeuristicBelow = 64; // item counts at which splits are chosen by area
constexpr int kRoughCurveAbove = 4; // a rough build splits along the curve down to this

// Sorts the items along a space-filling curve through their centres and returns each one's
// place on it: neighbours on the curve are neighbours in space, so halving the sorted list
// at the highest bit where codes differ splits space in half.
std::vector<std::uint32_t> sortAlongCurve(std::vector<StaticBvh::Item>& items, const Aabb& bounds) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keyed(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        keyed[i] = {curveCodeIn(items[i].box, bounds), static_cast<std::uint32_t>(i)};
    sortByCode(keyed);
    std::vector<StaticBvh::Item> sorted(items.size());
    std::vector<std::uint32_t> codes(items.size());
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        sorted[i] = items[keyed[i].second];
        codes[i] = keyed[i].first;
    }
    items = std::move(sorted);
    return codes;
}

// Where sorted codes split: where their highest differing bit flips (they must differ).
int curveSplit(const std::uint32_t* codes, int count) {
    const int bit = 31 - std::countl_zero(codes[0] ^ codes[count - 1]);
    const std::uint32_t mask = 1u << bit;
    const std::uint32_t* cut = std::partition_point(
        codes, codes + count, [&](std::uint32_t c) { return (c & mask) == 0; });
    return static_cast<int>(cut - codes);
}

Aabb boundsOf(const StaticBvh::Item* items, int count) {
    Aabb b = kEmpty;
    for (int i = 0; i < count; ++i)
        b = Aabb::merged(b, items[i].box);
    return b;
}

template <int A> float along(const glm::vec3& v) {
    if constexpr (A == 0)
        return v.x;
    else if constexpr (A == 1)
        return v.y;
    else
        return v.z;
}

// Splits a small set along axis A (fixed at compile time: glm's operator[] is a switch under
// GLM_FORCE_XYZW_ONLY): where the summed areas of the halves, weighted by their counts, are
// least, binned by centre; else at the median. Returns the size of the first half.
template <int A>
int splitSmall(StaticBvh::Item* items, int count, float lo, float extent, bool byArea) {
    auto centre = [](const StaticBvh::Item& it) {
        return 0.5f * (along<A>(it.box.min) + along<A>(it.box.max));
    };
    if (byArea && extent > 0.0f) {
        constexpr int kBins = 16;
        Aabb binBox[kBins];
        int binCount[kBins] = {};
        std::fill(binBox, binBox + kBins, kEmpty);
        const float scale = kBins / extent;
        auto binOf = [&](const StaticBvh::Item& it) {
            return std::clamp(static_cast<int>((centre(it) - lo) * scale), 0, kBins - 1);
        };
        for (int i = 0; i < count; ++i) {
            int b = binOf(items[i]);
            binBox[b] = Aabb::merged(binBox[b], items[i].box);
            ++binCount[b];
        }
        float rightCost[kBins] = {};
        Aabb acc = kEmpty;
        int n = 0;
        for (int b = kBins - 1; b > 0; --b) {
            acc = Aabb::merged(acc, binBox[b]);
            n += binCount[b];
            rightCost[b] = n ? acc.halfArea() * static_cast<float>(n) : 0.0f;
        }
        acc = kEmpty;
        n = 0;
        float best = INFINITY;
        int bestSplit = -1;
        for (int b = 0; b < kBins - 1; ++b) {
            acc = Aabb::merged(acc, binBox[b]);
            n += binCount[b];
            if (n == 0 || n == count) continue;
            float cost = acc.halfArea() * static_cast<float>(n) + rightCost[b + 1];
            if (cost < best) {
                best = cost;
                bestSplit = b;
            }
        }
        if (bestSplit >= 0) {
            StaticBvh::Item* cut =
                std::partition(items, items + count,
                               [&](const StaticBvh::Item& it) { return binOf(it) <= bestSplit; });
            int mid = static_cast<int>(cut - items);
            if (mid > 0 && mid < count) return mid;
        }
    }
    const int mid = count / 2;
    auto less = [&](const StaticBvh::Item& x, const StaticBvh::Item& y) {
        return centre(x) < centre(y);
    };
    if (count <= 8) {
        std::sort(items, items + count, less);
    } else {
        std::nth_element(items, items + mid, items + count, less);
    }
    return mid;
}
} // namespace

std::vector<std::uint32_t> StaticBvh::renumberInLeafOrder() {
    std::vector<std::uint32_t> order = users_;
    for (std::size_t i = 0; i < users_.size(); ++i)
        users_[i] = static_cast<std::uint32_t>(i);
    leafOrder_ = true;
    return order;
}

void StaticBvh::clear() {
    nodes_.clear();
    users_.clear();
    root_ = -1;
    leafOrder_ = false;
    rough_ = false;
}

void StaticBvh::build(std::vector<Item> items, const Runner& run, bool rough) {
    clear();
    rough_ = rough;
    if (items.empty()) return;
    rootBox_ = boundsOf(items.data(), static_cast<int>(items.size()));
    std::vector<std::uint32_t> codes = sortAlongCurve(items, rootBox_);
    // The top splits go along the curve whatever the size below: planned first, then the
    // spans below them built apart, then stitched together in the order one build would
    // have placed them.
    std::vector<Span> spans;
    int partCount = 0;
    const std::int32_t top =
        planSpans(spans, partCount, codes.data(), 0, static_cast<int>(items.size()), 0);
    // A binary tree over n items has 2n - 1 nodes: each part writes its own stretch of the
    // node and user arrays, parts in curve order, the joins above them after all parts.
    binary_ = std::make_unique<BinaryNode[]>(2 * items.size() - 1);
    users_.resize(items.size());
    std::vector<Part> parts(static_cast<std::size_t>(partCount));
    std::vector<std::int32_t> partRoot(parts.size());
    std::vector<const Span*> bySpan(parts.size());
    for (const Span& sp : spans)
        if (sp.part >= 0) bySpan[static_cast<std::size_t>(sp.part)] = &sp;
    std::int32_t nextNode = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        parts[i] = {binary_.get(), nextNode, users_.data(), bySpan[i]->begin};
        nextNode += 2 * bySpan[i]->count - 1;
    }
    auto buildPart = [&](int i) {
        const Span& sp = *bySpan[static_cast<std::size_t>(i)];
        partRoot[static_cast<std::size_t>(i)] =
            buildBinary(parts[static_cast<std::size_t>(i)], items.data() + sp.begin,
                        codes.data() + sp.begin, sp.count, sp.depth, rough);
    };
    if (run)
        run(partCount, buildPart);
    else
        for (int i = 0; i < partCount; ++i)
            buildPart(i);
    // Spans are planned parents first, so children are joined before their parents here.
    Part joins{binary_.get(), nextNode, users_.data(), 0};
    std::vector<std::int32_t> spanNode(spans.size(), -1);
    for (std::size_t i = spans.size(); i-- > 0;) {
        const Span& sp = spans[i];
        spanNode[i] = sp.part >= 0 ? partRoot[static_cast<std::size_t>(sp.part)]
                                   : join(joins, spanNode[static_cast<std::size_t>(sp.left)],
                                          spanNode[static_cast<std::size_t>(sp.right)]);
    }
    const std::int32_t root = spanNode[static_cast<std::size_t>(top)];
    rootClasses_ = binary_[root].classes;
    if (binary_[root].left < 0) {
        root_ = ~binary_[root].item;
    } else {
        nodes_.reserve(items.size() / 2 + 1);
        root_ = collapse(root);
    }
    binary_.reset();
}

// Splits along the curve, as buildBinary does, down to spans small enough for one part.
std::int32_t StaticBvh::planSpans(std::vector<Span>& spans, int& parts, const std::uint32_t* codes,
                                  int begin, int count, int depth) {
    constexpr int kPartBelow = 1024;
    const auto at = static_cast<std::int32_t>(spans.size());
    spans.push_back({begin, count, depth});
    const std::uint32_t* c = codes + begin;
    if (count <= kPartBelow || c[0] == c[count - 1]) {
        spans[static_cast<std::size_t>(at)].part = parts++;
        return at;
    }
    const int mid = curveSplit(c, count);
    const std::int32_t left = planSpans(spans, parts, codes, begin, mid, depth + 1);
    const std::int32_t right = planSpans(spans, parts, codes, begin + mid, count - mid, depth + 1);
    spans[static_cast<std::size_t>(at)].left = left;
    spans[static_cast<std::size_t>(at)].right = right;
    return at;
}

// Copies the children's boxes into the node's side-by-side slots; unused slots stay empty.
void StaticBvh::fill(Node& n, const std::int32_t* kids, int count) {
    for (int k = 0; k < kWidth; ++k) {
        n.child[k] = kUnused;
        n.classes[k] = k < count ? binary_[kids[k]].classes : 0;
        Aabb cb = k < count ? binary_[kids[k]].box : kEmpty;
        n.mn[0][k] = cb.min.x;
        n.mn[1][k] = cb.min.y;
        n.mn[2][k] = cb.min.z;
        n.mx[0][k] = cb.max.x;
        n.mx[1][k] = cb.max.y;
        n.mx[2][k] = cb.max.z;
    }
}

// One wide node from a binary one: keep opening the largest internal child until four
// children stand side by side; then the same for every internal child, depth first.
std::int32_t StaticBvh::collapse(std::int32_t binary) {
    std::int32_t kids[kWidth] = {binary_[binary].left, binary_[binary].right};
    int count = 2;
    while (count < kWidth) {
        int widest = -1;
        float area = -1.0f;
        for (int k = 0; k < count; ++k) {
            const BinaryNode& b = binary_[kids[k]];
            if (b.left >= 0 && b.box.halfArea() > area) {
                area = b.box.halfArea();
                widest = k;
            }
        }
        if (widest < 0) break;
        std::int32_t opened = kids[widest];
        kids[widest] = binary_[opened].left;
        kids[count++] = binary_[opened].right;
    }
    auto node = static_cast<std::int32_t>(nodes_.size());
    nodes_.emplace_back();
    fill(nodes_[node], kids, count);
    for (int k = 0; k < count; ++k) {
        const BinaryNode& b = binary_[kids[k]];
        std::int32_t ref = b.left < 0 ? ~b.item : collapse(kids[k]);
        nodes_[node].child[k] = ref;
    }
    return node;
}

// Large sets split along the curve: cheap, and as good as any split far from the leaves.
// Smaller ones split where the summed areas of the halves, weighted by their counts, are
// least (binned by centre along the axis where the centres spread widest); the median along
// that axis for a handful of items, when all centres share a bin, or deep in the tree.
std::int32_t StaticBvh::buildBinary(Part& part, Item* items, const std::uint32_t* codes, int count,
                                    int depth, bool rough) {
    if (count == 1) {
        // Items are numbered in the order the build places them.
        part.nodes[part.nextNode] = {items[0].box, -1, -1, part.nextItem, items[0].classes};
        part.users[part.nextItem++] = items[0].user;
        return part.nextNode++;
    }
    if (count > (rough ? kRoughCurveAbove : kHeuristicBelow) && codes[0] != codes[count - 1]) {
        const int mid = curveSplit(codes, count);
        return join(part, buildBinary(part, items, codes, mid, depth + 1, rough),
                    buildBinary(part, items + mid, codes + mid, count - mid, depth + 1, rough));
    }
    Aabb centres = kEmpty;
    for (int i = 0; i < count; ++i) {
        glm::vec3 c = 0.5f * (items[i].box.min + items[i].box.max);
        centres.min = glm::min(centres.min, c);
        centres.max = glm::max(centres.max, c);
    }
    glm::vec3 extent = centres.max - centres.min;
    int mid = 0;
    bool byArea = !rough && count > 4 && depth < 40;
    if (extent.x >= extent.y && extent.x >= extent.z)
        mid = splitSmall<0>(items, count, centres.min.x, extent.x, byArea);
    else if (extent.y >= extent.z)
        mid = splitSmall<1>(items, count, centres.min.y, extent.y, byArea);
    else
        mid = splitSmall<2>(items, count, centres.min.z, extent.z, byArea);
    // Below the curve's splits the items are reordered, so their codes no longer apply.
    std::int32_t left = buildBinary(part, items, codes, mid, depth + 1, rough);
    std::int32_t right = buildBinary(part, items + mid, codes, count - mid, depth + 1, rough);
    return join(part, left, right);
}

std::int32_t StaticBvh::join(Part& part, std::int32_t left, std::int32_t right) {
    const BinaryNode& l = part.nodes[left];
    const BinaryNode& r = part.nodes[right];
    part.nodes[part.nextNode] = {Aabb::merged(l.box, r.box), left, right, -1,
                                 static_cast<std::uint8_t>(l.classes | r.classes)};
    return part.nextNode++;
}

} // namespace bf::phys
