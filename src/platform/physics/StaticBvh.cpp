#include "platform/physics/StaticBvh.h"

#include "platform/physics/CurveOrder.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <utility>

namespace bf::phys {
namespace {

constexpr Aabb kEmpty{glm::vec3(INFINITY), glm::vec3(-INFINITY)};
constexpr int kHeuristicBelow = 64; // item counts at which splits are chosen by area
constexpr int kRoughCurveAbove = 4; // a rough build splits along the curve down to this
constexpr int kTopBits = 10;        // of the 30-bit curve codes, that the top splits use
constexpr int kBelowTop = 30 - kTopBits;

std::uint32_t codeOf(const std::pair<std::uint32_t, std::uint32_t>& keyed) {
    return keyed.first;
}

// Where sorted codes split: where their highest differing bit flips (they must differ).
template <class C> int curveSplit(const C* codes, int count) {
    const int bit = 31 - std::countl_zero(codeOf(codes[0]) ^ codeOf(codes[count - 1]));
    const std::uint32_t mask = 1u << bit;
    const C* cut = std::partition_point(codes, codes + count,
                                        [&](const C& c) { return (codeOf(c) & mask) == 0; });
    return static_cast<int>(cut - codes);
}

// The most wide nodes a collapse makes of a binary tree over n items: one with fewer than
// four children has only leaves below it, so at most n/2 of them, and each node opens
// children - 1 of the n - 1 inner binary nodes.
std::int32_t mostWide(int n) {
    return static_cast<std::int32_t>((2 * static_cast<std::int64_t>(n) - 1) / 3);
}

Aabb boundsOf(const StaticBvh::Item* items, int count) {
    Aabb b = kEmpty;
    for (int i = 0; i < count; ++i)
        b = Aabb::merged(b, items[i].box);
    return b;
}

// Splits a small set along axis A (fixed at compile time: glm's operator[] is a switch under
// GLM_FORCE_XYZW_ONLY): where the summed areas of the halves, weighted by their counts, are
// least, binned by centre; else at the median. Returns the size of the first half.
template <int A>
int splitSmall(StaticBvh::Item* items, int count, float lo, float extent, bool byArea) {
    auto centre = [](const StaticBvh::Item& it) {
        return 0.5f * (axisOf<A>(it.box.min) + axisOf<A>(it.box.max));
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
    std::vector<std::uint32_t> order(count_);
    for (std::size_t i = 0; i < count_; ++i) {
        order[i] = users_[i];
        users_[i] = static_cast<std::uint32_t>(i);
    }
    leafOrder_ = true;
    return order;
}

void StaticBvh::clear() {
    count_ = 0;
    root_ = -1;
    leafOrder_ = false;
    rough_ = false;
}

// Fresh memory costs a page fault per page on first touch, several microseconds each on
// some machines: a build's working memory stays with its thread for the next build, of any
// hierarchy. A part holds about a thousand items at most, unless many share a place on
// the curve; room much larger than a build needs is given back.
struct StaticBvh::ThreadRoom {
    std::vector<Keyed> keyed, byTop;
    std::vector<Item> items; // a part's, in curve order, then as its build leaves them
    std::vector<BinaryNode> binary;

    template <class T> static T* fit(std::vector<T>& v, std::size_t need) {
        if (v.size() > 4 * need && v.size() > 8192) v = {};
        if (v.size() < need) v.resize(need);
        return v.data();
    }
};

StaticBvh::ThreadRoom& StaticBvh::threadRoom() {
    thread_local ThreadRoom room;
    return room;
}

void StaticBvh::build(std::vector<Item> items, const Runner& run, bool rough) {
    clear();
    rough_ = rough;
    if (items.empty()) return;
    const std::size_t n = items.size();
    rootBox_ = boundsOf(items.data(), static_cast<int>(n));
    // Sorted along a space-filling curve through the items' centres: neighbours on the curve
    // are neighbours in space, so halving the sorted list at the highest bit where codes
    // differ splits space in half. Here only by the codes' top bits, enough to plan the top
    // splits by; each part sorts its own span the rest of the way.
    ThreadRoom& own = threadRoom();
    Keyed* keyed = ThreadRoom::fit(own.keyed, n);
    std::uint32_t starts[(1u << kTopBits) + 1] = {};
    const CurveFrame frame(rootBox_);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t code = frame.code(items[i].box);
        keyed[i] = {code, static_cast<std::uint32_t>(i)};
        ++starts[(code >> kBelowTop) + 1];
    }
    for (std::uint32_t b = 0; b < (1u << kTopBits); ++b)
        starts[b + 1] += starts[b];
    Keyed* byTop = ThreadRoom::fit(own.byTop, n);
    for (std::size_t i = 0; i < n; ++i)
        byTop[starts[keyed[i].first >> kBelowTop]++] = keyed[i];
    // The top splits go along the curve whatever the size below: planned first, then the
    // spans below them built and collapsed apart, each part's items numbered from where its
    // span begins and its wide nodes in a stretch of their own, so no part waits on another;
    // then the top stitched together above them.
    spans_.clear();
    int partCount = 0;
    const std::int32_t top = planSpans(spans_, partCount, byTop, 0, static_cast<int>(n), 0);
    count_ = n;
    std::uint32_t* users = users_.take(n);
    struct Placed {
        const Span* span;
        std::int32_t wide;
    };
    std::vector<Placed> parts(static_cast<std::size_t>(partCount));
    for (const Span& sp : spans_)
        if (sp.part >= 0) parts[static_cast<std::size_t>(sp.part)].span = &sp;
    const auto joins = static_cast<std::int32_t>(spans_.size()) - partCount;
    std::int32_t nextWide = joins;
    for (Placed& p : parts) {
        p.wide = nextWide;
        nextWide += mostWide(p.span->count);
    }
    Node* nodes = nodes_.take(static_cast<std::size_t>(nextWide));
    top_.resize(static_cast<std::size_t>(joins));
    topLeaves_.resize(static_cast<std::size_t>(partCount));
    auto buildPart = [&](int i) {
        const Placed& p = parts[static_cast<std::size_t>(i)];
        const auto count = static_cast<std::size_t>(p.span->count);
        // The lists sorted by top bits are the calling thread's; a part's thread only resizes
        // its other room. Sorted the rest of the way, stably as the whole list would have
        // been, in place or in its span of the first list, which is free by now and already
        // in memory.
        ThreadRoom& room = threadRoom();
        Item* mine = ThreadRoom::fit(room.items, count);
        BinaryNode* binary = ThreadRoom::fit(room.binary, count);
        const Keyed* sorted = sortByCode(byTop + p.span->begin, keyed + p.span->begin, count);
        for (std::size_t k = 0; k < count; ++k)
            mine[k] = items[sorted[k].second];
        Part part{binary, 0, users, p.span->begin, mine};
        const std::int32_t root =
            buildBinary(part, mine, sorted, p.span->count, p.span->depth, rough);
        Item& leaf = topLeaves_[static_cast<std::size_t>(i)];
        if (root < 0) {
            leaf = mine[0];
            leaf.user = static_cast<std::uint32_t>(~p.span->begin);
        } else {
            const BinaryNode& r = binary[root];
            leaf.box = r.box;
            leaf.classes = r.classes;
            Wide wide{binary, mine, p.span->begin, nodes, p.wide};
            leaf.user = static_cast<std::uint32_t>(collapse(wide, root));
            assert(wide.next <= p.wide + mostWide(p.span->count));
        }
    };
    if (run)
        run(partCount, buildPart);
    else
        for (int i = 0; i < partCount; ++i)
            buildPart(i);
    // Spans are planned parents first, so children are joined before their parents here.
    Part above{top_.data(), 0, nullptr, 0, topLeaves_.data()};
    spanNode_.assign(spans_.size(), -1);
    for (std::size_t i = spans_.size(); i-- > 0;) {
        const Span& sp = spans_[i];
        spanNode_[i] = sp.part >= 0 ? ~sp.part
                                    : join(above, spanNode_[static_cast<std::size_t>(sp.left)],
                                           spanNode_[static_cast<std::size_t>(sp.right)]);
    }
    const std::int32_t root = spanNode_[static_cast<std::size_t>(top)];
    if (root < 0) {
        const Item& one = topLeaves_[0]; // one part
        rootClasses_ = one.classes;
        root_ = static_cast<std::int32_t>(one.user);
    } else {
        rootClasses_ = top_[static_cast<std::size_t>(root)].classes;
        Wide wide{top_.data(), topLeaves_.data(), -1, nodes, 0};
        root_ = collapse(wide, root);
        assert(wide.next <= joins);
    }
}

// Splits along the curve, as buildBinary does, down to spans small enough for one part, or
// to ones whose codes share their top bits (the list is sorted by those only).
std::int32_t StaticBvh::planSpans(std::vector<Span>& spans, int& parts, const Keyed* byTop,
                                  int begin, int count, int depth) {
    constexpr int kPartBelow = 1024;
    const auto at = static_cast<std::int32_t>(spans.size());
    spans.push_back({begin, count, depth});
    const Keyed* c = byTop + begin;
    if (count <= kPartBelow || (c[0].first >> kBelowTop) == (c[count - 1].first >> kBelowTop)) {
        spans[static_cast<std::size_t>(at)].part = parts++;
        return at;
    }
    const int mid = curveSplit(c, count);
    const std::int32_t left = planSpans(spans, parts, byTop, begin, mid, depth + 1);
    const std::int32_t right = planSpans(spans, parts, byTop, begin + mid, count - mid, depth + 1);
    spans[static_cast<std::size_t>(at)].left = left;
    spans[static_cast<std::size_t>(at)].right = right;
    return at;
}

// One wide node from a binary one: keep opening the largest inner child until four children
// stand side by side; then the same for every inner child, depth first. A part, a leaf of
// the top, stands as it was collapsed.
std::int32_t StaticBvh::collapse(Wide& wide, std::int32_t binary) {
    const BinaryNode* bn = wide.binary;
    std::int32_t kids[kWidth] = {bn[binary].left, bn[binary].right};
    int count = 2;
    while (count < kWidth) {
        int widest = -1;
        float area = -1.0f;
        for (int k = 0; k < count; ++k) {
            if (kids[k] < 0) continue;
            const float a = bn[kids[k]].box.halfArea();
            if (a > area) {
                area = a;
                widest = k;
            }
        }
        if (widest < 0) break;
        std::int32_t opened = kids[widest];
        kids[widest] = bn[opened].left;
        kids[count++] = bn[opened].right;
    }
    const std::int32_t at = wide.next++;
    Node& node = wide.nodes[at];
    for (int k = 0; k < kWidth; ++k) {
        const bool used = k < count;
        const std::int32_t kid = used ? kids[k] : 0;
        const Aabb cb = !used ? kEmpty : kid >= 0 ? bn[kid].box : wide.leaves[~kid].box;
        node.mn[0][k] = cb.min.x;
        node.mn[1][k] = cb.min.y;
        node.mn[2][k] = cb.min.z;
        node.mx[0][k] = cb.max.x;
        node.mx[1][k] = cb.max.y;
        node.mx[2][k] = cb.max.z;
        node.classes[k] = !used ? 0 : kid >= 0 ? bn[kid].classes : wide.leaves[~kid].classes;
        node.child[k] = kUnused;
    }
    for (int k = 0; k < count; ++k) {
        const std::int32_t kid = kids[k];
        if (kid >= 0)
            node.child[k] = collapse(wide, kid);
        else if (wide.firstItem >= 0)
            node.child[k] = ~(wide.firstItem + ~kid);
        else
            node.child[k] = static_cast<std::int32_t>(wide.leaves[~kid].user);
    }
    return at;
}

// Large sets split along the curve: cheap, and as good as any split far from the leaves.
// Smaller ones split where the summed areas of the halves, weighted by their counts, are
// least (binned by centre along the axis where the centres spread widest); the median along
// that axis for a handful of items, when all centres share a bin, or deep in the tree.
std::int32_t StaticBvh::buildBinary(Part& part, Item* items, const Keyed* codes, int count,
                                    int depth, bool rough) {
    if (count == 1) {
        // Items are numbered by their places in the part's list, where each split leaves the
        // first half before the second: in leaf order, whatever order the halves are built in.
        const auto at = static_cast<std::int32_t>(items - part.leaves);
        part.users[part.firstItem + at] = items[0].user;
        return ~at;
    }
    if (count > (rough ? kRoughCurveAbove : kHeuristicBelow) &&
        codes[0].first != codes[count - 1].first) {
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
    auto boxOf = [&](std::int32_t c) -> const Aabb& {
        return c >= 0 ? part.nodes[c].box : part.leaves[~c].box;
    };
    auto classesOf = [&](std::int32_t c) {
        return c >= 0 ? part.nodes[c].classes : part.leaves[~c].classes;
    };
    // Written field by field: a whole node built apart and copied in stalls on its partly
    // written bytes.
    BinaryNode& n = part.nodes[part.nextNode];
    n.box = Aabb::merged(boxOf(left), boxOf(right));
    n.left = left;
    n.right = right;
    n.classes = static_cast<std::uint8_t>(classesOf(left) | classesOf(right));
    return part.nextNode++;
}

} // namespace bf::phys
